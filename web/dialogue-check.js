// A program's output against the output a dialogue expects, compared byte for byte as the tests
// compare them (both as text, each byte of the console's code page one character): passed, or
// the first line that differs, counted from 1, and both outputs in lines for a view side by side.
// A line keeps its line break, so that a missing last break is a difference too.
function linesOf(text) {
  return text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
}

export function compareOutput(expected, actual) {
  const wanted = linesOf(expected);
  const got = linesOf(actual);
  let line = 0;
  while (line < wanted.length && line < got.length && wanted[line] === got[line]) {
    ++line;
  }
  const passed = expected === actual;
  return { passed, line: passed ? null : line + 1, expected: wanted, actual: got };
}
