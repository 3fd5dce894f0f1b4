// Measures the page in Debian's headless Chromium (or EXERCISES_BROWSER's engine, as the tests;
// in WebKit a new browser context is a new page of the same browser), served from this machine:
//
//   node benchmarks/page.mjs [RUNS]        (after cmake --build --preset web and the release build)
//
// 1. From choosing a program in the list to its first prompt on the screen: the click and the
//    wait both inside the page, the prompt seen in the terminal at an animation frame. "First
//    visit" runs each start in a new browser context (nothing cached); "again" picks it once
//    more on the same page. Medians of RUNS (default 7).
// 2. The size of each program's .wasm, compressed with gzip -9.
// 3. figure-census over 1..100,000 (3.4 MB of output): from the Enter after 100000 to its last
//    prompt on the screen, against writing the same bytes into the same terminal directly (to
//    the frame that shows them), each on a terminal that has drawn the same bytes once before;
//    and the same census compiled in the page, against the prebuilt one. Medians of RUNS.
//    (BENCHMARK_OUTPUT_ONLY=1: this one alone.)
// 4. An edited numeral-writer (its prompt changed): from Run to the edited program's first prompt.
//    First ever (a new browser context: the compiler fetched from the local server, the Edit
//    clicked just before), first of a visit (a new page in that context: the compiler kept by
//    the service worker), and warm (five more Runs on that page, each with a new edit; median);
//    and the compiler's download, the size of its files with gzip as the server sends them.
//    BENCHMARK_EDITOR_ONLY=1 measures only this.
// 5. Stepping: numeral-writer stepped (Step, its first stop, then F10 after F10, 1994 typed at its
//    read), the median time from F10 to the next line marked, measured in the page, over its first
//    STEPS steps (default 40); and figure-census over 1..100,000 stepped and continued (F8 at its
//    first stop), from the Enter after 100000 to its last prompt, against the same run not stepped.
//    Medians of RUNS. BENCHMARK_STEPPING_ONLY=1 measures only this.
// 6. A learner's own program (New program, its text put into the editor, Run at once), from Run
//    to its first prompt: first ever (a new profile: the compiler fetched from the local server),
//    warm (the median of five more Runs, each of another text), and the first of a later visit
//    (the browser started again on the same profile, everything kept; WebKit's automation keeps
//    no profile, so there it is a new page of the same browser); and Step, from its click to the
//    first stop marked, of that program and of numeral-writer: the first of the visit and later
//    ones (median of three). BENCHMARK_OWN_ONLY=1 measures only this. All three engines
//    (EXERCISES_BROWSER, as the tests).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { countStepStops, ENGINE, ExercisePage, launch, ROOT, serve, SITE } from '../web/test/harness.js';
import * as windows1251 from '../web/test/windows1251.js';

const runs = Number(process.argv[2] ?? 7);
const native = process.env.EXERCISES_NATIVE_DIR ?? path.join(ROOT, 'build/release/bin');
const table = JSON.parse(execFileSync(path.join(native, 'dialogue-table'), { encoding: 'latin1' }));
const firstPrompt = (dialogue) =>
  windows1251.decode(Uint8Array.from(dialogue.turns[0].prompt, (c) => c.charCodeAt(0))).trimEnd();

// figure-census, and the last line of its last prompt, as the line the cursor is on shows it.
const census = table.find((dialogue) => dialogue.program === 'figure-census');
const lastPrompt = firstPrompt({ turns: [census.turns[2]] }).split('\n').at(-1);

// Clicks the program's button and waits, frame by frame, until the terminal's text ends with
// the prompt: milliseconds, measured in the page.
function timeToPrompt(page, program, prompt) {
  return page.page.evaluate(
    (name, wanted) =>
      new Promise((resolve, reject) => {
        const terminal = window.exercisePage.terminal;
        const shows = () => {
          const buffer = terminal.buffer.active;
          let text = '';
          for (let y = 0; y < buffer.length; ++y) {
            text += buffer.getLine(y).translateToString(true) + '\n';
          }
          return text.trimEnd().endsWith(wanted);
        };
        const start = performance.now();
        document.querySelector(`nav button[data-program="${name}"]`).click();
        const check = () => {
          if (shows()) {
            resolve(performance.now() - start);
          } else if (performance.now() - start > 10000) {
            reject(new Error(`no prompt from ${name}`));
          } else {
            requestAnimationFrame(check);
          }
        };
        requestAnimationFrame(check);
      }),
    program,
    prompt,
  );
}

