// Drives the page in a browser as a person would: picks an exercise in the list, types into the
// terminal key by key, and reads what the terminal shows. The browser is the one
// $EXERCISES_BROWSER names: chromium (Debian's headless Chromium, the default), firefox
// (Debian's Firefox ESR, headless, through WebDriver BiDi) or webkit (WebKitGTK's MiniBrowser
// under Xvfb, through its WebDriver). Chromium and Firefox are driven by puppeteer-core; WebKit
// through the WebDriver protocol (webdriver.js), behind the few methods of puppeteer's Page that
// the tests use.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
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

// Serves the built page on a free port of 127.0.0.1 with web/server.py, as web/serve does: with
// the headers that make the page cross-origin isolated, or (isolationHeaders false) as a plain
// static host serves it.
export async function serve(site = SITE, { isolationHeaders = true } = {}) {
  const server = spawn('python3', ['-u', path.join(ROOT, 'web/server.py'), '--directory', site,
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
  return {
    address,
    close: () => {
      server.kill();
      return ended;
    },
  };
}

export async function launch() {
  if (ENGINE === 'webkit') {
    return launchWebKit();
  }
  const profile = mkdtempSync(path.join(tmpdir(), `exercises-${ENGINE}-`));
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
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`],
    });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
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
    page.on('pageerror', (error) => this.problems.push(`uncaught: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn') {
        this.problems.push(`console ${message.type()}: ${message.text()}`);
      }
    });
    // A request the page's own reload or navigation cancels (Chromium's net::ERR_ABORTED,
    // Firefox's NS_BINDING_ABORTED or NS_BASE_STREAM_CLOSED) is no failure of the page: the
    // compiler's 75 MB module, read from the cache as the page reloads, is one.
    page.on('requestfailed', (request) => {
      if (!/ABORTED|STREAM_CLOSED/.test(request.failure()?.errorText ?? '')) {
        this.problems.push(`failed: ${request.url()} (${request.failure()?.errorText})`);
      }
    });
  }

  // The problems collected since the last call (WebKit's are fetched from the page first).
  async takeProblems() {
    await this.page.collectProblems?.();
    return this.problems.splice(0);
  }

  // A folded list (one exercise chosen, on a smaller screen) opened, as a tap opens it.
  async openList() {
    if (await this.page.$eval('#exercises', (list) => !list.open)) {
      await this.page.click('#exercises summary');
    }
  }

  // Picks an exercise in the list, as a click would, and waits until it runs.
  async choose(name) {
    await this.openList();
    await this.page.click(`nav button[data-program="${name}"]`);
    await this.page.waitForSelector('#status[data-state="running"]');
  }

  // What the terminal shows, its wrapped rows joined into their lines, without the blanks at
  // the end of each line and the empty lines at the end.
  screen() {
    return this.page.evaluate(() => {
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
    });
  }

  // Waits until what the terminal shows passes `test`; returns it.
  async waitForScreen(test, what, timeout = 10000) {
    const until = Date.now() + timeout;
    for (;;) {
      const shown = await this.screen();
      if (test(shown)) {
        return shown;
      }
      if (Date.now() > until) {
        throw new Error(`waited ${timeout} ms for ${what}; the terminal shows:\n${shown}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 10));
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

  async waitForEnd(timeout = 10000) {
    await this.page.waitForSelector('#status[data-state="ended"]', { timeout });
    return this.page.$eval('#status-text', (text) => text.textContent);
  }
}
