// The page's editor and compiler in Debian's headless Chromium, driven by keys: an exercise
// edited, compiled in the page and run in its terminal; the compiler's errors beside the source
// and marked in it; Reset; the edit kept over a reload; and all of it with the server gone, once
// the compiler has been fetched. Needs the web build (build/web/site). The tests go in order on
// one page, as a learner's visit goes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { ENGINE, ROOT } from './harness.js';
import { openPageForTests } from './run-page.js';

const INVITATION = 'Press any key to continue . . . ';
const PROMPT = 'Please enter number [1..3099]: ';
// Run to the edited program's first prompt, once the compiler has compiled in the visit.
// A Run once the compiler has compiled takes 1.5 s to the prompt (benchmarks/page.mjs, the
// median of 5, aims at 3 s); a compile that is not warm (its first in the worker, or without the
// standard library's modules) takes 12 s and more. The bound lies between, with room for a loaded
// machine. In WebKitGTK the compile takes 2-5 s here, but the edited program then takes 5-7 s
// more to its first prompt, where a prebuilt one takes a fraction of a second: no bound there
// tells a warm compile from a cold one, and none is set. What makes a compile warm, the
// modules, is checked itself in every engine (the last test).
const WARM_TARGET_MS = ENGINE === 'webkit' ? null : 6000;
// The compiler's first fetch, with its warm-up, on this (loaded) machine.
const FIRST_TIMEOUT_MS = 240000;

const original = readFileSync(path.join(ROOT, 'roman/numeral_writer.cpp'), 'utf8');

let browser;
let server;
let opened;

openPageForTests(async (page) => {
  ({ browser, server, opened } = page);
  await opened.page.evaluate(() => navigator.serviceWorker.ready);
});

const editorText = () => opened.page.evaluate(() => window.exercisePage.editor().text);

