// ./run --web's server (web/serve, the real script) in a browser: started again, it serves the
// same address, so that the page's origin, and all the browser keeps for it, stays. Needs the web
// build (build/web/site).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launch, ROOT } from './harness.js';
import { freePort, startServer } from './serving.js';

let browser;

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

// web/serve started with `args` (see startServer).
const startServe = (args) => startServer(path.join(ROOT, 'web/serve'), args);

test('started again, web/serve serves the same address, and what the page kept in the browser is there', async () => {
  // A port the system hands out as free, given to both starts: web/serve's own 8080 may be taken
  // on this machine by anything, which would fail the test for no fault of the page (that 8080
  // is the port when none is given is server.test.js's: the message of a taken 8080).
  const port = await freePort();
  const first = await startServe([String(port)]);
  let second = null;
  const page = await browser.browser.newPage();
  try {
    assert.equal(first.address, `http://127.0.0.1:${port}/`);
    await page.goto(first.address);
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => localStorage.setItem('exercises-kept-across-starts', 'an edited exercise'));
    assert.equal(await first.stop(), 0);
    await assert.rejects(fetch(first.address), 'the first server is still there');

    second = await startServe([String(port)]);
    assert.equal(second.address, first.address);
    await page.goto(second.address);
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await page.evaluate(() => localStorage.getItem('exercises-kept-across-starts')),
      'an edited exercise');
  } finally {
    await page.close();
    await first.stop();
    await second?.stop();
  }
});
