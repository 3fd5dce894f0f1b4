// Stepping through a program on the page, in the browser of EXERCISES_BROWSER, driven by keys
// and clicks as a learner would: an exercise stepped to its read, its variables in the table,
// then continued to its end; a breakpoint in a loop stopping at each pass; Into and Out of a
// recursive function, with the call stack; a learner's own loop watched to its last total; the
// current line marked for a screen reader; and how fast a step answers. Needs the web build
// (build/web/site) and the release build's dialogue table.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { countStepStops } from './harness.js';
import { COMPILE_MS, FIRST_COMPILE_MS, openPageForTests } from './run-page.js';

let opened;
let runs;

openPageForTests((page) => ({ opened, runs } = page));

// The stepping view as it is: the current line, the call stack, the variables (name: value) and
// those marked changed.
function view() {
  return opened.page.evaluate(() => {
    const current = document.querySelectorAll('#step-source [aria-current="step"]');
    return {
      current: [...current].map((row) => Number(row.dataset.line)),
      said: document.getElementById('step-line')?.textContent ?? null,
      stack: [...document.querySelectorAll('#step-stack li')].map((item) => item.textContent),
      variables: Object.fromEntries([...document.querySelectorAll('#step-variables tbody tr')].map((row) =>
        [row.cells[0].textContent, (row.cells[1].querySelector(':scope > details > summary > .line') ??
          row.cells[1].firstChild).textContent])),
      changed: [...document.querySelectorAll('#step-variables tbody tr[data-changed="true"]')].map((row) =>
        row.cells[0].textContent),
      caption: document.querySelector('#step-variables caption')?.textContent ?? null,
    };
  });
}

// Waits for the run to stop at `line`; the view there.
async function stopAt(line, timeout = 10000) {
  await opened.page.waitForFunction((wanted) =>
    document.getElementById('status').dataset.state === 'at-step' &&
    document.querySelector(`#step-source [aria-current="step"][data-line="${wanted}"]`) !== null,
  { timeout }, line);
  return view();
}

// A key of the controls, pressed where the focus is (the terminal's, as after a line typed).
async function key(name, modifier) {
  if (modifier !== undefined) {
    await opened.page.keyboard.down(modifier);
  }
  await opened.page.keyboard.press(name);
  if (modifier !== undefined) {
    await opened.page.keyboard.up(modifier);
  }
}

// Steps (F10) until the stop at `line`.
async function nextUntil(line) {
  for (let k = 0; k < 50; ++k) {
    const { current } = await view();
    if (current[0] === line) {
      return view();
    }
    const before = await stopCount();
    await key('F10');
    await nextStop(before);
  }
  throw new Error(`no stop at line ${line}`);
}

// Waits for the stop after the `before`th, or the run's end.
const nextStop = (before) => opened.page.waitForFunction((count) => window.stepStops > count ||
  ['ended', 'interrupted', 'failed'].includes(document.getElementById('status').dataset.state), {}, before);

// The stops the page has shown so far (counted by the test's own observer of the current line).
const stopCount = () => opened.page.evaluate(() => window.stepStops);
const countStops = () => countStepStops(opened.page);

// A click on the number of line `line`, which sets or clears its breakpoint: once the source
// stands still (it may still be scrolling its current line to the middle, and a click where the
// number was would land on another line), and until the breakpoint is told set or cleared.
async function toggleBreakpoint(line) {
  const number = `#step-source li[data-line="${line}"] .line-number`;
  const was = await opened.page.$eval(number, (mark) => mark.getAttribute('aria-pressed'));
  await opened.page.waitForFunction((selector) => new Promise((resolve) => {
    const top = () => document.querySelector(selector).getBoundingClientRect().top;
    const before = top();
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(top() === before)));
  }), {}, number);
  await opened.page.click(number);
  await opened.page.waitForFunction((selector, before) =>
    document.querySelector(selector).getAttribute('aria-pressed') !== before, {}, number, was);
}

// Step pressed beside the source shown; the first stop, at `line`.
async function step(line, timeout = COMPILE_MS) {
  await countStops();
  await opened.page.click('#step');
  return stopAt(line, timeout);
}

