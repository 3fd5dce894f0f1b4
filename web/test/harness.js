// Drives the page in Debian's headless Chromium as a person would: picks an exercise in the
// list, types into the terminal key by key, and reads what the terminal shows.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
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
  const profile = mkdtempSync(path.join(tmpdir(), 'exercises-chromium-'));
  const browser = await puppeteer.launch({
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
    page.on('requestfailed', (request) => this.problems.push(`failed: ${request.url()}`));
  }

  // Picks an exercise in the list, as a click would, and waits until it runs.
  async choose(name) {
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
      target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true,
        cancelable: true }));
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
