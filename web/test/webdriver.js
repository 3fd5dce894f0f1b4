// WebKit for the page's tests: WebKitGTK's MiniBrowser, driven by its WebDriver (WebKitWebDriver,
// Debian's webkit2gtk-driver) under Xvfb, through the WebDriver protocol's HTTP commands. Its
// pages offer the methods of puppeteer's Page that the tests use, so that the tests run as they
// do in Chromium and Firefox. Keys go through WebDriver actions, which the browser dispatches as
// it dispatches a person's keys.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';

export const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER ?? 'WebKitWebDriver';

// Debian keeps MiniBrowser in the library folder of its architecture.
function miniBrowser() {
  if (process.env.MINIBROWSER !== undefined) {
    return process.env.MINIBROWSER;
  }
  for (const folder of readdirSync('/usr/lib')) {
    const candidate = path.join('/usr/lib', folder, 'webkit2gtk-4.1/MiniBrowser');
    if (existsSync(candidate)) {
      return candidate;
    }
  }
  throw new Error('no MiniBrowser in /usr/lib/*/webkit2gtk-4.1 (Debian\'s webkit2gtk-driver has it)');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// The keys puppeteer names, as WebDriver's key values.
const KEYS = {
  Enter: '\uE007', Backspace: '\uE003', Tab: '\uE004', Escape: '\uE00C', Delete: '\uE017',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Home: '\uE011', End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  F8: '\uE038', F10: '\uE03A', F11: '\uE03B',
};
const keyValue = (key) => KEYS[key] ?? key;
// A character of a typed text as its key: "\n" is Enter, as puppeteer's keyboard.type has it.
const typedKey = (character) =>
  character === '\n' || character === '\r' ? KEYS.Enter : character === '\t' ? KEYS.Tab : character;

class WebDriverError extends Error {}

// WebKit ends a page under automation whose web process has crashed or stopped answering (as on
// a machine starved of processor time): the script running then comes back unparsed, and every
// later command finds no session. run-tests runs a test file once more after this text.
const PAGE_LOST = 'WebKit lost the page (its web process crashed or stopped answering)';
const LOSS = /Could not parse script result|page crash or hang/;

class WebKitBrowser {
  constructor(base, session) {
    this.base = base;
    this.session = session;
    this.current = null;
    this.lost = false; // whether WebKit has lost a page of this session (PAGE_LOST)
  }

  async command(method, where, body) {
    const response = await fetch(`${this.base}/session/${this.session}${where}`, {
      method,
      headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) {
      const told = `WebDriver ${method} ${where}: ${value?.error}: ${value?.message}`;
      this.lost ||= LOSS.test(told);
      throw new WebDriverError(this.lost ? `${PAGE_LOST}: ${told}` : told);
    }
    return value;
  }

  async switchTo(handle) {
    if (this.current !== handle) {
      await this.command('POST', '/window', { handle });
      this.current = handle;
    }
  }

  // The first page is the window the session opened with, or the last one a page left when
  // it closed (the session ends with its last window); each other one a new window.
  async newPage() {
    let handle = this.spare;
    this.spare = null;
    if (handle === undefined) {
      handle = await this.command('GET', '/window');
    } else if (handle === null) {
      ({ handle } = await this.command('POST', '/window/new', { type: 'window' }));
    }
    await this.switchTo(handle);
    return new WebKitPage(this, handle);
  }
}

class WebKitPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.keyboard = {
      type: (text) => this.#keys([...text].flatMap((character) => {
        const key = typedKey(character);
        return [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }];
      })),
      down: (key) => this.#keys([{ type: 'keyDown', value: keyValue(key) }]),
      up: (key) => this.#keys([{ type: 'keyUp', value: keyValue(key) }]),
      press: (key) => this.#keys([{ type: 'keyDown', value: keyValue(key) },
        { type: 'keyUp', value: keyValue(key) }]),
    };
  }

  async #command(method, where, body) {
    await this.browser.switchTo(this.handle);
    return this.browser.command(method, where, body);
  }

  #keys(actions) {
    return this.#command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  // WebDriver tells no events: the page's problems are collected in the page itself, which
  // harness.js serves with a script of its own that runs first (watchProblems).
  on() {}

  // Runs `source`, a function's text, in the page with `args`; waits for the promise it returns.
  async #run(source, args) {
    const script = `const args = Array.prototype.slice.call(arguments, 0, -1);
      const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${source}).apply(null, args)).then(
        (value) => done({ value: value === undefined ? null : value }),
        (error) => done({ error: String(error && error.message || error) }));`;
    const outcome = await this.#command('POST', '/execute/async', { script, args });
    if (outcome === null || typeof outcome !== 'object') {
      throw new WebDriverError(`the page's script gave ${JSON.stringify(outcome)}`);
    }
    if ('error' in outcome) {
      throw new Error(`in the page: ${outcome.error}`);
    }
    return outcome.value;
  }

  // `fn`, a function (run with `args`) or an expression's text, as puppeteer's Page has it.
  evaluate(fn, ...args) {
    return this.#run(typeof fn === 'string' ? `() => (${fn})` : String(fn), args);
  }

  $eval(selector, fn, ...args) {
    return this.#run(`(selector, ...rest) => {
      const element = document.querySelector(selector);
      if (element === null) {
        throw new Error('nothing matches ' + selector);
      }
      return (${fn})(element, ...rest);
    }`, [selector, ...args]);
  }

  // `fn` is tried in the page every `polling` ms (25 for puppeteer's 'raf' and 'mutation'), a
  // second of tries to a command: each command of WebDriver's is a round trip through the
  // driver to the browser, which at every try took processor time from the page waited for.
  async waitForFunction(fn, { timeout = 30000, polling = 25 } = {}, ...args) {
    const until = Date.now() + timeout;
    const every = typeof polling === 'number' ? polling : 25;
    const tries = `async (every, slice, ...args) => {
      const test = (${fn});
      const until = Date.now() + slice;
      for (;;) {
        const result = await test(...args);
        if (result || Date.now() >= until) {
          return result || null;
        }
        await new Promise((resolve) => setTimeout(resolve, every));
      }
    }`;
    for (;;) {
      let result;
      try {
        result = await this.#run(tries, [every, Math.max(0, Math.min(1000, until - Date.now())), ...args]);
      } catch (error) {
        // Between two documents (a reload) a script may find none.
        if (!(error instanceof WebDriverError) || Date.now() > until) {
          throw error;
        }
        await pause(every);
      }
      if (result) {
        return result;
      }
      if (Date.now() > until) {
        throw new Error(`waited ${timeout} ms for ${String(fn).slice(0, 200)}`);
      }
    }
  }

  waitForSelector(selector, { timeout = 30000 } = {}) {
    return this.waitForFunction((wanted) => document.querySelector(wanted) !== null, { timeout },
      selector);
  }

  async goto(url) {
    await this.#command('POST', '/url', { url });
  }

  async reload() {
    await this.#command('POST', '/refresh', {});
  }

  title() {
    return this.#command('GET', '/title');
  }

  // A click as WebDriver's Element Click makes it: the pointer on the element's middle.
  async click(selector) {
    const element = await this.#command('POST', '/element', { using: 'css selector', value: selector });
    await this.#command('POST', `/element/${element[ELEMENT]}/click`, {});
  }

  focus(selector) {
    return this.$eval(selector, (element) => element.focus());
  }

  // The window's size stands for the viewport's.
  setViewport({ width, height }) {
    return this.#command('POST', '/window/rect', { width, height });
  }

  // The page as the window shows it, as a PNG file.
  async screenshot({ path: file }) {
    writeFileSync(file, Buffer.from(await this.#command('GET', '/screenshot'), 'base64'));
  }

  async close() {
    if ((await this.#command('GET', '/window/handles')).length > 1) {
      // New windows are opened from a current one: one of those left becomes it.
      const left = await this.#command('DELETE', '/window');
      this.browser.current = null;
      await this.browser.switchTo(left[0]);
    } else {
      await this.#command('POST', '/url', { url: 'about:blank' });
      this.browser.spare = this.handle;
    }
  }
}

// WebKitGTK takes the browser's language from the locale it runs in (navigator.language is
// "de-DE" in de_DE.UTF-8), and only from an installed one: the locale of `language` is made
// once, with glibc's localedef, into `folder`, which LOCPATH then names.
function localeFor(language, folder) {
  const name = `${language.replace('-', '_')}.UTF-8`;
  if (!existsSync(path.join(folder, name, 'LC_CTYPE'))) {
    const source = `/usr/share/i18n/locales/${language.replace('-', '_')}`;
    if (!existsSync(source)) {
      throw new Error(`no ${source} to make the locale of ${language} from (Debian's locales has it)`);
    }
    mkdirSync(folder, { recursive: true });
    // It reports warnings about the locale's sources with a status of 1, and makes it still.
    spawnSync('localedef', ['-i', source, '-f', 'UTF-8', path.join(folder, name)], { stdio: 'ignore' });
    if (!existsSync(path.join(folder, name, 'LC_CTYPE'))) {
      throw new Error(`localedef did not make ${name} in ${folder}`);
    }
  }
  return { LOCPATH: folder, LANG: name, LC_ALL: name, LANGUAGE: '' };
}

