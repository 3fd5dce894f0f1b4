// The page's service worker: the page comes up cross-origin isolated whether its host sends the
// headers for it or not; with the server gone, or a network that does not answer, it still opens
// and runs any exercise; it keeps nothing but the site's own files; and a new build's worker
// takes over at the next load, deleting what the page no longer uses. Needs the web build
// (build/web/site).
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { browserForTests, ENGINE, ExercisePage, serve, SITE } from './harness.js';

const INVITATION = 'Press any key to continue . . . ';

let browser;

browserForTests((launched) => ({ browser } = launched), { serving: false });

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

// numeral-writer's dialogue, from its first prompt on the screen to its end.
async function writeNumeral(opened) {
  await opened.type('1994\n');
  assert.match(await opened.waitForEnding(INVITATION), /MCMXCIV/);
  await opened.press('x');
  assert.equal(await opened.waitForEnd(), 'numeral-writer has ended.');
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
    await writeNumeral(opened);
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
  // A file whose name has characters a path may have escaped or not (bits/stdc++.h), either way.
  assert.deepEqual(await page.evaluate(async () => Promise.all(
    ['library/windows/bits/stdc++.h', 'library/windows/bits/stdc%2B%2B.h'].map(async (file) => (await fetch(file)).status))),
  [200, 200]);
  assert.deepEqual(await opened.takeProblems(), []);
  await page.close();
});

// The compiler's first fetch, with its warm-up and the stepping build's precompiled header, on a
// loaded machine; a stepping compile after it.
const FIRST_STEP_MS = 240000;
const STEP_MS = 60000;

// Step pressed beside the source shown; waits for the first stop, and returns its line.
async function firstStop(page, timeout) {
  await page.click('#step');
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'at-step' &&
    document.querySelector('#step-source [aria-current="step"]') !== null, { timeout });
  return currentLine(page);
}

const currentLine = (page) =>
  page.$eval('#step-source [aria-current="step"]', (row) => Number(row.dataset.line));

// A key of the stepping controls, where the focus is (the terminal's).
async function stepKey(page, name) {
  await page.keyboard.press(name);
}

test('with the server gone, an exercise is stepped with the compiler kept from a first Step', async () => {
  const server = await serve();
  // Stepped at once, at the first visit, while the service worker may still be installing.
  const { opened, page } = await open(server.address);
  await page.waitForSelector('body[data-ready="true"]');
  let first;
  try {
    await opened.choose('numeral-writer');
    first = await firstStop(page, FIRST_STEP_MS);
    await page.click('#step-stop');
    await opened.waitForEnd();
  } finally {
    await server.close();
  }
  await assert.rejects(fetch(server.address), 'the server is still there');

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  await opened.choose('numeral-writer');
  assert.equal(await firstStop(page, STEP_MS), first);
  await stepKey(page, 'F10');
  await page.waitForFunction((line) => document.getElementById('status').dataset.state === 'at-step' &&
    Number(document.querySelector('#step-source [aria-current="step"]')?.dataset.line) > line, {}, first);
  await stepKey(page, 'F8');
  await opened.waitForEnding('number [1..3099]: ');
  await page.waitForFunction(() => document.getElementById('status').dataset.state === 'reading');
  await writeNumeral(opened);
  assert.deepEqual(await opened.takeProblems(), []);
  await page.close();
});

// `server` listening on the port of `address`, where the page's server was; close() ends its
// connections (`endConnections`) and it.
function listenInPlace(server, address, endConnections) {
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(Number(new URL(address).port), '127.0.0.1', () => resolve({
      close: () => {
        endConnections();
        return new Promise((done) => server.close(done));
      },
    }));
  });
}

// In place of the server, on its port (of `address`): a server that takes every connection and
// never answers, as a network that has stalled.
function silentServer(address) {
  const sockets = new Set();
  const server = net.createServer((socket) => {
    sockets.add(socket);
    socket.on('error', () => {});
    socket.on('close', () => sockets.delete(socket));
  });
  return listenInPlace(server, address, () => sockets.forEach((socket) => socket.destroy()));
}

// In place of the server, on its port: a captive portal, which sends every request to its own
// page on the same address.
function portalServer(address) {
  const server = http.createServer((request, response) => {
    if (request.url === '/portal') {
      response.writeHead(200, { 'Content-Type': 'text/html', 'Cross-Origin-Resource-Policy': 'same-origin' });
      response.end('<!doctype html><title>Sign in</title><p>Sign in to use this network.</p>\n');
    } else {
      response.writeHead(302, { Location: '/portal' });
      response.end();
    }
  });
  return listenInPlace(server, address, () => server.closeAllConnections());
}

// The page opened at `address`, its service worker active and serving it (the worker takes the
// page over in its activation, without waiting for it), and every file of the site kept.
async function openKept(address) {
  const { opened, page } = await open(address);
  await page.waitForSelector('body[data-ready="true"]');
  await cached(page, address);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return { opened, page };
}

test('with a network that does not answer, the page opens from the cache and runs an exercise within seconds', async () => {
  const server = await serve();
  const { opened, page } = await openKept(server.address);
  await server.close();
  const silent = await silentServer(server.address);
  try {
    const started = Date.now();
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await opened.choose('numeral-writer');
    await opened.waitForEnding('number [1..3099]: ', 20000);
    const waited = Date.now() - started;
    // The service worker waits 3 s for the page itself, and then no longer for the rest.
    assert.ok(waited < 12000, `the page and its exercise took ${waited} ms`);
    await writeNumeral(opened);
    assert.deepEqual(await opened.takeProblems(), []);
    await page.close();
  } finally {
    await silent.close();
  }
});

