// A learner's own programs in place of an exercise's, compiled in the page and run, in the
// browser of EXERCISES_BROWSER, driven by keys: the compiler comes only with an edit; its
// messages, fatal ones too, are shown as text and marked, and a warning does not stop a run; a
// compile is cancelled by Ctrl-C and by Stop; output of any size arrives; a program that never
// ends, runs out of memory or overflows its stack is told as such while the page answers; and
// what runs is what the source pane shows. Needs the web build (build/web/site) and the release
// build's dialogue table.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ENGINE, LIVE_STATES } from './harness.js';
import {
  COMPILE_MS, dialogueOf, FIRST_COMPILE_MS, firstPrompt, openPageForTests, playDialogue, shown,
} from './run-page.js';

const PROMPT = 'Please enter number [1..3099]: ';

let opened;
let runs;

openPageForTests((page) => ({ opened, runs } = page));

// The paths of the files the page has fetched so far (its workers' own fetches are theirs).
const fetched = () => opened.page.evaluate(() =>
  performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname));

test('the editor and the compiler come only with an edit; the compiler warms up', async () => {
  await runs.choose('numeral-writer');
  await opened.waitForEnding(PROMPT);
  assert.equal(await opened.page.evaluate(() => window.exercisePage.compilerStarted()), false);
  assert.deepEqual((await fetched()).filter((file) => /\/vendor\/codemirror|\/compiler\//.test(file)), [],
    'nothing of the editor or the compiler fetched before Edit');
  await runs.openEditor();
  assert.ok((await fetched()).includes('/vendor/codemirror.js'), 'the editor fetched with Edit');
  // The first compile takes the compiler's download and warm-up.
  const ran = await runs.runSource('int main() { return 3; }\n', ['ended'], FIRST_COMPILE_MS);
  assert.equal(ran.text, 'numeral-writer has ended with status 3.');
  assert.deepEqual(await opened.takeProblems(), []);
});

test("the compiler's messages, a fatal error and markup among them, are shown as text and marked", async (t) => {
  await runs.choose('numeral-writer');
  await runs.openEditor();
  for (const [what, source, message] of [
    ['a fatal error', '#include <iostrem>\nint main() {}\n', /^numeral_writer\.cpp:1:10: fatal error: 'iostrem' file not found$/m],
    ['markup', '#error <img src=x onerror="window.injected=1"><b>bold</b>\nint main() {}\n',
      /^numeral_writer\.cpp:1:2: error: <img src=x onerror="window\.injected=1"><b>bold<\/b>$/m],
  ]) {
    await t.test(what, async () => {
      const ran = await runs.runSource(source, ['compile-error']);
      assert.match(ran.text, /^The edited numeral-writer did not compile/);
      assert.match(await opened.page.$eval('#problems', (problems) => problems.textContent), message);
      await opened.page.waitForSelector('#editor .cm-lintRange-error');
      await opened.page.waitForSelector('#editor .cm-gutter-lint .cm-lint-marker-error');
      assert.equal(await opened.page.evaluate(() => document.querySelectorAll('#problems *, #editor img, #editor b').length), 0);
      assert.equal(await opened.page.evaluate(() => window.injected ?? null), null);
      assert.equal(await opened.screen(), '');
    });
  }
  await t.test('a warning of a compile that succeeds', async () => {
    const ran = await runs.runSource('#pragma message("look at this line")\nint main() {}\n', ['ended']);
    assert.equal(ran.text, 'numeral-writer has ended.');
    assert.match(await opened.page.$eval('#problems', (problems) => problems.textContent),
      /^numeral_writer\.cpp:1:9: warning: look at this line/m);
    await opened.page.waitForSelector('#editor .cm-lintRange-warning');
    assert.match(await opened.page.$eval('#compiler-status', (line) => line.textContent), /^Compiled in [\d.]+ s, with the compiler's warnings below\.$/);
  });
  assert.deepEqual(await opened.takeProblems(), []);
});

test('Ctrl-C and Stop cancel a compile, and say so; the next Run runs', async (t) => {
  // A header the compiler has not precompiled: a compile of a second or more.
  const program = '#include <iostream>\n#include <map>\nint main() {\n  std::map<int, int> twice;\n' +
    '  int n = 0;\n  std::cin >> n;\n  twice[n] = n * 2;\n  std::cout << twice[n] << "\\n";\n}\n';
  for (const [how, cancel] of [
    ['Ctrl-C', () => opened.press('c', 'Control')],
    ['Stop', () => opened.page.click('#stop')],
  ]) {
    await t.test(how, async () => {
      await runs.pasteSource(program);
      const { run } = await runs.status();
      await runs.control('Enter');
      await runs.waitForRun(run, ['compiling']);
      await cancel();
      const cancelled = await runs.waitForRun(run, ['cancelled']);
      assert.equal(cancelled.text, `The compile of the edited numeral-writer was cancelled (${how}).`);
      // The cancelled compile's program never starts.
      await new Promise((resolve) => setTimeout(resolve, 3000));
      assert.equal((await runs.status()).state, 'cancelled');
      // The compile cancelled may still run in the compiler's worker, and this one waits for it.
      const again = await runs.runSource(program, ['reading'], 2 * COMPILE_MS);
      await opened.type('21\n');
      await runs.waitForRun(again.run - 1, ['ended']);
      assert.match(await opened.screen(), /^21\n42$/);
    });
  }
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a program of any output reaches the terminal, a single write of 2 MB too', async () => {
  const source = '#include <cstdio>\n#include <string>\nint main() {\n' +
    '  std::string line(2 * 1024 * 1024 - 1, \'x\');\n  line += \'\\n\';\n' +
    '  std::fwrite(line.data(), 1, line.size(), stdout);\n  std::printf("done\\n");\n}\n';
  // Every byte of it, counted as the terminal is given it (the screen keeps only its last rows).
  await opened.page.evaluate(() => {
    const { terminal } = window.exercisePage;
    const write = terminal.write.bind(terminal);
    window.written = 0;
    terminal.write = (data, drawn) => {
      const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
      window.written += bytes.reduce((count, byte) => count + (byte === 0x78 ? 1 : 0), 0);
      return write(data, drawn);
    };
  });
  try {
    const ran = await runs.runSource(source, ['ended'], 120000);
    assert.equal(ran.text, 'numeral-writer has ended.');
    assert.match(await opened.screen(), /x{80}\ndone$/);
    assert.equal(await opened.page.evaluate(() => window.written), 2 * 1024 * 1024 - 1, "the x's written");
  } finally {
    await opened.page.evaluate(() => delete window.exercisePage.terminal.write);
  }
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a program that runs out of memory or overflows its stack is told as such; the next run works', async (t) => {
  // (16 MiB at a time: WebKitGTK, once the memories it keeps room for are taken, moves a memory
  // to grow it, and a memory grown 1 MiB at a time reached 350 MiB in 30 s; in a whole test run
  // such a program had once not run out of memory after 120 s.)
  for (const [what, source, text, problems] of [
    ['out of memory', '#include <vector>\nint main() {\n  std::vector<char *> kept;\n  for (;;) {\n' +
      '    kept.push_back(new char[16 << 20]);\n  }\n}\n', 'numeral-writer ran out of memory.', []],
    ['a deep recursion with large frames', '#include <cstdio>\nint depth(int n) {\n  char pad[4096];\n' +
      '  std::snprintf(pad, sizeof pad, "%d", n);\n  return n == 1000000000 ? 0 : depth(n + 1) + pad[0];\n}\n' +
      'int main() { std::printf("%d\\n", depth(0)); }\n', 'numeral-writer ran out of stack: its calls went too deep.', [true]],
    ['a deep recursion with small frames', 'int depth(int n) {\n  int (*volatile next)(int) = depth;\n' +
      '  return n == 1000000000 ? 0 : next(n + 1) + 1;\n}\nint main() { return depth(0); }\n',
    'numeral-writer ran out of stack: its calls went too deep.', [true]],
  ]) {
    await t.test(what, async () => {
      const ran = await runs.runSource(source, ['failed', 'ended'], 120000);
      const seen = await opened.takeProblems();
      assert.equal(ran.text, text);
      // WebKit, once a program has run out of memory, takes 320-350 ms on the page's thread to
      // give it back (nothing of the page's runs then: it ended the worker and told the end in
      // under 2 ms).
      const bound = ENGINE === 'webkit' && what === 'out of memory' ? 600 : 250;
      const slowest = await runs.slowestAnswer(3);
      assert.ok(slowest < bound, `the page took ${slowest} ms to answer`);
      assert.deepEqual(seen.map((problem) => /^console error: The program stopped with an error/.test(problem)), problems);
    });
  }
  // The next run works, an edited one (each case above after the one before) and a prebuilt one.
  await runs.choose('symmetry-loop');
  await opened.waitForEnding(firstPrompt('symmetry-loop'));
  await opened.press('c', 'Control');
});

test('what runs is what the source pane shows: a kept edit after a reload, an edit undone', async () => {
  const { page } = opened;
  // The edit the test before kept (a recursion without end) is none of this one's: opened, it
  // would run.
  await runs.keptEdit('numeral-writer', { forget: true });
  await runs.choose('numeral-writer');
  await runs.openEditor();
  const edited = '#include <cstdio>\nint main() { std::printf("the kept edit\\n"); }\n';
  await runs.runSource(edited, ['ended']);
  // The compiler's line goes with the editor, when another exercise is chosen.
  const compilerLine = () => page.$eval('#compiler-status', (line) => line.hidden);
  assert.equal(await compilerLine(), false);
  await runs.choose('word-backwards');
  assert.equal(await page.$eval('#editor', (editor) => editor.hidden), true);
  assert.equal(await compilerLine(), true);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await runs.choose('numeral-writer');
  await opened.waitForEnding(PROMPT);
  // The prebuilt program beside the original source, the edit one click away, no compiler.
  assert.equal(await page.$eval('#editor', (editor) => editor.hidden), true);
  assert.equal(await page.$eval('#kept-edit', (notice) => notice.hidden), false);
  assert.equal(await page.$eval('#edit', (button) => button.hidden), true);
  assert.equal(await page.evaluate(() => window.exercisePage.compilerStarted()), false);
  const { run } = await runs.status();
  await page.click('#open-edit');
  const ran = await runs.waitForRun(run, ['ended'], FIRST_COMPILE_MS);
  assert.equal(ran.text, 'numeral-writer has ended.');
  assert.equal(await opened.screen(), 'the kept edit');
  // Run it again runs what ran, not what the editor has come to hold since.
  await runs.pasteSource('#include <cstdio>\nint main() { std::printf("a later edit\\n"); }\n');
  await page.click('#again');
  await runs.waitForRun(ran.run, ['ended'], COMPILE_MS);
  assert.equal(await opened.screen(), 'the kept edit');
  // Back to the original text, by the learner's own keys, is no edit.
  await runs.pasteSource(await page.$eval('#code', (code) => code.textContent));
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await runs.choose('numeral-writer');
  await page.waitForFunction(() => document.getElementById('code').textContent.length > 0);
  assert.equal(await page.$eval('#kept-edit', (notice) => notice.hidden), true);
  assert.equal(await page.$eval('#edit', (button) => button.hidden), false);
  await opened.press('c', 'Control');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('programs compiled in the page play their whole dialogue as the prebuilt ones do', async (t) => {
  // Cyrillic, colours and a title; a clear screen and a class; text read and written back.
  for (const program of ['radix-trace', 'numeral-object-reader', 'word-backwards']) {
    await t.test(program, async () => {
      const dialogue = dialogueOf(program);
      await runs.choose(program);
      await opened.waitForEnding(firstPrompt(program));
      await runs.openEditor();
      const original = await opened.page.$eval('#code', (code) => code.textContent);
      const turns = dialogue.turns.map(({ prompt, answer }) => ({ prompt: shown(prompt), answer: shown(answer) }));
      let run;
      await playDialogue(opened, program, shown(dialogue.output), turns, async () => {
        ({ run } = await runs.status());
        await runs.pasteSource(`${original}\n// Compiled in the page.\n`);
        await runs.watchStates();
        await runs.control('Enter');
        // (The first after the reload above is a new compiler's first compile.)
        await runs.waitForRun(run, LIVE_STATES, FIRST_COMPILE_MS);
      });
      // What played was the edit, compiled: not the prebuilt program.
      assert.ok((await runs.statesSeen()).includes(`${run + 1} compiling`), 'the run was compiled');
      assert.match(await opened.page.$eval('#compiler-status', (line) => line.textContent), /^Compiled in /);
      // The source as it was: no edit kept.
      await runs.pasteSource(original);
      assert.deepEqual(await opened.takeProblems(), []);
    });
  }
});

// Last of the file: WebKit does not end a worker whose program loops (the page is told it has
// ended, and Ctrl-C shows at once), and the loop left would take a processor, and one of the
// memories that WebKit grows in place, from every compile and run after it.
test('a loop that never ends leaves the page answering; Ctrl-C ends it within a second', async () => {
  const ran = await runs.runSource('int main() {\n  volatile unsigned n = 0;\n  for (;;) {\n    n = n + 1;\n  }\n}\n', ['running']);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const slowest = await runs.slowestAnswer();
  assert.ok(slowest < 250, `the page took ${slowest} ms to answer`);
  const pressed = Date.now();
  await opened.press('c', 'Control');
  await runs.waitForRun(ran.run - 1, ['interrupted'], 3000);
  const took = Date.now() - pressed;
  assert.ok(took < 1000, `Ctrl-C took ${took} ms`);
  assert.deepEqual(await opened.takeProblems(), []);
});
