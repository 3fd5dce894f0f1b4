// Runs of the prebuilt programs that go wrong, in the browser of EXERCISES_BROWSER, driven by
// keys: a run replaced while it writes leaves nothing on the next one's screen; a source that
// cannot be fetched and a worker that cannot start say so and can be tried again; forty runs
// leave no workers behind. Needs the web build (build/web/site) and the release build's native
// programs and dialogue table.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { ENGINE, LIVE_STATES } from './harness.js';
import { dialogueOf, firstPrompt, nativeStart, openPageForTests, shown } from './run-page.js';

const PROMPT = 'Please enter number [1..3099]: ';

let opened;
let runs;

openPageForTests((page) => ({ opened, runs } = page));

// Every cell of the terminal's screen in its default colours, or the first that is not.
const colouredCell = (page) => page.evaluate(() => {
  const buffer = window.exercisePage.terminal.buffer.active;
  for (let y = 0; y < buffer.length; ++y) {
    const row = buffer.getLine(y);
    for (let x = 0; x < row.length; ++x) {
      const cell = row.getCell(x);
      if (cell.getChars() !== '' && (!cell.isFgDefault() || !cell.isBgDefault())) {
        return `${JSON.stringify(cell.getChars())} at ${x},${y}`;
      }
    }
  }
  return null;
});

test('a run replaced while it writes leaves none of its output, colours or title behind', async (t) => {
  const census = dialogueOf('figure-census');
  // The census writing its lines fast; radix-trace at its prompt, in its yellow and under the
  // title it gave the window.
  const writing = async () => {
    await runs.choose('numeral-writer');
    await opened.waitForEnding(PROMPT);
    await runs.choose('figure-census');
    await opened.waitForEnding(shown(census.turns[0].prompt));
    await opened.type('1\n2000000\n');
    await opened.waitForScreen((screen) => /Chisloto \d{4,}/.test(screen), 'the census under way');
  };
  const coloured = async () => {
    await runs.choose('radix-trace');
    await opened.waitForEnding(firstPrompt('radix-trace'));
    assert.notEqual(await colouredCell(opened.page), null, 'radix-trace writes in a colour of its own');
    assert.doesNotMatch(await opened.page.title(), /^radix-trace – /, 'radix-trace titles the window');
  };
  const back = async () => {
    const { run } = await runs.status();
    await opened.page.evaluate(() => history.back());
    await runs.waitForRun(run, LIVE_STATES);
  };
  for (const [how, before, replace, program] of [
    ['another exercise', writing, () => runs.choose('word-backwards'), 'word-backwards'],
    ['Back', writing, back, 'numeral-writer'],
    ['another exercise, after colours and a title', coloured, () => runs.choose('word-backwards'), 'word-backwards'],
  ]) {
    await t.test(how, async () => {
      await before();
      await replace();
      await opened.waitForEnding(firstPrompt(program));
      // The replaced run's queued lines drawn after the replacement would come after the prompt.
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.equal(await opened.screen(), nativeStart(program));
      assert.equal(await colouredCell(opened.page), null);
      assert.equal(await opened.page.$eval('#heading', (heading) => heading.textContent), program);
      assert.match(await opened.page.title(), new RegExp(`^${program} – `));
      const { run } = await runs.status();
      await opened.press('c', 'Control');
      await runs.waitForRun(run - 1, ['interrupted']);
    });
  }
  assert.deepEqual(await opened.takeProblems(), []);
});

