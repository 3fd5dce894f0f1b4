// The page for a screen reader, a phone's keyboard and the keyboard alone, checked with axe-core,
// and the run's transcript copied and saved, in the engine $EXERCISES_BROWSER names (harness.js).
// Needs the web build (build/web/site, and axe-core in build/web/npm) and the release build
// (build/release/bin: the native programs and the dialogue table).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { after, test } from 'node:test';

import { text } from '../catalogue.js';
import { STATES } from '../run-status.js';
import { browserForTests, ENGINE, ExercisePage, fakeCompiler, openInLanguage, ROOT } from './harness.js';
import { COMPILE_MS, FIRST_COMPILE_MS, onScreen, RunPage, shown, table } from './run-page.js';
import * as windows1251 from './windows1251.js';

const NATIVE = process.env.EXERCISES_NATIVE_DIR ?? path.join(ROOT, 'build/release/bin');
const INVITATION = 'Press any key to continue . . . ';
const PROMPT = 'number [1..3099]: ';


// The whole dialogue of a run as text: the native program's output for the answers, each answer
// after its prompt, the pause's invitation; tabs as the terminal's stops, no blanks at the ends
// of lines, no empty lines at the end.
function dialogueText(program, turns) {
  const input = windows1251.encode(turns.map((turn) => turn.answer).join(''));
  const result = spawnSync(path.join(NATIVE, program), { input, timeout: 20000 });
  assert.equal(result.status, 0, `${program} natively`);
  const output = windows1251.decode(result.stdout);
  let text = '';
  let at = 0;
  for (const { prompt, answer } of turns) {
    const end = output.indexOf(prompt, at) + prompt.length;
    assert.ok(end >= prompt.length, `prompt ${JSON.stringify(prompt)} in the native output`);
    text += output.slice(at, end) + answer;
    at = end;
  }
  return onScreen(text + output.slice(at) + INVITATION);
}

const turnsOf = (program) => table.find((entry) => entry.program === program).turns
  .map(({ prompt, answer }) => ({ prompt: shown(prompt), answer: shown(answer) }));

let server;
let browser;
let page;

after(async () => {
  await closePage?.();
});
browserForTests((launched) => ({ browser, server } = launched));

let closePage = null;

// Each test on a page of its own, opened afresh: in the browser's language, or in a browser in
// `language` ("bg-BG").
async function open(language = null) {
  await page?.page.evaluate(() => localStorage.clear());
  await (closePage ?? (() => page?.page.close()))();
  if (language === null) {
    page = await ExercisePage.open(browser.browser, server.address);
    closePage = null;
  } else {
    const { opened, close } = await openInLanguage(browser, server.address, language);
    await opened.page.setViewport({ width: 1600, height: 1000 });
    page = opened;
    closePage = close;
  }
  return page;
}

async function expectNoProblems() {
  assert.deepEqual(await page.takeProblems(), [], 'errors in the page');
}

// Plays a dialogue by keys up to its pause.
async function playToPause(program, turns) {
  await page.choose(program);
  for (const { prompt, answer } of turns) {
    await page.waitForEnding(prompt);
    await page.type(answer);
  }
  await page.waitForEnding(INVITATION);
}


