// A learner's own programs on the page, in the browser of EXERCISES_BROWSER, driven by keys and
// clicks: a new program typed and run, kept over a reload and at its address; two kept apart,
// renamed and deleted; a Windows-1251 file opened and run with its Cyrillic; Download's file;
// a link shared and opened in another browser, shown and run only on Run; a program too long
// for a link; a warning marked while the program runs. Needs the web build (build/web/site).
// The tests go in order on one page, as a learner's visit goes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { text } from '../catalogue.js';
import { ExercisePage, launch } from './harness.js';
import { catchDownload, COMPILE_MS, FIRST_COMPILE_MS, openPageForTests, RunPage } from './run-page.js';
import * as windows1251 from './windows1251.js';

let browser;
let server;
let opened;
let runs;

openPageForTests((page) => ({ browser, server, opened, runs } = page));

const editorText = (page = opened.page) => page.evaluate(() => window.exercisePage.editor()?.text ?? null);
const ownNames = (page = opened.page) =>
  page.evaluate(() => [...document.querySelectorAll('#own-programs button')].map((button) => button.dataset.own));
const statusText = (page = opened.page) => page.$eval('#status-text', (text) => text.textContent);
const address = (page = opened.page) => page.evaluate(() => decodeURIComponent(location.hash));

// Waits until the editor shows a program (its text, once it has loaded).
async function editorShows(page = opened.page) {
  await page.waitForSelector('#editor .cm-content');
  await page.waitForFunction(() => window.exercisePage.editor() !== null);
  return editorText(page);
}

// Runs what the editor shows (Ctrl-Enter in it): the run's status once it is in `states` (a
// compile that fails, with the compiler's messages, fails at once).
async function pressRun(states, timeout = FIRST_COMPILE_MS, page = runs) {
  const { run } = await page.status();
  await page.page.click('#editor .cm-content');
  await page.control('Enter');
  const now = await page.waitForRun(run, [...states, 'compile-error'], timeout);
  if (!states.includes(now.state)) {
    assert.fail(`${now.text}\n${await page.page.$eval('#problems', (problems) => problems.textContent)}`);
  }
  return now;
}

// The list opened (folded once a program is chosen) and its program `name` clicked.
async function pick(name) {
  await opened.openList();
  await opened.page.click(`#own-programs button[data-own="${name}"]`);
  await opened.page.waitForFunction((wanted) => window.exercisePage.editor() !== null &&
    document.getElementById('source-heading').textContent === `${wanted}.cpp`, {}, name);
}

async function newProgram() {
  await opened.openList();
  await opened.page.click('#new-program');
  return editorShows();
}

// A learner's first program: a question, an answer read, a greeting in Russian.
const GREETING = '#include <iostream>\n#include <string>\n\nint main() {\n    std::string name;\n' +
  '    std::cout << "What is your name? ";\n    std::getline(std::cin, name);\n' +
  '    std::cout << "Привет, " << name << "!\\n";\n    return 0;\n}\n';

