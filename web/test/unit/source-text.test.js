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
    ['a character beyond Windows-1251 in a comment: "?", the rest Windows-1251', '// Привет 😀\n', 'utf-8',
      [...Buffer.from('// '), 0xcf, 0xf0, 0xe8, 0xe2, 0xe5, 0xf2, ...Buffer.from(' ?\n')]],
    ['ASCII', 'int main() {}\n', 'utf-8', [...Buffer.from('int main() {}\n')]],
  ];
  for (const [what, text, encoding, bytes] of cases) {
    assert.equal(hex(compiled(text, encoding).bytes), hex(bytes), what);
  }
  // What the bytes are in, as a stepped run's reports are read.
  assert.deepEqual(cases.map(([, text, encoding]) => compiled(text, encoding).encoding),
    ['windows-1251', 'windows-1251', 'windows-1251', 'utf-8', 'utf-8', 'windows-1251', 'utf-8']);
});

// As Visual Studio compiles a UTF-8 source for a 1251 console: a character of a literal that the
// code page lacks becomes "?" and is told at its line and column; one in a comment is not; the
// rest of the program is Windows-1251 all the same.
test("a character Windows-1251 lacks is '?' in the program, told where it is in a literal", () => {
  const cases = [
    ['in a line comment', 'int x; // x → y, Привет\n', 'int x; // x ? y, Привет\n', []],
    ['in a block comment over lines', '/* ²\n → */ cout << "Да";\n', '/* ?\n ? */ cout << "Да";\n', []],
    ['in a string', 'cout << "x² = " << x;\n', 'cout << "x? = " << x;\n', [['²', 1, 11]]],
    ['in a character literal, after an escaped quote', "s = \"\\\"→\"; c = '→';\n", "s = \"\\\"?\"; c = '?';\n",
      [['→', 1, 8], ['→', 1, 17]]],
    ["after a number's digit separator, and in a comment with a quote", "int n = 1'000; // it's →\ns = \"→\";\n",
      "int n = 1'000; // it's ?\ns = \"?\";\n", [['→', 2, 6]]],
    ['in a raw string', 's = R"(→ ")";\nt = u8R"x(")x" "²";\n', 's = R"(? ")";\nt = u8R"x(")x" "?";\n',
      [['→', 1, 8], ['²', 2, 17]]],
    ['in a Windows-1251 file, typed in the page', 'cout << "Ок →";\n', 'cout << "Ок ?";\n', [['→', 1, 13]]],
  ];
  for (const [what, text, bytes, replaced] of cases) {
    const encoding = what.includes('Windows-1251 file') ? 'windows-1251' : 'utf-8';
    const result = compiled(text, encoding);
    assert.equal(new TextDecoder('windows-1251').decode(result.bytes), bytes, what);
    assert.deepEqual(result.replaced.map(({ character, line, column }) => [character, line, column]), replaced, what);
  }
});

// Visual Studio makes a wide literal's characters wchar_t's from the Windows-1251 source; the
// compiler here takes them in UTF-8 only: a wide literal (L, u, U, u8, raw or not) is in UTF-8, a
// character of it that Windows-1251 lacks is no "?" and no warning, and the rest stays Windows-1251.
test('a wide literal reaches the compiler in UTF-8, the rest of the program in Windows-1251', () => {
  for (const encoding of ['utf-8', 'windows-1251']) {
    const source = 'wcout << L"Ещё" << "Ещё" << L\'ё\' << u"Я" << U"Я" << u8"Я" << LR"(Я)" << VAL"Я" << L"☺";\n';
    const result = compiled(source, encoding);
    assert.equal(hex(result.bytes), hex([...Buffer.from('wcout << L"Ещё" << "'), 0xc5, 0xf9, 0xb8,
      ...Buffer.from('" << L\'ё\' << u"Я" << U"Я" << u8"Я" << LR"(Я)" << VAL"'), 0xdf,
      ...Buffer.from('" << L"☺";\n')]), encoding);
    assert.deepEqual(result.replaced, [], encoding);
  }
});

test('the names of headers are in lower case, at the same length; nothing else is', () => {
  const source = '#include <Windows.h>\n  #  include "CONIO.H"\n#include<IOStream>\n' +
    '#define Name "Windows.h"\nstd::string s = "#include <Windows.h>";\n';
  const wanted = '#include <windows.h>\n  #  include "conio.h"\n#include<iostream>\n' +
    '#define Name "Windows.h"\nstd::string s = "#include <Windows.h>";\n';
  assert.equal(new TextDecoder().decode(compiled(source, 'utf-8').bytes), wanted);
  assert.equal(new TextDecoder('windows-1251').decode(compiled(`${source}// Ы\n`, 'windows-1251').bytes), `${wanted}// Ы\n`);
});

test('"void main()", which Visual Studio takes, is compiled as int, a bare return in it as one of 0, its columns kept', () => {
  for (const [source, expected] of [
    ['void main()\n{\n}\n', 'int  main()\n{\n}\n'],
    ['  void  main (void) {\n', '  int   main (void) {\n'],
    ['void mainMenu();\nvoid main() {}\n', 'void mainMenu();\nint  main() {}\n'],
    ['// void main() is old\n', '// void main() is old\n'],
    ['int main() {}\n', 'int main() {}\n'],
    // A bare return of its body returns 0, at the same length; another function's, and one in a
    // text or a comment, stay.
    ['void f() { return; }\nvoid main()\n{\n\tif (1) { return ; }\n\treturn;\n}\nvoid g() { return; }\n',
      'void f() { return; }\nint  main()\n{\n\tif (1) { _Ret0_ ; }\n\t_Ret0_;\n}\nvoid g() { return; }\n'],
    ['void main(int argc, char* argv[]) {\n  puts("return;"); // return;\n  /* return; */ return\n;\n}\n',
      'int  main(int argc, char* argv[]) {\n  puts("return;"); // return;\n  /* return; */ _Ret0_\n;\n}\n'],
    ['void main();\nvoid f() { return; }\n', 'int  main();\nvoid f() { return; }\n'],
  ]) {
    assert.equal(Buffer.from(compiled(source, 'utf-8').bytes).toString(), expected, source);
  }
});