test('a captive portal\'s answer is shown but never kept for a file of the site', async () => {
  const server = await serve();
  const { opened, page } = await openKept(server.address);
  await server.close();
  const portal = await portalServer(server.address);
  try {
    const files = ['programs.json', 'app.js', 'index.html', 'compiler/bundle.js'];
    // Through the service worker, which takes the network's answer as it comes.
    const answers = await page.evaluate(async (names) => {
      const texts = [];
      for (const name of names) {
        texts.push(await (await fetch(name)).text());
      }
      return texts;
    }, files);
    assert.ok(answers.every((text) => text.includes('Sign in to use this network')), answers.join('\n'));
    await pause(1000);
    const kept = await page.evaluate(async (names) => {
      const texts = [];
      for (const name of names) {
        const response = await caches.match(new URL(name, location.href).href);
        texts.push(response === undefined ? null : await response.text());
      }
      return texts;
    }, files);
    assert.deepEqual(kept, [...files.slice(0, 3).map((name) => readFileSync(path.join(server.folder, name), 'utf8')), null]);
    assert.deepEqual(await opened.takeProblems(), []);
    await page.close();
  } finally {
    await portal.close();
  }
});

test('a new build\'s worker takes over at the next load of the page, and deletes the caches the page no longer uses', async () => {
  // The site without the compiler (only its name is needed), in a folder whose sw.js can change.
  const folder = mkdtempSync(path.join(tmpdir(), 'exercises-site-'));
  cpSync(SITE, folder, { recursive: true, 
    filter: (file) => path.relative(SITE, file).split(path.sep)[0] !== 'compiler' });
  const server = await serve(folder);
  try {
    const { opened, page } = await openKept(server.address);
    // The worker as it is served.
    const worker = readFileSync(path.join(server.folder, 'sw.js'), 'utf8');
    // The versions the build wrote into it.
    const built = JSON.parse(/^const SITE = (.*?);$/ms.exec(worker)[1]);
    const site = `exercises-${built.version}`;
    const compiler = `compiler-${built.compiler.version}`;
    // What the page of this build keeps as it is used: the compiler's files, a module of the
    // standard library among them; and what older builds kept: an older compiler's files, and the
    // precompiled headers their compiler worker built itself.
    const header = built.compiler.files.find((file) => /^compiler\/modules-[0-9a-f]+\/.+\.pcm$/.test(file));
    assert.ok(header !== undefined, built.compiler.files.join(', '));
    await page.evaluate(async (compilerCache, pch) => {
      const kept = await caches.open(compilerCache);
      await kept.put('compiler/bundle.js', new Response('the compiler'));
      await kept.put(pch, new Response('the module'));
      await (await caches.open('compiler-older')).put('compiler/bundle.js',
        new Response('an older compiler'));
      await (await caches.open('precompiled-headers')).put('compiler/standard.h.pch?compiler=older',
        new Response('pch'));
    }, compiler, header);
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).sort());
    const older = [compiler, 'compiler-older', site, 'precompiled-headers'];
    assert.deepEqual(await cacheNames(), older.sort());

    // A new build: another version of the site, with the same compiler and its modules built
    // anew (another folder).
    const anew = header.replace(/^compiler\/modules-[0-9a-f]+\//, 'compiler/modules-0123456789ab/');
    const next = { ...built, version: `${built.version}-next`,
      compiler: { ...built.compiler,
        files: built.compiler.files.map((file) => (file === header ? anew : file)) } };
    writeFileSync(path.join(server.folder, 'sw.js'),
      worker.replace(/^const SITE = (.*?);$/ms, () => `const SITE = ${JSON.stringify(next)};`));
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null);
    // While the page is open, it stays with the worker it came with.
    await pause(2000);
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null), true);
    assert.deepEqual(await cacheNames(), [...older, `${site}-next`].sort());

    await page.reload();
    // Once the new worker serves the page and its activation has deleted what this build no
    // longer uses (WebKit may go on telling the page that the worker is "activating" after the
    // activation has ended).
    await page.waitForFunction(async (compilerCache, kept) => {
      const registration = await navigator.serviceWorker.getRegistration();
      return document.body?.dataset.ready === 'true' && registration.waiting === null &&
        navigator.serviceWorker.controller !== null &&
        JSON.stringify((await caches.keys()).sort()) === JSON.stringify(kept) &&
        (await (await caches.open(compilerCache)).keys()).length === 1;
    }, {}, compiler, [compiler, `${site}-next`].sort());
    assert.deepEqual(await cacheNames(), [compiler, `${site}-next`].sort());
    // Of the compiler's files, the header the new build no longer has went.
    assert.deepEqual(await page.evaluate(async (compilerCache) =>
      (await (await caches.open(compilerCache)).keys()).map((request) => new URL(request.url).pathname),
    compiler),
    [new URL('compiler/bundle.js', server.address).pathname]);
    assert.equal(await isolated(page), true);
    await opened.choose('word-backwards');
    await opened.waitForEnding(' Wywedete niz: ');
    assert.deepEqual(await opened.takeProblems(), []);
    await page.close();
  } finally {
    await server.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