test("the program's lines are in the terminal's accessibility tree", async () => {
  await open();
  await playToPause('numeral-writer', [{ prompt: PROMPT, answer: '1994\n' }]);
  const screen = (await page.screen()).split('\n').filter((line) => line.trim() !== '');
  // The tree follows the screen once the terminal has drawn it.
  const rows = () => page.page.evaluate(() =>
    Array.from(document.querySelectorAll('#terminal .xterm-accessibility-tree [role="listitem"]'),
      (row) => row.textContent.trimEnd()).filter((row) => row.trim() !== ''));
  for (const until = Date.now() + 5000; Date.now() < until;) {
    if ((await rows()).length === screen.length) {
      break;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.deepEqual(await rows(), screen);
  assert.ok(screen.some((line) => line.endsWith('result is MCMXCIV')));
  if (ENGINE === 'chromium') {
    // What the browser hands a screen reader.
    const names = [];
    const walk = (node) => {
      names.push(node.name ?? '');
      node.children?.forEach(walk);
    };
    walk(await page.page.accessibility.snapshot({ interestingOnly: false }));
    for (const line of screen) {
      assert.ok(names.some((name) => name.includes(line.trim())), `${JSON.stringify(line)} in the accessibility tree`);
    }
  }
  await page.press('x');
  await page.waitForEnd();
  await expectNoProblems();
});

test('the status is one polite live region, in every state a run goes through', async () => {
  await open();
  const runs = new RunPage(page);
  // A live region is announced only while it stays the same element, shown and not off.
  const status = () => page.page.evaluate(() => {
    // The terminal, the editor and a check's results have live regions of their own, for what
    // they show.
    const regions = Array.from(document.querySelectorAll('[role="status"], [role="alert"], [role="log"], [aria-live]'))
      .filter((element) => element.closest('#terminal, #editor, #stepping, #check-results') === null);
    const region = document.getElementById('status-text');
    window.firstStatus ??= region;
    return {
      regions: Array.from(regions, (element) => element.id),
      same: window.firstStatus === region,
      // As the region says it: its own aria-live, or the one its role implies (a role="status"
      // region is polite, an alert assertive); an element with neither is no live region.
      live: region.getAttribute('aria-live') ??
        ({ status: 'polite', log: 'polite', alert: 'assertive' }[region.getAttribute('role')] ?? 'off'),
      shown: region.closest('[hidden], [aria-hidden="true"]') === null,
      text: region.textContent,
    };
  });
  const seen = new Set();
  const expect = async (state, said, timeout = 10000) => {
    await page.page.waitForSelector(`#status[data-state="${state}"]`, { timeout });
    assert.deepEqual(await status(),
      { regions: ['status-text'], same: true, live: 'polite', shown: true, text: said }, state);
    seen.add(state);
  };
  const stop = text('button.stop');
  await expect('idle', 'No exercise is running.');
  // One program's module held back until the test lets it come, another's refused.
  await page.page.evaluate(() => {
    const fetchAsUsual = window.fetch;
    let release;
    window.releaseModule = new Promise((resolve) => {
      release = resolve;
    });
    window.releaseModule.release = release;
    window.fetch = (resource, options) => {
      if (String(resource).includes('figure-stack.wasm')) {
        return Promise.reject(new TypeError('no network'));
      }
      if (String(resource).includes('word-backwards.wasm')) {
        return window.releaseModule.then(() => fetchAsUsual(resource, options));
      }
      return fetchAsUsual(resource, options);
    };
  });
  await page.openList();
  await page.page.click('nav button[data-program="word-backwards"]');
  await expect('loading', 'Loading word-backwards…');
  await page.page.evaluate(() => window.releaseModule.release());
  await expect('reading', text('run.reading', { name: 'word-backwards' }));
  await page.choose('numeral-writer');
  await expect('reading', 'numeral-writer is waiting for a line: type it into the terminal, then Enter.');
  await page.press('c', 'Control');
  await expect('interrupted', 'numeral-writer was interrupted (Ctrl-C).');
  await playToPause('uneven-reflect', turnsOf('uneven-reflect'));
  await expect('paused', 'uneven-reflect is paused: press a key in the terminal.');
  await page.press('x');
  await expect('ended', 'uneven-reflect has ended.');
  await page.openList();
  await page.page.click('nav button[data-program="figure-stack"]');
  await expect('load-error', 'figure-stack could not be loaded (no network).');

  // An edit, compiled in the page: its compile cancelled (the first, which takes the compiler's
  // download), one that fails, a program that runs until Stop, one that traps. (The one that runs
  // sleeps: WebKit does not end a worker whose program loops, and one left looping would take a
  // processor from every compile after it.)
  await page.choose('numeral-writer');
  await runs.openEditor();
  await runs.pasteSource('int main() { return 2; }\n');
  await runs.control('Enter');
  await expect('compiling', 'Compiling the edited numeral-writer…');
  await page.page.click('#stop');
  await expect('cancelled', `The compile of the edited numeral-writer was cancelled (${stop}).`);
  await runs.runSource('int main() { return missing; }\n', ['compile-error'], FIRST_COMPILE_MS);
  await expect('compile-error',
    "The edited numeral-writer did not compile: the compiler's messages are below its source.");
  await runs.runSource('#include <unistd.h>\nint main() {\n  sleep(3600);\n}\n', ['running'], COMPILE_MS);
  await expect('running', 'The edited numeral-writer is running.');
  await page.page.click('#stop');
  await expect('interrupted', `numeral-writer was stopped (${stop}).`);
  await runs.runSource('int main() { __builtin_trap(); }\n', ['failed'], COMPILE_MS);
  await expect('failed',
    "numeral-writer stopped abnormally, with an error (a trap; see the browser's console).");
  const problems = await page.takeProblems();
  assert.deepEqual(problems.map((problem) => /^console error: The program stopped/.test(problem)), [true]);
  await page.page.click('#reset');
  await page.waitForEnding(PROMPT);
  await page.press('c', 'Control');
  await page.waitForEnd();

  // A program of one's own that takes a key itself (conio), then stepped.
  await page.openList();
  await page.page.click('#new-program');
  await page.page.waitForSelector('#editor .cm-content');
  const name = text('own.defaultName');
  await runs.runSource('#include <conio.h>\nint main() {\n  _getch();\n}\n', ['key'], COMPILE_MS);
  await expect('key', `${name} is waiting for a key: press one in the terminal.`);
  await page.page.click('#terminal');
  await page.press('x');
  await expect('ended', `${name} has ended.`);
  const { run } = await runs.status();
  await page.page.click('#step');
  await runs.waitForRun(run, ['at-step'], FIRST_COMPILE_MS);
  await expect('at-step', text('run.stepped', { name, line: 3 }));
  await page.page.click('#stop');
  await expect('interrupted', `${name} was stopped (${stop}).`);
  assert.deepEqual([...seen].sort(), [...STATES].sort(), 'every state the status line has');
  await expectNoProblems();
});

// Text as a phone's keyboard puts it into the terminal's textarea, in `steps`: each inserts text
// as the browser does (into the textarea's value, then its events), with or without keys.
function softKeyboard(steps) {
  return page.page.evaluate(async (all) => {
    const textarea = document.querySelector('#terminal textarea');
    const send = (event) => textarea.dispatchEvent(event);
    const input = (inputType, data, isComposing = false) =>
      send(new InputEvent('input', { inputType, data, isComposing, bubbles: true }));
    // Android's keyboards send key 229, "Unidentified", where they send keys at all.
    const key = (type) => {
      const event = new KeyboardEvent(type, { key: 'Unidentified', bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { get: () => 229 });
      send(event);
    };
    let composed = 0; // the length of the composition's text in the textarea
    for (const [kind, data] of all) {
      switch (kind) {
        case 'insert':
          textarea.value += data;
          input(data === '\n' ? 'insertLineBreak' : 'insertText', data === '\n' ? null : data);
          break;
        case 'keyed':
          key('keydown');
          textarea.value += data;
          input(data === '\n' ? 'insertLineBreak' : 'insertText', data === '\n' ? null : data);
          key('keyup');
          break;
        case 'start':
          send(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
          composed = 0;
          break;
        case 'update':
          textarea.value = textarea.value.slice(0, textarea.value.length - composed) + data;
          composed = data.length;
          send(new CompositionEvent('compositionupdate', { data, bubbles: true }));
          input('insertCompositionText', data, true);
          break;
        case 'end':
          send(new CompositionEvent('compositionend', { data, bubbles: true }));
          break;
        case 'end, then insert':
          // In the same task, before the terminal has taken the composition.
          send(new CompositionEvent('compositionend', { data: data[0], bubbles: true }));
          textarea.value += data[1];
          input('insertText', data[1]);
          break;
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }, steps);
}

test("a phone keyboard's text reaches the program once, with the screen reader's terminal", async (t) => {
  await open();
  for (const [how, steps] of [
    ['inserted with no keys, a character at a time', [...'1994\n'].map((c) => ['insert', c])],
    ['inserted with key 229', [...'1994\n'].map((c) => ['keyed', c])],
    ['composed as a word, then a line break with no key',
      [['start'], ['update', '1'], ['update', '19'], ['update', '199'], ['update', '1994'], ['end', '1994'],
        ['insert', '\n']]],
    ['composed, then a digit inserted before the composition is taken',
      [['start'], ['update', '19'], ['update', '199'], ['end, then insert', ['199', '4']], ['insert', '\n']]],
  ]) {
    await t.test(how, async () => {
      await page.choose('numeral-writer');
      await page.waitForEnding(PROMPT);
      await softKeyboard(steps);
      const screen = await page.waitForEnding(INVITATION);
      assert.match(screen, /number \[1\.\.3099\]: 1994\n\n After converting 1994 from Decimal to Roman result is MCMXCIV\n\nPress/);
      await page.press('x');
      assert.equal(await page.waitForEnd(), 'numeral-writer has ended.');
      await expectNoProblems();
    });
  }
});

// What has the focus: the element's id, its program in the list, "terminal" for the terminal's
// textarea, "editor" for the editor's text; and whether it shows it (an outline on it, or on the
// terminal round the textarea).
function focused() {
  return page.page.evaluate(() => {
    const element = document.activeElement;
    const inTerminal = element.closest('#terminal') !== null;
    const outlined = inTerminal ? document.getElementById('terminal') : element;
    const style = getComputedStyle(outlined);
    return {
      what: inTerminal ? 'terminal' : element.closest('#editor') !== null ? 'editor'
        : element.dataset.program ?? (element.id || element.tagName),
      visible: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0,
    };
  });
}

async function pressTab(shift = false) {
  if (shift) {
    await page.page.keyboard.down('Shift');
  }
  await page.page.keyboard.press('Tab');
  if (shift) {
    await page.page.keyboard.up('Shift');
  }
  return focused();
}

test('everything is reached and worked by the keyboard alone, and the focus shows', async () => {
  await open();
  // On a laptop's screen: the list above the terminal and the source, folded once an exercise is
  // chosen. (A window may take its new size a little after it is asked to.)
  await page.page.setViewport({ width: 1366, height: 768 });
  await page.page.waitForFunction(() => window.matchMedia('(min-width: 85rem)').matches, { timeout: 10000 });
  await fakeCompiler(page.page);
  const programs = table.map((entry) => entry.program);
  // From the page's start: the switch of the language, the fold of the list ("Exercises"), then
  // its exercises.
  const seen = [];
  for (let k = 0; k <= programs.length + 2; ++k) {
    seen.push(await pressTab());
  }
  assert.deepEqual(seen,
    ['language-bg', 'language-en', 'SUMMARY', ...programs].map((what) => ({ what, visible: true })));
  // The last exercise is picked with Enter: its program has the focus, and takes keys there,
  // Tab too, until Escape and Tab take the focus on; Shift-Tab goes back to the list.
  await page.page.keyboard.press('Enter');
  await page.waitForLive();
  const program = programs.at(-1);
  const turns = turnsOf(program);
  await page.waitForEnding(turns[0].prompt);
  assert.deepEqual(await focused(), { what: 'terminal', visible: true });
  assert.deepEqual(await pressTab(), { what: 'terminal', visible: true });
  await page.page.keyboard.press('Backspace');
  await page.page.keyboard.press('Escape');
  assert.deepEqual(await pressTab(), { what: 'copy-transcript', visible: true });
  assert.deepEqual(await pressTab(true), { what: 'terminal', visible: true });
  // The list folded once the exercise was chosen: its fold is the stop before the terminal.
  assert.deepEqual(await pressTab(true), { what: 'SUMMARY', visible: true });
  assert.deepEqual(await pressTab(), { what: 'terminal', visible: true });
  for (const { answer } of turns) {
    await page.page.keyboard.type(answer);
  }
  await page.waitForEnding(INVITATION);
  await page.page.keyboard.press('x');
  await page.waitForEnd();
  await page.page.keyboard.press('Escape');
  const order = [];
  for (let k = 0; k < 7; ++k) {
    order.push(await pressTab());
  }
  assert.deepEqual(order, ['copy-transcript', 'save-transcript', 'again', 'another', 'edit', 'step', 'code']
    .map((what) => ({ what, visible: true })));
  // The source scrolls with the keys.
  await page.page.keyboard.press('PageDown');
  await page.page.waitForFunction(() => document.getElementById('highlighted').scrollTop > 0, { timeout: 5000 });
  // "Run it again" by Enter.
  for (let k = 0; k < 4; ++k) {
    await pressTab(true);
  }
  assert.deepEqual(await focused(), { what: 'again', visible: true });
  await page.page.keyboard.press('Enter');
  await page.waitForEnding(turns[0].prompt);
  assert.deepEqual(await focused(), { what: 'terminal', visible: true });
  // Edit by Enter, past the transcript's buttons and Stop, there while the program runs; the
  // editor takes the focus; Run, Step and Reset are the keys before it.
  await page.page.keyboard.press('Escape');
  const toEdit = [];
  for (let k = 0; k < 4; ++k) {
    toEdit.push(await pressTab());
  }
  assert.deepEqual(toEdit, ['copy-transcript', 'save-transcript', 'stop', 'edit'].map((what) => ({ what, visible: true })));
  await page.page.keyboard.press('Enter');
  await page.page.waitForSelector('#editor .cm-content');
  assert.equal((await focused()).what, 'editor');
  assert.deepEqual(await pressTab(true), { what: 'reset', visible: true });
  assert.deepEqual(await pressTab(true), { what: 'step', visible: true });
  assert.deepEqual(await pressTab(true), { what: 'run-edited', visible: true });
  await page.page.keyboard.press('Enter');
  await page.page.waitForSelector('#status[data-state="compile-error"]');
  // Run gives the terminal the focus, for the program's input.
  assert.deepEqual(await focused(), { what: 'terminal', visible: true });
  await page.page.keyboard.press('Escape');
  for (let k = 0; k < 5; ++k) {
    await pressTab();
  }
  assert.deepEqual(await focused(), { what: 'reset', visible: true });
  await page.page.keyboard.press('Enter');
  await page.waitForEnding(turns[0].prompt);
  assert.equal(await page.page.$eval('#editor', (editor) => editor.hidden), true);
  await page.press('c', 'Control');
  await page.waitForEnd();
  await expectNoProblems();
});

for (const [language, inWhich] of [[null, ''], ['bg-BG', ', in Bulgarian']]) {
  const named = "axe-core finds nothing in the list, a running program, an ended one, the editor and a program of one's own";
  test(`${named}${inWhich}`, async (t) => {
    await open(language);
    await fakeCompiler(page.page);
    const states = [
      ['the list, no exercise chosen', async () => {}],
      ['a program waiting for input', async () => {
        await page.choose('numeral-writer');
        await page.waitForEnding(PROMPT);
      }],
      ['a program ended', async () => {
        await page.type('1994\n');
        await page.waitForEnding(INVITATION);
        await page.press('x');
        await page.waitForEnd();
      }],
      ['the editor open', async () => {
        await page.page.click('#edit');
        await page.page.waitForSelector('#editor .cm-content');
        const ready = text('compiler.ready', {}, language === null ? 'en' : 'bg');
        await page.page.waitForFunction((said) => document.getElementById('compiler-status').textContent === said, {},
          ready);
      }],
      ["a program of one's own in the editor, its link shown to copy", async () => {
        await page.openList();
        await page.page.click('#new-program');
        await page.page.waitForSelector('#own-bar:not([hidden]) #own-name');
        // A browser that gives the page no clipboard.
        await page.page.evaluate(() => {
          Object.defineProperty(navigator, 'clipboard', { configurable: true, value: {} });
        });
        await page.page.click('#share');
        await page.page.waitForSelector('#share-link:not([hidden])');
      }],
      ['the question before a program is deleted', async () => {
        await page.page.click('#delete');
        await page.page.waitForSelector('#confirm-delete[open]');
      }],
    ];
    for (const [state, reach] of states) {
      await t.test(state, async () => {
        await reach();
        assert.deepEqual(await page.axeViolations(), []);
      });
    }
    await page.page.evaluate(() => localStorage.clear());
    await expectNoProblems();
  });
}

// Keeps, in the page, every Blob URL it makes and every link it clicks, which downloads nothing.
function watchDownloads() {
  return page.page.evaluate(() => {
    window.blobs = new Map();
    window.clicked = [];
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      const url = make(blob);
      window.blobs.set(url, blob);
      return url;
    };
    HTMLAnchorElement.prototype.click = function click() {
      window.clicked.push({ href: this.href, download: this.download, inPage: this.isConnected });
    };
  });
}

test('Another exercise opens the list with the focus on the exercise chosen', async () => {
  await open();
  await page.choose('radix-trace');
  await page.press('c', 'Control');
  await page.waitForEnd();
  await page.page.click('#another');
  assert.deepEqual(await page.page.evaluate(() => ({
    open: document.getElementById('exercises').open,
    focused: document.activeElement.dataset.program,
  })), { open: true, focused: 'radix-trace' });
  await expectNoProblems();
});

test('Copy transcript puts the whole dialogue on the clipboard, scrollback and wrapped lines whole', async () => {
  await open();
  if (ENGINE === 'chromium') {
    // Read back from the clipboard itself.
    await browser.browser.defaultBrowserContext().overridePermissions(server.address.replace(/\/$/, ''),
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  } else {
    // Firefox and WebKit give a page's script no reading of the clipboard: what the page hands
    // writeText is what is checked.
    await page.page.evaluate(() => {
      window.written = [];
      Object.defineProperty(navigator.clipboard, 'writeText', {
        configurable: true,
        value: (text) => {
          window.written.push(text);
          return Promise.resolve();
        },
      });
    });
  }
  // More rows than the terminal shows, and lines longer than its 80 columns.
  const turns = turnsOf('figure-census');
  await playToPause('figure-census', turns);
  assert.ok(await page.page.evaluate(() => window.exercisePage.terminal.buffer.active.baseY > 0), 'scrolled');
  await page.page.click('#copy-transcript');
  await page.page.waitForFunction(() => document.getElementById('status-text').textContent.includes('ranscript'),
    { timeout: 5000 });
  assert.equal(await page.page.$eval('#status-text', (text) => text.textContent), 'Transcript copied.');
  const copied = ENGINE === 'chromium'
    ? await page.page.evaluate(() => navigator.clipboard.readText())
    : (await page.page.evaluate(() => window.written)).at(-1);
  assert.equal(copied, dialogueText('figure-census', turns));
  assert.match(copied, /chislqwa obshiq broj na cifrite na wsichki\n/);

  // A clipboard that refuses is told.
  await page.page.evaluate(() => {
    Object.defineProperty(navigator.clipboard, 'writeText', {
      configurable: true,
      value: () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError')),
    });
    document.getElementById('status-text').textContent = '';
  });
  await page.page.click('#copy-transcript');
  await page.page.waitForFunction(() => document.getElementById('status-text').textContent !== '', { timeout: 5000 });
  assert.equal(await page.page.$eval('#status-text', (text) => text.textContent),
    'The transcript could not be copied (Write permission denied.).');
  await page.press('x');
  await page.waitForEnd();
  await expectNoProblems();
});

test('Save downloads the transcript as a text file named after the exercise', async () => {
  await open();
  await watchDownloads();
  // A blank just where the line wraps stays in it.
  const answer = `${'ab'.repeat(32)} ${'cd'.repeat(20)}\n`;
  const echoed = ` Wywedete niz: ${answer}`;
  assert.equal(echoed[79], ' ');
  const turns = [{ prompt: 'Wywedete niz: ', answer }];
  await playToPause('text-symmetry', turns);
  await page.press('x');
  await page.waitForEnd();
  await page.page.click('#save-transcript');
  const saved = await page.page.evaluate(async () => {
    const [{ href, download, inPage }] = window.clicked;
    const blob = window.blobs.get(href);
    return { download, inPage, type: blob?.type, text: await blob?.text(), status: document.getElementById('status-text').textContent };
  });
  assert.deepEqual(saved, {
    download: 'text-symmetry.txt',
    inPage: true,
    type: 'text/plain;charset=utf-8',
    text: `${dialogueText('text-symmetry', turns)}`,
    status: 'Transcript saved as text-symmetry.txt.',
  });
  assert.ok(saved.text.includes(echoed.trimEnd()));
  await expectNoProblems();
});
