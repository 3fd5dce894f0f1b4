// Drives the page in a browser as a person would: picks an exercise in the list, types into the
// terminal key by key, and reads what the terminal shows. The browser is the one
// $EXERCISES_BROWSER names: chromium (Debian's headless Chromium, the default), firefox
// (Debian's Firefox ESR, headless, through WebDriver BiDi) or webkit (WebKitGTK's MiniBrowser
// under Xvfb, through its WebDriver). Chromium and Firefox are driven by puppeteer-core; WebKit
// through the WebDriver protocol (webdriver.js), behind the few methods of puppeteer's Page that
// the tests use.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { copyFileSync, linkSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import axe from 'axe-core';
import puppeteer from 'puppeteer-core';

import { launchWebKit } from './webdriver.js';

export const ENGINE = process.env.EXERCISES_BROWSER || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(ENGINE)) {
  throw new Error(`EXERCISES_BROWSER is ${ENGINE}: chromium, firefox or webkit`);
}
export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const FIREFOX = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
const here = path.dirname(new URL(import.meta.url).pathname);
export const ROOT = path.resolve(here, '../..');
export const SITE = process.env.EXERCISES_SITE ?? path.join(ROOT, 'build/web/site');

// The page's problems from where the engine's protocol does not report them: the service worker
// in every engine (puppeteer sees only the page's own targets and realms), and in WebKit, whose
// WebDriver reports nothing of the sort, the page's workers and the page itself, from before
// its own scripts. Chromium (DevTools protocol) and Firefox (WebDriver BiDi) report the page's
// workers with the page, and the page from its first script on.
const WATCHED = {
  chromium: ['sw.js'],
  firefox: ['sw.js'],
  webkit: ['sw.js', 'program-worker.js', 'compiler-worker.js', 'index.html'],
}[ENGINE];
const PROBLEMS_CHANNEL = 'exercises-test-problems';
// CodeMirror's word that laying out the editor took it more than five rounds of measuring in one
// frame (Firefox, once in a while, as the compiler's messages appear below an editor whose lines
// wrap): it goes on in the next frame, and the editor is whole; no problem of the page's.
const EDITOR_LAYOUT_NOTICE = /^console warn: Measure loop restarted more than 5 times$/;
// The browser's word that a box observed for its size changed again in the frame where its
// observers were told (the editor's, the terminal's): they are
// told of it in the next frame (WebKit, once in a while, as a file is opened into the editor);
// no problem of the page's.
const RESIZE_LOOP_NOTICE = /^uncaught: ResizeObserver loop completed with undelivered notifications\.?$/;

// Run before anything else in a watched realm (`where`, the file): its uncaught errors and the
// errors and warnings on its console, as puppeteer words them, reach the page's
// window.collectedProblems, a worker's through a BroadcastChannel. With `watchConsole` false
// (the page in Chromium and Firefox, whose own protocol reports it) the page only collects what
// its workers tell.
function watchProblems(where, watchConsole, channelName) {
  const channel = new BroadcastChannel(channelName);
  const inPage = typeof window !== 'undefined';
  let tell = (problem) => channel.postMessage(problem);
  if (inPage) {
    // Those not yet taken when the page went (a reload) are taken from the next page of the tab.
    const problems = JSON.parse(sessionStorage.getItem(channelName) ?? '[]');
    sessionStorage.removeItem(channelName);
    addEventListener('pagehide', () => sessionStorage.setItem(channelName, JSON.stringify(problems)));
    window.collectedProblems = problems;
    channel.onmessage = ({ data }) => problems.push(data);
    tell = (problem) => problems.push(problem);
    if (!watchConsole) {
      return;
    }
  }
  const tag = inPage ? '' : `${where}: `;
  const text = (value) => (value instanceof Error ? value.message : String(value));
  self.addEventListener('error', (event) => {
    if (inPage && event.target !== window) {
      // A file the page asked for by an element did not load.
      tell(`failed: ${event.target.src ?? event.target.href}`);
    } else {
      tell(`uncaught: ${tag}${event.message}`);
    }
  }, true);
  self.addEventListener('unhandledrejection', (event) =>
    tell(`uncaught: ${tag}${event.reason?.message ?? event.reason}`));
  for (const type of ['error', 'warn']) {
    const original = console[type];
    console[type] = function (...parts) {
      tell(`console ${type}: ${tag}${parts.map(text).join(' ')}`);
      return original.apply(this, parts);
    };
  }
}

