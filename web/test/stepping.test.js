// Programs stepped as the page steps them: built for stepping by the page's own compiler worker
// (its @yowasp/clang, under Node.js here), and run by the page's own runtime with a scripted
// learner at their stops (stepped-run.js). Run after the web build (node --test
// test/stepping.test.js, in web/).
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { MODULE_CACHE, MODULE_FLAGS, MODULE_MAP, WINDOWS_MODULE_MAP } from '../precompiled.js';
import { steppingCopy } from '../stepping-copy.js';
import { compile, steppedRun, valueOf } from './stepped-run.js';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const BUILD = path.join(ROOT, 'build/web');
const SITE = path.join(BUILD, 'site');

let runClang;
let flags;
const windows = { 'module.modulemap': Buffer.from(WINDOWS_MODULE_MAP) };
const include = { 'module.modulemap': Buffer.from(MODULE_MAP) };
// The module cache as the site has it (compiler/modules-DIGEST/).
let modules;

// Runs the page's clang++ on `tree`: the tree it leaves and what it wrote to standard output.
async function clang(args, tree) {
  let errors = '';
  const output = [];
  const files = await runClang(['clang++', ...args], tree, {
    stdout: (bytes) => {
      if (bytes) output.push(Buffer.from(bytes));
    },
    stderr: (bytes) => {
      if (bytes) errors += Buffer.from(bytes).toString();
    },
    fetchProgress: () => {},
  });
  return { files, errors, output: Buffer.concat(output) };
}

const treeOf = (file, bytes) => ({
  exercise: {
    include: { ...include },
    windows,
    lib: {
      'libconsole.a': readFileSync(path.join(SITE, 'library/libconsole.a')),
      'libwindows.a': readFileSync(path.join(SITE, 'library/libwindows.a')),
    },
  },
  [MODULE_CACHE]: modules,
  [file]: bytes,
});

before(async () => {
  ({ runClang } = await import(pathToFileURL(path.join(SITE, 'compiler/bundle.js'))));
  await runClang(null, {}, { fetchProgress: () => {} });
  flags = JSON.parse(readFileSync(path.join(BUILD, 'web/compiler-flags.json'), 'utf8'));
  for (const name of readdirSync(path.join(SITE, 'library/include'))) {
    include[name] = readFileSync(path.join(SITE, 'library/include', name));
  }
  windows.bits = { 'stdc++.h': readFileSync(path.join(SITE, 'library/windows/bits/stdc++.h')) };
  for (const name of ['windows.h', 'conio.h']) {
    windows[name] = readFileSync(path.join(SITE, 'library/windows', name));
  }
  const folder = readdirSync(path.join(SITE, 'compiler')).find((name) => name.startsWith('modules-'));
  assert.ok(folder !== undefined, 'the site has the standard library\'s modules');
  const tree = (at) => Object.fromEntries(readdirSync(at, { withFileTypes: true }).map((entry) =>
    [entry.name, entry.isDirectory() ? tree(path.join(at, entry.name)) : readFileSync(path.join(at, entry.name))]));
  modules = tree(path.join(SITE, 'compiler', folder));
});

// The stepping build of `source` (bytes) as `file`, by the page's compiler worker: {wasm, lines,
// functions, milliseconds}.
const builds = new Map();
const steppingBuild = (file, source, own = false) => {
  if (!builds.has(file)) {
    builds.set(file, compile(file, source, { own, stepping: true })
      .then(({ wasm, steps, milliseconds }) => ({ wasm, ...steps, milliseconds })));
  }
  return builds.get(file);
};

