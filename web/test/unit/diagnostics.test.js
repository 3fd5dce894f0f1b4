// The compiler's messages read into marks on the editor's text (diagnostics.js), on messages as
// clang writes them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { callsUndeclared, diagnosticsOf, messagesOf, readableQuotes, windowsNamesTold, withoutExceptions }
  from '../../diagnostics.js';
import * as windows1251 from '../windows1251.js';

// The few members of CodeMirror's Text that the marks use.
function documentOf(text) {
  const lines = [];
  let from = 0;
  for (const line of text.split('\n')) {
    lines.push({ from, to: from + line.length });
    from += line.length + 1;
  }
  return { lines: lines.length, line: (number) => lines[number - 1], sliceString: (a, b) => text.slice(a, b) };
}

const SOURCE = '#include <iostrem>\nint main() {\n  int x = y;\n  return 0;\n}\n';
const MESSAGES = `edited.cpp:1:10: fatal error: 'iostrem' file not found
    1 | #include <iostrem>
      |          ^~~~~~~~~
edited.cpp:3:11: error: use of undeclared identifier 'y'
edited.cpp:3:7: warning: unused variable 'x' [-Wunused-variable]
edited.cpp:2:5: note: declared here
/exercise/include/console.h:12:1: error: in a header
edited.cpp:40:2: error: past the end
1 error generated.
`;

test('every error (a fatal one too) and warning about the file is read, notes and other files are not', () => {
  assert.deepEqual(messagesOf(MESSAGES, 'edited.cpp').map(({ line, column, severity, message }) =>
    [line, column, severity, message]), [
    [1, 10, 'error', "1:10: fatal error: 'iostrem' file not found"],
    [3, 11, 'error', "3:11: use of undeclared identifier 'y'"],
    [3, 7, 'warning', "3:7: unused variable 'x' [-Wunused-variable]"],
    [40, 2, 'error', '40:2: past the end'],
  ]);
  assert.deepEqual(messagesOf(MESSAGES, 'other.cpp'), []);
});

test('each mark covers the word at its column, or its character; a line past the end is the last', () => {
  const doc = documentOf(SOURCE);
  const marked = diagnosticsOf(MESSAGES, 'edited.cpp', doc).map(({ from, to, severity }) =>
    [SOURCE.slice(from, to), severity]);
  assert.deepEqual(marked, [['<', 'error'], ['y', 'error'], ['x', 'warning'], ['', 'error']]);
});

test('a message holding markup stays text', () => {
  const [{ message }] = messagesOf('a.cpp:1:1: error: expected \'<img src=x onerror=alert(1)>\'\n', 'a.cpp');
  assert.equal(message, "1:1: expected '<img src=x onerror=alert(1)>'");
});

test("a program's uses of exceptions are one message at the first, and the other messages stay", () => {
  const text = `own.cpp:5:7: error: cannot use 'throw' with exceptions disabled
    5 |       throw 1;
      |       ^
own.cpp:4:5: error: cannot use 'try' with exceptions disabled
    4 |     try {
      |     ^
own.cpp:9:3: error: use of undeclared identifier 'MessageBoxA'
    9 |   MessageBoxA(0, "a", "b", 0);
      |   ^
3 errors generated.
`;
  const rewritten = withoutExceptions(text);
  assert.deepEqual(messagesOf(rewritten, 'own.cpp').map(({ line, severity }) => [line, severity]),
    [[4, 'error'], [9, 'error']]);
  assert.match(rewritten, /^own\.cpp:4:5: error: this program uses C\+\+ exceptions/);
  assert.match(rewritten, /MessageBoxA\(0, "a", "b", 0\);\n {6}\|   \^\n$/);
  assert.doesNotMatch(rewritten, /throw 1|generated/);
  assert.equal(withoutExceptions(MESSAGES), MESSAGES);
});

// What clang writes of a program it got in Windows-1251 (a byte a character): its quoted lines
// show each Cyrillic letter as "<CF>", and its carets stand under those.
test("a quoted line of a Windows-1251 program is the learner's, and its caret is under the character", () => {
  const source = 'int main() {\n\tconst char* s = "Привет, мир"; int k = y;\n    int q = "Ёж" + z; // Да\n}\n';
  const bytes = windows1251.encode(source);
  const written = "program.cpp:2:41: error: use of undeclared identifier 'y'\n" +
    '    2 |         const char* s = "<CF><F0><E8><E2><E5><F2>, <EC><E8><F0>"; int k = y;\n' +
    '      |                                                                           ^\n' +
    "program.cpp:3:20: error: use of undeclared identifier 'z'\n" +
    '    3 |     int q = "<A8><E6>" + z; // <C4><E0>\n' +
    '      |             ~~~~~~~~~~ ^\n' +
    "program.cpp:3:5: note: a quote of another line is left as it is\n" +
    '    3 |     int q = "Xx" + z;\n' +
    '      |     ^\n' +
    '2 errors generated.\n';
  assert.equal(readableQuotes(written, source, bytes),
    "program.cpp:2:41: error: use of undeclared identifier 'y'\n" +
    '    2 |         const char* s = "Привет, мир"; int k = y;\n' +
    '      |                                                ^\n' +
    "program.cpp:3:20: error: use of undeclared identifier 'z'\n" +
    '    3 |     int q = "Ёж" + z; // Да\n' +
    '      |             ~~~~ ^\n' +
    "program.cpp:3:5: note: a quote of another line is left as it is\n" +
    '    3 |     int q = "Xx" + z;\n' +
    '      |     ^\n' +
    '2 errors generated.\n');
  // A program compiled in UTF-8 is quoted readably by the compiler itself.
  const utf8 = 'int k = "Да" + y;\n';
  const quoted = "program.cpp:1:16: error: use of undeclared identifier 'y'\n    1 | int k = \"Да\" + y;\n      |                ^\n";
  assert.equal(readableQuotes(quoted, utf8, new TextEncoder().encode(utf8)), quoted);
});

