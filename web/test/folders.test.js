// A program's folder on the page, in the browser of EXERCISES_BROWSER, driven by keys and clicks:
// a score table written with ofstream and fopen is listed under the program, opened as text,
// downloaded and deleted, and is there at the next Run, across a reload; a file added is read by
// the program; a path out of the folder is refused; freopen puts files in the place of standard
// input and output. The programs are written as a learner writes
// them. Needs the web build (build/web/site).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { ROOT } from './harness.js';
import { catchDownload, COMPILE_MS, FIRST_COMPILE_MS, openPageForTests } from './run-page.js';

let opened;
let runs;
let compiled = false;

openPageForTests((page) => ({ opened, runs } = page));

// The score table the native tests run too.
const SCORES = readFileSync(path.join(ROOT, 'tests/own/scores.cpp'), 'utf8');

const listed = () => opened.page.evaluate(() =>
  [...document.querySelectorAll('#folder-files li')].map((item) => item.textContent.replace(/\s+/g, ' ').trim()));

// Runs what the editor shows (Ctrl-Enter); the run's status once it is in one of `states`.
async function pressRun(states) {
  const { run } = await runs.status();
  await opened.page.click('#editor .cm-content');
  await runs.control('Enter');
  const now = await runs.waitForRun(run, [...states, 'compile-error'], compiled ? COMPILE_MS : FIRST_COMPILE_MS);
  compiled = true;
  if (!states.includes(now.state)) {
    assert.fail(`${now.text}\n${await opened.page.$eval('#problems', (problems) => problems.textContent)}`);
  }
  return now;
}

// A new program of one's own with `source` in its editor, run; its status once in `states`.
async function runOwn(source, states) {
  await opened.openList();
  await opened.page.click('#new-program');
  await opened.page.waitForSelector('#editor .cm-content');
  await runs.pasteSource(source);
  return pressRun(states);
}

// Answers the score table's two questions, each when it is asked.
async function answer(name, points) {
  await opened.type(`${name}\n`);
  await opened.waitForEnding('Your points: ');
  await opened.type(`${points}\n`);
}

