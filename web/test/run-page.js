// What the tests of runs (runs, edited-runs, own-programs, windows-programs, stepping-page)
// share: the page open in a browser of their own, the page's run as its status line tells it
// (data-state, data-run), the dialogue table, and the editor driven as a learner drives it.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import path from 'node:path';

import { browserForTests, ExercisePage, GONE, ROOT } from './harness.js';
import * as windows1251 from './windows1251.js';

const NATIVE = process.env.EXERCISES_NATIVE_DIR ?? path.join(ROOT, 'build/release/bin');

// The texts of the table are bytes, one character of the JSON each.
export const bytesOf = (text) => Uint8Array.from(text, (character) => character.charCodeAt(0));
export const shown = (text) => windows1251.decode(bytesOf(text));
export const table = JSON.parse(execFileSync(path.join(NATIVE, 'dialogue-table'), { encoding: 'latin1' }));
export const dialogueOf = (program) => table.find((entry) => entry.program === program);
export const firstPrompt = (program) => shown(dialogueOf(program).turns[0].prompt);

// The compiler's first fetch, with its warm-up, on a loaded machine; a compile after it.
export const FIRST_COMPILE_MS = 240000;
export const COMPILE_MS = 60000;

// For the tests of a file: the page served and open in a browser of its own (browserForTests),
// handed to `take` as { browser, server, opened (its ExercisePage), runs (its RunPage) }.
export function openPageForTests(take) {
  browserForTests(async ({ browser, server }) => {
    const opened = await ExercisePage.open(browser.browser, server.address);
    await take({ browser, server, opened, runs: new RunPage(opened) });
  });
}

// `line` with its tabs as the terminal's stops (every 8 columns), without its trailing blanks.
function expandTabs(line) {
  let expanded = '';
  for (const character of line) {
    expanded += character === '\t' ? ' '.repeat(8 - (expanded.length % 8)) : character;
  }
  return expanded.trimEnd();
}

// What the native program shows up to its first prompt, as the terminal shows it: tabs to the
// next multiple of 8 columns, no blanks at the ends of lines.
export function nativeStart(program) {
  const output = windows1251.decode(spawnSync(path.join(NATIVE, program), { input: '' }).stdout);
  const end = output.indexOf(firstPrompt(program)) + firstPrompt(program).length;
  return output.slice(0, end).split('\n').map(expandTabs).join('\n');
}

// What the terminal shows for a text written to it: tabs to the next multiple of 8 columns,
// each line without its trailing blanks, no empty lines at the end (as ExercisePage.screen()).
export function onScreen(text) {
  const lines = text.split('\n').map(expandTabs);
  while (lines.length > 0 && lines[lines.length - 1] === '') {
    lines.pop();
  }
  return lines.join('\n');
}

// The screen of a run: the native output with each answer echoed after its prompt.
export function transcript(output, turns) {
  const steps = [];
  let at = 0;
  let shownSoFar = '';
  for (const { prompt, answer } of turns) {
    const found = output.indexOf(prompt, at);
    assert.notEqual(found, -1, `prompt ${JSON.stringify(prompt)} in the native output`);
    shownSoFar += output.slice(at, found + prompt.length);
    steps.push({ screen: shownSoFar, answer });
    shownSoFar += answer;
    at = found + prompt.length;
  }
  return { steps, rest: output.slice(at) };
}

// Waits until `opened` (an ExercisePage) shows what the terminal shows for `expected`.
export async function waitForScreen(opened, expected, what) {
  const wanted = onScreen(expected);
  await opened.waitForScreen((screen) => screen === wanted, `${what}:\n${wanted}\n`);
}

const INVITATION = 'Press any key to continue . . . ';

// Plays a run of `program` on `opened` (an ExercisePage) to its end, as the native program's
// `output` for the answers of `turns` says: `start` starts it, each answer is typed key by key
// once the screen shows everything up to its prompt, then a key at the pause.
export async function playDialogue(opened, program, output, turns, start) {
  await start();
  const { steps, rest } = transcript(output, turns);
  for (const [k, { screen, answer }] of steps.entries()) {
    await waitForScreen(opened, screen, `${program} before answer ${k + 1}`);
    await opened.type(answer);
  }
  const whole = steps.length > 0 ? steps.at(-1).screen + steps.at(-1).answer + rest : rest;
  await waitForScreen(opened, whole + INVITATION, `${program} at its pause`);
  await opened.press('x');
  assert.equal(await opened.waitForEnd(), `${program} has ended.`);
  assert.equal(await opened.screen(), onScreen(`${whole}${INVITATION}\n`));
}

// The page's next download is caught, not saved: window.saved is then its file's name and bytes.
export function catchDownload(page) {
  return page.evaluate(() => {
    window.saved = null;
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      HTMLAnchorElement.prototype.click = click;
      const name = this.download;
      fetch(this.href).then((response) => response.arrayBuffer())
        .then((bytes) => {
          window.saved = { name, bytes: [...new Uint8Array(bytes)] };
        });
    };
  });
}