// The file or folder `source` at `target`, its files as hard links (the server serves no
// symbolic link that leads out of its folder), or copies where the two are on different disks.
function mirror(source, target) {
  if (statSync(source).isDirectory()) {
    mkdirSync(target);
    for (const name of readdirSync(source)) {
      mirror(path.join(source, name), path.join(target, name));
    }
    return;
  }
  try {
    linkSync(source, target);
  } catch {
    copyFileSync(source, target);
  }
}

// A copy of `site` whose watched realms run watchProblems() before their own code (the page's
// index.html with a script of its own first, the workers' files with it first; the workers'
// imports are evaluated before it, so that an error there reaches only the page's handler of the
// worker's errors). The rest of the site is linked, not copied, beside it; the copy goes when the
// tests end.
const watchedCopies = new Map();
const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
};
function watchedSite(site) {
  if (watchedCopies.has(site)) {
    return watchedCopies.get(site);
  }
  // A test that times out is ended with no 'exit' event: the copies of processes gone go first.
  const beside = path.dirname(path.resolve(site));
  for (const name of readdirSync(beside)) {
    const owner = /^watched-site-(\d+)-/.exec(name);
    if (owner !== null && !alive(Number(owner[1]))) {
      rmSync(path.join(beside, name), { recursive: true, force: true });
    }
  }
  const folder = mkdtempSync(path.join(beside, `watched-site-${process.pid}-`));
  process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
  const call = (where, watchConsole) =>
    `(${watchProblems})(${JSON.stringify(where)}, ${watchConsole}, ${JSON.stringify(PROBLEMS_CHANNEL)});\n`;
  for (const name of readdirSync(site)) {
    const text = ['index.html', 'sw.js', 'program-worker.js', 'compiler-worker.js'].includes(name)
      ? readFileSync(path.join(site, name), 'utf8') : null;
    if (name === 'index.html') {
      const watched = call(name, WATCHED.includes(name));
      // After the character set's line, which has to be in the first 1024 bytes.
      writeFileSync(path.join(folder, name),
        text.replace('<meta charset="utf-8">', `<meta charset="utf-8">\n  <script>${watched}</script>`));
    } else if (WATCHED.includes(name)) {
      writeFileSync(path.join(folder, name), call(name, true) + text);
    } else {
      mirror(path.join(site, name), path.join(folder, name));
    }
  }
  watchedCopies.set(site, folder);
  return folder;
}

