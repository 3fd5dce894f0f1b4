// The page in Debian's headless Chromium, driven by keys as a person drives it: every program's
// whole dialogue from the suite's table, and the console's behaviour on the page's terminal.
// Needs the web build (build/web/site) and the release build (build/release/bin: the native
// programs and the dialogue-table tool that prints the table with their output).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';

import { ExercisePage, openInLanguage, ROOT } from './harness.js';
import {
  onScreen, openPageForTests, playDialogue, shown, table, transcript, waitForScreen as waitForScreenOf,
} from './run-page.js';
import * as windows1251 from './windows1251.js';

const NATIVE = process.env.EXERCISES_NATIVE_DIR ?? path.join(ROOT, 'build/release/bin');
const INVITATION = 'Press any key to continue . . . ';
const MOST_END_OF_INPUT_PRESSES = 5;
// From the answer to the pause, with the presses of Ctrl-D: a line of 10,000 characters takes a
// few seconds in the slowest engine.
const ANSWER_ONCE_MS = 60000;


// What a native program writes for `input` (bytes), redirected, decoded as the page shows it.
function nativeOutput(program, input) {
  const result = spawnSync(path.join(NATIVE, program), { input, timeout: 20000, maxBuffer: 1 << 26 });
  assert.equal(result.status, 0, `${program} natively`);
  return windows1251.decode(result.stdout);
}

let server;
let browser;
let page;

openPageForTests((opened) => ({ server, browser, opened: page } = opened));

async function expectNoProblems() {
  assert.deepEqual(await page.takeProblems(), [], 'errors in the page');
}

const waitForScreen = (expected, what) => waitForScreenOf(page, expected, what);

// Plays a run to its end (run-page.js); `start` starts the program (by default a click in the
// list).
const play = (program, output, turns, start = () => page.choose(program)) =>
  playDialogue(page, program, output, turns, start);

test('every program plays its whole dialogue as it does natively', async (t) => {
  for (const dialogue of table) {
    await t.test(dialogue.program, async () => {
      const turns = dialogue.turns.map(({ prompt, answer }) => ({
        prompt: shown(prompt),
        answer: shown(answer),
      }));
      await play(dialogue.program, shown(dialogue.output), turns);
      await expectNoProblems();
    });
  }
});

test('the pause waits for a key, and the program runs until then', async () => {
  await page.choose('numeral-writer');
  await page.waitForEnding('number [1..3099]: ');
  await page.type('1994\n');
  await page.waitForEnding(INVITATION);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.ok(await page.live(), `the program still runs at its pause (${await page.state()})`);
  await page.press('Enter');
  assert.equal(await page.waitForEnd(), 'numeral-writer has ended.');
  assert.match(await page.screen(), /MCMXCIV\n\nPress any key to continue \. \. \.$/);
  await expectNoProblems();
});

test('cls clears what the terminal showed before the program\'s start, and only cls does', async (t) => {
  // Text on the terminal between the page's own reset at a run's start and the program's first
  // output, as a console window has text from before: numeral-object-reader clears it with cls,
  // word-backwards (which does not clear) keeps it.
  for (const [program, prompt, cleared, start] of [
    ['numeral-object-reader', '(M, D, C, L, X, V or I):', true, /^\n {9}Program for converting Roman digits/],
    ['word-backwards', ' Wywedete niz: ', false, /^(text from before\n){40}/],
  ]) {
    await t.test(program, async () => {
      await page.page.evaluate(() => {
        const { terminal } = window.exercisePage;
        const write = terminal.write.bind(terminal);
        terminal.write = (data, ...rest) => {
          write(data, ...rest);
          if (typeof data === 'string' && data.startsWith('\x1bc')) {
            write('text from before\n'.repeat(40));
            terminal.write = write;
          }
        };
      });
      await page.choose(program);
      const screen = await page.waitForEnding(prompt);
      assert.equal(/text from before/.test(screen), !cleared, screen);
      assert.match(screen, start);
      await page.press('c', 'Control');
      await page.waitForEnd();
      await expectNoProblems();
    });
  }
});