test('numeral-writer stepped to its read, 1994 typed, an and chislo in the table, then continued to MCMXCIV',
  async () => {
    await runs.choose('numeral-writer');
    const first = await step(11, FIRST_COMPILE_MS);
    assert.equal(first.caption, 'Variables');
    assert.deepEqual(first.stack, ['main: 11']);
    assert.match(first.said, /^Line 11: const std::string rom\[36\] = \{$/);
    assert.match((await runs.status()).text, /^numeral-writer is stopped at line 11: Next \(F10\)/);
    assert.deepEqual(await opened.axeViolations(), []);
    const atRead = await nextUntil(27);
    assert.equal(atRead.variables.an, '0');
    assert.equal(atRead.variables.str, '{"", "", "", "", "", "", ""}');
    // Output appears as it is written: the prompt is on the screen before the read.
    assert.match(await opened.screen(), /Please enter number \[1\.\.3099\]:$/);
    await key('F10');
    await runs.waitForRun(0, ['reading']);
    assert.deepEqual((await view()).current, []);
    await opened.type('1994\n');
    await stopAt(32);
    await key('F10');
    await stopAt(33);
    await key('F10');
    const after = await stopAt(34);
    assert.equal(after.variables.an, '1994');
    assert.equal(after.variables.chislo, '1994');
    assert.deepEqual(after.changed, []);
    assert.match(after.variables.rom, /^\{"I", "X", "C", "M", "II", /);
    await key('F8');
    await opened.waitForEnding('Press any key to continue . . . ');
    assert.match(await opened.screen(), /from Decimal to Roman result is MCMXCIV\n/);
    await opened.press('x');
    assert.equal(await opened.waitForEnd(), 'numeral-writer has ended.');
    assert.deepEqual(await opened.takeProblems(), []);
  });

test('a breakpoint in the loop stops at each pass, with its values; cleared, the run goes on', async () => {
  await runs.choose('numeral-writer');
  await step(11);
  await toggleBreakpoint(42);
  assert.equal(await opened.page.$eval('#step-source li[data-line="42"] .line-number',
    (button) => button.getAttribute('aria-pressed')), 'true');
  await key('F8');
  await runs.waitForRun(0, ['reading']);
  await opened.type('1994\n');
  const seen = [];
  for (const an of ['1994', '199', '19', '1']) {
    const at = await stopAt(42);
    seen.push(at.variables.an);
    assert.equal(at.variables.an, an);
    if (an === '1') {
      assert.equal(at.variables.str, '{"IV", "XC", "CM", "M", "", "", ""}');
      await toggleBreakpoint(42);
    }
    const before = await stopCount();
    await key('F8');
    if (an !== '1') {
      await opened.page.waitForFunction((count) => window.stepStops > count, {}, before);
    }
  }
  await opened.waitForEnding('Press any key to continue . . . ');
  assert.match(await opened.screen(), /result is MCMXCIV\n/);
  await opened.press('x');
  assert.equal(await opened.waitForEnd(), 'numeral-writer has ended.');
  assert.deepEqual(await opened.takeProblems(), []);
});

test('Into and Out of ogledalo in symmetry-recursive, with the call stack and the parameters', async () => {
  await runs.choose('symmetry-recursive');
  await step(18);
  await toggleBreakpoint(36);
  await key('F8');
  await runs.waitForRun(0, ['reading']);
  await opened.type('123\n');
  const call = await stopAt(36);
  assert.equal(call.variables.chislo, '123');
  await key('F11');
  let inside = await stopAt(10);
  assert.deepEqual(inside.stack, ['ogledalo: 10', 'main: 36']);
  assert.deepEqual([inside.variables.num, inside.variables.obyr], ['123', '0']);
  await key('F11');
  await stopAt(13);
  await key('F11');
  inside = await stopAt(14);
  assert.equal(inside.variables.obyr, '3');
  assert.deepEqual(inside.changed, ['obyr']);
  await key('F11');
  inside = await stopAt(10);
  assert.deepEqual(inside.stack, ['ogledalo: 10', 'ogledalo: 14', 'main: 36']);
  assert.deepEqual([inside.variables.num, inside.variables.obyr], ['12', '3']);
  // Out of the inner call: the next stop is in a caller.
  const before = await stopCount();
  await key('F11', 'Shift');
  await opened.page.waitForFunction((count) => window.stepStops > count, {}, before);
  const out = await view();
  assert.ok(out.stack.length < 3, out.stack.join(', '));
  await toggleBreakpoint(36);
  await key('F8');
  await opened.waitForEnding('<y/n>: ');
  assert.match(await opened.screen(), /ogledalen wid: 321\n/);
  await opened.type('n\n');
  await opened.waitForEnding('Press any key to continue . . . ');
  await opened.press('x');
  await opened.waitForEnd();
  assert.deepEqual(await opened.takeProblems(), []);
});

test("a learner's own loop, its total watched to its last value; the current line announced", async () => {
  await opened.openList();
  await opened.page.click('#new-program');
  await opened.page.waitForSelector('#editor .cm-content');
  await runs.pasteSource('#include <iostream>\n\nint main() {\n    int total = 0;\n' +
    '    for (int k = 1; k <= 4; ++k) {\n        total += k;\n    }\n' +
    '    std::cout << "total " << total << "\\n";\n}\n');
  await step(4);
  const totals = [];
  let test = null; // the last stop at the loop's condition
  for (let k = 0; k < 20; ++k) {
    const before = await stopCount();
    await key('F10');
    await nextStop(before);
    const now = await view();
    if (now.current.length === 0) {
      break;
    }
    assert.equal(now.current.length, 1);
    // The line marked is the line said.
    assert.ok(now.said.startsWith(`Line ${now.current[0]}: `), now.said);
    if (now.current[0] === 6) {
      totals.push(now.variables.total);
    }
    if (now.current[0] === 5) {
      test = now;
    }
    if (now.current[0] === 8) {
      assert.equal(now.variables.total, '10');
      break;
    }
  }
  assert.deepEqual(totals, ['0', '1', '3', '6']);
  // The loop's condition stops at each test: at the last, k is 5 and total has changed.
  assert.equal(test.variables.k, '5');
  assert.deepEqual(test.changed, ['total', 'k']);
  await key('F8');
  assert.equal(await opened.waitForEnd(), 'program has ended.');
  assert.match(await opened.screen(), /^total 10$/m);
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a step answers within 100 ms of its key (median)', async (t) => {
  await runs.choose('numeral-writer');
  await step(11);
  // From each key to the next line marked, measured in the page.
  await opened.page.evaluate(() => {
    window.stepTimes = [];
    let pressed = null;
    addEventListener('keydown', (event) => {
      if (event.key === 'F10') {
        pressed = performance.now();
      }
    }, true);
    new MutationObserver(() => {
      if (pressed !== null && document.querySelector('#step-source [aria-current="step"]') !== null) {
        window.stepTimes.push(performance.now() - pressed);
        pressed = null;
      }
    }).observe(document.getElementById('step-source'),
      { attributes: true, attributeFilter: ['aria-current'], subtree: true });
  });
  await nextUntil(27);
  await key('F10');
  await runs.waitForRun(0, ['reading']);
  await opened.type('1994\n');
  await stopAt(32);
  await nextUntil(45);
  const times = await opened.page.evaluate(() => window.stepTimes.slice().sort((a, b) => a - b));
  const median = times[Math.floor(times.length / 2)];
  t.diagnostic(`a step answers in ${median.toFixed(1)} ms (median of ${times.length}), ` +
    `the slowest ${times.at(-1).toFixed(1)} ms`);
  assert.ok(times.length >= 5);
  assert.ok(median < 100, `${median} ms`);
  await opened.page.click('#step-stop');
  await runs.waitForRun(0, ['interrupted']);
  assert.deepEqual(await opened.takeProblems(), []);
});

// The stepping view in Bulgarian (the switch clicked, while the run is stopped), on a phone and on
// a laptop: the page does not scroll sideways, the status wraps within the terminal's column, and
// the stepped source is whole in a font that reads well, its long lines wrapped.
test('the stepping view in Bulgarian on a phone and on a laptop: nothing sideways, the source at least 12 px',
  async (t) => {
    await runs.choose('symmetry-recursive');
    await step(18);
    await opened.page.click('#language-bg');
    await opened.page.waitForFunction(() => document.documentElement.lang === 'bg' &&
      /^Програмата symmetry-recursive е спряна на ред 18/.test(document.getElementById('status-text').textContent));
    for (const [width, height] of [[390, 844], [1366, 768]]) {
      await t.test(`${width}x${height}`, async () => {
        await opened.page.setViewport({ width, height });
        await opened.page.waitForFunction((wanted) => window.innerWidth <= wanted + 100, {}, width);
        await new Promise((resolve) => setTimeout(resolve, 300));
        const seen = await opened.page.evaluate(() => {
          const source = document.getElementById('step-source');
          const code = source.querySelector('li code');
          return {
            page: document.documentElement.scrollWidth - window.innerWidth,
            source: source.scrollWidth - source.clientWidth,
            font: parseFloat(getComputedStyle(code).fontSize),
            wider: [...document.querySelectorAll('#stepping *, #source-bar *, #status *')]
              .filter((element) => element.getBoundingClientRect().right > window.innerWidth + 1)
              .map((element) => element.id || element.tagName),
            captions: document.querySelector('#step-variables caption').textContent,
          };
        });
        assert.deepEqual(seen.wider, []);
        assert.ok(seen.page <= 0, `the page scrolls ${seen.page} px sideways`);
        assert.ok(seen.source <= 0, `the stepped source scrolls ${seen.source} px sideways`);
        assert.ok(seen.font >= 12, `${seen.font} px`);
        assert.equal(seen.captions, 'Променливи');
      });
    }
    await opened.page.click('#language-en');
    await opened.page.click('#step-stop');
    await runs.waitForRun(0, ['interrupted']);
    assert.deepEqual(await opened.takeProblems(), []);
  });

// A learner's class and vectors: the source highlighted as the source pane highlights it, a value
// unfolded at its first level and folded below it, more elements on asking; on a phone the
// current line and the terminal both on the screen; after Stop the view says the run is over.
test("a learner's class and vectors in the view, on a phone too; after Stop the run is said to be over",
  async () => {
  await opened.openList();
  await opened.page.click('#new-program');
  await opened.page.waitForSelector('#editor .cm-content');
  await runs.pasteSource('#include <iostream>\n#include <string>\n#include <vector>\nusing namespace std;\n' +
    'struct Point {\n    int x, y;\n    string name;\n};\nvector<int> many(150, 7);\nint main(int argc, char* argv[]) {\n' +
    '    Point p{1, 2, "A"};\n    vector<Point> all = {p, p};\n    string word = "дума";\n    int n;\n' +
    '    cin >> n;\n' +
    '    cout << p.x + n << \' \' << argc << " [" << argv[0] << "]" << endl;\n}\n');
  await step(11);
  await nextUntil(15);
  const shown = () => opened.page.evaluate(() => {
    const cell = (name) => [...document.querySelectorAll('#step-variables tbody tr')]
      .find((row) => row.cells[0].textContent === name).cells[1];
    const folds = (name) => [...cell(name).querySelectorAll('details')].map((details) => details.open);
    return {
      keyword: document.querySelector('#step-source li[data-line="5"] code .hljs-keyword')?.textContent,
      point: cell('p').querySelector('summary .line').textContent,
      // Compiled in Windows-1251, as the console shows it, and read so.
      word: cell('word').textContent,
      all: folds('all'),
      many: cell('many').querySelector('summary').textContent,
      elements: cell('many').querySelectorAll(':scope > details > ul > li').length,
      more: cell('many').querySelector('button.more') !== null,
    };
  });
  const before = await shown();
  assert.equal(before.keyword, 'struct');
  assert.equal(before.point, '{x = 1, y = 2, name = "A"}');
  assert.equal(before.word, '"дума"');
  assert.deepEqual(before.all, [true, false, false]);
  assert.match(before.many, /^size 150 \{7, 7, .*…\}$/);
  assert.deepEqual([before.elements, before.more], [101, true]);
  await opened.page.click('#step-variables button.more');
  await opened.page.waitForFunction(() => document.querySelector('#step-variables button.more') === null &&
    document.getElementById('status').dataset.state === 'at-step');
  const after = await shown();
  assert.deepEqual([after.elements, after.more], [150, false]);
  assert.deepEqual((await view()).current, [15]);

  await opened.page.setViewport({ width: 390, height: 844 });
  await opened.page.waitForFunction(() => window.innerWidth <= 490);
  const onScreen = () => {
    const inView = (element) => {
      const box = element.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.innerHeight;
    };
    return {
      line: inView(document.querySelector('#step-source [aria-current="step"]')),
      terminal: inView(document.querySelector('#terminal .xterm-screen')),
    };
  };
  // The page scrolls to the line once the new layout is drawn: a busy machine's WebKit takes its
  // time over it, which the test waits for (up to 10 s) before it looks.
  await opened.page.waitForFunction(`(${onScreen})().line && (${onScreen})().terminal`, { timeout: 10000 })
    .catch(() => {});
  assert.deepEqual(await opened.page.evaluate(onScreen), { line: true, terminal: true });
  await opened.page.setViewport({ width: 1366, height: 768 });

  await opened.page.click('#step-stop');
  await runs.waitForRun(0, ['interrupted']);
  const over = await opened.page.evaluate(() => ({
    said: document.getElementById('step-line').textContent,
    over: document.getElementById('stepping').dataset.over,
    enabled: [...document.querySelectorAll('#step-controls button')].filter((button) => !button.disabled)
      .map((button) => button.id),
  }));
  assert.deepEqual(over, { said: 'The run is over: Step starts it again.', over: 'true', enabled: [] });
  // Run, as everywhere, gives a program one argument, its name.
  const { run } = await runs.status();
  await opened.page.click('#run-edited');
  await runs.waitForRun(run, ['reading'], COMPILE_MS);
  await opened.type('2\n');
  const name = (await opened.waitForEnd()).replace(/ has ended\.$/, '');
  assert.match(await opened.screen(), new RegExp(`^3 1 \\[${name}\\]$`, 'm'));
  assert.deepEqual(await opened.takeProblems(), []);
});
