// What the status line says of a run in each of its states (run-status.js): an exercise, the
// same exercise edited (its original text stepped is no edit), and a program of the learner's own.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { describe, LIVE, OVER, STATES } from '../../run-status.js';

const exercise = { name: 'numeral-writer', own: false };
const prebuilt = { program: exercise, edit: null };
const edited = { program: exercise, edit: { source: 'int main() {}' } };
const original = { program: exercise, edit: { source: 'int main() {}', stepping: true, original: true } };
const own = { program: { name: 'lab-1', own: true }, edit: { source: 'int main() {}' } };

test('each state of a run says what it does, of an edited exercise as edited', () => {
  const cases = [
    ['loading', undefined, prebuilt, 'Loading numeral-writer…'],
    ['compiling', undefined, edited, 'Compiling the edited numeral-writer…'],
    ['compiling', undefined, original, 'Compiling numeral-writer…'],
    ['compiling', undefined, own, 'Compiling lab-1…'],
    ['running', undefined, edited, 'The edited numeral-writer is running.'],
    ['reading', undefined, prebuilt,
      'numeral-writer is waiting for a line: type it into the terminal, then Enter.'],
    ['paused', undefined, own, 'lab-1 is paused: press a key in the terminal.'],
    ['key', undefined, edited, 'The edited numeral-writer is waiting for a key: press one in the terminal.'],
    ['at-step', 11, original,
      'numeral-writer is stopped at line 11: Next (F10), Into (F11), Out (Shift-F11), Continue (F8).'],
    ['ended', 0, edited, 'numeral-writer has ended.'],
    ['ended', 3, own, 'lab-1 has ended with status 3.'],
    ['interrupted', 'Ctrl-C', edited, 'numeral-writer was interrupted (Ctrl-C).'],
    ['interrupted', 'Stop', prebuilt, 'numeral-writer was stopped (Stop).'],
    ['failed', 'memory', edited, 'numeral-writer ran out of memory.'],
    ['failed', 'stack', own, 'lab-1 ran out of stack: its calls went too deep.'],
    ['failed', { failure: 'stack', depth: 14000 }, own, 'lab-1 ran out of stack: its calls went 14000 deep.'],
    ['failed', 'trap', edited,
      "numeral-writer stopped abnormally, with an error (a trap; see the browser's console)."],
    ['load-error', 'no network', prebuilt, 'numeral-writer could not be loaded (no network).'],
    ['load-error', () => 'said later', edited, 'numeral-writer could not be loaded (said later).'],
    ['compile-error', undefined, edited,
      "The edited numeral-writer did not compile: the compiler's messages are below its source."],
    ['compile-error', undefined, own, "lab-1 did not compile: the compiler's messages are below its source."],
    ['cancelled', 'Stop', edited, 'The compile of the edited numeral-writer was cancelled (Stop).'],
    ['cancelled', 'Ctrl-C', own, 'The compile of lab-1 was cancelled (Ctrl-C).'],
  ];
  for (const [state, detail, run, said] of cases) {
    assert.equal(describe(run, state, detail), said, `${state} ${String(detail)}`);
  }
  // Every state a run is in says something.
  assert.deepEqual([...new Set(cases.map(([state]) => state))].sort(),
    STATES.filter((state) => state !== 'idle').sort());
  assert.throws(() => describe(prebuilt, 'replaced'), /no such state: replaced/);
});

test('a live run is not over, and the states are one list', () => {
  assert.deepEqual([...LIVE].filter((state) => OVER.has(state)), []);
  for (const state of [...LIVE, ...OVER]) {
    assert.ok(STATES.includes(state), state);
  }
});