// The size of the syntax tree the page's compiler writes of `source` for its stepping copy, with
// the modules, and the copy made of it.
async function treeOfStepping(file, source, own = false) {
  const common = own
    ? [...flags.language, ...MODULE_FLAGS, '-I/exercise/windows', '-I/exercise/include', '-w']
    : [...flags.language, ...MODULE_FLAGS, '-I/exercise/include', '-w'];
  const started = performance.now();
  const dump = await clang([...common, '-fsyntax-only', '-Xclang', '-ast-dump=json', file],
    treeOf(file, source));
  assert.equal(dump.errors, '');
  const dumped = performance.now();
  steppingCopy(source.toString('latin1'), JSON.parse(dump.output.toString()), file);
  return { treeBytes: dump.output.length, milliseconds: { dump: dumped - started, copy: performance.now() - dumped } };
}

const exercise = (name) => readFileSync(path.join(ROOT, name));

test('numeral-writer stepped to its read, 1994 given, then run to its end', async (t) => {
  const { wasm, lines, milliseconds } = await steppingBuild('numeral_writer.cpp',
    exercise('roman/numeral_writer.cpp'));
  const tree = await treeOfStepping('numeral_writer.cpp', exercise('roman/numeral_writer.cpp'));
  // The tree of the program alone, without the declarations of the standard headers and the console's.
  assert.ok(tree.treeBytes < 1e6, `${tree.treeBytes} bytes of tree`);
  t.diagnostic(`the syntax tree: ${(tree.treeBytes / 1e6).toFixed(1)} MB; ` +
    Object.entries(tree.milliseconds).map(([what, ms]) => `${what} ${ms.toFixed(0)} ms`).join(', ') +
    `; the stepping build in the compiler worker ${milliseconds.toFixed(0)} ms`);
  assert.ok(lines.includes(27) && lines.includes(33));
  const run = await steppedRun(wasm, {
    input: '1994\n',
    answer: (report) => ({ command: report.line === 34 ? 'run' : 'next' }),
  });
  const lineOf = run.stops.map((report) => report.line);
  // Paused at main's first statement, then a line at a time to the read, which reads at the next step.
  assert.deepEqual(lineOf, [11, 22, 23, 25, 26, 27, 32, 33, 34]);
  assert.equal(run.readAfter, 6);
  assert.equal(valueOf(run.stops[5], 'an'), '0');
  // What the program wrote is out at each stop: the prompt before its read.
  assert.match(run.stops[5].output, /Please enter number \[1\.\.3099\]: $/);
  const last = run.stops.at(-1);
  assert.equal(valueOf(last, 'an'), '1994');
  assert.equal(valueOf(last, 'chislo'), '1994');
  assert.equal(valueOf(last, 'str'), '{"", "", "", "", "", "", ""}');
  assert.match(valueOf(last, 'rom'), /^\{"I", "X", "C", "M", "II", .*"CM", " "\}$/);
  assert.deepEqual(last.stack, [{ name: 'main', line: 34 }]);
  assert.match(run.output, /result is MCMXCIV\n/);
  assert.equal(run.status, 0);
});

test('a breakpoint in a loop stops at each of its passes', async () => {
  const { wasm } = await steppingBuild('numeral_writer.cpp', exercise('roman/numeral_writer.cpp'));
  const run = await steppedRun(wasm, {
    input: '1994\n',
    answer: () => ({ command: 'run', breakpoints: [42] }),
  });
  // The first stop is main's first line; then line 42 once for each of the four digits.
  assert.deepEqual(run.stops.map((report) => report.line), [11, 42, 42, 42, 42]);
  assert.deepEqual(run.stops.slice(1).map((report) => valueOf(report, 'an')), ['1994', '199', '19', '1']);
  assert.deepEqual(run.stops.slice(1).map((report) => valueOf(report, 'str')), [
    '{"IV", "", "", "", "", "", ""}',
    '{"IV", "XC", "", "", "", "", ""}',
    '{"IV", "XC", "CM", "", "", "", ""}',
    '{"IV", "XC", "CM", "M", "", "", ""}',
  ]);
  assert.match(run.output, /MCMXCIV/);
});