// A browser context of its own, which keeps nothing of the ones before; WebKit's automation has
// none: there it is the same browser, its pages closed with it.
async function newContext() {
  if (ENGINE !== 'webkit') {
    return browser.createBrowserContext();
  }
  const pages = [];
  return {
    newPage: async () => {
      const page = await browser.newPage();
      pages.push(page);
      return page;
    },
    close: () => Promise.all(pages.map((page) => page.close())),
  };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const server = await serve();
if (process.env.BENCHMARK_OWN_ONLY) {
  try {
    await measureOwn();
  } finally {
    server.close();
  }
  process.exit(0);
}
const { browser, close } = await launch();
try {
  console.log(`program                 first visit   again   .wasm gzip`);
  let worstFirst = 0;
  let worstSize = 0;
  const only = process.env.BENCHMARK_OUTPUT_ONLY || process.env.BENCHMARK_EDITOR_ONLY ||
    process.env.BENCHMARK_STEPPING_ONLY || process.env.BENCHMARK_OWN_ONLY;
  for (const dialogue of only ? [] : table) {
    const prompt = firstPrompt(dialogue);
    const first = [];
    const again = [];
    for (let k = 0; k < runs; ++k) {
      const context = await newContext();
      const page = await ExercisePage.open(context, server.address);
      first.push(await timeToPrompt(page, dialogue.program, prompt));
      again.push(await timeToPrompt(page, dialogue.program, prompt));
      if (page.problems.length > 0) {
        throw new Error(`errors in the page: ${page.problems.join('; ')}`);
      }
      await context.close();
    }
    const size = gzipSync(readFileSync(path.join(SITE, 'programs', `${dialogue.program}.wasm`)), { level: 9 }).length;
    worstFirst = Math.max(worstFirst, median(first));
    worstSize = Math.max(worstSize, size);
    console.log(
      `${dialogue.program.padEnd(22)} ${median(first).toFixed(0).padStart(8)} ms ${median(again).toFixed(0).padStart(5)} ms ${(size / 1024).toFixed(1).padStart(9)} KiB`,
    );
  }
  console.log(`slowest first visit (median): ${worstFirst.toFixed(0)} ms; largest program: ${(worstSize / 1024).toFixed(1)} KiB`);
  if (!only || process.env.BENCHMARK_OUTPUT_ONLY) {
    await measureOutput();
  }
  if (!only || process.env.BENCHMARK_EDITOR_ONLY) {
    await measureEditor();
  }
  if (!only || process.env.BENCHMARK_STEPPING_ONLY) {
    await measureStepping();
  }
} finally {
  await close();
}
if (!process.env.BENCHMARK_OUTPUT_ONLY && !process.env.BENCHMARK_EDITOR_ONLY && !process.env.BENCHMARK_STEPPING_ONLY) {
  await measureOwn();
}
server.close();

// Gives the page's terminal `text`, typed (`input`) or written into it directly (`write`, after a
// reset), and waits, frame by frame, until the line of its cursor ends with `wanted`:
// milliseconds, measured in the page.
function untilLineShown(page, how, text, wanted) {
  return page.page.evaluate(
    (how, text, wanted) =>
      new Promise((resolve, reject) => {
        const terminal = window.exercisePage.terminal;
        if (how === 'write') {
          terminal.reset();
        }
        const start = performance.now();
        terminal[how](text);
        const check = () => {
          const buffer = terminal.buffer.active;
          if (buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trimEnd().endsWith(wanted)) {
            resolve(performance.now() - start);
          } else if (performance.now() - start > 30000) {
            reject(new Error(`no ${JSON.stringify(wanted)} on the screen`));
          } else {
            requestAnimationFrame(check);
          }
        };
        requestAnimationFrame(check);
      }),
    how,
    text,
    wanted,
  );
}

// From the answer 100000 of the census running on `page` (at its first prompt) to its last
// prompt; the run then ends.
async function throughCensus(page) {
  await page.type('1\n');
  await page.waitForEnding(firstPrompt({ turns: [census.turns[1]] }));
  const ms = await untilLineShown(page, 'input', '100000\r', lastPrompt);
  await page.type('n\n');
  await page.waitForEnding('Press any key to continue . . . ');
  await page.press('x');
  await page.waitForEnd();
  return ms;
}

// 3. The long output, through the program and written directly.
async function measureOutput() {
  const output = windows1251.decode(
    execFileSync(path.join(native, 'figure-census'), { input: '1\n100000\n', maxBuffer: 1 << 26 }),
  );
  // What the program writes after the answer 100000, up to its last prompt.
  const secondPrompt = windows1251.decode(Uint8Array.from(census.turns[1].prompt, (c) => c.charCodeAt(0)));
  const thirdPrompt = windows1251.decode(Uint8Array.from(census.turns[2].prompt, (c) => c.charCodeAt(0)));
  const from = output.indexOf(secondPrompt) + secondPrompt.length;
  const afterAnswer = output.slice(from, output.indexOf(thirdPrompt, from) + thirdPrompt.length);
  const through = [];
  const direct = [];
  for (let k = 0; k < runs; ++k) {
    const context = await newContext();
    const page = await ExercisePage.open(context, server.address);
    // The terminal warmed up first, by the same bytes (its first screenfuls of a visit are
    // slower to draw), for the program's output and the direct writing alike.
    const written = afterAnswer.replaceAll('\n', '\r\n');
    await timeToPrompt(page, 'figure-census', firstPrompt(census));
    await untilLineShown(page, 'write', written, lastPrompt);
    await timeToPrompt(page, 'figure-census', firstPrompt(census));
    through.push(await throughCensus(page));
    direct.push(await untilLineShown(page, 'write', written, lastPrompt));
    if (page.problems.length > 0) {
      throw new Error(`errors in the page: ${page.problems.join('; ')}`);
    }
    await context.close();
  }
  const list = (values) => values.map((ms) => ms.toFixed(0)).join(', ');
  console.log(`figure-census 1..100,000 to its last prompt: ${median(through).toFixed(0)} ms ` +
    `(${list(through)}); written directly: ${median(direct).toFixed(0)} ms ` +
    `(${list(direct)}); ratio ${(median(through) / median(direct)).toFixed(2)}`);

  // The same census compiled in the page (its source with a comment added, Run), on one page.
  const context = await newContext();
  const page = await openEditing(context, 'figure-census');
  const compiled = [];
  for (let k = 0; k < runs; ++k) {
    await page.page.evaluate((mark) => {
      const { view } = window.exercisePage.editor();
      view.dispatch({ changes: { from: view.state.doc.length, insert: `// ${mark}\n` } });
      document.getElementById('run-edited').click();
    }, `run ${k}`);
    await page.page.waitForFunction(() => document.getElementById('status').dataset.state === 'reading', { timeout: 240000 });
    await page.waitForEnding(firstPrompt(census));
    compiled.push(await throughCensus(page));
  }
  if (page.problems.length > 0) {
    throw new Error(`errors in the page: ${page.problems.join('; ')}`);
  }
  await context.close();
  console.log(`the same census compiled in the page: ${median(compiled).toFixed(0)} ms (${list(compiled)}); ` +
    `ratio to the prebuilt one ${(median(compiled) / median(through)).toFixed(2)}, ` +
    `to the direct write ${(median(compiled) / median(direct)).toFixed(2)}`);
}

// 4. The edited program: from Run to its first prompt, in milliseconds. The edit puts `mark`
// at the end of the prompt, as typing it there would.
function timeToEditedPrompt(page, mark) {
  return page.page.evaluate(
    (typed) =>
      new Promise((resolve, reject) => {
        const terminal = window.exercisePage.terminal;
        const { view } = window.exercisePage.editor();
        const text = view.state.doc.toString();
        const at = text.indexOf('[1..3099]: ') + '[1..3099]: '.length;
        // What an edit before put there (a kept one included) makes way for this one.
        view.dispatch({ changes: { from: at, to: text.indexOf('"', at), insert: typed } });
        const wanted = text.slice(text.indexOf('Please enter'), at) + typed;
        const shows = () => {
          const buffer = terminal.buffer.active;
          return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trimEnd().endsWith(wanted.trimEnd());
        };
        const start = performance.now();
        document.getElementById('run-edited').click();
        const check = () => {
          if (shows()) {
            resolve(performance.now() - start);
          } else if (performance.now() - start > 120000) {
            const buffer = terminal.buffer.active;
            const line = buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true);
            const status = document.getElementById('compiler-status').textContent;
            reject(new Error(`no prompt from the edited numeral-writer: its line is ${JSON.stringify(line)}, ` +
              `the compiler says ${JSON.stringify(status)}`));
          } else {
            requestAnimationFrame(check);
          }
        };
        requestAnimationFrame(check);
      }),
    mark,
  );
}

