// A learner's own program written for a Windows console, compiled in the page and run, in the
// browser of EXERCISES_BROWSER, driven by keys: <windows.h> with the console's code page, its
// colours, Sleep and the pause; the commands such programs hand to system(); conio's keys, taken
// without Enter and without echo; <bits/stdc++.h>; and Windows names the page does not have,
// named at its line. The programs are written as a learner writes them. Needs the web build
// (build/web/site).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { ENGINE, readScreen, ROOT } from './harness.js';
import { COMPILE_MS, FIRST_COMPILE_MS, openPageForTests } from './run-page.js';
import * as windows1251 from './windows1251.js';

let opened;
let runs;
let compiled = false;

openPageForTests((page) => ({ opened, runs } = page));

// A new program of one's own with `source` in its editor, run (Ctrl-Enter); the run's status
// once it is in one of `states`.
async function runOwn(source, states) {
  if (await opened.page.$eval('#exercises', (list) => !list.open)) {
    await opened.openList();
  }
  await opened.page.click('#new-program');
  await opened.page.waitForSelector('#editor .cm-content');
  const ran = await runs.runSource(source, states, compiled ? COMPILE_MS : FIRST_COMPILE_MS);
  compiled = true;
  return ran;
}

// A learner's program of the native tests (tests/own/), saved in Windows-1251 as Visual Studio
// saves it, as the editor shows it.
const ownProgram = (name) => windows1251.decode(readFileSync(path.join(ROOT, 'tests/own', name)));

// The text colour of the first cell of the terminal's line that starts with `text`, as xterm.js
// numbers the palette's colours (-1 for the default colour).
function colourOf(text) {
  return opened.page.evaluate((start) => {
    const buffer = window.exercisePage.terminal.buffer.active;
    for (let y = 0; y < buffer.length; ++y) {
      const line = buffer.getLine(y);
      if (line.translateToString(true).startsWith(start)) {
        const cell = line.getCell(0);
        return cell.isFgDefault() ? -1 : cell.getFgColor();
      }
    }
    return null;
  }, text);
}

// From now on, when each of `texts` first shows on the terminal, as the page's clock tells it
// (window.shownAt, by text): the terminal's own time, however late a test asks what it shows.
function watchShown(texts) {
  return opened.page.evaluate(`(() => {
    window.shownAt = {};
    window.shownWatch?.dispose();
    window.shownWatch = window.exercisePage.terminal.onWriteParsed(() => {
      const shown = (${readScreen})();
      for (const text of ${JSON.stringify(texts)}) {
        if (!(text in window.shownAt) && shown.includes(text)) {
          window.shownAt[text] = performance.now();
        }
      }
    });
  })()`);
}

test('a <windows.h> program: its Cyrillic in code page 1251, a colour, Sleep and the pause', async () => {
  await watchShown(['Code page 1251', 'Woke up']);
  const { run } = await runOwn(`#include <iostream>
#include <Windows.h>
using namespace std;

int main() {
    SetConsoleOutputCP(1251);
    SetConsoleCP(1251);
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    SetConsoleTextAttribute(console, FOREGROUND_GREEN | FOREGROUND_INTENSITY);
    cout << "Здравей, свят!" << endl;
    SetConsoleTextAttribute(console, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
    cout << "Code page " << GetConsoleOutputCP() << endl;
    Sleep(700);
    cout << "Woke up" << endl;
    system("pause");
    return 0;
}
`, ['running', 'paused']);
  await opened.waitForEnding('Woke up\nPress any key to continue . . .');
  const shownAt = await opened.page.evaluate(() => {
    window.shownWatch.dispose();
    return window.shownAt;
  });
  const slept = shownAt['Woke up'] - shownAt['Code page 1251'];
  assert.ok(slept >= 500, `Sleep(700) woke after ${slept} ms`);
  assert.equal(await opened.screen(), 'Здравей, свят!\nCode page 1251\nWoke up\nPress any key to continue . . .');
  // Bright green (Windows' 10) is the terminal's bright green; 7 its white.
  assert.equal(await colourOf('Здравей'), 10);
  assert.equal(await colourOf('Code page'), 7);
  // (The invitation is written just before the pause waits, and the status follows.)
  assert.equal((await runs.waitForRun(run - 1, ['paused'])).state, 'paused');
  await opened.press('x');
  assert.match(await opened.waitForEnd(), /has ended\.$/);
  assert.deepEqual(await opened.takeProblems(), []);
});

