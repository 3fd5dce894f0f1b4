// A teacher's course on the page (./run --web --course tests/course), driven by keys: the course's
// exercises in the list beside the suite's, run prebuilt beside their source; Check on an
// exercise as it is and on learners' programs against one, each dialogue said passed or failed,
// a failure beside the dialogue with its first differing line marked, a program that never ends
// and one that waits for more input failing as they say; a suite's exercise checked against the
// suite's own dialogue table; and the results on a phone.
// Needs the page built with the tests' course (build/web-course/site: run-tests' web build makes
// it; EXERCISES_COURSE_SITE names another).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { browserForTests, ExercisePage, ROOT, serve } from './harness.js';
import { FIRST_COMPILE_MS, RunPage } from './run-page.js';

const SITE = process.env.EXERCISES_COURSE_SITE ?? path.join(ROOT, 'build/web-course/site');

let opened;
let runs;
let server;
browserForTests(async ({ browser }) => {
  server = await serve(SITE);
  opened = await ExercisePage.open(browser.browser, server.address);
  runs = new RunPage(opened);
}, { serving: false });
test.after(() => server?.close());

// A learner's sum, wrong where a is negative: the third line of the second dialogue.
const WRONG_SIGN = '#include <iostream>\n#include <cstdlib>\nusing namespace std;\n\nint main() {\n' +
  '    int a, b;\n    cout << "Enter a: ";\n    cin >> a;\n    cout << "Enter b: ";\n    cin >> b;\n' +
  '    cout << "Sum: " << abs(a) + b << endl;\n    return 0;\n}\n';
// A learner's own sum, with C's stdio, as the dialogues have it.
const PASSES = '#include <stdio.h>\n\nint main() {\n    int a, b;\n    printf("Enter a: ");\n' +
  '    scanf("%d", &a);\n    printf("Enter b: ");\n    scanf("%d", &b);\n    printf("Sum: %d\\n", a + b);\n' +
  '    return 0;\n}\n';

// Asks for a third number where a is not negative, and never ends where it is.
const ASKS_OR_LOOPS = '#include <iostream>\nusing namespace std;\n\nint main() {\n    int a, b, c = 0;\n' +
  '    cout << "Enter a: ";\n    cin >> a;\n    cout << "Enter b: ";\n    cin >> b;\n    if (a >= 0) {\n' +
  '        cout << "Enter c: ";\n        cin >> c;\n    }\n    while (a < 0) {\n        cout << "";\n    }\n' +
  '    cout << "Sum: " << a + b + c << endl;\n    return 0;\n}\n';

// Chooses `exercise` to check against, presses Check by its keys and waits for the end: what the
// summary says, each dialogue's line, and each failure's row marked as differing (its cells).
async function check(exercise, timeout = 60000) {
  const { page } = opened;
  await page.evaluate((name) => {
    const select = document.getElementById('check-against');
    select.value = name;
    select.dispatchEvent(new Event('change'));
  }, exercise);
  await page.focus('#check');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /passed\.$|does not compile|could not run/.test(
    document.getElementById('check-summary').textContent), { timeout });
  return page.evaluate(() => ({
    summary: document.getElementById('check-summary').textContent,
    dialogues: [...document.querySelectorAll('#check-dialogues > li > p')].map((line) => line.textContent),
    marked: [...document.querySelectorAll('#check-dialogues tr[aria-current="true"]')].map((row) =>
      [...row.cells].map((cell) => cell.textContent)),
  }));
}