async function openEditing(context, program = 'numeral-writer') {
  const page = await ExercisePage.open(context, server.address);
  await page.page.evaluate(() => navigator.serviceWorker.ready);
  await page.choose(program);
  // The source's Edit, or a kept edit's button, which opens it (and runs it).
  await page.page.waitForFunction(() => !document.getElementById('edit').hidden || !document.getElementById('kept-edit').hidden);
  await page.page.click((await page.page.$eval('#edit', (button) => button.hidden)) ? '#open-edit' : '#edit');
  await page.page.waitForSelector('#editor .cm-content');
  return page;
}

async function measureEditor() {
  const context = await newContext();
  const first = await openEditing(context);
  const firstEver = await timeToEditedPrompt(first, 'A> ');
  await first.page.close();
  const page = await openEditing(context);
  const firstOfVisit = await timeToEditedPrompt(page, 'B> ');
  const warm = [];
  for (let k = 0; k < 5; ++k) {
    warm.push(await timeToEditedPrompt(page, `${k}> `));
  }
  if (page.problems.length > 0) {
    throw new Error(`errors in the page: ${page.problems.join('; ')}`);
  }
  await context.close();
  const folder = path.join(SITE, 'compiler');
  let download = 0;
  // As the server sends them: each file's gzip -9 made by the build, or compressed as it sends it.
  const files = readdirSync(folder, { recursive: true }).filter((name) => statSync(path.join(folder, name)).isFile());
  for (const file of files.filter((name) => !name.endsWith('.gz'))) {
    download += files.includes(`${file}.gz`)
      ? statSync(path.join(folder, `${file}.gz`)).size
      : gzipSync(readFileSync(path.join(folder, file)), { level: 6 }).length;
  }
  console.log(`edited numeral-writer, Run to its first prompt: first ever ${(firstEver / 1000).toFixed(1)} s, ` +
    `first of a visit ${(firstOfVisit / 1000).toFixed(1)} s, warm ${(median(warm) / 1000).toFixed(1)} s ` +
    `(${warm.map((ms) => (ms / 1000).toFixed(1)).join(', ')}); the compiler's download: ` +
    `${(download / 1e6).toFixed(1)} MB with gzip at the first Edit`);
}

