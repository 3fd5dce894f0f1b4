// A program's output against the output a dialogue expects, compared byte for byte as the tests
// compare them (both as text, each byte of the console's code page one character), and both shown
// as a console shows them, for a view side by side: what was typed echoed where the dialogue
// types it (`typed`: [{at, text}], `at` the place in the expected output), in the program's
// output too up to the first place where it differs. A line keeps its line break, so that a
// missing last break is a difference too.
function linesOf(text) {
  return text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
}

// `output` with each typed text put in at its place.
function withTyped(output, typed) {
  let shown = '';
  let from = 0;
  for (const { at, text } of typed) {
    shown += output.slice(from, at) + text;
    from = at;
  }
  return shown + output.slice(from);
}

// {passed, line (the first line of the views that differs, from 1; null when passed), expected,
// actual (the views' lines)}.
export function compareOutput(expected, actual, typed = []) {
  let same = 0;
  while (same < expected.length && same < actual.length && expected[same] === actual[same]) {
    ++same;
  }
  const wanted = linesOf(withTyped(expected, typed));
  const got = linesOf(withTyped(actual, typed.filter(({ at }) => at <= same)));
  const passed = expected === actual;
  let line = 0;
  while (line < wanted.length && line < got.length && wanted[line] === got[line]) {
    ++line;
  }
  return { passed, line: passed ? null : line + 1, expected: wanted, actual: got };
}

// Where each answer of a dialogue given as turns (the prompt each answer waits for, and the
// answer) is typed into `output`: just after its prompt's first showing after the answer before.
export function typedAfterPrompts(output, turns) {
  const typed = [];
  let from = 0;
  for (const { prompt, answer } of turns) {
    const found = output.indexOf(prompt, from);
    if (found < 0) {
      break;
    }
    from = found + prompt.length;
    typed.push({ at: from, text: answer });
  }
  return typed;
}

// A line of a view as it is shown: its tabs as "→", its blanks at the end as "·" and its line
// break as "⏎", so that what differs in them shows.
export const visible = (line) => line.replace(/\t/g, '→').replace(/\n$/, '⏎')
  .replace(/ +(?=⏎?$)/, (blanks) => '·'.repeat(blanks.length));