test('the course\'s exercises are listed beside the suite\'s, and run prebuilt beside their source', async () => {
  const { page } = opened;
  const listed = await page.evaluate(() => [...document.querySelectorAll('#programs button')].map((button) =>
    `${button.dataset.program}: ${button.querySelector('.description[lang="en"]').textContent}`));
  assert.equal(listed.length, 16);
  assert.deepEqual(listed.slice(14), [
    'sum-two: Sum of two numbers: reads two numbers and prints their sum',
    'greeting: Поздрав: greets the class in Bulgarian and waits for a key',
  ]);
  await opened.choose('sum-two');
  await opened.waitForEnding('Enter a: ');
  await opened.type('2\n');
  await opened.waitForEnding('Enter b: ');
  await opened.type('3\n');
  await opened.waitForEnding('Press any key to continue . . . ');
  assert.match(await opened.screen(), /Enter a: 2\nEnter b: 3\nSum: 5\n/);
  assert.equal(await page.$eval('#source-heading', (heading) => heading.textContent), 'course/sum-two.cpp');
  assert.match(await page.$eval('#code', (code) => code.textContent), /cin >> a;/);
  await opened.press('Enter');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('Check: the exercise as it is passes; an edit fails where it differs; a learner\'s own program passes', async () => {
  const { page } = opened;
  await opened.choose('sum-two');
  assert.deepEqual(await check('sum-two'), {
    summary: '2 of 2 dialogues passed.',
    dialogues: ['Dialogue 1: passed.', 'Dialogue 2: passed.'],
    marked: [],
  });

  // An edit, checked as the editor has it: the compiler's first fetch comes with it.
  await runs.openEditor();
  await runs.pasteSource(WRONG_SIGN);
  assert.deepEqual(await check('sum-two', FIRST_COMPILE_MS), {
    summary: '1 of 2 dialogues passed.',
    dialogues: ['Dialogue 1: passed.', 'Dialogue 2: failed at line 3.'],
    marked: [['3 first difference', 'Sum: 3⏎', 'Sum: 17⏎']],
  });
  const shownRows = await page.evaluate(() => document.querySelectorAll('#check-dialogues tbody tr').length);
  assert.equal(shownRows, 3, 'the second dialogue shown whole, its answers echoed');
  // The results, their table and its marked row, as a screen reader reads them.
  assert.deepEqual(await opened.axeViolations(), []);

  // A program of the learner's own (New program), checked against the exercise chosen beside
  // Check: it passes.
  await opened.openList();
  await page.click('#new-program');
  await page.waitForFunction(() => window.exercisePage.editor() !== null);
  await runs.pasteSource(PASSES);
  assert.deepEqual(await check('sum-two'), {
    summary: '2 of 2 dialogues passed.',
    dialogues: ['Dialogue 1: passed.', 'Dialogue 2: passed.'],
    marked: [],
  });

  assert.deepEqual(await opened.takeProblems(), []);
});

test('a suite\'s exercise is checked against the suite\'s dialogue table, a course\'s Cyrillic against its own', async () => {
  await opened.choose('radix-trace');
  assert.deepEqual(await check('radix-trace'), {
    summary: '1 of 1 dialogues passed.', dialogues: ['Dialogue 1: passed.'], marked: [],
  });
  // Another exercise's program against it fails at its first line.
  await opened.choose('numeral-writer');
  const other = await check('radix-trace');
  assert.equal(other.summary, '0 of 1 dialogues passed.');
  assert.match(other.dialogues[0], /^Dialogue 1: failed/);
  // A course's exercise that writes Cyrillic in Windows-1251, against its dialogue in UTF-8; its
  // _getch takes the dialogue's key.
  await opened.choose('greeting');
  assert.deepEqual(await check('greeting'), {
    summary: '1 of 1 dialogues passed.', dialogues: ['Dialogue 1: passed.'], marked: [],
  });
  assert.deepEqual(await opened.takeProblems(), []);
});

test('on a phone, the results fit the screen\'s width', async () => {
  const { page } = opened;
  await page.setViewport({ width: 390, height: 844 });
  await opened.choose('sum-two');
  await runs.openEditor();
  await runs.pasteSource(WRONG_SIGN);
  await check('sum-two', FIRST_COMPILE_MS);
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    screen: window.innerWidth,
    table: document.querySelector('#check-dialogues table').getBoundingClientRect().right,
  }));
  assert.ok(widths.page <= widths.screen && widths.table <= widths.screen, JSON.stringify(widths));
  await page.setViewport({ width: 1600, height: 1000 });
});

// Last of the file: WebKit does not end a worker whose program loops, and the loop would take a
// processor from the tests after it (docs/testing.md).
test('a program that waits for more input, or never ends, fails saying so, and the page answers', async () => {
  const { page } = opened;
  await opened.choose('sum-two');
  await runs.openEditor();
  // The page answers while a program loops, and the check ends it at its time limit.
  await runs.pasteSource(ASKS_OR_LOOPS);
  const result = check('sum-two');
  await page.waitForFunction(() => /dialogue 2 of 2/.test(document.getElementById('check-summary').textContent),
    { timeout: 60000 });
  assert.ok(await runs.slowestAnswer() < 500, 'the page answers while the check runs');
  assert.deepEqual(await result, {
    summary: '0 of 2 dialogues passed.',
    dialogues: [
      'Dialogue 1: failed: the program waits for more input than the dialogue has.',
      'Dialogue 2: failed: the program did not end within 5 s.',
    ],
    // What each had written by then, its answers echoed.
    marked: [['3 first difference', 'Sum: 5⏎', 'Enter c:·'], ['3 first difference', 'Sum: 3⏎', '']],
  });
  assert.deepEqual(await opened.takeProblems(), []);
});