// 5. Stepping. Step pressed beside the source shown: waits for the first stop (its line marked).
async function stepped(page) {
  await countStepStops(page.page);
  await page.page.click('#step');
  await page.page.waitForFunction(() => document.getElementById('status').dataset.state === 'at-step' &&
    document.querySelector('#step-source [aria-current="step"]') !== null, { timeout: 240000 });
}

// From each F10 to the next line marked, in milliseconds, for the first `count` steps of
// numeral-writer (1994 typed at its read); the run is stopped then.
async function stepTimes(page, count) {
  await page.choose('numeral-writer');
  await stepped(page);
  // Once a page: the key's time, and the time of the next line marked after it.
  await page.page.evaluate(() => {
    window.stepTimes = [];
    if (window.stepTimer !== undefined) {
      return;
    }
    window.stepTimer = { pressed: null };
    addEventListener('keydown', (event) => {
      if (event.key === 'F10') {
        window.stepTimer.pressed = performance.now();
      }
    }, true);
    new MutationObserver((changes) => {
      const { pressed } = window.stepTimer;
      const marked = changes.some((change) => change.target.getAttribute?.('aria-current') === 'step');
      if (pressed !== null && marked) {
        window.stepTimes.push(performance.now() - pressed);
        window.stepTimer.pressed = null;
      }
    }).observe(document.getElementById('source'),
      { attributes: true, attributeFilter: ['aria-current'], subtree: true });
  });
  const over = ['ended', 'interrupted', 'failed'];
  while ((await page.page.evaluate(() => window.stepTimes.length)) < count) {
    const state = await page.state();
    if (over.includes(state)) {
      break;
    }
    if (state === 'reading') {
      await page.type('1994\n');
      await page.page.waitForFunction(() => document.getElementById('status').dataset.state !== 'reading');
      continue;
    }
    const before = await page.page.evaluate(() => window.stepStops);
    await page.page.keyboard.press('F10');
    await page.page.waitForFunction((stops, states) => window.stepStops > stops ||
      ['reading', ...states].includes(document.getElementById('status').dataset.state), {}, before, over);
  }
  const times = await page.page.evaluate(() => window.stepTimes);
  if (!over.includes(await page.state())) {
    await page.page.click('#step-stop');
    await page.waitForEnd();
  }
  return times;
}