// A new program of one's own, with its input data `text` in its folder as `name`, added as a
// person adds it: chosen in the file picker.
async function newProgramWithFile(name, text) {
  const { page } = opened;
  await opened.openList();
  await page.click('#new-program');
  await page.waitForSelector('#editor .cm-content');
  await page.evaluate((fileName, fileText) => {
    const data = new DataTransfer();
    data.items.add(new File([fileText], fileName, { type: 'text/plain' }));
    const input = document.getElementById('folder-input');
    input.files = data.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, name, text);
  await page.waitForFunction((added) => document.getElementById('status-text').textContent === added,
    {}, `${name} is added to the program's files.`);
}

// Presses Enter on the button named `name` (its accessible name), as a keyboard user does.
async function pressButton(name) {
  await opened.page.focus(`#folder button[aria-label="${name}"]`);
  await opened.page.keyboard.press('Enter');
}

test('a score table written with ofstream and fopen is listed, opened, kept over a reload and read at the next Run', async () => {
  const { page } = opened;
  const first = await runOwn(SCORES, ['reading']);
  assert.deepEqual(await listed(), []);
  await answer('Ivan', 5);
  await runs.waitForRun(first.run - 1, ['ended']);
  assert.equal(await opened.screen(),
    'Scores so far:\n(none)\nYour name: Ivan\nYour points: 5\nRuns: 1, points in all: 5');
  await page.waitForFunction(() => document.querySelectorAll('#folder-files li').length === 2);
  assert.deepEqual(await listed(), ['runs.log 14 bytes Open Download Delete', 'scores.txt 7 bytes Open Download Delete']);
  assert.equal(await page.$eval('#folder-heading', (heading) => heading.textContent), 'Files of program');

  await pressButton('Open scores.txt');
  await page.waitForFunction(() => !document.getElementById('shown-file').hidden);
  assert.equal(await page.$eval('#file-text', (shown) => shown.textContent), 'Ivan 5\n');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'file-text');
  assert.equal(await page.$eval('#shown-file-heading', (heading) => heading.textContent), 'scores.txt, as text');

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await page.waitForFunction(() => document.querySelectorAll('#folder-files li').length === 2 &&
    window.exercisePage.editor() !== null);
  const second = await pressRun(['reading']);
  await answer('Maria', 7);
  await runs.waitForRun(second.run - 1, ['ended']);
  assert.equal(await opened.screen(), 'Scores so far:\n 1. Ivan         5\nYour name: Maria\nYour points: 7\n' +
    'Runs: 2, points in all: 12');
  await page.waitForFunction(() => document.getElementById('folder-files').textContent.includes('14 bytes') === false);
  assert.deepEqual(await listed(), ['runs.log 29 bytes Open Download Delete', 'scores.txt 15 bytes Open Download Delete']);

  // Downloaded as the program wrote it.
  await catchDownload(page);
  await pressButton('Download scores.txt');
  await page.waitForFunction(() => window.saved !== null);
  assert.deepEqual(await page.evaluate(() => window.saved),
    { name: 'scores.txt', bytes: [...Buffer.from('Ivan 5\nMaria 7\n')] });

  // Deleted, it is gone from the list and from the program's next run.
  await pressButton('Delete runs.log');
  await page.waitForFunction(() => document.getElementById('status-text').textContent === 'runs.log is deleted.');
  assert.deepEqual(await listed(), ['scores.txt 15 bytes Open Download Delete']);
  const third = await pressRun(['reading']);
  await answer('Anya', 1);
  await runs.waitForRun(third.run - 1, ['ended']);
  assert.match(await opened.screen(), / 2\. Maria        7\n[^]*Runs: 3, points in all: 1$/);
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a file added is there for the program to read; a path out of its folder is refused', async () => {
  const { page } = opened;
  await newProgramWithFile('numbers.txt', '3 4\n5\n');
  assert.deepEqual(await listed(), ['numbers.txt 6 bytes Open Download Delete']);
  await runs.pasteSource(`#include <cstdio>
#include <fstream>
#include <iostream>
using namespace std;

int main() {
    ifstream data("numbers.txt");
    int x, sum = 0;
    while (data >> x)
        sum += x;
    cout << "Sum: " << sum << endl;
    const char* paths[] = { "../outside.txt", "..\\\\outside.txt", "C:\\\\outside.txt", "/data/../../outside.txt" };
    for (int i = 0; i < 4; i++) {
        FILE* f = fopen(paths[i], "w");
        cout << paths[i] << (f == NULL ? ": refused" : ": written") << endl;
    }
    ofstream up("../up.txt");
    cout << "../up.txt: " << (up.is_open() ? "written" : "refused") << endl;
    return 0;
}
`);
  await pressRun(['ended']);
  assert.equal(await opened.screen(), 'Sum: 12\n../outside.txt: refused\n..\\outside.txt: refused\n' +
    'C:\\outside.txt: refused\n/data/../../outside.txt: refused\n../up.txt: refused');
  assert.deepEqual(await listed(), ['numbers.txt 6 bytes Open Download Delete']);

  // In Bulgarian, the same folder.
  await page.click('#language-bg');
  await page.waitForFunction(() => document.getElementById('folder-files').textContent.includes('байта'));
  assert.equal(await page.$eval('#folder-heading', (heading) => heading.textContent), 'Файловете на program-2');
  assert.deepEqual(await listed(), ['numbers.txt 6 байта Отвори Изтегли Изтрий']);
  await page.click('#language-en');
  assert.deepEqual(await opened.takeProblems(), []);
});

// As a contest's program reads its input and writes its answer: freopen puts the folder's files in
// the place of standard input and output, which std::cin and scanf read, and std::cout and printf
// write, in their order, as natively.
test('freopen of stdin and stdout reads and writes files of the folder, for the C++ streams and C\'s', async () => {
  const { page } = opened;
  await newProgramWithFile('input.txt', '3 4\n5\n');
  await runs.pasteSource(`#include <cstdio>
#include <iostream>
using namespace std;

int main() {
    cout << "Reading input.txt" << endl;
    freopen("input.txt", "r", stdin);
    int a, b, c;
    cin >> a;
    scanf("%d", &b);
    cin >> c;
    printf("%d %d %d\\n", a, b, c);
    freopen("output.txt", "w", stdout);
    cout << "Sum: " << a + b + c << endl;
    printf("done\\n");
    return 0;
}
`);
  await pressRun(['ended']);
  assert.equal(await opened.screen(), 'Reading input.txt\n3 4 5');
  await page.waitForFunction(() => document.querySelectorAll('#folder-files li').length === 2);
  assert.deepEqual(await listed(), ['input.txt 6 bytes Open Download Delete', 'output.txt 13 bytes Open Download Delete']);
  await pressButton('Open output.txt');
  await page.waitForFunction(() => !document.getElementById('shown-file').hidden);
  assert.equal(await page.$eval('#file-text', (shown) => shown.textContent), 'Sum: 12\ndone\n');
  assert.deepEqual(await opened.takeProblems(), []);
});