test('title names the page and the heading; colours 14 and 15 are bright yellow and white', async () => {
  const dialogue = table.find((entry) => entry.program === 'radix-trace');
  const title = 'Програма за преобразуване на цяло десетично число в двоично.';
  await page.choose('radix-trace');
  const prompt = shown(dialogue.turns[0].prompt);
  await page.waitForEnding(prompt);
  assert.equal(await page.page.title(), title);
  assert.equal(await page.page.$eval('#heading', (heading) => heading.textContent), title);
  await page.type('13\nn\n');
  await page.waitForEnding(INVITATION);

  const colours = await page.page.evaluate(() => {
    const buffer = window.exercisePage.terminal.buffer.active;
    const colourOf = (pattern) => {
      for (let y = 0; y < buffer.length; ++y) {
        const row = buffer.getLine(y);
        const x = row.translateToString().indexOf(pattern);
        if (x >= 0) {
          const cell = row.getCell(x);
          return cell.isFgDefault() ? 'default' : cell.isFgPalette() ? cell.getFgColor() : 'other';
        }
      }
      return 'missing';
    };
    return {
      heading: colourOf('Програма'),
      prompt: colourOf('Въведете десетично'),
      invitation: colourOf('Press any key'),
    };
  });
  assert.deepEqual(colours, { heading: 'default', prompt: 11, invitation: 15 });
  await page.press('x');
  await page.waitForEnd();
  await expectNoProblems();
});

test('Backspace edits the line before Enter hands it over; arrows do not', async () => {
  await page.choose('numeral-writer');
  await page.waitForEnding('number [1..3099]: ');
  await page.type('19x');
  await page.press('ArrowLeft');
  await page.press('Backspace');
  await page.type('94');
  await page.press('Backspace');
  await page.type('4\n');
  const screen = await page.waitForEnding(INVITATION);
  assert.match(screen, /number \[1\.\.3099\]: 1994\n\n After converting 1994 .* MCMXCIV/);
  await page.press('x');
  await page.waitForEnd();
  await expectNoProblems();
});

test('Ctrl-D at a prompt ends the input: the dialogue takes its closing steps', async () => {
  for (const [program, prompt] of [['figure-stack', ' Wywedete cifra: '], ['symmetry-repeat', '[111 to 3999999999]: ']]) {
    const output = nativeOutput(program, '');
    await page.choose(program);
    await page.waitForEnding(prompt);
    await page.press('d', 'Control');
    await waitForScreen(output + INVITATION, `${program} after Ctrl-D`);
    await page.press('x');
    assert.equal(await page.waitForEnd(), `${program} has ended.`);
  }
  // Halfway: the answers so far, then the end of the input.
  const dialogue = table.find((entry) => entry.program === 'figure-census');
  const turns = dialogue.turns.slice(0, 3).map(({ prompt, answer }) => ({
    prompt: shown(prompt),
    answer: shown(answer),
  }));
  const output = nativeOutput('figure-census', turns.map((turn) => turn.answer).join(''));
  await page.choose('figure-census');
  const { steps, rest } = transcript(output, turns);
  for (const { screen, answer } of steps) {
    await waitForScreen(screen, 'figure-census');
    await page.type(answer);
  }
  await page.waitForEnding(turns[0].prompt);
  await page.press('d', 'Control');
  const whole = steps.at(-1).screen + steps.at(-1).answer + rest;
  await waitForScreen(whole + INVITATION, 'figure-census after Ctrl-D');
  await page.press('x');
  assert.equal(await page.waitForEnd(), 'figure-census has ended.');
  await expectNoProblems();
});

test('Ctrl-C ends a program at once, at a prompt and at the pause', async () => {
  await page.choose('symmetry-loop');
  await page.waitForEnding('[10..30000]: ');
  await page.type('123');
  await page.press('c', 'Control');
  assert.equal(await page.waitForEnd(), 'symmetry-loop was interrupted (Ctrl-C).');
  assert.match(await page.screen(), /\[10\.\.30000\]: 123\^C$/);

  await page.choose('symmetry-loop');
  await page.waitForEnding('[10..30000]: ');
  await page.type('17571\n');
  await page.waitForEnding(INVITATION);
  await page.press('c', 'Control');
  assert.equal(await page.waitForEnd(), 'symmetry-loop was interrupted (Ctrl-C).');
  await expectNoProblems();
});

// Keeps, in the page, everything written to the terminal from now on, as text.
function recordTerminal() {
  return page.page.evaluate(() => {
    const terminal = window.exercisePage.terminal;
    const decoder = new TextDecoder();
    window.written = [];
    window.writtenLast = '';
    terminal.write = (data, drawn) => {
      const text = typeof data === 'string' ? data : decoder.decode(data, { stream: true });
      window.written.push(text);
      window.writtenLast = (window.writtenLast + text).slice(-100);
      return Object.getPrototypeOf(terminal).write.call(terminal, data, drawn);
    };
  });
}