test('a source that cannot be fetched, and a worker that cannot start, say so and can be tried again', async () => {
  const { page } = opened;
  await page.evaluate(() => {
    const fetchAsUsual = window.fetch;
    window.failures = 0;
    window.fetch = (resource, options) => {
      if (window.failures === 0 && String(resource).includes('source/bases/base_two_both_ways.cpp')) {
        ++window.failures;
        return Promise.resolve(new Response('not here', { status: 404, statusText: 'Not Found' }));
      }
      return fetchAsUsual(resource, options);
    };
  });
  await runs.choose('base-two-both-ways');
  await page.waitForSelector('#source-error:not([hidden])');
  assert.equal(await page.$eval('#source-error-text', (text) => text.textContent),
    'The source of base-two-both-ways could not be loaded (404 Not Found).');
  assert.equal(await page.$eval('#code', (code) => code.textContent), '');
  await page.click('#source-retry');
  await page.waitForFunction(() => document.getElementById('code').textContent.includes('main'));
  assert.equal(await page.$eval('#source-error', (error) => error.hidden), true);
  await opened.press('c', 'Control');

  // The next spare worker cannot load its script: the run that takes it says so.
  await page.evaluate(() => {
    const RealWorker = window.Worker;
    window.Worker = function Worker(url, options) {
      window.Worker = RealWorker;
      return new RealWorker(String(url).replace('program-worker.js', 'no-such-worker.js'), options);
    };
  });
  await runs.choose('symmetry-loop');
  await opened.press('c', 'Control');
  const { run } = await runs.status();
  await opened.openList();
  await page.click('nav button[data-program="uneven-reflect"]');
  const failed = await runs.waitForRun(run, ['load-error']);
  assert.match(failed.text, /^uneven-reflect could not be loaded \(the program's worker could not be started/);
  await page.click('#retry');
  await runs.waitForRun(failed.run, LIVE_STATES);
  await opened.waitForEnding(firstPrompt('uneven-reflect'));
  await opened.press('c', 'Control');
  // The worker that did not load was asked for on the network, and the engine may say so too.
  const problems = await opened.takeProblems();
  assert.ok(problems.every((problem) => /no-such-worker|could not be started|Failed to load/.test(problem)), problems.join('\n'));
});

test('forty runs in one tab leave at most a spare worker and the running one', async () => {
  const { page } = opened;
  // Every worker made from now on, and whether it has been ended.
  await page.evaluate(() => {
    const RealWorker = window.Worker;
    window.liveWorkers = new Set();
    window.Worker = function Worker(url, options) {
      const worker = new RealWorker(url, options);
      window.liveWorkers.add(worker);
      const terminate = worker.terminate.bind(worker);
      worker.terminate = () => {
        window.liveWorkers.delete(worker);
        terminate();
      };
      return worker;
    };
  });
  for (let k = 0; k < 40; ++k) {
    const program = k % 2 === 0 ? 'numeral-writer' : 'symmetry-loop';
    await runs.choose(program);
    await opened.waitForEnding(firstPrompt(program));
  }
  assert.ok(await page.evaluate(() => window.liveWorkers.size) <= 2,
    `${await page.evaluate(() => window.liveWorkers.size)} workers made in the forty runs are left`);
  await opened.press('c', 'Control');
  assert.deepEqual(await opened.takeProblems(), []);
});

if (ENGINE === 'chromium') {
  test('the page in Chromium keeps no more memory after forty more runs than after ten', async () => {
    // Only Chromium tells a page's own memory (an isolated page may ask).
    const measure = () => opened.page.evaluate(async () => (await performance.measureUserAgentSpecificMemory()).bytes);
    const runsOf = async (count) => {
      for (let k = 0; k < count; ++k) {
        await runs.choose('figure-stack');
        await opened.waitForEnding(firstPrompt('figure-stack'));
      }
      await opened.press('c', 'Control');
      // A worker that waited for a line when its run was ended goes only once Chromium ends it
      // by force, 2 s after it was asked to (it cannot answer while it waits); till then a
      // measurement waits for it, a minute.
      await new Promise((resolve) => setTimeout(resolve, 2500));
    };
    await runsOf(10);
    const before = await measure();
    await runsOf(40);
    const later = await measure();
    assert.ok(later < before * 1.5 + 8e6, `${before} bytes after ten runs, ${later} after fifty`);
  });
}
