// A learner's source read from its file, saved again and handed to the compiler (source-text.js),
// on files as a Windows editor, Visual Studio among them, saves them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { compiled, decode, encode, Unencodable } from '../../source-text.js';

const hex = (bytes) => Buffer.from(bytes).toString('hex');
// "Привет" in Windows-1251 and in UTF-8.
const PRIVET_1251 = [0xcf, 0xf0, 0xe8, 0xe2, 0xe5, 0xf2];
const PRIVET_UTF8 = [...Buffer.from('Привет')];
const line = (bytes) => [...Buffer.from('cout << "'), ...bytes, ...Buffer.from('";\r\n')];

test('a file is read as UTF-8 with or without its mark, or else as Windows-1251', () => {
  for (const [what, bytes, text, encoding, newline] of [
    ['UTF-8 with a byte order mark', [0xef, 0xbb, 0xbf, ...line(PRIVET_UTF8)], 'cout << "Привет";\n', 'utf-8-bom', '\r\n'],
    ['UTF-8', line(PRIVET_UTF8), 'cout << "Привет";\n', 'utf-8', '\r\n'],
    ['Windows-1251', line(PRIVET_1251), 'cout << "Привет";\n', 'windows-1251', '\r\n'],
    ['ASCII, its lines ended by "\\n"', [...Buffer.from('int main() {}\n')], 'int main() {}\n', 'utf-8', '\n'],
    ['UTF-8 broken off mid-character', [...Buffer.from('// '), 0xd0], '// Р', 'windows-1251', '\n'],
    ['every byte of Windows-1251', Array.from({ length: 128 }, (_, k) => 0x80 + k), null, 'windows-1251', '\n'],
    ['nothing', [], '', 'utf-8', '\n'],
  ]) {
    const read = decode(Uint8Array.from(bytes));
    assert.equal(read.encoding, encoding, what);
    assert.equal(read.newline, newline, what);
    if (text !== null) {
      assert.equal(read.text, text, what);
    }
    // Saved again, it is the file it was.
    assert.equal(hex(encode(read.text, read.encoding, read.newline)), hex(bytes), what);
  }
});

test('a character that Windows-1251 lacks is not saved in it, and is named with its line', () => {
  assert.throws(() => encode('// Привет\nint x; // 😀 ok\n', 'windows-1251'), (error) =>
    error instanceof Unencodable && error.character === '😀' && error.line === 2 && error.column === 11 &&
    error.message === '"😀" (U+1F600) on line 2 has no place in Windows-1251');
  assert.equal(hex(encode('x = "€№"\n', 'windows-1251')), hex([...Buffer.from('x = "'), 0x88, 0xb9, ...Buffer.from('"\n')]));
  assert.equal(hex(encode('😀\n', 'utf-8')), hex(Buffer.from('😀\n')));
});

test("the compiler gets a Windows program's bytes as a compiler on Windows reads them", () => {
  const cases = [
    ['a Windows-1251 program: its own bytes', 'cout << "Привет";\n', 'windows-1251', line(PRIVET_1251).filter((b) => b !== 0x0d)],
    ['typed in the page, Cyrillic: Windows-1251', 'cout << "Привет";\n', 'utf-8', line(PRIVET_1251).filter((b) => b !== 0x0d)],
    ['a UTF-8 file with its mark: Windows-1251, no mark', 'cout << "Привет";\n', 'utf-8-bom', line(PRIVET_1251).filter((b) => b !== 0x0d)],
    ['a program that asks for a UTF-8 console (65001)', 'SetConsoleOutputCP(65001);\ncout << "Привет";\n', 'utf-8',
      [...Buffer.from('SetConsoleOutputCP(65001);\ncout << "Привет";\n')]],
    ['a program that asks for a UTF-8 console (CP_UTF8)', 'SetConsoleCP(CP_UTF8); // Привет\n', 'utf-8',
      [...Buffer.from('SetConsoleCP(CP_UTF8); // Привет\n')]],
    ['a character beyond Windows-1251: all of it UTF-8', '// Привет 😀\n', 'utf-8', [...Buffer.from('// Привет 😀\n')]],
    ['ASCII', 'int main() {}\n', 'utf-8', [...Buffer.from('int main() {}\n')]],
  ];
  for (const [what, text, encoding, bytes] of cases) {
    assert.equal(hex(compiled(text, encoding)), hex(bytes), what);
  }
  // A Windows-1251 program with a character it lacks (typed in the page) cannot be its own bytes.
  assert.throws(() => compiled('// 😀\n', 'windows-1251'), Unencodable);
});

test('the names of headers are in lower case, at the same length; nothing else is', () => {
  const source = '#include <Windows.h>\n  #  include "CONIO.H"\n#include<IOStream>\n' +
    '#define Name "Windows.h"\nstd::string s = "#include <Windows.h>";\n';
  const wanted = '#include <windows.h>\n  #  include "conio.h"\n#include<iostream>\n' +
    '#define Name "Windows.h"\nstd::string s = "#include <Windows.h>";\n';
  assert.equal(new TextDecoder().decode(compiled(source, 'utf-8')), wanted);
  assert.equal(new TextDecoder('windows-1251').decode(compiled(`${source}// Ы\n`, 'windows-1251')), `${wanted}// Ы\n`);
});