// Serves the built page on a free port of 127.0.0.1 with web/server.py, as web/serve does: with
// the headers that make the page cross-origin isolated, or (isolationHeaders false) as a plain
// static host serves it. What is served is a watched copy of the site (watchedSite).
export async function serve(site = SITE, { isolationHeaders = true } = {}) {
  const folder = watchedSite(site);
  const server = spawn('python3', ['-u', path.join(ROOT, 'web/server.py'), '--directory', folder,
    ...(isolationHeaders ? [] : ['--no-isolation-headers']), '0'],
  { stdio: ['ignore', 'pipe', 'ignore'] });
  // Kept once the server has gone: its port then refuses connections.
  const ended = new Promise((resolve) => server.on('exit', resolve));
  const address = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = /port (\d+)/.exec(seen);
      if (found !== null) {
        resolve(`http://127.0.0.1:${found[1]}/`);
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  // `folder` is what is served: the watched copy.
  return {
    address,
    folder,
    close: () => {
      server.kill();
      return ended;
    },
  };
}

// The browser of ENGINE, started on a profile of its own, removed at its close; or on `profile`,
// a folder that is kept (a browser started again on it finds what the one before kept: Chromium
// and Firefox; WebKit's automation has no profile to keep).
export async function launch({ profile: kept } = {}) {
  if (ENGINE === 'webkit') {
    return launchWebKit();
  }
  const profile = kept ?? mkdtempSync(path.join(tmpdir(), `exercises-${ENGINE}-`));
  const browser = await puppeteer.launch(ENGINE === 'firefox'
    ? {
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      userDataDir: profile,
    }
    : {
      executablePath: CHROMIUM,
      headless: true,
      // Chromium's sandbox does not start as root. performance.measureUserAgentSpecificMemory()
      // measures at once, not at the next garbage collection the browser would make of its own.
      args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-quic',
        '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--enable-blink-features=ForceEagerMeasureMemory', `--user-data-dir=${profile}`],
    });
  return {
    browser,
    close: async () => {
      await browser.close();
      if (kept === undefined) {
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

// For the tests of a file: before them, a browser of its own and (unless `serving` is false) the
// page served, handed to `take` as { browser, server }; after them, the server and the browser
// closed.
export function browserForTests(take, { serving = true } = {}) {
  let browser;
  let server;
  before(async () => {
    browser = await launch();
    server = serving ? await serve() : null;
    await take({ browser, server });
  });
  after(async () => {
    await server?.close();
    await browser?.close();
  });
}

// The page at `address` in a browser whose language is `language` ("de-DE"), as an ExercisePage;
// close() closes it. In Chromium and Firefox a page of `launched` that says so to the page's
// script; in WebKit, which has no script run before the page's own, a browser of its own started
// in that language's locale.
export async function openInLanguage(launched, address, language) {
  if (ENGINE === 'webkit') {
    const other = await launchWebKit({ language, locales: path.join(ROOT, 'build/web/locales') });
    try {
      return { opened: await ExercisePage.open(other.browser, address), close: other.close };
    } catch (error) {
      await other.close();
      throw error;
    }
  }
  const page = await launched.browser.newPage();
  await page.evaluateOnNewDocument((told) => {
    Object.defineProperty(navigator, 'language', { get: () => told });
  }, language);
  const opened = new ExercisePage(page);
  await page.goto(address);
  await page.waitForSelector('body[data-ready="true"]');
  return { opened, close: () => page.close() };
}

// In the page: what the terminal shows, its wrapped rows joined into their lines, without the
// blanks at the end of each line and the empty lines at the end.
export function readScreen() {
  const buffer = window.exercisePage.terminal.buffer.active;
  const lines = [];
  for (let y = 0; y < buffer.length; ++y) {
    const row = buffer.getLine(y);
    const text = row.translateToString(true);
    if (row.isWrapped && lines.length > 0) {
      lines[lines.length - 1] += text;
    } else {
      lines.push(text);
    }
  }
  while (lines.length > 0 && lines[lines.length - 1] === '') {
    lines.pop();
  }
  return lines.map((line) => line.trimEnd()).join('\n');
}

// What puppeteer and WebKit's WebDriver say of a script whose page went (a reload) before it
// answered.
export const GONE =
  /Execution context was destroyed|Cannot find context|navigat|unload|no such frame|detached/i;

// The states of #status in which a run is under way: running, waiting for a line ("reading"),
// at the pause ("paused") and waiting for a key it takes itself ("key").
export const LIVE_STATES = ['running', 'reading', 'paused', 'key'];
// Those of a run that is over, once its program ran: ended by itself, interrupted (Ctrl-C or
// Stop), or stopped with an error (a trap, out of memory, out of stack).
const OVER_STATES = ['ended', 'interrupted', 'failed'];

// Firefox's message for a request its service worker failed to answer: the fetch of a page that
// has gone is cancelled.
const INTERCEPTION_CANCELLED = /^Failed to load ‘[^’]*’\. A ServiceWorker intercepted the request and encountered an unexpected error\.$/;
// How long after a navigation its cancelled requests may still be told of.
const NAVIGATION_SETTLES_MS = 2000;

// The page, with every uncaught error and console error it reports collected in `problems`.
export class ExercisePage {
  static async open(browser, address) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1600, height: 1000 });
    const opened = new ExercisePage(page);
    await page.goto(address);
    await page.waitForSelector('body[data-ready="true"]');
    return opened;
  }

  constructor(page) {
    this.page = page;
    this.problems = [];
    page.on('pageerror', (error) => {
      // Firefox's word for a request of the page that the service worker could not answer as
      // the page went (a reload of the test's cancelled it): told without the request, as the
      // page's own error, while the navigation is under way or just after it.
      if (INTERCEPTION_CANCELLED.test(error.message) && Date.now() - lastNavigation < NAVIGATION_SETTLES_MS) {
        return;
      }
      this.problems.push(`uncaught: ${error.message}`);
    });
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn') {
        this.problems.push(`console ${message.type()}: ${message.text()}`);
      }
    });
    // A request that a reload or navigation of the test itself cancels (Chromium's
    // net::ERR_ABORTED, Firefox's NS_BINDING_ABORTED or NS_BASE_STREAM_CLOSED) is no failure of
    // the page: the compiler's 75 MB module, read from the cache as the test reloads the page,
    // is one. Any other request that fails, aborted or not, is a problem: such a request is one
    // that began before the last navigation the test started, or was told of while one was under
    // way (Firefox's BiDi may tell of the page's last requests after its reload has begun).
    let navigations = 0;
    let navigating = 0;
    // When the test's last navigation ended (Infinity while one is under way).
    let lastNavigation = -Infinity;
    const begun = new WeakMap();
    page.on('request', (request) => begun.set(request, navigating > 0 ? -1 : navigations));
    for (const method of ['goto', 'reload']) {
      const navigate = page[method].bind(page);
      page[method] = async (...args) => {
        ++navigations;
        ++navigating;
        lastNavigation = Infinity;
        try {
          return await navigate(...args);
        } finally {
          if (--navigating === 0) {
            lastNavigation = Date.now();
          }
        }
      };
    }
    page.on('requestfailed', (request) => {
      const failure = request.failure()?.errorText ?? '';
      if (!/ABORTED|STREAM_CLOSED/.test(failure) || !(begun.get(request) < navigations)) {
        this.problems.push(`failed: ${request.url()} (${failure})`);
      }
    });
  }

  // The problems collected since the last call, with those the page collected itself (in WebKit,
  // all of them; elsewhere its workers').
  async takeProblems() {
    const collected = await this.page.evaluate(() => window.collectedProblems?.splice(0) ?? null);
    assert.notEqual(collected, null, 'the page collects its problems: it was served by serve()');
    this.problems.push(...collected);
    return this.problems.splice(0).filter((problem) =>
      !EDITOR_LAYOUT_NOTICE.test(problem) && !RESIZE_LOOP_NOTICE.test(problem));
  }

  // Runs axe-core on the page as it is: its violations, each with the elements it found.
  async axeViolations() {
    await this.page.evaluate((source) => {
      if (window.axe === undefined) {
        const script = document.createElement('script');
        script.textContent = source;
        document.head.append(script);
      }
    }, axe.source);
    return this.page.evaluate(async () => {
      const { violations } = await window.axe.run(document);
      return violations.map((violation) => ({
        rule: violation.id,
        nodes: violation.nodes.map((node) => `${node.target.join(' ')}: ${node.failureSummary}`),
      }));
    });
  }

  // A folded list (one exercise chosen, on a smaller screen) opened, as a tap opens it.
  async openList() {
    if (await this.page.$eval('#exercises', (list) => !list.open)) {
      await this.page.click('#exercises summary');
    }
  }

  // Picks an exercise in the list, as a click would, and waits until its run has started and
  // is under way (or has ended already). A run is told apart from the one before by #status's
  // data-run, which grows with every run started; a page without it is waited on until the
  // button says it is the chosen one and a run is under way.
  async choose(name) {
    await this.openList();
    const before = await this.page.$eval('#status', (status) => status.dataset.run ?? null);
    await this.page.click(`nav button[data-program="${name}"]`);
    if (before !== null) {
      await this.page.waitForFunction((run) => {
        const { dataset } = document.getElementById('status');
        return dataset.run !== run && !['idle', 'loading', 'compiling'].includes(dataset.state);
      }, {}, before);
      return;
    }
    await this.page.waitForSelector(`nav button[data-program="${name}"][aria-current="true"]`);
    await this.waitForLive();
  }

  // What the terminal shows, its wrapped rows joined into their lines, without the blanks at
  // the end of each line and the empty lines at the end.
  screen() {
    return this.page.evaluate(`(${readScreen})()`);
  }

  // What the terminal shows once it has parsed a write after the `seen`th (or after `slice` ms,
  // whichever comes first), and how many writes it has parsed: waited for in the page, so that
  // a test that waits takes no processor time from the page it waits for.
  screenAfter(seen, slice) {
    return this.page.evaluate(`(async (seen, slice) => {
      const { terminal } = window.exercisePage;
      if (window.screenWatch?.terminal !== terminal) {
        const watch = { terminal, writes: 0, waiting: new Set() };
        terminal.onWriteParsed(() => {
          ++watch.writes;
          for (const wake of [...watch.waiting]) {
            wake();
          }
        });
        window.screenWatch = watch;
      }
      const watch = window.screenWatch;
      if (watch.writes === seen) {
        await new Promise((resolve) => {
          const wake = () => {
            watch.waiting.delete(wake);
            clearTimeout(timer);
            resolve();
          };
          const timer = setTimeout(wake, slice);
          watch.waiting.add(wake);
        });
      }
      return { writes: watch.writes, shown: (${readScreen})() };
    })(${seen}, ${slice})`);
  }

  // Waits until what the terminal shows passes `test`; returns it. The screen is read again at
  // each write the terminal parses (and every quarter of a second, for a change that no write
  // makes), across a reload of the page too.
  async waitForScreen(test, what, timeout = 10000) {
    const until = Date.now() + timeout;
    let seen = -1;
    let shown = '';
    for (;;) {
      try {
        const slice = Math.max(0, Math.min(250, until - Date.now()));
        ({ writes: seen, shown } = await this.screenAfter(seen, slice));
      } catch (error) {
        // The page went while it was asked (a reload): asked again of the next one.
        if (!GONE.test(error.message) || Date.now() > until) {
          throw error;
        }
        seen = -1;
        await new Promise((resolve) => setTimeout(resolve, 50));
        continue;
      }
      if (test(shown)) {
        return shown;
      }
      if (Date.now() > until) {
        throw new Error(`waited ${timeout} ms for ${what}; the terminal shows:\n${shown}`);
      }
    }
  }

  waitForEnding(text, timeout) {
    const wanted = text.trimEnd();
    return this.waitForScreen((shown) => shown.endsWith(wanted), JSON.stringify(text), timeout);
  }

  // Types a text key by key into the terminal ("\n" is Enter).
  async type(text) {
    await this.page.focus('#terminal textarea');
    await this.page.keyboard.type(text);
  }

  async press(key, modifier) {
    await this.page.focus('#terminal textarea');
    if (modifier !== undefined) {
      await this.page.keyboard.down(modifier);
    }
    await this.page.keyboard.press(key);
    if (modifier !== undefined) {
      await this.page.keyboard.up(modifier);
    }
  }

  // Pastes a text into the terminal, as the browser's paste does.
  paste(text) {
    return this.page.evaluate((pasted) => {
      const target = document.querySelector('#terminal textarea');
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      // Firefox gives a paste event made by a script no clipboard data of its own: the event
      // carries this one in every engine.
      const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'clipboardData', { value: data });
      target.dispatchEvent(event);
    }, text);
  }

  state() {
    return this.page.$eval('#status', (status) => status.dataset.state);
  }

  // Whether a run is under way: running, or waiting for a line or at the pause.
  async live() {
    return LIVE_STATES.includes(await this.state());
  }

  waitForLive(timeout = 30000) {
    return this.page.waitForFunction((states) =>
      states.includes(document.getElementById('status').dataset.state), { timeout }, LIVE_STATES);
  }

  // Waits until the run is over, however it ended; returns what the status says.
  async waitForEnd(timeout = 10000) {
    await this.page.waitForFunction((states) =>
      states.includes(document.getElementById('status').dataset.state), { timeout }, OVER_STATES);
    return this.page.$eval('#status-text', (text) => text.textContent);
  }
}