test("a long computation's output reaches the terminal whole, as the native program writes it", async () => {
  const census = table.find((entry) => entry.program === 'figure-census');
  const turns = [{ prompt: shown(census.turns[0].prompt), answer: '1\n' },
    { prompt: shown(census.turns[1].prompt), answer: '100000\n' },
    { prompt: shown(census.turns[5].prompt), answer: 'n\n' }];
  const output = nativeOutput('figure-census', windows1251.encode(turns.map((turn) => turn.answer).join('')));
  // What the terminal is given: its reset (the screen's colours too) and the page's setting at
  // the start, the program's output, and each answer echoed after its prompt.
  let expected = '\x1bc\x1b]110\x07\x1b]111\x07\x1b[?45h';
  let at = 0;
  for (const { prompt, answer } of turns) {
    const end = output.indexOf(prompt, at) + prompt.length;
    expected += output.slice(at, end) + answer.replace('\n', '\r\n');
    at = end;
  }
  expected += output.slice(at) + INVITATION;

  await recordTerminal();
  await page.choose('figure-census');
  for (const { prompt, answer } of turns) {
    await page.page.waitForFunction((wanted) => window.writtenLast.endsWith(wanted),
      { timeout: 60000, polling: 100 }, prompt);
    await page.type(answer);
  }
  // Watched at what was written last: reading the whole screen again and again would slow the
  // terminal down.
  await page.page.waitForFunction((invitation) => window.writtenLast.endsWith(invitation),
    { timeout: 60000, polling: 100 }, INVITATION);
  const written = await page.page.evaluate(() => window.written.join(''));
  await page.page.evaluate(() => delete window.exercisePage.terminal.write);
  assert.equal(written.length, expected.length, 'the length of all that was written');
  assert.ok(written === expected, 'all that was written, in order');
  await page.press('x');
  assert.equal(await page.waitForEnd(), 'figure-census has ended.');
  // Nothing was discarded on the way (the terminal warns on the console if it was).
  await expectNoProblems();
});

test('Ctrl-C ends a long computation at once, and the page answers all the while', async () => {
  await page.choose('figure-census');
  await page.waitForEnding(shown(table.find((entry) => entry.program === 'figure-census').turns[0].prompt));
  await page.type('1\n2000000\n');
  await page.waitForScreen((screen) => /Chisloto \d{4,}/.test(screen), 'the computation under way');
  // The page answers within 250 ms while the program computes and writes: a task it is given
  // runs that soon, ten times over a second and a half, as the page itself measures it (what the
  // test's own process and the browser's protocol take on a loaded machine is not the page's).
  // Where it does not, the program is ended all the same, for the tests after this one.
  try {
    const answers = await page.page.evaluate(() => new Promise((resolve) => {
      const took = [];
      const ask = () => {
        const asked = performance.now();
        setTimeout(() => {
          took.push(Math.round(performance.now() - asked));
          if (took.length === 10) {
            resolve(took);
          } else {
            setTimeout(ask, 100);
          }
        }, 0);
      };
      ask();
    }));
    assert.ok(Math.max(...answers) < 250, `the page took ${answers.join(', ')} ms to answer`);
  } catch (error) {
    await page.press('c', 'Control');
    await page.waitForEnd(10000);
    throw error;
  }
  assert.ok(await page.live(), `the computation still runs (${await page.state()})`);
  const pressed = Date.now();
  await page.press('c', 'Control');
  assert.equal(await page.waitForEnd(3000), 'figure-census was interrupted (Ctrl-C).');
  const took = Date.now() - pressed;
  assert.ok(took < 3000, `Ctrl-C took ${took} ms`);
  assert.match(await page.screen(), /\^C$/);
  await expectNoProblems();
});