test('Into enters ogledalo at each call, Out leaves one, with the calls and the parameters', async () => {
  const { wasm, functions } = await steppingBuild('symmetry_recursive.cpp',
    exercise('palindromes/symmetry_recursive.cpp'));
  assert.deepEqual(functions, [{ name: 'ogledalo', line: 9 }, { name: 'main', line: 17 }]);
  const script = ['into', 'into', 'into', 'out', 'run'];
  const run = await steppedRun(wasm, {
    input: '123\nn\n',
    answer: (report, stops) => {
      if (report.stack.length === 1 && stops.filter((stop) => stop.stack.length > 1).length === 0) {
        return { command: report.line === 36 ? 'into' : 'next' }; // to the call in main
      }
      return { command: script.shift() ?? 'run' };
    },
  });
  const inside = run.stops.filter((report) => report.stack.length > 1);
  const where = (report) => report.stack.map(({ name, line }) => `${name}:${line}`).join(' < ');
  assert.deepEqual(inside.map(where), [
    'ogledalo:10 < main:36',
    'ogledalo:13 < main:36',
    'ogledalo:14 < main:36',
    'ogledalo:10 < ogledalo:14 < main:36',
    // Out of the second call: one level up, at the call's line, as nothing of the first is left.
    'ogledalo:14 < main:36',
  ]);
  assert.deepEqual(inside.map((report) => `${valueOf(report, 'num')} ${valueOf(report, 'obyr')}`),
    ['123 0', '123 0', '123 3', '12 3', 'undefined undefined']);
  assert.match(run.output, /ogledalen wid: 321\n/);
});

test('values of each kind, and the members of this in a method', async () => {
  const { wasm } = await steppingBuild('kinds.cpp', Buffer.from(`#include <iostream>
#include <string>
struct Roman {
  std::string text = "MC";
  int value = 1100;
  int twice() const {
    return value * 2;
  }
};
int main() {
  char letter = 'A';
  bool done = false;
  double half = 0.5;
  float third = 1.0f / 3;
  char word[6] = "abc";
  int digits[3] = {1, 2, 3};
  std::string name = "x\\"y\\n";
  Roman roman;
  std::cout << roman.twice() << letter << done << half << third << word << digits[0] << name;
}
`));
  const run = await steppedRun(wasm, { answer: () => ({ command: 'into' }) });
  const call = run.stops.find((report) => report.line === 19);
  const shown = (report) => report.variables.map(({ name, kind }) => `${kind} ${name} ${valueOf(report, name)}`);
  assert.deepEqual(shown(call), [
    'l letter \'A\' 65', 'l done false', 'l half 0.5', 'l third 0.33333334', 'l word "abc"',
    'l digits {1, 2, 3}', 'l name "x\\"y\\n"', 'l roman {text = "MC", value = 1100}']);
  const method = run.stops.find((report) => report.line === 7);
  assert.deepEqual(shown(method),
    ['m text "MC"', 'm value 1100']);
  assert.deepEqual(method.stack, [{ name: 'Roman::twice', line: 7 }, { name: 'main', line: 19 }]);
  assert.equal(run.output, '2200A00.50.333333abc1x"y\n');
});

test('Continue runs without a breakpoint at least a third as fast as the program built to run', async (t) => {
  const source = Buffer.from(`#include <cstdint>
#include <iostream>
int main() {
  std::uint32_t total = 0;
  for (std::uint32_t k = 0; k < 200000000; ++k) {
    total = total * 31 + k % 7;
  }
  std::cout << total << '\\n';
}
`);
  const { wasm } = await steppingBuild('loop.cpp', source);
  const plain = await compile('loop.cpp', source);
  const timed = async (module, answer) => {
    const started = performance.now();
    const run = await steppedRun(module, { answer });
    return { ...run, milliseconds: performance.now() - started };
  };
  const normal = await timed(plain.wasm, () => assert.fail('a stop'));
  const stepped = await timed(wasm, () => ({ command: 'run' }));
  assert.equal(stepped.output, normal.output);
  assert.equal(stepped.stops.length, 1);
  const ms = (run) => `${run.milliseconds.toFixed(0)} ms`;
  t.diagnostic(`a plain run ${ms(normal)}, Continue ${ms(stepped)}`);
  assert.ok(stepped.milliseconds < 3 * normal.milliseconds);
});