// Keys into the editor: a text found with the editor's search (Ctrl-F), then `typed` after it.
async function typeAfter(found, typed) {
  const { page } = opened;
  await page.click('#editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('f');
  await page.keyboard.up('Control');
  await page.waitForSelector('#editor .cm-search input[name="search"]');
  await page.keyboard.type(found);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.type(typed);
}

async function pressRun() {
  await opened.page.keyboard.down('Control');
  await opened.page.keyboard.press('Enter');
  await opened.page.keyboard.up('Control');
}

// Plays numeral-writer's dialogue with `prompt`; its answer for 1994.
async function answer1994(prompt, timeout) {
  await opened.waitForEnding(prompt, timeout);
  await opened.type('1994\n');
  const screen = await opened.waitForEnding(INVITATION);
  await opened.press('x');
  assert.match(await opened.waitForEnd(), /numeral-writer has ended\.$/);
  return screen;
}

test('an edited numeral-writer compiles in the page, runs, and a second edit runs within the warm target', async () => {
  await opened.choose('numeral-writer');
  await opened.page.click('#edit');
  await opened.page.waitForSelector('#editor .cm-content');
  // The compiler comes as the learner starts to edit, and says how far it has come.
  await opened.page.waitForFunction(() => /Fetching the compiler/.test(document.getElementById('compiler-status').textContent));
  await typeAfter('[1..3099]: ', 'Go> ');
  await pressRun();
  const screen = await answer1994(`${PROMPT}Go> `, FIRST_TIMEOUT_MS);
  assert.match(screen, /After converting 1994 from Decimal to Roman result is MCMXCIV\n/);

  await opened.page.click('#editor .cm-content');
  await typeAfter('Go> ', 'Again> ');
  const started = Date.now();
  await opened.page.click('#run-edited');
  await opened.waitForEnding(`${PROMPT}Go> Again> `, 60000);
  const took = Date.now() - started;
  const compiled = await opened.page.evaluate(() => document.getElementById('compiler-status').textContent);
  await opened.type('1994\n');
  assert.match(await opened.waitForEnding(INVITATION), /MCMXCIV/);
  await opened.press('x');
  await opened.waitForEnd();
  assert.deepEqual(await opened.takeProblems(), []);
  if (WARM_TARGET_MS !== null) {
    assert.ok(took <= WARM_TARGET_MS, `the second edit took ${took} ms to its prompt (${compiled})`);
  }
});

test('a syntax error is shown with its line and column and marked in the editor; nothing runs', async () => {
  const { page } = opened;
  await page.click('#editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.type('int broken = ;');
  const line = (await editorText()).split('\n').length;
  await pressRun();
  await page.waitForSelector('#status[data-state="compile-error"]', { timeout: 60000 });
  const shown = await page.$eval('#problems', (problems) => problems.textContent);
  assert.match(shown, new RegExp(`^numeral_writer\\.cpp:${line}:14: error: expected expression$`, 'm'));
  await page.waitForSelector('#editor .cm-lintRange-error');
  await page.waitForSelector('#editor .cm-gutter-lint .cm-lint-marker-error');
  assert.equal(await opened.screen(), '');
  // Taken out again, it runs.
  await page.click('#editor .cm-content');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Home');
  await page.keyboard.up('Shift');
  await page.keyboard.press('Backspace');
  assert.doesNotMatch(await editorText(), /broken/);
  await pressRun();
  await answer1994(`${PROMPT}Go> Again> `, 60000);
  assert.equal(await page.$eval('#problems', (problems) => problems.hidden), true);
  assert.deepEqual(await opened.takeProblems(), []);
});

test('an edited program that traps is reported as one that stopped abnormally', async () => {
  const { page } = opened;
  await typeAfter('int main() {', '\n__builtin_trap();');
  await pressRun();
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'failed', { timeout: 60000 });
  assert.match(await page.$eval('#status-text', (status) => status.textContent),
    /^numeral-writer stopped abnormally, with an error \(a trap; see the browser's console\)\.$/);
  assert.deepEqual((await opened.takeProblems()).map((problem) => /^console error: The program stopped with an error: .*unreachable/i.test(problem)), [true]);
  // Taken out again.
  await page.click('#editor .cm-content');
  await typeAfter('__builtin_trap();', '');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Home');
  await page.keyboard.up('Shift');
  await page.keyboard.press('Backspace');
  assert.doesNotMatch(await editorText(), /__builtin_trap/);
});

test('the edit outlives a reload; Reset gives the original source and program back', async () => {
  const { page } = opened;
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await opened.choose('numeral-writer');
  // The prebuilt program runs beside the original source; the kept edit is one click away, and
  // runs when it is opened.
  await opened.waitForEnding(PROMPT);
  assert.equal(await page.$eval('#code', (code) => code.textContent), original);
  await page.waitForSelector('#kept-edit:not([hidden])');
  await page.click('#open-edit');
  await page.waitForSelector('#editor .cm-content');
  assert.match(await editorText(), /\[1\.\.3099\]: Go> Again> ";/);
  await opened.waitForEnding(`${PROMPT}Go> Again> `, 60000);
  await page.click('#reset');
  await opened.waitForEnding(PROMPT);
  assert.equal(await page.$eval('#editor', (editor) => editor.hidden), true);
  assert.equal(await page.$eval('#code', (code) => code.textContent), original);
  await answer1994(PROMPT);

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await opened.choose('numeral-writer');
  await page.waitForFunction(() => document.getElementById('code').textContent.length > 0);
  assert.equal(await page.$eval('#editor', (editor) => editor.hidden), true);
  assert.equal(await page.$eval('#kept-edit', (notice) => notice.hidden), true);
  assert.deepEqual(await opened.takeProblems(), []);
});

test('with the server gone, an edited exercise compiles and runs from what the service worker kept', async () => {
  const { page } = opened;
  await server.close();
  server = null;
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await opened.choose('word-backwards');
  await opened.waitForEnding(' Wywedete niz: ');
  await page.click('#edit');
  await page.waitForSelector('#editor .cm-content');
  await typeAfter('Wywedete niz', ' (offline)');
  await pressRun();
  await opened.waitForEnding(' Wywedete niz (offline): ', FIRST_TIMEOUT_MS);
  await opened.type('123456\n');
  assert.match(await opened.waitForEnding(INVITATION), /654321/);
  await opened.press('x');
  await opened.waitForEnd();
  assert.deepEqual(await opened.takeProblems(), []);
});

// The modules the page keeps with the compiler's files (the service worker's cache
// compiler-VERSION): for each, its address, its size and its first four bytes (Clang's
// module files begin with "CPCH").
const keptHeaders = () => opened.page.evaluate(async () => {
  const kept = [];
  for (const name of (await caches.keys()).filter((cache) => cache.startsWith('compiler-'))) {
    const cache = await caches.open(name);
    for (const request of (await cache.keys()).filter((key) => key.url.endsWith('.pcm'))) {
      const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
      const start = String.fromCharCode(...bytes.subarray(0, 4));
      kept.push({ cache: name, url: request.url, size: bytes.length, start });
    }
  }
  return kept;
});

// Last, as it spoils what the page keeps (and one more visit, here with the server gone, costs
// little: the compile it waits for fails at once).
test('the modules the build made come with the compiler, are kept, and are read by the ' +
  'compiles of a later visit', async () => {
  const { page } = opened;
  const kept = await keptHeaders();
  assert.ok(kept.every((module) => /\/compiler\/modules-[0-9a-f]{12}\/[0-9A-Z]+\/[\w-]+\.pcm$/.test(module.url) &&
    module.start === 'CPCH'), JSON.stringify(kept));
  const std = kept.find((module) => /\/std-[0-9A-Z]+\.pcm$/.test(module.url));
  assert.ok(std.size > 1e6, `the standard library's module: ${std.size} bytes`);
  // Spoilt where the page keeps it, it spoils the compiles of the next visit, which read it
  // instead of parsing the headers: a page that did not use it, or fetched it afresh, would run.
  await page.evaluate(async ({ cache, url }) => {
    await (await caches.open(cache)).put(url, new Response('not a module'));
  }, std);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await opened.choose('word-backwards');
  // The kept edit, opened, runs: it is compiled with the header kept.
  await page.click('#open-edit');
  await page.waitForSelector('#editor .cm-content');
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'compile-error' ||
    /^Compiled in/.test(document.getElementById('compiler-status').textContent), { timeout: FIRST_TIMEOUT_MS });
  assert.equal(await opened.state(), 'compile-error', 'the compile read the spoilt header');
  assert.match(await page.$eval('#problems', (problems) => problems.textContent), /std-[0-9A-Z]+\.pcm/);
  assert.equal((await keptHeaders()).find((module) => module.url === std.url).size, 'not a module'.length,
    'not fetched again');
  assert.deepEqual(await opened.takeProblems(), []);
});