async function measureStepping() {
  const count = Number(process.env.STEPS ?? 40);
  const context = await newContext();
  const page = await ExercisePage.open(context, server.address);
  await page.page.evaluate(() => navigator.serviceWorker.ready);
  const steps = [];
  const counted = [];
  const normal = [];
  const continued = [];
  for (let k = 0; k < runs; ++k) {
    const times = await stepTimes(page, count);
    steps.push(median(times));
    counted.push(times.length);
    await timeToPrompt(page, 'figure-census', firstPrompt(census));
    normal.push(await throughCensus(page));
    await page.choose('figure-census');
    await stepped(page);
    await page.page.keyboard.press('F8');
    await page.page.waitForFunction(() => document.getElementById('status').dataset.state === 'reading');
    await page.waitForEnding(firstPrompt(census));
    continued.push(await throughCensus(page));
  }
  if (page.problems.length > 0) {
    throw new Error(`errors in the page: ${page.problems.join('; ')}`);
  }
  await context.close();
  const list = (values) => values.map((ms) => ms.toFixed(0)).join(', ');
  console.log(`numeral-writer stepped, F10 to the next line marked: ${median(steps).toFixed(1)} ms ` +
    `(the median of each run's first ${Math.min(...counted)} steps: ` +
    `${steps.map((ms) => ms.toFixed(1)).join(', ')})`);
  console.log(`figure-census 1..100,000 stepped and continued (F8): ${median(continued).toFixed(0)} ms ` +
    `(${list(continued)}); run: ${median(normal).toFixed(0)} ms (${list(normal)}); ` +
    `ratio ${(median(continued) / median(normal)).toFixed(2)}`);
}

// 6. A learner's own program, as one writes it: a global named like something of the library.
function own(mark) {
  return `#include <iostream>
using namespace std;

int count = 0;

int main() {
    int n;
    cout << "Number ${mark}: ";
    cin >> n;
    count += n;
    cout << count << endl;
    system("pause");
    return 0;
}
`;
}

// The editor's text replaced by `text`, and `button` clicked: milliseconds until `done` (a function
// of the page) holds, measured in the page.
function timeAfterClick(page, text, button, done) {
  return page.page.evaluate(
    (text, button, done) =>
      new Promise((resolve, reject) => {
        const { view } = window.exercisePage.editor();
        view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
        const holds = new Function(`return (${done})();`);
        const start = performance.now();
        document.getElementById(button).click();
        const check = () => {
          const state = document.getElementById('status').dataset.state;
          if (holds()) {
            resolve(performance.now() - start);
          } else if (performance.now() - start > 150000 || ['compile-error', 'failed'].includes(state)) {
            reject(new Error(`${button}: not done (${state}); the compiler says ` +
              `${document.getElementById('compiler-status').textContent}; ${document.getElementById('problems').textContent}`));
          } else {
            requestAnimationFrame(check);
          }
        };
        requestAnimationFrame(check);
      }),
    text, button, done,
  );
}

function promptShown(mark) {
  return `() => {
  const buffer = window.exercisePage.terminal.buffer.active;
  return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trimEnd().endsWith('Number ${mark}:');
}`;
}
function firstStop() {
  return `() => document.getElementById('status').dataset.state === 'at-step' &&
    document.querySelector('#step-source [aria-current="step"]') !== null`;
}

// Run of the own program (a new text each time), to its first prompt.
function ownRun(page, mark) {
  return timeAfterClick(page, own(mark), 'run-edited', promptShown(mark));
}
// Step of the text shown (a new own text, or the exercise's own source), to its first stop; then Stop.
async function stepOnce(page, text) {
  const ms = await page.page.evaluate(
    (text, done) =>
      new Promise((resolve, reject) => {
        if (text !== null) {
          const { view } = window.exercisePage.editor();
          view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
        }
        const holds = new Function(`return (${done})();`);
        const start = performance.now();
        document.getElementById('step').click();
        const check = () => {
          const state = document.getElementById('status').dataset.state;
          if (holds()) {
            resolve(performance.now() - start);
          } else if (performance.now() - start > 150000 || ['compile-error', 'failed'].includes(state)) {
            reject(new Error(`Step: no stop (${state}); the compiler says ` +
              `${document.getElementById('compiler-status').textContent}; ${document.getElementById('problems').textContent}`));
          } else {
            requestAnimationFrame(check);
          }
        };
        requestAnimationFrame(check);
      }),
    text, firstStop(),
  );
  await page.page.click('#step-stop');
  await page.page.waitForFunction(() => !['loading', 'compiling', 'running', 'reading', 'paused', 'key', 'at-step']
    .includes(document.getElementById('status').dataset.state));
  return ms;
}