// In `page`, counts from now on the stops a stepped run shows (window.stepStops): each line marked
// as the current one.
export function countStepStops(page) {
  return page.evaluate(() => {
    window.stepStops = 0;
    window.stepWatch?.disconnect();
    window.stepWatch = new MutationObserver((changes) => {
      for (const change of changes) {
        if (change.target.getAttribute?.('aria-current') === 'step') {
          ++window.stepStops;
        }
      }
    });
    window.stepWatch.observe(document.getElementById('source'),
      { attributes: true, attributeFilter: ['aria-current'], subtree: true });
  });
}

// In `page` (a page of the browser's, not yet compiling), the compiler's worker stands in for
// the real one, which would fetch 105 MB: it is ready at once, and every source it is given fails
// with one error.
export function fakeCompiler(page) {
  return page.evaluate(() => {
    const RealWorker = window.Worker;
    window.Worker = function Worker(url, options) {
      if (!String(url).includes('compiler-worker')) {
        return new RealWorker(url, options);
      }
      const fake = {
        onmessage: null,
        onerror: null,
        terminate() {},
        postMessage(message) {
          setTimeout(() => {
            if (message.type === 'warm') {
              fake.onmessage({ data: { type: 'ready' } });
            } else if (message.type === 'compile') {
              fake.onmessage({ data: { type: 'errors', id: message.id, text: `${message.file}:1:1: error: made up\n` } });
            }
          }, 0);
        },
      };
      return fake;
    };
  });
}