test('the commands a program hands over: cls, title, color, and one the console does not know', async () => {
  await runOwn(`#include <cstdlib>
#include <iostream>

int main() {
    std::cout << "Before the screen is cleared" << std::endl;
    system("cls");
    system("title Моята програма");
    system("color 0A");
    std::cout << "After" << std::endl;
    return system("dir");
}
`, ['ended']);
  assert.equal(await opened.screen(),
    "After\n'dir' is not recognized as an internal or external command,\noperable program or batch file.");
  assert.match((await runs.status()).text, /has ended with status 1\.$/);
  assert.equal(await opened.page.title(), 'Моята програма');
  assert.deepEqual(await opened.takeProblems(), []);
});

test("conio's keys come one at a time, without Enter and without echo; <bits/stdc++.h> has the library", async () => {
  await runOwn(`#include <bits/stdc++.h>
#include <conio.h>
using namespace std;

int main() {
    vector<int> codes;
    cout << "Keys, q to end:" << endl;
    int key;
    while ((key = _getch()) != 'q') {
        codes.push_back(key);
        cout << key << ' ';
    }
    cout << endl << "Sorted:";
    sort(codes.begin(), codes.end());
    for (int code : codes) cout << ' ' << code;
    cout << endl;
    return 0;
}
`, ['key']);
  await opened.waitForEnding('Keys, q to end:');
  await opened.type('a');
  await opened.waitForEnding('97');
  await opened.page.waitForFunction(() => document.getElementById('status').dataset.state === 'key');
  await opened.press('Enter');
  await opened.waitForEnding('97 13');
  await opened.press('ArrowUp');
  await opened.waitForEnding('97 13 224 72');
  await opened.type('q');
  assert.match(await opened.waitForEnd(), /has ended\.$/);
  assert.equal(await opened.screen(), 'Keys, q to end:\n97 13 224 72\nSorted: 13 72 97 224');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a Windows name the page does not have is named at its line as such; exceptions are one message', async () => {
  const ran = await runOwn(`#include <windows.h>

int main() {
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), 0);
    ZeroMemory(nullptr, VK_F2);
    try {
        throw 1;
    } catch (int) {
    }
    return 0;
}
`, ['compile-error']);
  assert.match(ran.text, /did not compile/);
  const problems = await opened.page.$eval('#problems', (element) => element.textContent);
  assert.match(problems,
    /^program(-\d+)?\.cpp:4:5: error: 'SetConsoleMode' is unavailable: this console does not have this Windows name$/m);
  // A name the layer's windows.h does not declare at all, from the names of <windows.h>.
  assert.match(problems,
    /^program(-\d+)?\.cpp:5:5: error: 'ZeroMemory' is unavailable: this console does not have this Windows name$/m);
  // Clang's suggestion of another one the console lacks (VK_F1) is no help, and goes.
  assert.match(problems,
    /^program(-\d+)?\.cpp:5:25: error: 'VK_F2' is unavailable: this console does not have this Windows name$/m);
  assert.doesNotMatch(problems, /VK_F1/);
  assert.match(problems, /^program(-\d+)?\.cpp:6:5: error: this program uses C\+\+ exceptions.*\.\/run FILE\.cpp/m);
  assert.doesNotMatch(problems, /exceptions disabled/);
  await opened.page.waitForSelector('#editor .cm-lintRange-error');
  assert.deepEqual(await opened.takeProblems(), []);
});