test('every exercise compiles for stepping, and runs to its end from its first stop', async () => {
  const programs = JSON.parse(readFileSync(path.join(SITE, 'programs.json'), 'utf8'));
  for (const { name, source } of programs) {
    const { wasm, lines } = await steppingBuild(path.basename(source), exercise(source));
    // With no input, each exercise ends at its first read.
    const run = await steppedRun(wasm, { answer: () => ({ command: 'run' }) });
    assert.equal(run.status, 0, name);
    assert.equal(run.stops.length, 1, name);
    assert.equal(run.stops[0].stack.at(-1).name, 'main', name);
    assert.ok(lines.includes(run.stops[0].line), name);
  }
});

test('a run of 20,000 stops is stepped as a short one is', async () => {
  const { wasm } = await steppingBuild('many.cpp', Buffer.from(`#include <iostream>
int main() {
  long total = 0;
  for (int k = 1; k <= 20000; ++k) {
    total += k;
  }
  std::cout << total << '\\n';
}
`));
  const started = performance.now();
  const run = await steppedRun(wasm, { answer: () => ({ command: 'run', breakpoints: [5] }) });
  const milliseconds = performance.now() - started;
  assert.equal(run.stops.length, 20001);
  assert.equal(valueOf(run.stops.at(-1), 'total'), String(19999 * 20000 / 2));
  assert.equal(valueOf(run.stops.at(-1), 'k'), '20000');
  assert.equal(run.output, '200010000\n');
  // The program keeps nothing of the stops before: 20,000 take seconds.
  assert.ok(milliseconds < 20000, `${milliseconds} ms`);
});

test("a learner's own program on the whole library, <bits/stdc++.h>, stepped with its values", async (t) => {
  const source = Buffer.from(`#include <bits/stdc++.h>
#include <windows.h>
using namespace std;
int main() {
  vector<int> values{3, 4};
  int total = 0;
  for (int value : values) {
    total += value;
  }
  cout << total << endl;
  system("pause");
}
`);
  const { wasm } = await steppingBuild('own.cpp', source, true);
  const { treeBytes } = await treeOfStepping('own.cpp', source, true);
  t.diagnostic(`the syntax tree: ${(treeBytes / 1e3).toFixed(0)} kB`);
  assert.ok(treeBytes < 1e6, `${treeBytes} bytes of tree`);
  const run = await steppedRun(wasm, { answer: () => ({ command: 'run', breakpoints: [8] }) });
  const seen = (report) => `${report.line} ${valueOf(report, 'value')} ${valueOf(report, 'total')}`;
  assert.deepEqual(run.stops.map(seen), ['5 undefined undefined', '8 3 0', '8 4 3']);
  assert.equal(valueOf(run.stops[1], 'values'), '{3, 4}');
  assert.match(run.output, /^7\n/);
});

// Built to run, as Run builds a learner's own program.
const runBuild = async (file, source) => (await compile(file, source, { own: true })).wasm;

