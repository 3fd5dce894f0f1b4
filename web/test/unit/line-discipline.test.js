// The page's line discipline (line-discipline.js) on a stand-in terminal: what a program reads
// for the keys typed, what is echoed, Ctrl-D, Ctrl-C and the pause's keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LineDiscipline } from '../../line-discipline.js';
import { FakeTerminal } from './fake-terminal.js';

const decode = (bytes) => (bytes === null ? null : new TextDecoder().decode(bytes));

function discipline() {
  const terminal = new FakeTerminal();
  const interrupts = [];
  const line = new LineDiscipline(terminal, { onInterrupt: () => interrupts.push('^C') });
  return { terminal, line, interrupts };
}

// Types each of `keys` as its own text (a key, or a paste), each once the terminal has drawn
// what came before, as keys come from a person.
async function typeKeys(terminal, line, keys) {
  for (const key of keys) {
    line.type(key);
    await terminal.drawn();
  }
  await terminal.drawn();
}

test('a line typed key by key reaches the program with its line break once Enter is pressed', async (t) => {
  for (const [keys, read, shown] of [
    [['1', '9', '9', '4', '\r'], '1994\n', '1994\r\n'],
    [['a', 'b', '\x7f', 'c', '\r'], 'ac\n', 'ab\b \bc\r\n'],
    // What the terminal drew over two cells goes with one Backspace.
    [['a', '日', '\x7f', 'b', '\r'], 'ab\n', 'a日\b \b\b \bb\r\n'],
    // A combining mark goes with the letter it is drawn on.
    [['a', 'e', '\u0301', '\x7f', '\r'], 'a\n', 'ae\u0301\b \b\r\n'],
    [['\x1b[D', 'x', '\r'], 'x\n', 'x\r\n'], // an arrow does not edit the line
    [['a', '\t', 'b', '\r'], 'a\tb\n', 'a\tb\r\n'],
    [['\x7f', 'z', '\r'], 'z\n', 'z\r\n'], // Backspace on an empty line does nothing
  ]) {
    await t.test(JSON.stringify(keys.join('')), async () => {
      const { terminal, line } = discipline();
      const reading = line.read(100);
      await typeKeys(terminal, line, keys);
      assert.equal(decode(await reading), read);
      assert.equal(terminal.written, shown);
    });
  }
});

test('a pasted text is taken as typed, Backspace waiting for the terminal to draw what it takes away', async () => {
  const { terminal, line } = discipline();
  line.type('ae\u0301\x7fb😀\x7f\x7fc\rsecond\r');
  await terminal.drawn();
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(decode(await line.read(100)), 'ac\n');
  assert.equal(decode(await line.read(100)), 'second\n');
});

test('a line longer than a read is read in pieces, in order', async () => {
  const { terminal, line } = discipline();
  await typeKeys(terminal, line, ['abcdefg\r']);
  assert.deepEqual([decode(await line.read(3)), decode(await line.read(3)), decode(await line.read(3))],
    ['abc', 'def', 'g\n']);
});

test('Ctrl-D ends the input on an empty line, for good; on a line with text it hands the text over', async () => {
  const { terminal, line } = discipline();
  await typeKeys(terminal, line, ['ab', '\x04']);
  assert.equal(decode(await line.read(100)), 'ab');
  await typeKeys(terminal, line, ['\x04']);
  assert.equal(decode(await line.read(100)), '');
  assert.equal(decode(await line.read(100)), '');
});

test('a character typed in two halves reaches the program whole', async () => {
  const { terminal, line } = discipline();
  await typeKeys(terminal, line, ['\ud83d', '\ude00', '\r']);
  assert.equal(decode(await line.read(100)), '😀\n');
});

test('Ctrl-C is shown and told; once closed, a read and a key get nothing and keys reach no one', async () => {
  const { terminal, line, interrupts } = discipline();
  const reading = line.read(100);
  await typeKeys(terminal, line, ['12', '\x03']);
  assert.deepEqual(interrupts, ['^C']);
  assert.equal(terminal.written, '12^C\x1b[0m\x1b]110\x07\x1b]111\x07');
  line.close();
  assert.equal(await reading, null);
  assert.equal(await line.read(100), null);
  assert.equal(await line.readKey(), false);
  await typeKeys(terminal, line, ['x', '\x03']);
  assert.deepEqual(interrupts, ['^C']);
  assert.equal(terminal.written, '12^C\x1b[0m\x1b]110\x07\x1b]111\x07');
});

test('in the pause every key is one key, not echoed; what was typed ahead and not read is dropped', async () => {
  const { terminal, line } = discipline();
  await typeKeys(terminal, line, ['typed ahead\r']);
  line.beginKeyWait();
  // A key pressed once the pause has begun, before the program waits for it, is kept for it.
  await typeKeys(terminal, line, ['x']);
  assert.equal(await line.readKey(), true);
  const key = line.readKey();
  await typeKeys(terminal, line, ['a pasted text']);
  assert.equal(await key, true);
  line.calls.endKeyWait();
  const reading = line.read(100);
  await typeKeys(terminal, line, ['y\r']);
  assert.equal(decode(await reading), 'y\n');
  assert.equal(terminal.written, 'typed ahead\r\ny\r\n');
});

test('in key mode keys reach the program as typed, without echo and without Enter, until it reads a line again', async () => {
  const { terminal, line } = discipline();
  // The line begun before is the first of the keys, as a terminal hands it over.
  await typeKeys(terminal, line, ['ab']);
  line.calls.beginKeys();
  assert.equal(line.calls.keysWaiting(), true);
  assert.equal(decode(await line.readKeys(100)), 'ab');
  assert.equal(line.calls.keysWaiting(), false);
  const waiting = line.readKeys(100);
  await typeKeys(terminal, line, ['\x1b[A']);
  assert.equal(decode(await waiting), '\x1b[A');
  // Keys are kept until taken, and a read takes at most its size, never half a character.
  await typeKeys(terminal, line, ['я', 'z', '\r']);
  assert.equal(decode(await line.readKeys(2)), 'я');
  assert.equal(decode(await line.readKeys(100)), 'z\r');
  assert.equal(terminal.written, 'ab');
  // Back in line mode, keys typed and not taken begin the next line.
  await typeKeys(terminal, line, ['4']);
  line.calls.endKeys();
  const reading = line.read(100);
  await typeKeys(terminal, line, ['2\r']);
  assert.equal(decode(await reading), '42\n');
  assert.equal(terminal.written, 'ab42\r\n');
});

test('in key mode Ctrl-C still interrupts, and the pause drops the keys not taken', async () => {
  const { terminal, line, interrupts } = discipline();
  line.calls.beginKeys();
  await typeKeys(terminal, line, ['q']);
  line.beginKeyWait();
  assert.equal(line.calls.keysWaiting(), false);
  const key = line.readKey();
  await typeKeys(terminal, line, ['x']);
  assert.equal(await key, true);
  line.calls.endKeyWait();
  line.calls.beginKeys();
  const keys = line.readKeys(100);
  await typeKeys(terminal, line, ['\x03']);
  assert.deepEqual(interrupts, ['^C']);
  line.close();
  assert.equal(await keys, null);
});