test("void main's bare return ends the program there, with status 0", async () => {
  const ran = await runOwn(ownProgram('void_main.cpp'), ['ended']);
  assert.match(ran.text, /has ended\.$/);
  assert.equal(await opened.screen(), 'Hello, Ana\nreturn;');
  assert.deepEqual(await opened.takeProblems(), []);
});

// The source reaches the compiler in Windows-1251, a wide literal's characters in UTF-8, which is
// all the compiler reads them in: they are the wchar_t's Visual Studio makes of them.
test('a wide literal with Cyrillic compiles, its characters the wchar_t\'s they are on Windows', async () => {
  await runOwn(`#include <iostream>
#include <windows.h>
using namespace std;

int main() {
    SetConsoleOutputCP(1251);
    wchar_t word[] = L"Ещё";
    cout << "Букв: " << wcslen(word) << ", первая: " << (int)word[0] << ", последняя: " << (int)word[2] << endl;
    return 0;
}
`, ['ended']);
  assert.equal(await opened.screen(), 'Букв: 3, первая: 1045, последняя: 1105');
  assert.deepEqual(await opened.takeProblems(), []);
});

// The same programs as the native tests run, typed into as there, with what a Windows console
// shows: C's stdio in its order among std::cout's and std::cin's, in the code page (a typed
// five-letter name is five bytes), stderr's line after what was written before it.
test("C's stdio beside std::cout and std::cin: its prompts before the reads, its Cyrillic in code page 1251", async () => {
  await runOwn(ownProgram('c_greeting.cpp'), ['reading']);
  assert.equal(await opened.waitForEnding('Как тебя зовут? '), 'Как тебя зовут?');
  await opened.type('Мария\n');
  await opened.waitForEnding('Сколько тебе лет? ');
  await opened.type('15\n');
  assert.match(await opened.waitForEnd(), /has ended\.$/);
  assert.equal(await opened.screen(), 'Как тебя зовут? Мария\nПривет, Мария! В имени 5 букв.\n' +
    'Сколько тебе лет? 15\nЧерез год тебе будет 16\nПервая буква: М\nОшибок нет\nПока!');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('fflush(stdin) drops the rest of the typed line: the name is read, and the pause waits for its key', async () => {
  const { run } = await runOwn(ownProgram('flush_stdin.cpp'), ['reading']);
  await opened.waitForEnding('Number: ');
  await opened.type('42 extra\n');
  await opened.waitForEnding('Name: ');
  await opened.type('Anna\n');
  await opened.waitForEnding('n = 42, name = Anna\nLetter: ');
  await opened.type('xyz\n');
  await opened.waitForEnding('Word: ');
  await opened.type('hello\n');
  await opened.waitForEnding('letter x, word hello\nPress any key to continue . . . ');
  assert.equal((await runs.waitForRun(run - 1, ['paused'])).state, 'paused');
  await opened.press('x');
  assert.match(await opened.waitForEnd(), /has ended\.$/);
  assert.deepEqual(await opened.takeProblems(), []);
});

test('what scanf leaves of a line std::cin reads, and getchar reads on after it', async () => {
  await runOwn(ownProgram('scanf_getline.cpp'), ['reading']);
  await opened.waitForEnding('Number and words: ');
  await opened.type('5 abc\n');
  await opened.waitForEnding('n = 5, rest = [ abc]\nLetter: ');
  await opened.type('xyz\n');
  assert.match(await opened.waitForEnd(), /has ended\.$/);
  assert.equal(await opened.screen(), 'Number and words: 5 abc\nn = 5, rest = [ abc]\nLetter: xyz\nnext x');
  assert.deepEqual(await opened.takeProblems(), []);
});

// A character Windows-1251 lacks no longer keeps the whole program in UTF-8: in a comment it is
// nothing, in a string it is "?" with a warning at its line and column, as Visual Studio gives
// one, and the program's Cyrillic shows in code page 1251 all the same.
test('a character outside Windows-1251: nothing in a comment, "?" with a warning in a string, the Cyrillic kept', async () => {
  await runOwn(`#include <iostream>
#include <windows.h>
using namespace std;

int main() {
    SetConsoleOutputCP(1251);
    int x = 2; // x → x²
    cout << "Квадрат: x² = " << x * x << endl;
    return 0;
}
`, ['ended']);
  assert.equal(await opened.screen(), 'Квадрат: x? = 4');
  const problems = await opened.page.$eval('#problems', (element) => element.textContent);
  assert.match(problems, /^program(-\d+)?\.cpp:8:24: warning: "²" \(U\+00B2\) is not in code page 1251/m);
  assert.doesNotMatch(problems, /:7:\d+: warning/);
  await opened.page.waitForSelector('#editor .cm-lintRange-warning');
  assert.deepEqual(await opened.takeProblems(), []);
});

// The compiler got the line in Windows-1251; its message quotes it as the learner wrote it, with
// the column of the character and the caret under it.
test("a compiler's message quotes the learner's line with Cyrillic as written, the caret under its character", async () => {
  await runOwn(`#include <iostream>
using namespace std;

int main() {
    cout << "Ответ: " << otvet << endl;
    return 0;
}
`, ['compile-error']);
  const problems = await opened.page.$eval('#problems', (element) => element.textContent);
  assert.match(problems, /^program(-\d+)?\.cpp:5:26: error: use of undeclared identifier 'otvet'$/m);
  assert.match(problems, /^ {4}5 \| {5}cout << "Ответ: " << otvet << endl;\n {6}\| {26}\^~*$/m);
  assert.deepEqual(await opened.takeProblems(), []);
});

test("Visual Studio's habits: void main, stdafx.h, the _s functions with their sizes, COORD of ints, mode and its status", async () => {
  const { run } = await runOwn(`#include "stdafx.h"
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <windows.h>

void main()
{
\tsystem("mode con cols=100 lines=30");
\tchar name[8];
\tint age;
\tprintf_s("Name and age:\\n");
\tint got = scanf_s("%s %d", name, (unsigned)sizeof(name), &age);
\tchar line[40];
\tsprintf_s(line, "%s is %d", name, age);
\tprintf("%d: %s\\n", got, line);
\tchar copy[20];
\tstrcpy_s(copy, sizeof(copy), name);
\tstrcat_s(copy, " ok");
\tchar hex[10];
\t_itoa_s(255, hex, 16);
\tprintf("%s %s\\n", copy, hex);
\tint x = 3, y = 4;
\tCOORD c = { x, y };
\tprintf("%d %d %d\\n", c.X, c.Y, system("mode 80,25"));
\tsystem("mode");
\tstrcpy_s(copy, "a text longer than twenty");
\tprintf("not here\\n");
}
`, ['reading']);
  await opened.waitForEnding('Name and age:');
  await opened.type('Ivan 17');
  await opened.press('Enter');
  const said = await opened.waitForEnd();
  assert.equal(await opened.screen(), 'Name and age:\nIvan 17\n2: Ivan is 17\n' +
    'Ivan ok ff\n3 4 0\n\nStatus for device CON:\n----------------------\n    Lines:          25\n' +
    '    Columns:        80\n    Keyboard rate:  31\n    Keyboard delay: 1\n    Code page:      1251\n\n\n' +
    'The program stopped: strcpy_s was given a buffer of 20 characters for a text of 25.');
  assert.match(said, /has ended with status 3\.$/);
  // The narrowing is a warning, and the program ran.
  assert.equal((await runs.waitForRun(run - 1, ['ended'])).state, 'ended');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('MessageBox is a dialog whose buttons answer it by keys; Beep plays its tone', async () => {
  await opened.page.evaluate(() => {
    window.tones = [];
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...rest) {
      window.tones.push(this.frequency.value);
      return start.apply(this, rest);
    };
  });
  await runOwn(`#include <iostream>
#include <windows.h>
using namespace std;

int main() {
    Beep(523, 200);
    int answer = MessageBox(NULL, "Играем ли още?", "Игра", MB_YESNO | MB_ICONQUESTION);
    cout << (answer == IDYES ? "Yes" : answer == IDNO ? "No" : "?") << endl;
    answer = MessageBoxA(NULL, "Done", "Game", MB_OKCANCEL | MB_DEFBUTTON2);
    cout << answer << endl;
    return 0;
}
`, ['running']);
  await opened.page.waitForSelector('#message-box[open]');
  const box = () => opened.page.$eval('#message-box', (dialog) => ({
    caption: dialog.querySelector('h2').textContent,
    text: dialog.querySelector('p').textContent,
    buttons: [...dialog.querySelectorAll('button')].map((button) => button.textContent),
    focused: document.activeElement.textContent,
  }));
  assert.deepEqual(await box(), { caption: '❓ Игра', text: 'Играем ли още?', buttons: ['Yes', 'No'], focused: 'Yes' });
  await opened.page.keyboard.press('Tab');
  await opened.page.keyboard.press('Enter');
  await opened.waitForEnding('No');
  await opened.page.waitForSelector('#message-box[open]');
  assert.deepEqual(await box(), { caption: 'Game', text: 'Done', buttons: ['OK', 'Cancel'], focused: 'Cancel' });
  await opened.page.keyboard.press('Escape');
  assert.match(await opened.waitForEnd(), /has ended\.$/);
  assert.equal(await opened.screen(), 'No\n2');
  assert.deepEqual(await opened.page.evaluate(() => window.tones), [523]);
  assert.deepEqual(await opened.takeProblems(), []);
});

// A fault at run time is told as such, with the learner's function it happened in (as it was
// compiled: a small function the compiler put into its caller is the caller, at the line inside
// it) and its line, where the engine's stack gives the offset (JavaScriptCore's does not), after
// everything the program wrote, as a Windows console shows it: what follows its last line too
// (own_program_test.sh has the same).
test('a division by zero, memory out of bounds and an exception the page cannot throw are told plainly', async () => {
  // (Each program of one's own is a file of its own: program.cpp, program-2.cpp, ...)
  const at = (line) => (ENGINE === 'webkit' ? '' : ` at FILE:${line}`);
  const cases = [
    ['1 0', `an integer was divided by zero, in main${at(34)}.`, '100 / 0 = '],
    ['2 3', `it reached memory that is not its own (an index far out of an array's bounds, or a bad pointer), ` +
      `in fill${at(13)}.`, '0 '],
    ['3 0', `it was ended by abort(), in digits${at(19)}; what it wrote last says why.`,
      '\nThe program stopped: an exception std::invalid_argument ("stoi: no conversion") was thrown, which ' +
      'the page cannot catch: C++ here has no exceptions (./run FILE.cpp runs the program with them)'],
    ['6 0', `an integer was divided by zero, in main${at(25)}.`, 'Дял: '],
  ];
  for (const [input, status, said] of cases) {
    await runOwn(ownProgram('faults.cpp'), ['reading']);
    await opened.waitForEnding('Ask');
    await opened.type(input);
    await opened.press('Enter');
    const told = status.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').replace('FILE', 'program(-\\d+)?\\.cpp');
    assert.match(await opened.waitForEnd(), new RegExp(` stopped: ${told}$`), input);
    assert.equal(await opened.screen(), `1. Divide 2. Fill 3. Digits 4. Ask\n${input}\n${said}`.trimEnd(), input);
    assert.deepEqual(await opened.takeProblems(), [], input);
  }
});