test('a new program, typed and run, writes what it says; it is kept over a reload, at its address', async () => {
  const { page } = opened;
  const starter = await newProgram();
  assert.match(starter, /^#include <iostream>\n[^]*int main\(\) \{\n[^]*system\("pause"\);\n\}\n$/);
  assert.ok(starter.split('\n').length <= 8, starter);
  assert.deepEqual(await ownNames(), ['program']);
  assert.equal(await address(), '#own/program');
  // Shown, ready to Run: nothing runs.
  assert.equal(await opened.state(), 'idle');
  assert.equal(await statusText(), 'program is in the editor: Run (Ctrl-Enter) compiles and runs it.');
  assert.equal(await page.$eval('#reset', (button) => button.hidden), true);

  // It runs as it is: a line, then the pause.
  await pressRun(['paused']);
  assert.equal(await opened.waitForEnding('Press any key to continue . . . '), 'Hello, world!\nPress any key to continue . . .');
  await opened.press('x');
  assert.equal(await opened.waitForEnd(), 'program has ended.');

  await runs.pasteSource(GREETING);
  const asked = await pressRun(['reading']);
  assert.equal(asked.text, 'program is waiting for a line: type it into the terminal, then Enter.');
  await opened.type('Anya\n');
  await runs.waitForRun(asked.run - 1, ['ended']);
  assert.equal(await statusText(), 'program has ended.');
  assert.equal(await opened.screen(), 'What is your name? Anya\nПривет, Anya!');

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await editorShows(), GREETING);
  assert.equal(await opened.state(), 'idle');
  assert.equal(await opened.screen(), '');
  assert.deepEqual(await ownNames(), ['program']);
  // Its address, opened afresh, shows it too; an exercise's address still runs the exercise.
  await page.goto(`${server.address}#numeral-writer`);
  await page.waitForSelector('body[data-ready="true"]');
  await opened.waitForLive();
  await page.goto(`${server.address}#own/program`);
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await editorShows(), GREETING);
  assert.equal(await opened.state(), 'idle');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('two programs are kept apart, renamed and deleted', async () => {
  const { page } = opened;
  await newProgram();
  assert.deepEqual(await ownNames(), ['program', 'program-2']);
  assert.equal(await address(), '#own/program-2');
  const second = '#include <iostream>\n\nint main() {\n    std::cout << 6 * 7 << "\\n";\n}\n';
  await runs.pasteSource(second);
  await pick('program');
  assert.equal(await editorText(), GREETING);
  await pick('program-2');
  assert.equal(await editorText(), second);

  // Renamed by its name field: a name made safe; a name taken refused.
  for (const [typed, said, names] of [
    ['program', 'A program named program is kept already: choose another name.', ['program', 'program-2']],
    ['answer to everything', 'program-2 is now named answer-to-everything (answer-to-everything.cpp).',
      ['answer-to-everything', 'program']],
  ]) {
    await page.click('#own-name');
    await runs.control('a');
    await page.keyboard.type(typed);
    await page.keyboard.press('Enter');
    assert.equal(await statusText(), said);
    assert.deepEqual((await ownNames()).sort(), names);
  }
  assert.equal(await address(), '#own/answer-to-everything');
  assert.equal(await page.$eval('#source-heading', (heading) => heading.textContent), 'answer-to-everything.cpp');
  assert.equal(await page.$eval('#editor .cm-content', (content) => content.getAttribute('aria-label')),
    'The source of answer-to-everything, answer-to-everything.cpp');
  const ran = await pressRun(['ended']);
  assert.equal(ran.text, 'answer-to-everything has ended.');
  assert.equal(await opened.screen(), '42');

  // Deleted once the learner says so, to a question that names it.
  await page.click('#delete');
  await page.waitForSelector('#confirm-delete[open]');
  assert.match(await page.$eval('#confirm-delete-text', (text) => text.textContent), /^Delete answer-to-everything \(answer-to-everything\.cpp\) from this browser\?/);
  await page.click('#confirm-delete-no');
  assert.deepEqual((await ownNames()).sort(), ['answer-to-everything', 'program']);
  await page.click('#delete');
  await page.waitForSelector('#confirm-delete[open]');
  assert.equal(await page.$eval('#confirm-delete-yes', (button) => button.textContent), 'Delete answer-to-everything');
  await page.click('#confirm-delete-yes');
  assert.equal(await statusText(), 'answer-to-everything is deleted.');
  assert.deepEqual(await ownNames(), ['program']);
  assert.equal(await page.$eval('#editor', (editor) => editor.hidden), true);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.deepEqual(await ownNames(), ['program']);
  // A new one takes the first free name again.
  await newProgram();
  assert.deepEqual(await ownNames(), ['program', 'program-2']);
  assert.deepEqual(await opened.takeProblems(), []);
});

// A program as Visual Studio saves it on a Russian Windows: Windows-1251, lines ended by CR LF.
const CYRILLIC = '#include <iostream>\n#include <windows.h>\n\nint main() {\n    SetConsoleOutputCP(1251);\n' +
  '    std::cout << "Здравствуй, мир! Ёлка, №5.\\n";\n    system("pause");\n    return 0;\n}\n';
const cyrillicBytes = () => [...windows1251.encode(CYRILLIC.replace(/\n/g, '\r\n'))];

// The file `name` with `bytes`, handed to the page as a person hands it: chosen in the file
// picker (`how` 'picker': the input's files set, and its change), or dropped on the editor.
function handFile(name, bytes, how) {
  return opened.page.evaluate((fileName, fileBytes, way) => {
    const data = new DataTransfer();
    data.items.add(new File([Uint8Array.from(fileBytes)], fileName, { type: 'text/plain' }));
    if (way === 'picker') {
      const input = document.getElementById('file-input');
      input.files = data.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      return;
    }
    const target = document.querySelector('#editor .cm-content');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
    }
  }, name, bytes, how);
}