// The process groups of the drivers started (each its ending), ended when the tests' process
// ends: at its exit, or when it is told to end (the test runner ends the process of a test file
// that has run out of time), lest a browser left behind take the processors from the next file.
const groups = new Set();
const endGroups = () => {
  for (const end of [...groups]) {
    end();
  }
};
process.on('exit', endGroups);
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  process.on(signal, () => {
    endGroups();
    process.exit(1);
  });
}

// Starts WebKitWebDriver under xvfb-run and opens a session in MiniBrowser; as launch() in
// harness.js, returns the browser and a close() that ends it all. With `language` ("de-DE"),
// the browser runs in that language's locale, made in `locales` if it is not there yet.
export async function launchWebKit({ language, locales } = {}) {
  const port = await freePort();
  // WebKitGTK's JavaScriptCore leaves SharedArrayBuffer off even on a cross-origin isolated
  // page, where Safari has it: the page needs it, and this option of JavaScriptCore turns it on.
  const environment = { ...process.env, JSC_useSharedArrayBuffer: 'true',
    ...(language === undefined ? {} : localeFor(language, locales)) };
  const driver = spawn('xvfb-run', ['-a', '-s', '-screen 0 1920x1200x24', WEBKIT_DRIVER, `--port=${port}`],
    { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env: environment });
  let told = '';
  driver.stderr.on('data', (chunk) => {
    told = (told + chunk).slice(-2000);
  });
  const ended = new Promise((resolve) => driver.on('exit', resolve));
  // Started in a group of its own, it would outlive tests that end without closing it: the
  // group ends with the tests' process, however that ends.
  const endGroup = () => {
    groups.delete(endGroup);
    try {
      process.kill(-driver.pid, 'SIGTERM');
    } catch {
      // Ended already.
    }
  };
  groups.add(endGroup);
  const base = `http://127.0.0.1:${port}`;
  const until = Date.now() + 30000;
  for (;;) {
    try {
      const { value } = await (await fetch(`${base}/status`)).json();
      if (value.ready) {
        break;
      }
    } catch {
      // Not listening yet.
    }
    if (driver.exitCode !== null || Date.now() > until) {
      throw new Error(`WebKitWebDriver did not come up: ${told}`);
    }
    await pause(100);
  }
  const response = await fetch(`${base}/session`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
        },
      },
    }),
  });
  const { value } = await response.json();
  if (!response.ok) {
    process.kill(-driver.pid);
    throw new Error(`no WebKit session: ${value?.error}: ${value?.message}`);
  }
  const browser = new WebKitBrowser(base, value.sessionId);
  await browser.command('POST', '/timeouts', { script: 300000 });
  return {
    browser,
    close: async () => {
      try {
        await fetch(`${base}/session/${value.sessionId}`, { method: 'DELETE' });
      } finally {
        // xvfb-run, its Xvfb, the driver and the browser: the group the driver was started in.
        endGroup();
        await ended;
      }
    },
  };
}