// Learner's programs, one construct each: built for stepping and continued (with the breakpoints
// `at`), each prints what it prints built to run, byte for byte; `check(stops)` then looks at the
// stops (their lines and values).
const lineOfStops = (stops) => stops.map(({ line }) => line);
const LEARNERS = [
  {
    name: 'globals: an array and its count, sorted',
    source: `#include <iostream>
using namespace std;
int n;
int a[100];
int main() {
  cin >> n;
  for (int i = 0; i < n; i++) cin >> a[i];
  for (int i = 0; i < n; i++)
    for (int j = 0; j + 1 < n - i; j++)
      if (a[j] > a[j + 1]) swap(a[j], a[j + 1]);
  for (int i = 0; i < n; i++) cout << a[i] << ' ';
  cout << endl;
}
`,
    input: '3\n3 1 2\n',
    at: [11],
    check: (stops) => {
      const last = stops.at(-1);
      assert.equal(valueOf(last, 'n'), '3');
      assert.match(valueOf(last, 'a'), /^\{1, 2, 3, 0, 0, /);
      assert.equal(last.variables.find(({ name }) => name === 'a').kind, 'g');
      assert.equal(last.variables.find(({ name }) => name === 'a').value.size, 100);
    },
  },
  {
    name: 'a class with private members, a vector of them, a string in each, a pair and a map',
    source: `#include <iostream>
#include <map>
#include <string>
#include <vector>
using namespace std;
class Student {
  string name;
  int grade;
public:
  Student(string n, int g) : name(n), grade(g) {}
  bool better(const Student& other) const {
    return grade > other.grade;
  }
};
int main() {
  vector<Student> group = {Student("Ivan", 5), Student("Maria", 6)};
  pair<int, char> p = {1, 'x'};
  map<string, int> count = {{"a", 1}, {"b", 2}};
  const char* word = "hello";
  cout << group[1].better(group[0]) << p.first << count["b"] << word << endl;
}
`,
    at: [12, 20],
    check: (stops) => {
      const main = stops.find(({ line }) => line === 20);
      assert.equal(valueOf(main, 'group'), '{{name = "Ivan", grade = 5}, {name = "Maria", grade = 6}}');
      assert.equal(main.variables.find(({ name }) => name === 'group').value.size, 2);
      assert.equal(valueOf(main, 'p'), '{first = 1, second = \'x\' 120}');
      assert.equal(valueOf(main, 'count'), '{["a"] = 1, ["b"] = 2}');
      assert.equal(valueOf(main, 'word'), '"hello"');
      const method = stops.find(({ line }) => line === 12);
      assert.equal(valueOf(method, 'other'), '{name = "Ivan", grade = 5}');
      assert.equal(valueOf(method, 'grade'), '6');
    },
  },
  {
    name: 'a macro that is a block, under an if: one statement',
    source: `#include <iostream>
#define SWAP(a, b) { int t = a; a = b; b = t; }
int main() {
  int x = 1, y = 2;
  if (x > y) SWAP(x, y);
  std::cout << x << y << std::endl;
}
`,
  },
  {
    name: 'a macro that is a block, in an unbraced for',
    source: `#include <iostream>
#define SWAP(a, b) { int t = a; a = b; b = t; }
int main() {
  int a[3] = {3, 2, 1};
  for (int i = 0; i < 2; i++)
    if (a[i] > a[i + 1]) SWAP(a[i], a[i + 1]);
  for (int i = 0; i < 2; i++) SWAP(a[i], a[i]);
  std::cout << a[0] << a[1] << a[2] << std::endl;
}
`,
    at: [7],
    // Three tests of the condition, and the body twice.
    check: (stops) => assert.deepEqual(lineOfStops(stops), [4, 7, 7, 7, 7, 7]),
  },
  {
    name: "a macro with its own ';', under an unbraced if and else",
    source: `#include <cstdio>
#define SHOW(x) printf("%d\\n", x);
#define TWO(x) x++; x++
int main() {
  int x = 1;
  if (x > 5) SHOW(x) else SHOW(-x)
  if (x > 5) TWO(x);
  SHOW(x)
}
`,
  },
  {
    name: 'a variable-length array, and a global named stepping',
    source: `#include <iostream>
using namespace std;
int stepping = 2;
int main() {
  int n;
  cin >> n;
  int a[n];
  int grid[n][stepping];
  for (int i = 0; i < n; i++) {
    a[i] = i * i;
    grid[i][1] = i;
  }
  cout << a[n - 1] << grid[n - 1][1] << stepping << endl;
}
`,
    input: '4\n',
    at: [13],
    check: (stops) => {
      assert.equal(valueOf(stops.at(-1), 'a'), '{0, 1, 4, 9}');
      assert.match(valueOf(stops.at(-1), 'grid'), /^\{\{-?\d+, 0\}, \{-?\d+, 1\}/);
      assert.equal(valueOf(stops.at(-1), 'stepping'), '2');
    },
  },
  {
    name: "a loop's condition stops at each pass: while reading, for, and do-while",
    source: `#include <iostream>
using namespace std;
int main() {
  int x, total = 0;
  while (cin >> x)
    total += x;
  for (int i = 0; i < 2; i++)
    total++;
  int k = 0;
  do {
    k++;
  } while (k < 3);
  cout << total << k << endl;
}
`,
    input: '5 6\n',
    at: [5, 7, 12],
    check: (stops) => {
      assert.deepEqual(lineOfStops(stops), [4, 5, 5, 5, 7, 7, 7, 12, 12, 12]);
      assert.deepEqual(stops.filter(({ line }) => line === 5).map((stop) => valueOf(stop, 'total')), ['0', '5', '11']);
      assert.deepEqual(stops.filter(({ line }) => line === 7).map((stop) => valueOf(stop, 'i')), ['0', '1', '2']);
    },
  },
  {
    name: "a range's loop stops at its head at each pass, with the element",
    source: `#include <iostream>
#include <vector>
int main() {
  std::vector<int> values{3, 4};
  int total = 0;
  for (int value : values)
    total += value;
  for (int value : std::vector<int>{}) total -= value;
  std::cout << total << std::endl;
}
`,
    at: [6, 8],
    check: (stops) => {
      assert.deepEqual(lineOfStops(stops), [4, 6, 6]);
      assert.deepEqual(stops.slice(1).map((stop) => `${valueOf(stop, 'value')} ${valueOf(stop, 'total')}`),
        ['3 0', '4 3']);
    },
  },
  {
    name: 'a declaration after a case, a structured binding, argc and argv',
    source: `#include <iostream>
#include <utility>
int main(int argc, char* argv[]) {
  auto [low, high] = std::pair<int, int>(1, 9);
  switch (argc) {
    case 1:
      int inside;
      inside = low + high;
      std::cout << inside << ' ' << argc << ' ' << argv[0] << std::endl;
      break;
  }
}
`,
    at: [9],
    // The page runs a program under its name.
    args: ['sum'],
    output: '10 1 sum\n',
    check: (stops) => {
      const stop = stops.at(-1);
      assert.equal(`${valueOf(stop, 'low')} ${valueOf(stop, 'high')} ${valueOf(stop, 'inside')}`, '1 9 10');
      assert.equal(valueOf(stop, 'argc'), '1');
    },
  },
  {
    name: 'half a UTF-8 character in a char leaves the other texts as they are',
    source: `#include <iostream>
#include <string>
int main() {
  std::string word = "дума";
  char half = word[0];
  std::cout << word.size() << (half < 0) << std::endl;
}
`,
    at: [6],
    check: (stops) => {
      assert.equal(valueOf(stops.at(-1), 'word'), '"дума"');
      assert.match(valueOf(stops.at(-1), 'half'), /^'\uFFFD' -48$/);
    },
  },
];

test("learner's programs print the same stepped and run, and stop with their values", async () => {
  for (const { name, source, input = '', at = [], args, output, check } of LEARNERS) {
    const file = `${name.replace(/\W+/g, '-')}.cpp`;
    const bytes = Buffer.from(source);
    const { wasm } = await steppingBuild(file, bytes, true);
    const stepped = await steppedRun(wasm, { input, args, answer: () => ({ command: 'run', breakpoints: at }) });
    const run = await steppedRun(await runBuild(file, bytes), { input, args, answer: () => assert.fail('a stop') });
    assert.equal(stepped.output, run.output, name);
    if (output !== undefined) {
      assert.equal(run.output, output, name);
    }
    assert.equal(stepped.status, run.status, name);
    check?.(stepped.stops);
  }
});

test('Next stays in its call, Out returns one level, and a container shows more when asked', async () => {
  const { wasm } = await steppingBuild('calls.cpp', Buffer.from(`#include <iostream>
#include <vector>
int square(int x) {
  int r = x * x;
  return r;
}
int main() {
  int total = square(2) + square(3);
  std::vector<int> many(150, 7);
  std::cout << total << many.size() << std::endl;
}
`), true);
  const script = ['into', 'into', 'next', 'next', 'more', 'run'];
  const run = await steppedRun(wasm, { answer: () => ({ command: script.shift() ?? 'run' }) });
  const where = run.stops.map(({ line, stack }) => `${stack[0].name}:${line}`);
  // Into square(2), Next to its return, Next out of it: main, past square(3).
  assert.deepEqual(where, ['main:8', 'square:4', 'square:5', 'main:9', 'main:10', 'main:10']);
  const many = (stop) => stop.variables.find(({ name }) => name === 'many').value;
  assert.equal(many(run.stops[4]).items.length, 100);
  assert.equal(many(run.stops[4]).more, true);
  assert.equal(many(run.stops[5]).items.length, 150);
  assert.equal(run.output, '13150\n');
});

test('a recursion deeper than the stack of a stepped run ends saying how deep its calls went', async () => {
  const { wasm } = await steppingBuild('deep.cpp', Buffer.from(`#include <iostream>
int depth(int n) {
  if (n == 0) return 0;
  return 1 + depth(n - 1);
}
int main() {
  int n;
  std::cin >> n;
  std::cout << depth(n) << std::endl;
}
`), true);
  const deep = (n) => steppedRun(wasm, { input: `${n}\n`, answer: () => ({ command: 'run' }) });
  assert.equal((await deep(5000)).output, '5000\n');
  await assert.rejects(deep(1000000), (error) => {
    const { ended } = error;
    assert.ok(ended, error.message);
    assert.equal(ended.reason, 'stack');
    // Each stepped call takes a frame on the program's stack: thousands fit, not a million.
    assert.ok(ended.depth > 5000 && ended.depth < 1000000, `${ended.depth} deep`);
    return true;
  });
});

test("the suite's programs written for a Windows console print the same stepped and run", async () => {
  // Windows-1251 and Cyrillic, _getch, colours and the console's commands, <bits/stdc++.h>.
  for (const name of ['greeting.cpp', 'keys.cpp', 'screen.cpp', 'everything.cpp']) {
    const source = readFileSync(path.join(ROOT, 'tests/own', name));
    const input = '3\n5\nabc\n1\n2\n0\nq\n\n\n';
    const { wasm } = await steppingBuild(name, source, true);
    const stepped = await steppedRun(wasm, { input, answer: () => ({ command: 'run' }) });
    const run = await steppedRun(await runBuild(name, source), { input, answer: () => assert.fail('a stop') });
    assert.equal(stepped.output, run.output, name);
    assert.equal(stepped.stops.length, 1, name);
  }
});

// Only what a program includes is declared for it, as with g++: a learner's globals named as the
// library's names elsewhere (std::count, which <iostream> read as text declares too, std::map,
// std::set, std::list, std::gcd) beside `using namespace std;` are the program's own, for Run
// and for Step alike.
test("a learner's globals named as the library's, under using namespace std, are the program's own", async () => {
  const source = Buffer.from(`#include <iostream>
using namespace std;
int count = 0;
int map[5][5];
int gcd = 6, set = 2, list = 3;
int main() {
  count += gcd + set + list;
  map[1][2] = count;
  cout << map[1][2] << endl;
}
`);
  const run = await steppedRun((await compile('globals.cpp', source, { own: true })).wasm, { answer: () => assert.fail('a stop') });
  assert.equal(run.output, '11\n');
  const { wasm } = await steppingBuild('globals.cpp', source, true);
  assert.equal((await steppedRun(wasm, { answer: () => ({ command: 'run' }) })).output, '11\n');
});
