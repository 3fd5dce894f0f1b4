// ./run --web's server (web/serve, the real script, started as the README starts it) in a
// browser: started again, it serves the same address, so that the page's origin, and all the
// browser keeps for it (a learner's edit among it), stays. Needs the web build (build/web/site).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ExercisePage, fakeCompiler, launch, ROOT } from './harness.js';
import { RunPage } from './run-page.js';
import { freePort, startServer } from './serving.js';

let browser;

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

// ./run --web started with `args` (see startServer).
const startRun = (args) => startServer(path.join(ROOT, 'run'), ['--web', ...args]);

// 8080, the port of ./run --web when none is given, where nothing listens on it now; else one
// the system hands out, given to both starts, since anything on this machine may hold 8080 (the
// message of a taken 8080 is server.test.js's).
async function portToUse() {
  try {
    const server = await startRun([]);
    const { port } = server;
    assert.equal(await server.stop(), 0);
    return { port, args: [] };
  } catch (error) {
    if (!/in use/.test(error.said ?? '')) {
      throw error;
    }
    const port = await freePort();
    return { port, args: [String(port)] };
  }
}

test('started again, ./run --web serves the same address, and a learner\'s edit is kept there', async () => {
  const { port, args } = await portToUse();
  if (args.length === 0) {
    assert.equal(port, 8080);
  }
  const first = await startRun(args);
  let second = null;
  const page = await browser.browser.newPage();
  const opened = new ExercisePage(page);
  const runs = new RunPage(opened);
  try {
    assert.equal(first.address, `http://127.0.0.1:${port}/`);
    await page.goto(first.address);
    await page.waitForSelector('body[data-ready="true"]');
    // The edit is kept as it is typed; the compiler it would be run with is not needed here.
    await fakeCompiler(page);
    await opened.choose('numeral-writer');
    await runs.openEditor();
    await runs.pasteSource('int main() { return 7; } // kept across the starts\n');
    // The service worker takes the page over while numeral-writer waits for its line (a worker
    // that waited for that take-over held every later load of the page in Firefox).
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    // The page closed, the server stopped, as at the end of a day.
    await page.goto('about:blank');
    assert.equal(await first.stop(), 0);
    await assert.rejects(fetch(first.address), 'the first server is still there');

    second = await startRun(args);
    assert.equal(second.address, first.address);
    await page.goto(second.address);
    await page.waitForSelector('body[data-ready="true"]');
    await fakeCompiler(page);
    await opened.choose('numeral-writer');
    assert.equal(await page.$eval('#kept-edit', (notice) => notice.hidden), false);
    await runs.openEditor();
    assert.match(await page.$eval('#editor .cm-content', (content) => content.textContent),
      /^int main\(\) \{ return 7; \} \/\/ kept across the starts/);
  } finally {
    await page.close();
    await first.stop();
    await second?.stop();
  }
});