// What Download saves: the file's name and bytes, taken from the link it clicks.
async function downloaded() {
  const { page } = opened;
  await catchDownload(page);
  await page.click('#download');
  await page.waitForFunction(() => window.saved !== null || /not saved/.test(document.getElementById('status-text').textContent));
  const saved = await page.evaluate(() => window.saved);
  assert.notEqual(saved, null, await statusText());
  return saved;
}

test('a Windows-1251 file, opened or dropped, shows readably, runs with its Cyrillic and is downloaded as it came', async () => {
  const { page } = opened;
  await opened.openList();
  await handFile('Лаба 1.cpp', cyrillicBytes(), 'picker');
  await page.waitForFunction(() => document.getElementById('source-heading').textContent === 'Лаба-1.cpp');
  assert.equal(await editorShows(), CYRILLIC);
  assert.equal(await address(), '#own/Лаба-1');
  assert.equal(await statusText(), 'Лаба 1.cpp is opened as Лаба-1 (Windows-1251): Run (Ctrl-Enter) compiles and runs it.');
  assert.equal(await page.$eval('#own-encoding', (line) => line.textContent), 'Saved in Windows-1251.');
  await pressRun(['paused']);
  await opened.waitForEnding('Здравствуй, мир! Ёлка, №5.\nPress any key to continue . . . ');
  await opened.press('x');
  assert.equal(await opened.waitForEnd(), 'Лаба-1 has ended.');

  // Downloaded as it came: the same bytes, the same name.
  assert.deepEqual(await downloaded(), { name: 'Лаба-1.cpp', bytes: cyrillicBytes() });
  // A character that Windows-1251 lacks is not saved in it, and is named.
  await runs.pasteSource(CYRILLIC.replace('мир!', 'мир! ✓'));
  await page.click('#download');
  assert.equal(await statusText(), 'Лаба-1.cpp is not saved: "✓" (U+2713) on line 6 has no place in Windows-1251, ' +
    'the encoding it came in. Take it out, and Download again.');
  // Compiled, it is "?", with a warning at it, as a Windows compiler has it; the compiler's errors
  // in the file of a Cyrillic name are marked too.
  await runs.runSource(CYRILLIC.replace('мир!', 'мир! ✓'), ['paused']);
  await opened.waitForEnding('Здравствуй, мир! ? Ёлка, №5.\nPress any key to continue . . . ');
  assert.match(await page.$eval('#problems', (problems) => problems.textContent),
    /^Лаба-1\.cpp:6:36: warning: "✓" \(U\+2713\) is not in code page 1251/m);
  await opened.press('x');
  await opened.waitForEnd();
  const failed = await runs.runSource(CYRILLIC.replace('return 0;', 'return missing;'), ['compile-error']);
  assert.equal(failed.text, "Лаба-1 did not compile: the compiler's messages are below its source.");
  assert.match(await page.$eval('#problems', (problems) => problems.textContent),
    /^Лаба-1\.cpp:8:12: error: use of undeclared identifier 'missing'/m);
  await page.waitForSelector('#editor .cm-lintRange-error');

  // The same file dropped on the editor: a name of its own; a UTF-8 file with its mark stays so.
  await handFile('Лаба 1.cpp', cyrillicBytes(), 'drop');
  await page.waitForFunction(() => document.getElementById('source-heading').textContent === 'Лаба-1-2.cpp');
  assert.equal(await editorText(), CYRILLIC);
  const marked = [0xef, 0xbb, 0xbf, ...new TextEncoder().encode('// Ж\nint main() {}\n')];
  await handFile('marked.cpp', marked, 'drop');
  await page.waitForFunction(() => document.getElementById('source-heading').textContent === 'marked.cpp');
  assert.equal(await editorText(), '// Ж\nint main() {}\n');
  assert.deepEqual(await downloaded(), { name: 'marked.cpp', bytes: marked });
  assert.deepEqual(await opened.takeProblems(), []);
});

// The link Share makes: what it copies, or (the clipboard refused) what it shows selected.
async function shared(page, refuse) {
  await page.evaluate((refused) => {
    window.copied = null;
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: {
        writeText: async (text) => {
          if (refused) {
            throw new DOMException('Write permission denied.', 'NotAllowedError');
          }
          window.copied = text;
        },
      },
    });
  }, refuse);
  await page.click('#share');
  if (refuse) {
    await page.waitForSelector('#share-link:not([hidden])');
    // Null unless the field has the focus, all of it selected.
    return page.evaluate(() => {
      const field = document.getElementById('share-address');
      const selected = document.activeElement === field && field.selectionStart === 0 &&
        field.selectionEnd === field.value.length;
      return selected ? field.value : null;
    });
  }
  await page.waitForFunction(() => window.copied !== null);
  return page.evaluate(() => window.copied);
}

