// The page's service worker in Debian's headless Chromium: the page comes up cross-origin
// isolated whether its host sends the headers for it or not, and with the server gone it still
// opens and runs any exercise. Needs the web build (build/web/site).
import assert from 'node:assert/strict';
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ENGINE, ExercisePage, launch, serve, SITE } from './harness.js';

const INVITATION = 'Press any key to continue . . . ';

let browser;

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

// Opens the page at `address`, noting each load of the page itself: whether its document came
// through the service worker, and the isolation headers it came with.
async function open(address) {
  const page = await browser.browser.newPage();
  const opened = new ExercisePage(page);
  const loads = [];
  page.on('response', (response) => {
    if (response.request().isNavigationRequest() && response.frame() === page.mainFrame()) {
      const headers = response.headers();
      loads.push({
        fromServiceWorker: response.fromServiceWorker(),
        opener: headers['cross-origin-opener-policy'] ?? null,
        embedder: headers['cross-origin-embedder-policy'] ?? null,
      });
    }
  });
  await page.goto(address);
  return { opened, page, loads };
}

// Puppeteer's responses through WebDriver BiDi (Firefox) never say a service worker gave them:
// there the headers tell it, as the server sends none where the worker adds them.
const comparable = (loads) =>
  ENGINE === 'firefox' ? loads.map(({ fromServiceWorker, ...rest }) => rest) : loads;
// WebKit's WebDriver tells nothing of the responses a page gets.
const noResponses = ENGINE === 'webkit' &&
  'skipped in WebKit: its WebDriver reports no responses, so the loads of the page cannot be seen';

const isolated = (page) => page.evaluate(() => self.crossOriginIsolated);

// Waits until the service worker is active; returns what its cache keeps, as paths in the site
// ("" for the folder itself).
function cached(page, address) {
  return page.evaluate(async (root) => {
    await navigator.serviceWorker.ready;
    const kept = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        kept.push(decodeURIComponent(request.url.slice(root.length)));
      }
    }
    return kept.sort();
  }, address);
}

// Every file of the built site, by its path in it.
function siteFiles(folder = SITE, prefix = '') {
  return readdirSync(folder).flatMap((name) =>
    statSync(path.join(folder, name)).isDirectory()
      ? siteFiles(path.join(folder, name), `${prefix}${name}/`)
      : [`${prefix}${name}`]);
}

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

test('served with the isolation headers, the page is isolated at once, with no reload', { skip: noResponses }, async () => {
  const server = await serve();
  try {
    const { opened, page, loads } = await open(server.address);
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await isolated(page), true);
    await cached(page, server.address);
    // The worker has taken the page over: a reload would have come by now.
    await pause(1000);
    assert.deepEqual(comparable(loads),
      comparable([{ fromServiceWorker: false, opener: 'same-origin', embedder: 'require-corp' }]));
    assert.equal(await isolated(page), true);
    assert.deepEqual(await opened.takeProblems(), []);
    await page.close();
  } finally {
    await server.close();
  }
});

test('served without them, the page reloads once and comes up isolated through the service worker', { skip: noResponses }, async () => {
  const server = await serve(undefined, { isolationHeaders: false });
  try {
    const { opened, page, loads } = await open(server.address);
    const until = Date.now() + 30000;
    while (loads.length < 2) {
      assert.ok(Date.now() < until, `the page has not reloaded itself: ${JSON.stringify(loads)}`);
      await pause(50);
    }
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await isolated(page), true);
    await pause(1000);
    assert.deepEqual(comparable(loads), comparable([
      { fromServiceWorker: false, opener: null, embedder: null },
      { fromServiceWorker: true, opener: 'same-origin', embedder: 'require-corp' },
    ]));

    await opened.choose('numeral-writer');
    await opened.waitForEnding('number [1..3099]: ');
    await opened.type('1994\n');
    assert.match(await opened.waitForEnding(INVITATION), /MCMXCIV/);
    await opened.press('x');
    assert.equal(await opened.waitForEnd(), 'numeral-writer has ended.');
    assert.equal(loads.length, 2);
    assert.deepEqual(await opened.takeProblems(), []);
    await page.close();
  } finally {
    await server.close();
  }
});

test('with the server gone, the page opens from the cache and runs an exercise never opened', async () => {
  const server = await serve();
  const { opened, page } = await open(server.address);
  try {
    await page.waitForSelector('body[data-ready="true"]');
    // The worker itself is kept by the browser, apart from the cache; the compiler is fetched
    // only when the learner first edits.
    const expected = ['', ...siteFiles().filter((file) => file !== 'sw.js' && !file.startsWith('compiler/'))].sort();
    assert.ok(siteFiles().includes('compiler/llvm.core.wasm'));
    assert.deepEqual(await cached(page, server.address), expected);
  } finally {
    await server.close();
  }
  await assert.rejects(fetch(server.address), 'the server is still there');

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await isolated(page), true);
  await opened.choose('word-backwards');
  await opened.waitForEnding(' Wywedete niz: ');
  await opened.type('123456\n');
  assert.match(await opened.waitForEnding(INVITATION), /Weche obyrnatiq niz e: 654321\n/);
  await opened.press('x');
  assert.equal(await opened.waitForEnd(), 'word-backwards has ended.');
  // Its source too.
  await page.waitForFunction(() => document.getElementById('code').textContent.includes('std::reverse'));
  assert.deepEqual(await opened.takeProblems(), []);
  await page.close();
});
