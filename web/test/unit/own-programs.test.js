// The learner's own programs (own-programs.js): their names, the storage that keeps them, and a
// program put into a link and read out of one.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { freeName, nameOfFile, OwnPrograms, packShared, safeName, unpackShared } from '../../own-programs.js';

test("a program's name is a file's name without its ending, safe in any script", () => {
  for (const [file, name] of [
    ['homework.cpp', 'homework'],
    ['Лаба 1 (вариант 3).CPP', 'Лаба-1-вариант-3'],
    ['C:\\Users\\Ученик\\main.cc', 'main'],
    ['../../etc/passwd.txt', 'passwd'],
    ['task_2-b.h', 'task_2-b'],
    ['.cpp', 'cpp'],
    ['???.cpp', 'program'],
    ['सूची.cpp', 'सूची'],
  ]) {
    assert.equal(nameOfFile(file), name, file);
  }
  assert.equal(safeName(' my / program '), 'my-program');
  assert.equal(safeName('///'), null);
  assert.equal(safeName('x'.repeat(100)).length, 60);
});

test('a name taken gets the first free number after it', () => {
  const taken = (names) => (name) => names.includes(name);
  assert.equal(freeName('program', taken([])), 'program');
  assert.equal(freeName('program', taken(['program'])), 'program-2');
  assert.equal(freeName('program', taken(['program', 'program-2', 'program-3'])), 'program-4');
  assert.equal(freeName('lab-1', taken(['lab-1'])), 'lab-1-2');
  assert.equal(freeName('x'.repeat(60), taken(['x'.repeat(60)])), `${'x'.repeat(58)}-2`);
});

// The few members of the browser's Storage that OwnPrograms uses; `refuse` makes it throw on every
// write, as a private window's or a full disk's.
function storage(refuse = false) {
  const items = new Map();
  return {
    items,
    get length() { return items.size; },
    key: (k) => [...items.keys()][k] ?? null,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      if (refuse) {
        throw new Error('QuotaExceededError');
      }
      items.set(key, String(value));
    },
    removeItem: (key) => items.delete(key),
  };
}

test('programs are kept apart by name, renamed and removed; storage that refuses keeps them for the page', () => {
  const kept = storage();
  kept.setItem('edited-source:numeral-writer', 'an exercise edit');
  kept.setItem('own-program:broken', '{not json');
  kept.setItem('own-program:bad/name', JSON.stringify({ text: 'x' }));
  const programs = new OwnPrograms(kept);
  assert.deepEqual(programs.names(), []);
  programs.set({ name: 'program-10', text: 'ten', encoding: 'utf-8', newline: '\n' });
  programs.set({ name: 'program-2', text: 'две', encoding: 'windows-1251', newline: '\r\n' });
  assert.equal(programs.free('program-2'), 'program-2-2');
  programs.rename('program-10', 'Лаба');
  const again = new OwnPrograms(kept);
  assert.deepEqual(again.names(), ['program-2', 'Лаба']);
  assert.deepEqual(again.get('program-2'), { name: 'program-2', text: 'две', encoding: 'windows-1251', newline: '\r\n' });
  again.remove('Лаба');
  assert.deepEqual(new OwnPrograms(kept).names(), ['program-2']);
  assert.equal(kept.getItem('edited-source:numeral-writer'), 'an exercise edit');

  const refused = new OwnPrograms(storage(true));
  refused.set({ name: 'program', text: 'kept for now', encoding: 'utf-8', newline: '\n' });
  assert.equal(refused.get('program').text, 'kept for now');
});

test('a program goes into a link and comes out of it whole; anything else is no program', async () => {
  const own = { name: 'Лаба-1', text: '#include <iostream>\nint main() { std::cout << "Привет 😀"; }\n', encoding: 'windows-1251', newline: '\r\n' };
  const packed = await packShared(own);
  assert.match(packed, /^[A-Za-z0-9_-]+$/);
  assert.deepEqual(await unpackShared(packed), own);
  const edit = { exercise: 'numeral-writer', text: 'int main() {}\n' };
  assert.deepEqual(await unpackShared(await packShared(edit)), { ...edit, name: undefined, encoding: 'utf-8', newline: '\n' });
  // A long program of a learner's shrinks: its repeats are compressed.
  const long = { ...own, text: 'std::cout << "Строка " << i << std::endl;\n'.repeat(200) };
  assert.ok((await packShared(long)).length < 400);
  for (const broken of ['', '!!!', 'AAAA', packed.slice(0, -8)]) {
    assert.equal(await unpackShared(broken), null, broken);
  }
  const evil = await packShared({ name: '../x', text: 'x', encoding: 'utf-8', newline: '\n' });
  assert.equal(await unpackShared(evil), null);
  // A short link that would unpack into more than any source is none either.
  const bomb = await packShared({ name: 'big', text: ' '.repeat(8 * 1024 * 1024), encoding: 'utf-8', newline: '\n' });
  assert.ok(bomb.length < 20000);
  assert.equal(await unpackShared(bomb), null);
});