test('a shared link opens in another browser in the editor, runs only on Run, and is kept only then', async () => {
  const { page } = opened;
  await pick('program');
  const link = await shared(page, false);
  assert.match(link, /^http:\/\/127\.0\.0\.1:\d+\/#shared\/[A-Za-z0-9_-]+$/);
  assert.match(await statusText(), /^A link to program is copied \(\d+ characters\)/);
  // An edited exercise's link: the clipboard refused, the link is shown selected.
  await opened.choose('numeral-writer');
  await runs.openEditor();
  const edit = '#include <cstdio>\nint main() { std::printf("an edit from a friend\\n"); }\n';
  await runs.pasteSource(edit);
  const exerciseLink = await shared(page, true);
  assert.notEqual(exerciseLink, null, 'the link is shown with the focus, all of it selected');
  assert.equal(await statusText(), 'The link to numeral-writer is below, selected: copy it (Ctrl-C).');

  const other = await launch();
  try {
    const friend = await ExercisePage.open(other.browser, link);
    const friendRuns = new RunPage(friend);
    assert.equal(await editorShows(friend.page), GREETING);
    assert.equal(await friend.state(), 'idle');
    assert.equal(await friend.screen(), '');
    assert.deepEqual(await ownNames(friend.page), []);
    const asked = await pressRun(['reading'], FIRST_COMPILE_MS, friendRuns);
    await friend.type('Boris\n');
    await friendRuns.waitForRun(asked.run - 1, ['ended']);
    assert.equal(await friend.screen(), 'What is your name? Boris\nПривет, Boris!');
    assert.deepEqual(await ownNames(friend.page), ['program']);
    assert.equal(await address(friend.page), '#own/program');

    await friend.page.goto(exerciseLink);
    await friend.page.waitForSelector('body[data-ready="true"]');
    assert.equal(await editorShows(friend.page), edit);
    assert.equal(await friend.page.$eval('#heading', (heading) => heading.textContent), 'numeral-writer');
    assert.equal(await friend.state(), 'idle');
    const ran = await pressRun(['ended'], COMPILE_MS, friendRuns);
    assert.equal(ran.text, 'numeral-writer has ended.');
    assert.equal(await friend.screen(), 'an edit from a friend');
    assert.deepEqual(await friend.takeProblems(), []);
  } finally {
    await other.close();
  }
  assert.deepEqual(await opened.takeProblems(), []);
});

test("a shared edit of an exercise asks before it takes the place of the opener's own kept edit", async () => {
  const { page } = opened;
  await runs.keptEdit('numeral-writer', { forget: true });
  await opened.choose('numeral-writer');
  await runs.openEditor();
  const theirs = '#include <cstdio>\nint main() { std::printf("the edit of the link\\n"); }\n';
  await runs.pasteSource(theirs);
  const link = await shared(page, false);
  const mine = '#include <cstdio>\nint main() { std::printf("my own edit\\n"); }\n';
  await runs.pasteSource(mine);
  const kept = () => runs.keptEdit('numeral-writer');
  assert.equal(await kept(), mine);
  // Asked at each opening of the link; "My edit", or Escape, opens the opener's own edit.
  const ready = (name) => text('own.ready', { name });
  const ofLink = ready(text('share.editOf', { exercise: 'numeral-writer' }));
  for (const [answer, shows, said] of [['#shared-mine', mine, ready('numeral-writer')],
    ['Escape', mine, ready('numeral-writer')], ['#shared-theirs', theirs, ofLink]]) {
    // The status line emptied: what it says next is this opening's.
    await page.evaluate(() => {
      history.replaceState(null, '', location.pathname);
      document.getElementById('status-text').textContent = '';
    });
    await page.goto(link);
    await page.waitForSelector('#confirm-shared[open]');
    assert.equal(await page.$eval('#confirm-shared-text', (question) => question.textContent),
      text('share.askWhich', { exercise: 'numeral-writer' }));
    if (answer === 'Escape') {
      await page.keyboard.press('Escape');
    } else {
      await page.click(answer);
    }
    await page.waitForFunction((wanted, status) => window.exercisePage.editor()?.text === wanted &&
      document.getElementById('status-text').textContent === status, {}, shows, said);
    assert.equal(await page.$eval('#confirm-shared', (dialog) => dialog.open), false);
    assert.equal(await kept(), mine, `${answer}: the opener's edit is kept`);
  }
  // The link's edit, chosen, takes the place of the opener's once it runs.
  const ran = await pressRun(['ended'], COMPILE_MS);
  assert.equal(ran.text, 'numeral-writer has ended.');
  assert.equal(await opened.screen(), 'the edit of the link');
  assert.equal(await kept(), theirs);
  await page.click('#reset');
  await opened.waitForEnding('Please enter number [1..3099]: ');
  await opened.press('c', 'Control');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a program deleted while it is stepped leaves neither its stepping view nor its source', async () => {
  const { page } = opened;
  await newProgram();
  const name = (await address()).slice('#own/'.length);
  await runs.pasteSource('#include <iostream>\n\nint main() {\n    int deleted_soon = 42;\n' +
    '    std::cout << deleted_soon << "\\n";\n}\n');
  const { run } = await runs.status();
  await page.click('#step');
  await runs.waitForRun(run, ['at-step'], FIRST_COMPILE_MS);
  await page.waitForSelector('#stepping');
  await page.click('#delete');
  await page.waitForSelector('#confirm-delete[open]');
  await page.click('#confirm-delete-yes');
  await page.waitForSelector('#status[data-state="idle"]');
  assert.equal(await statusText(), `${name} is deleted.`);
  assert.deepEqual(await page.evaluate(() => ({
    stepping: document.getElementById('stepping') !== null,
    source: document.getElementById('source').innerText.includes('deleted_soon'),
  })), { stepping: false, source: false });
  assert.ok(!(await ownNames()).includes(name));
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a program too long for a link is refused, with its length', async () => {
  const { page } = opened;
  await newProgram();
  const name = (await address()).slice('#own/'.length);
  // A table of a thousand numbers that do not repeat: it does not compress much.
  const numbers = Array.from({ length: 100 }, (_, line) => Array.from({ length: 10 },
    (_, k) => String(((line * 10 + k) * 7919 + 104729) % 1000003)).join(', ')).join(',\n    ');
  const source = `#include <iostream>\n\nconst int table[] = {\n    ${numbers}\n};\n\nint main() {\n    std::cout << table[0] << "\\n";\n}\n`;
  await runs.pasteSource(source);
  await page.click('#share');
  await page.waitForFunction(() => /too long/.test(document.getElementById('status-text').textContent));
  const said = await statusText();
  assert.ok(said.startsWith(`${name} is too long for a link: `), said);
  const [, characters, length] = /^\S+ is too long for a link: its (\d+) characters make a link of (\d+), and a link that goes through every browser and messenger has at most 4000\. Download it, and send the file\.$/.exec(said) ?? [];
  assert.equal(Number(characters), source.length, said);
  assert.ok(Number(length) > 4000, said);
  assert.equal(await page.$eval('#share-link', (field) => field.hidden), true);
});

test("a warning is marked in the learner's program, and the program runs", async () => {
  const { page } = opened;
  await newProgram();
  const name = (await address()).slice('#own/'.length);
  const source = '#include <iostream>\n\nint main() {\n    int unused;\n    std::cout << "still runs\\n";\n}\n';
  await runs.pasteSource(source);
  const ran = await pressRun(['ended']);
  assert.equal(ran.text, `${name} has ended.`);
  assert.equal(await opened.screen(), 'still runs');
  assert.match(await page.$eval('#problems', (problems) => problems.textContent),
    new RegExp(`^${name}\\.cpp:4:9: warning: unused variable 'unused'`, 'm'));
  await page.waitForSelector('#editor .cm-lintRange-warning');
  // An error marks its line in the learner's file too.
  const broken = await runs.runSource('#include <iostream>\n\nint main() {\n    std::cout << missing;\n}\n', ['compile-error']);
  assert.equal(broken.text, `${name} did not compile: the compiler's messages are below its source.`);
  assert.match(await page.$eval('#problems', (problems) => problems.textContent),
    new RegExp(`^${name}\\.cpp:4:18: error: use of undeclared identifier 'missing'`, 'm'));
  await page.waitForSelector('#editor .cm-lintRange-error');
  assert.deepEqual(await opened.takeProblems(), []);
});