// Answers the first prompt with `typed` (pasted or typed), then gives the end of the input
// wherever the program still waits, and keys at its pause: the screen is the native run's with
// the same bytes.
async function answerOnce(program, firstPrompt, typed, enter) {
  const line = typed + '\n';
  const output = nativeOutput(program, windows1251.encode(line));
  await page.choose(program);
  const { steps, rest } = transcript(output, [{ prompt: firstPrompt, answer: line }]);
  await waitForScreen(steps[0].screen, `${program} at its first prompt`);
  await enter(line);
  const whole = steps[0].screen + line + rest;
  // A few presses of Ctrl-D end any dialogue: once ended, the input stays ended. Ctrl-D is pressed
  // only while the screen stands still with the program waiting; a screen that keeps changing
  // (a program that writes without end) fails the test at its time bound.
  const until = Date.now() + ANSWER_ONCE_MS;
  let presses = 0;
  for (;;) {
    const screen = await page.screen();
    if (screen === onScreen(whole + INVITATION)) {
      break;
    }
    assert.ok(Date.now() < until, `${program} has not reached its pause in ${ANSWER_ONCE_MS} ms, ` +
      `after ${presses} presses of Ctrl-D; the terminal shows:\n${screen}`);
    const stable = await new Promise((resolve) =>
      setTimeout(async () => resolve((await page.screen()) === screen), 200));
    if (stable && (await page.live()) && !screen.endsWith(INVITATION.trimEnd())) {
      assert.ok(presses < MOST_END_OF_INPUT_PRESSES,
        `${program} still reads after ${presses} presses of Ctrl-D; the terminal shows:\n${screen}`);
      await page.press('d', 'Control');
      ++presses;
    } else if (stable) {
      break;
    }
  }
  await waitForScreen(whole + INVITATION, `${program} at its pause`);
  await page.press('x');
  assert.equal(await page.waitForEnd(), `${program} has ended.`);
  assert.equal(await page.screen(), onScreen(`${whole}${INVITATION}\n`));
}

test('Backspace takes away what the terminal drew for the last character; the program gets what the screen shows', async (t) => {
  // The keys ("\x7f" is Backspace), typed one by one or pasted at once, and the line the
  // program gets.
  for (const [how, keys, line] of [
    ['typed', 'ab😀\x7f', 'ab'],
    ['typed', 'ae\u0301\x7f', 'a'], // a combining mark belongs to the letter it is drawn on
    ['typed', 'a日\x7fb', 'ab'],
    ['typed', 'ab\t\x7fc', 'abc'],
    ['pasted', 'ae\u0301\x7fb😀\x7f\x7fc', 'ac'],
  ]) {
    await t.test(`${how} ${JSON.stringify(keys).replaceAll('\x7f', '⌫')}`, async () => {
      await answerOnce('word-backwards', ' Wywedete niz: ', line, async () => {
        if (how === 'pasted') {
          await page.paste(`${keys}\n`);
          return;
        }
        for (const [k, part] of keys.split('\x7f').entries()) {
          if (k > 0) {
            await page.press('Backspace');
          }
          await page.type(part);
        }
        await page.type('\n');
      });
      await expectNoProblems();
    });
  }
});

test('a pasted line of 10,000 characters ends like any other input, in every program', async (t) => {
  const long = '7'.repeat(5000) + 'x'.repeat(5000);
  for (const dialogue of table) {
    await t.test(dialogue.program, async () => {
      await answerOnce(dialogue.program, shown(dialogue.turns[0].prompt), long, (line) =>
        page.paste(line));
      await expectNoProblems();
    });
  }
});

test('characters outside ASCII reach the program in its code page, "?" where it has none', async () => {
  await answerOnce('word-backwards', ' Wywedete niz: ', 'дума', (line) => page.type(line));
  assert.match(await page.screen(), /амуд/);
  // Two bytes a letter as the page hands them over, 20,001 in all: reads split letters.
  const long = `x${'дума'.repeat(2500)}`;
  await answerOnce('word-backwards', ' Wywedete niz: ', long, (line) => page.paste(line));
  assert.ok((await page.screen()).includes(`${'амуд'.repeat(2500)}x`));
  await answerOnce('text-symmetry', 'Wywedete niz: ', 'капак', (line) => page.type(line));
  await answerOnce('text-symmetry', 'Wywedete niz: ', 'a日a', (line) => page.type(line));
  assert.match(await page.screen(), /'a\?a'/);
  // A tab is a character of the line too, as the program's blanks and tabs are.
  await answerOnce('text-symmetry', 'Wywedete niz: ', 'ab\tba', (line) => page.type(line));
  await expectNoProblems();
});