// An ExercisePage (harness.js) with its runs.
export class RunPage {
  constructor(opened) {
    this.opened = opened;
    this.page = opened.page;
  }

  // The status line: the run's state, its number and what it says.
  status() {
    return this.statusAfter(null, 0);
  }

  // The status line once it differs from `seen` (a status as status() gives it), or after
  // `slice` ms: waited for in the page, which tells of every change to it.
  statusAfter(seen, slice) {
    return this.page.evaluate(async (before, wait) => {
      const element = document.getElementById('status');
      const now = () => ({ state: element.dataset.state, run: Number(element.dataset.run ?? 0),
        text: document.getElementById('status-text').textContent });
      const same = (status) => before !== null && status.state === before.state &&
        status.run === before.run && status.text === before.text;
      if (same(now()) && wait > 0) {
        await new Promise((resolve) => {
          const watch = new MutationObserver(() => {
            if (!same(now())) {
              done();
            }
          });
          const timer = setTimeout(() => done(), wait);
          const done = () => {
            watch.disconnect();
            clearTimeout(timer);
            resolve();
          };
          watch.observe(element, { attributes: true, childList: true, characterData: true, subtree: true });
        });
      }
      return now();
    }, seen, slice);
  }

  // From now on each state the status line shows is kept, as "RUN STATE": statesSeen() gives them.
  watchStates() {
    return this.page.evaluate(() => {
      const status = document.getElementById('status');
      window.statesSeen = [];
      window.stateWatch?.disconnect();
      window.stateWatch = new MutationObserver(() => {
        window.statesSeen.push(`${status.dataset.run} ${status.dataset.state}`);
      });
      window.stateWatch.observe(status, { attributes: true, attributeFilter: ['data-state', 'data-run'] });
    });
  }

  statesSeen() {
    return this.page.evaluate(() => window.statesSeen);
  }

  // Waits until a run after the one numbered `before` is in one of `states`; its status.
  async waitForRun(before, states, timeout = 10000) {
    const until = Date.now() + timeout;
    let now = null;
    for (;;) {
      try {
        now = await this.statusAfter(now, Math.max(0, Math.min(1000, until - Date.now())));
      } catch (error) {
        // The page went while it was asked (a reload): asked again of the next one.
        if (!GONE.test(error.message) || Date.now() > until) {
          throw error;
        }
        now = null;
        await new Promise((resolve) => setTimeout(resolve, 50));
        continue;
      }
      if (now.run > before && states.includes(now.state)) {
        return now;
      }
      if (Date.now() > until) {
        throw new Error(`waited ${timeout} ms for a run in ${states.join(' or ')}; the status is ${JSON.stringify(now)}`);
      }
    }
  }

  // Picks an exercise in the list and waits until its new run is under way (harness.js); its
  // status.
  async choose(program) {
    await this.opened.choose(program);
    return this.status();
  }

  // The page answers: the longest its script waited for a timer of 10 ms to come, in ms, over
  // `times` × 50 ms, on the page's own clock (a round trip from here also takes what a loaded
  // machine gives this process and the browser's, which is no wait of the page's).
  slowestAnswer(times = 8) {
    return this.page.evaluate((span) => new Promise((resolve) => {
      const began = performance.now();
      let last = began;
      let slowest = 0;
      const tick = () => {
        const now = performance.now();
        slowest = Math.max(slowest, now - last - 10);
        last = now;
        if (now - began >= span) {
          resolve(Math.round(slowest));
        } else {
          setTimeout(tick, 10);
        }
      };
      setTimeout(tick, 10);
    }), times * 50);
  }

  async control(key) {
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press(key);
    await this.page.keyboard.up('Control');
  }

  // The edit of `program` kept in the browser (null: none); with `forget`, it is forgotten first,
  // so that the editor opens on the original (an edit kept by a test before is none of this one's).
  keptEdit(program, { forget = false } = {}) {
    return this.page.evaluate((key, drop) => {
      if (drop) {
        localStorage.removeItem(key);
      }
      return localStorage.getItem(key);
    }, `edited-source:${program}`, forget);
  }

  // The editor opened on the exercise shown: its kept edit (which then runs), or its source.
  async openEditor() {
    if (await this.page.$eval('#kept-edit', (notice) => notice.hidden)) {
      await this.page.click('#edit');
    } else {
      await this.page.click('#open-edit');
    }
    await this.page.waitForSelector('#editor .cm-content');
  }

  // The editor's whole text replaced by `source`, as a learner pastes a program of their own.
  async pasteSource(source) {
    await this.page.click('#editor .cm-content');
    await this.control('a');
    await this.page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'clipboardData', { value: data });
      document.querySelector('#editor .cm-content').dispatchEvent(event);
    }, source);
    await this.page.waitForFunction((text) => window.exercisePage.editor().text === text, {}, source);
  }

  // Runs `source` in place of the exercise's (Ctrl-Enter in the editor); the run's status once
  // it is in one of `states`.
  async runSource(source, states, timeout = 60000) {
    await this.pasteSource(source);
    const { run } = await this.status();
    await this.control('Enter');
    return this.waitForRun(run, states, timeout);
  }
}
