// The compiler's messages read into marks on the editor's text (diagnostics.js), on messages as
// clang writes them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { diagnosticsOf, messagesOf, withoutExceptions } from '../../diagnostics.js';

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