async function newProgram(page) {
  await page.openList();
  await page.page.click('#new-program');
  await page.page.waitForSelector('#editor .cm-content');
}

// One visit: the page opened in `browser`, New program, Run at once; warm Runs; Steps of the own
// program and of numeral-writer.
async function ownVisit(browser, label, warmRuns) {
  const page = await ExercisePage.open(browser, server.address);
  await newProgram(page);
  const first = await ownRun(page, `${label}0`);
  await page.type('1\n');
  const warm = [];
  for (let k = 1; k <= warmRuns; ++k) {
    warm.push(await ownRun(page, `${label}${k}`));
  }
  const ownSteps = [];
  for (let k = 0; k < 4; ++k) {
    ownSteps.push(await stepOnce(page, own(`${label}s${k}`)));
  }
  await page.choose('numeral-writer');
  const exerciseSteps = [];
  for (let k = 0; k < 4; ++k) {
    exerciseSteps.push(await stepOnce(page, null));
  }
  if (page.problems.length > 0) {
    throw new Error(`errors in the page: ${page.problems.join('; ')}`);
  }
  return { first, warm, ownSteps, exerciseSteps };
}

// The compiler's way to ready after New program, on a page of `browser`, nothing asked of it: the
// seconds from the click to the compiler fetched (its module compiled as it streams in), to the
// first program's compile begun, and to ready (that compile, the worker's first, done).
async function compilerPhases(browser) {
  const page = await ExercisePage.open(browser, server.address);
  await page.openList();
  const phases = await page.page.evaluate(() => new Promise((resolve) => {
    const status = document.getElementById('compiler-status');
    const seen = [];
    const start = performance.now();
    new MutationObserver(() => {
      seen.push([performance.now() - start, status.textContent]);
      if (/ready\./.test(status.textContent)) {
        const at = (pattern) => seen.find(([, text]) => pattern.test(text))?.[0] ?? NaN;
        resolve({ firstProgram: at(/first program/), ready: at(/ready\./),
          fetched: seen.filter(([, text]) => /Fetching/.test(text)).at(-1)?.[0] ?? NaN });
      }
    }).observe(status, { childList: true, characterData: true, subtree: true });
    document.getElementById('new-program').click();
  }));
  await page.page.close();
  return phases;
}

async function measureOwn() {
  const profile = ENGINE === 'webkit' ? undefined : mkdtempSync(path.join(tmpdir(), 'benchmark-profile-'));
  const s = (ms) => `${(ms / 1000).toFixed(1)} s`;
  const list = (values) => values.map(s).join(', ');
  const said = (label, visit) => {
    const { first, warm, ownSteps, exerciseSteps } = visit;
    console.log(`${ENGINE}, ${label}: own program, Run to its first prompt ${s(first)}` +
      (warm.length > 0 ? `; warm ${s(median(warm))} (${list(warm)})` : '') +
      `; Step to its first stop: first ${s(ownSteps[0])}, later ${s(median(ownSteps.slice(1)))} (${list(ownSteps.slice(1))})` +
      `; numeral-writer's Step: first ${s(exerciseSteps[0])}, later ${s(median(exerciseSteps.slice(1)))} ` +
      `(${list(exerciseSteps.slice(1))})`);
  };
  let launched = await launch({ profile });
  try {
    said('first ever', await ownVisit(launched.browser, 'A', 5));
    if (profile !== undefined) {
      await launched.close();
      launched = await launch({ profile });
      said('the browser started again', await ownVisit(launched.browser, 'B', 0));
      await launched.close();
      launched = await launch({ profile });
      const { fetched, firstProgram, ready } = await compilerPhases(launched.browser);
      console.log(`${ENGINE}, the browser started again, New program and nothing more: the compiler fetched ` +
        `from the cache ${s(fetched)}, its first program begun ${s(firstProgram)}, ready ${s(ready)}`);
    } else {
      said('a new page of the same browser', await ownVisit(launched.browser, 'B', 0));
    }
  } finally {
    await launched.close();
    if (profile !== undefined) {
      rmSync(profile, { recursive: true, force: true });
    }
  }
}