test('the code page follows the browser language: Windows-1252 for a German browser', async () => {
  const { opened, close } = await openInLanguage(browser, server.address, 'de-DE');
  try {
    await opened.choose('text-symmetry');
    await opened.waitForEnding('Wywedete niz: ');
    await opened.type('été\n');
    const screen = await opened.waitForEnding(INVITATION);
    assert.match(screen, /niz: été\n\n Nizyt 'été' e palindrom\./);
    await opened.press('x');
    await opened.waitForEnd();
    assert.deepEqual(await opened.takeProblems(), []);
  } finally {
    await close();
  }
});

test('a program that cannot be loaded says so, and "Try again" loads it afresh', async (t) => {
  for (const program of ['figure-stack', 'uneven-reflect']) {
    await t.test(program, async () => {
      const opened = await ExercisePage.open(browser.browser, server.address);
      const failing = `${server.address}programs/${program}.wasm`;
      // The page's first fetch of the program fails, as on a network that drops it.
      await opened.page.evaluate((url) => {
        const fetchAsUsual = window.fetch;
        window.failures = 0;
        window.fetch = (resource, options) => {
          if (window.failures === 0 && new URL(resource, location.href).href === url) {
            ++window.failures;
            return Promise.reject(new TypeError('Failed to fetch'));
          }
          return fetchAsUsual(resource, options);
        };
      }, failing);
      await opened.openList();
      await opened.page.click(`nav button[data-program="${program}"]`);
      await opened.page.waitForSelector('#status[data-state="load-error"]', { timeout: 10000 });
      assert.match(await opened.page.$eval('#status-text', (text) => text.textContent),
        new RegExp(`^${program} could not be loaded`));
      assert.equal(await opened.page.$eval('#again', (button) => button.hidden), true);

      await opened.page.click('#retry');
      await opened.waitForLive();
      const dialogue = table.find((entry) => entry.program === program);
      await opened.waitForEnding(shown(dialogue.turns[0].prompt));
      assert.equal(await opened.page.$eval('#retry', (button) => button.hidden), true);
      await opened.press('c', 'Control');
      assert.equal(await opened.waitForEnd(), `${program} was interrupted (Ctrl-C).`);
      assert.equal(await opened.page.evaluate(() => window.failures), 1);
      assert.deepEqual(await opened.takeProblems(), []);
      await opened.page.close();
    });
  }
});

test("the exercise named after # in the address starts when the address changes", async () => {
  const starts = [
    ['word-backwards', () => page.page.evaluate(() => { location.hash = '#word-backwards'; })],
    // Back in the history: the address the click in the list gave.
    ['numeral-writer', () => page.page.evaluate(() => history.back())],
  ];
  await page.choose('numeral-writer');
  await page.waitForEnding('number [1..3099]: ');
  for (const [program, start] of starts) {
    const dialogue = table.find((entry) => entry.program === program);
    const turns = dialogue.turns.map(({ prompt, answer }) => ({
      prompt: shown(prompt),
      answer: shown(answer),
    }));
    await play(program, shown(dialogue.output), turns, async () => {
      await start();
      await page.page.waitForSelector(`nav button[data-program="${program}"][aria-current="true"]`,
        { timeout: 10000 });
    });
    assert.equal(await page.page.$eval('#heading', (heading) => heading.textContent), program);
  }
  await expectNoProblems();
});

test('each exercise chosen is an entry of the history: Back and Forward move between them', async () => {
  const runs = async (program, move) => {
    const dialogue = table.find((entry) => entry.program === program);
    await move();
    await page.page.waitForSelector(`nav button[data-program="${program}"][aria-current="true"]`,
      { timeout: 10000 });
    await page.waitForEnding(shown(dialogue.turns[0].prompt));
    assert.equal(await page.page.evaluate(() => location.hash), `#${program}`);
  };
  await runs('numeral-reader', () => page.choose('numeral-reader'));
  await runs('radix-trace', () => page.choose('radix-trace'));
  await runs('symmetry-loop', () => page.choose('symmetry-loop'));
  await runs('radix-trace', () => page.page.evaluate(() => history.back()));
  await runs('numeral-reader', () => page.page.evaluate(() => history.back()));
  await runs('radix-trace', () => page.page.evaluate(() => history.forward()));
  await page.press('c', 'Control');
  assert.equal(await page.waitForEnd(), 'radix-trace was interrupted (Ctrl-C).');
  await expectNoProblems();
});