// The names of <windows.h>, as the page fetches them.
const WINDOWS_NAMES = new Set(readFileSync(new URL('../../../console/windows/windows-names.txt', import.meta.url), 'utf8')
  .split('\n').filter((line) => !line.startsWith('#')));

test("a Windows name the compiler calls undeclared is one this console does not have; the program's own names and C's stay", () => {
  const written = `program.cpp:3:8: error: unknown type name 'LPSTR'; did you mean 'LPCSTR'?
    3 | void f(LPSTR s);
      |        ^
program.cpp:6:5: error: use of undeclared identifier 'ZeroMemory'
program.cpp:7:26: error: use of undeclared identifier 'VK_F2'
program.cpp:8:5: error: use of undeclared identifier 'strlen'
program.cpp:9:12: error: use of undeclared identifier 'otvet'
    9 |     cout << otvet; // use of undeclared identifier 'ZeroMemory'
program.cpp:10:1: error: unknown type name 'Tochka'
program.cpp:11:5: error: no member named 'GetTickCount64' in the global namespace
program.cpp:12:5: error: no member named 'chislo' in the global namespace
8 errors generated.
`;
  const told = "is unavailable: this console does not have this Windows name";
  assert.equal(callsUndeclared(written), true);
  assert.equal(windowsNamesTold(written, (name) => WINDOWS_NAMES.has(name)), `program.cpp:3:8: error: 'LPSTR' ${told}; did you mean 'LPCSTR'?
    3 | void f(LPSTR s);
      |        ^
program.cpp:6:5: error: 'ZeroMemory' ${told}
program.cpp:7:26: error: 'VK_F2' ${told}
program.cpp:8:5: error: use of undeclared identifier 'strlen'
program.cpp:9:12: error: use of undeclared identifier 'otvet'
    9 |     cout << otvet; // use of undeclared identifier 'ZeroMemory'
program.cpp:10:1: error: unknown type name 'Tochka'
program.cpp:11:5: error: 'GetTickCount64' ${told}
program.cpp:12:5: error: no member named 'chislo' in the global namespace
8 errors generated.
`);
  assert.equal(callsUndeclared("program.cpp:4:5: error: 'SetConsoleMode' is unavailable\n"), false);
});

// Clang's suggestion of a name the layer's windows.h declares unavailable, and its message of that
// name at the same place, are no help: the suggestion and that message go, the count with them;
// a suggestion of a name the console has stays.
test("Clang's suggestion of another Windows name this console lacks goes, with its message", () => {
  const quoted = `    3 |   if (GetAsyncKeyState(VK_F2)) {}
      |                        ^~~~~
`;
  const suggested = `    4 |     GetTickCount64();
      |     ^~~~~~~~~~~~~~
      |     GetTickCount
/exercise/windows/windows.h:71:15: note: 'GetTickCount' declared here
   71 | DWORD WINAPI GetTickCount(void);
      |               ^
`;
  const written = `program.cpp:3:24: error: use of undeclared identifier 'VK_F2'; did you mean 'VK_F1'?
${quoted}      |                        VK_F1
/exercise/windows/windows.h:288:3: note: 'VK_F1' declared here
  288 |   VK_F1 EXERCISES_NOT_HERE(VK_F1) = 0x70,
      |   ^
program.cpp:3:24: error: 'VK_F1' is unavailable: this console does not have this Windows name
    3 |   if (GetAsyncKeyState(VK_F2)) {}
      |                        ^
/exercise/windows/windows.h:288:3: note: 'VK_F1' has been explicitly marked unavailable here
  288 |   VK_F1 EXERCISES_NOT_HERE(VK_F1) = 0x70,
      |   ^
program.cpp:4:5: error: use of undeclared identifier 'GetTickCount64'; did you mean 'GetTickCount'?
${suggested}3 errors generated.
`;
  const told = "is unavailable: this console does not have this Windows name";
  assert.equal(windowsNamesTold(written, (name) => WINDOWS_NAMES.has(name)), `program.cpp:3:24: error: 'VK_F2' ${told}
${quoted}program.cpp:4:5: error: 'GetTickCount64' ${told}; did you mean 'GetTickCount'?
${suggested}2 errors generated.
`);
});
