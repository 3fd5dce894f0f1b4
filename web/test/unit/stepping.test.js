// The stepping copy of a program, from Clang's syntax tree of it. The trees in stepping/ are
// Clang's dumps of counter.cpp and learner.cpp, made in that folder by
//   clang++-22 -std=c++20 -Xclang -ast-dump=json -fsyntax-only counter.cpp >counter.json
// (and the same for learner.cpp, whose variable-length array is a warning).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { steppingCopy } from '../../stepping-copy.js';

const folder = new URL('./stepping/', import.meta.url);
const source = readFileSync(new URL('counter.cpp', folder)).toString('latin1');
const tree = () => JSON.parse(readFileSync(new URL('counter.json', folder), 'utf8'));
const copy = steppingCopy(source, tree(), 'counter.cpp');

// The calls at each line of the copy: {line, names}, the names of the variables each hands over.
function calls(text) {
  const found = [];
  for (const [, line, list] of text.matchAll(/__step_pause\((\d+)([^;]*?)\)(?:; | : \(void\)0)/g)) {
    const names = [...list.matchAll(/__step_var\("(\w+)", '(\w)'/g)].map(([, name, kind]) => `${kind}:${name}`);
    found.push({ line: Number(line), names });
  }
  return found;
}

test('the copy keeps every line of the program where it was, and only adds to lines', () => {
  const lines = source.split('\n');
  const copied = copy.text.split('\n');
  assert.equal(copied.length, lines.length);
  // Each line of the program is in its line of the copy, in order, with only additions between.
  lines.forEach((line, k) => {
    let at = 0;
    for (const c of line) {
      at = copied[k].indexOf(c, at) + 1;
      assert.ok(at > 0, `line ${k + 1}: ${copied[k]}`);
    }
    // Braces and blanks aside: the copy puts braces around a body that has none.
    const bare = (text) => text.replace(/[{}\s]/g, '');
    assert.equal(bare(copied[k].replace(new RegExp([/if \(__step_stops.*?\); /, / static constexpr .*?__step_globals_\);/,
      /\(__step_stops\(\d+\) \? .*? : \(void\)0\), /, / public: void __step_members\(.*?\) const \{ .*? \} /].map((part) => part.source)
      .join('|'), 'g'), '')), bare(line));
  });
  for (const { line } of calls(copy.text)) {
    assert.match(copied[line - 1], new RegExp(`__step_pause\\(${line}[,)]`));
  }
});

test('each call hands over the variables in scope: parameters, members of this, the locals declared so far', () => {
  const at = new Map();
  for (const { line, names } of calls(copy.text)) {
    at.set(line, [...(at.get(line) ?? []), names.join(' ')]);
  }
  assert.deepEqual(at.get(11), ['m:total m:name p:value']);
  assert.deepEqual(at.get(14), ['p:x']);
  assert.deepEqual(at.get(17), ['']);
  assert.deepEqual(at.get(19), ['l:counter l:k']); // the loop's own variable, in its body only
  assert.deepEqual(at.get(21), ['l:counter']);
  assert.deepEqual(at.get(28), ['l:counter l:rest']);
  assert.deepEqual(copy.lines, [11, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28]);
});

test('a body without braces gets them around its call and itself, a macro and a ";" in a literal too', () => {
  const lines = copy.text.split('\n');
  assert.match(lines[18], /^ {4}\{ if \(__step_stops\(19\)\) .*; counter\.add\(twice\(k\)\); \}$/);
  assert.match(lines[19], /\) \{ if \(__step_stops\(20\)\) .*; ADD\(counter, helper\(0\)\); \} else \{ if/);
  // A loop's condition stops at each of its tests, its body at each pass.
  assert.match(lines[21],
    /while \(\(__step_stops\(22\) \? __step_pause\(22, .*\) : \(void\)0\), rest < 2\) \{ if \(__step_stops\(22\)\) .*; \+\+rest; \}$/);
  assert.match(lines[26], /counter\.name\[0\] = ';'; \} \/\/ ; in a literal$/);
  // A labelled statement gets its call after the label.
  assert.match(lines[23], /^ {4}case 2: if \(__step_stops\(24\)\)/);
});

test('each function of the program keeps a frame, those of included files none', () => {
  assert.deepEqual(copy.functions, [{ name: 'Counter::add', line: 10 }, { name: 'twice', line: 14 },
    { name: 'main', line: 16 }]);
  const frame = (name, main) => new RegExp(`\\{ static constexpr ::__stepping::Variable __step_globals_\\[\\] = \\{\\{\\}\\}; ${
    ''}__step_frame __step_frame_\\("${name}", ${main}, __step_globals_\\);\n`);
  assert.match(copy.text, new RegExp(`int main\\(\\) ${frame('main', 1).source}`));
  assert.match(copy.text, new RegExp(`void Counter::add\\(int value\\) ${frame('Counter::add', 0).source}`));
  assert.doesNotMatch(copy.text, /helper"/);
  // A class of the program's own writes its members, private ones too, for the table.
  assert.match(copy.text.split('\n')[7],
    /^ public: void __step_members\(::__stepping::Out& __o\) const \{ __o\.member\("total", this->total\); .*\} \};$/);
});

test("a learner's macros, loops, globals and variable-length array, each as its line of the copy has it", () => {
  const learner = readFileSync(new URL('learner.cpp', folder)).toString('latin1');
  const copied = steppingCopy(learner, JSON.parse(readFileSync(new URL('learner.json', folder), 'utf8')), 'learner.cpp');
  const lines = copied.text.split('\n');
  const vla = "__step_var\\(\"a\", 'l', __builtin_addressof\\(\\(a\\)\\[0\\]\\), sizeof \\(a\\) / sizeof \\(a\\)\\[0\\]\\)";
  const cases = [
    // The globals declared before main, in its frame.
    [7, /static constexpr ::__stepping::Variable __step_globals_\[\] = \{__step_var\("n", 'g', __builtin_addressof\(::n\)\), __step_var\("grid", 'g', __builtin_addressof\(::grid\)\), \{\}\};/],
    // A macro that is a block, under an if: braces around the whole of it and its ';'.
    [9, /if \(x > y\) \{ if \(__step_stops\(9\)\) __step_pause\(9, [^;]*\); SWAP\(x, y\); \}$/],
    // A body that is part of what its macro expands to: no stop of its own, no braces.
    [10, /\); if \(x > 5\) TWO\(x\);$/],
    // A loop's condition, at each test; a variable-length array by its first element and size.
    [12, new RegExp(`^  while \\(\\(__step_stops\\(12\\) \\? __step_pause\\(12, .*${vla}\\) : \\(void\\)0\\), x < 4\\) \\{`)],
    [13, /\} while \(\(__step_stops\(13\) \? __step_pause\(13, .*\) : \(void\)0\), x > 0\);$/],
    // A range's loop at its head at each pass, the element taken; none before it.
    [14, /^  for \(int v : grid\) \{ if \(__step_stops\(14\)\) __step_pause\(14, .*__step_var\("v", 'l', __builtin_addressof\(v\)\)\); \{ if/],
    // A declaration after a case label, in scope after it.
    [18, /__step_var\("inside", 'l', __builtin_addressof\(inside\)\)\); inside = y;$/],
  ];
  for (const [line, pattern] of cases) {
    assert.match(lines[line - 1], pattern, `line ${line}`);
  }
  assert.deepEqual(copied.lines, [8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 21]);
});
