// The C++ library under the page's programs, prebuilt and compiled in the page, is an optimised
// build: the linker's map of a program names no function of std::string's representation, which
// an optimised library has inline everywhere and an unoptimised one calls out of line from its
// every string operation. A program's files are those of its folder: <fstream> and C's stdio
// read and write them, and the folder's files are told back. Run after the web build (node --test
// test/runtime.test.js, in web/).
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const BUILD = path.join(ROOT, 'build/web');
const SITE = path.join(BUILD, 'site');

// Functions of libc++'s string an unoptimised build has out of line (as their mangled names have
// them), and where the programs get the library from.
const UNOPTIMISED = ['__is_long', '__get_long_pointer', '__get_short_size', '__get_pointer', '__set_long_size'];
const LIBRARY = /\/lib\/wasm32-wasip1\/libc\+\+\.a\(/;

// The lines of a linker's map that name one of those functions, and whether it took anything from
// libc++.a at all.
function unoptimised(map) {
  const lines = map.split('\n');
  return {
    found: lines.filter((line) => UNOPTIMISED.some((name) => line.includes(name))).map((line) => line.trim()),
    linksLibrary: lines.some((line) => LIBRARY.test(line)),
  };
}

test('every prebuilt program links the optimised C++ library', () => {
  const maps = readdirSync(path.join(BUILD, 'bin')).filter((name) => name.endsWith('.wasm.map'));
  assert.equal(maps.length, JSON.parse(readFileSync(path.join(SITE, 'programs.json'), 'utf8')).length);
  for (const name of maps) {
    const { found, linksLibrary } = unoptimised(readFileSync(path.join(BUILD, 'bin', name), 'latin1'));
    assert.ok(linksLibrary, `${name}: nothing of libc++.a`);
    assert.deepEqual(found, [], name);
  }
});

// The page's compiler (under Node.js) and the flags the build wrote for it.
const flags = JSON.parse(readFileSync(path.join(BUILD, 'web/compiler-flags.json'), 'utf8'));
let compiler = null; // its module, imported at the first compile

// Compiles and links `file` (its bytes `source`) as the page does, with the console layer and
// `warnings`, and `link` beside the build's link flags: the files it leaves in /exercise/, the
// program as program.wasm.
async function pageCompile(file, source, warnings, link = []) {
  compiler ??= import(pathToFileURL(path.join(SITE, 'compiler/bundle.js')));
  const { runClang } = await compiler;
  const include = {};
  for (const name of readdirSync(path.join(SITE, 'library/include'))) {
    include[name] = readFileSync(path.join(SITE, 'library/include', name));
  }
  const tree = {
    exercise: { include, lib: { 'libconsole.a': readFileSync(path.join(SITE, 'library/libconsole.a')) } },
    [file]: source,
  };
  let errors = '';
  const files = await runClang(['clang++', ...flags.language, ...warnings, '-I/exercise/include', file,
    '-Wl,--whole-archive', '/exercise/lib/libconsole.a', '-Wl,--no-whole-archive', ...flags.link, ...link,
    '-o', '/exercise/program.wasm'], tree, {
    stdout: () => {},
    stderr: (bytes) => {
      if (bytes) errors += Buffer.from(bytes).toString();
    },
    fetchProgress: () => {},
  });
  assert.equal(errors, '');
  return files.exercise;
}

test('a program compiled by the page\'s compiler links the same library', async () => {
  const built = await pageCompile('numeral_writer.cpp', readFileSync(path.join(ROOT, 'roman/numeral_writer.cpp')),
    flags.warning, ['-Wl,-Map=/exercise/program.map']);
  const { found, linksLibrary } = unoptimised(Buffer.from(built['program.map']).toString('latin1'));
  assert.ok(linksLibrary, 'nothing of libc++.a');
  assert.deepEqual(found, []);
});

// A learner's own program `source` (as `file`), compiled as the page compiles it, with a first
// course's warnings.
const compiled = async (file, source) =>
  WebAssembly.compile((await pageCompile(file, source, ['-Wall', '-Wextra']))['program.wasm']);

// Runs `module` with `input` typed and its folder's `files` (an object of path to text): its
// output, status and the folder's files as it last told them (null: it told none), and how it
// ended (`ended`, runProgram's).
async function runInFolder(module, input, files) {
  const { runProgram } = await import(pathToFileURL(path.join(SITE, 'program-runtime.js')));
  const { ProgramMessage: Message } = await import(pathToFileURL(path.join(SITE, 'messages.js')));
  let pending = Buffer.from(input);
  let output = '';
  let told = null;
  const ended = await runProgram(module, {
    files: Object.entries(files).map(([name, text]) => [name, new Uint8Array(Buffer.from(text))]),
    ask: ({ type, size }) => {
      assert.equal(type, Message.READ);
      const bytes = pending.subarray(0, size);
      pending = pending.subarray(bytes.length);
      return new Uint8Array(bytes);
    },
    tell: (message) => {
      if (message.type === Message.FILES) {
        told = Object.fromEntries(message.files.map(([name, bytes]) => [name, Buffer.from(bytes).toString()]));
      }
    },
    write: (bytes) => {
      output += Buffer.from(bytes).toString();
    },
    largestReply: 4096,
  });
  return { output, status: ended.status, files: told, ended };
}

test('a score table kept in files: what ofstream and fprintf write at one run, ifstream and fscanf read at the next', async () => {
  const module = await compiled('scores.cpp', readFileSync(path.join(ROOT, 'tests/own/scores.cpp')));
  const first = await runInFolder(module, 'Ivan\n5\n', {});
  assert.equal(first.output, 'Scores so far:\n(none)\nYour name: Your points: Runs: 1, points in all: 5\n');
  assert.deepEqual(first.files, { 'scores.txt': 'Ivan 5\n', 'runs.log': 'run 1: Ivan 5\n' });
  const second = await runInFolder(module, 'Maria\n7\n', first.files);
  assert.equal(second.output, 'Scores so far:\n 1. Ivan         5\nYour name: Your points: Runs: 2, points in all: 12\n');
  assert.deepEqual(second.files, { 'scores.txt': 'Ivan 5\nMaria 7\n', 'runs.log': 'run 1: Ivan 5\nrun 2: Maria 7\n' });
});

test("a folder's files: a path with backslashes, a rename, a remove, a file left open at exit, paths out of it refused", async () => {
  const module = await compiled('folder.cpp', `#include <cstdio>
#include <cstdlib>

int main() {
    FILE* in = fopen("data\\\\in.txt", "r");
    int a = 0, b = 0;
    if (in == NULL || fscanf(in, "%d %d", &a, &b) != 2)
        return 1;
    fclose(in);
    if (rename("old.txt", "new.txt") != 0 || remove("gone.txt") != 0)
        return 2;
    const char* outside[] = { "../up.txt", "C:\\\\up.txt", "/data/../../up.txt" };
    for (int i = 0; i < 3; i++)
        if (fopen(outside[i], "w") != NULL)
            return 3 + i;
    FILE* out = fopen("/sum.txt", "w");
    fprintf(out, "%d\\n", a + b);
    exit(0);
}
`);
  const ran = await runInFolder(module, '', { 'data/in.txt': '3 4\n', 'old.txt': 'old', 'gone.txt': 'gone' });
  assert.equal(ran.status, 0);
  assert.deepEqual(ran.files, { 'data/in.txt': '3 4\n', 'new.txt': 'old', 'sum.txt': '7\n' });
});

// A learner's program that faults, compiled by the page's compiler worker as the page compiles
// it: what it wrote after its last line is shown before the page tells the fault, as a Windows
// console (and ./run FILE.cpp, own_program_test.sh) shows it, in the console's code page; what it
// wrote into a file is there; and the fault names the file and line it happened at. A small
// function the compiler put into its caller is told as the caller, at the line inside it.
test('a fault shows what the program wrote after its last line, and names its line', async () => {
  const { compile } = await import('./stepped-run.js');
  const { wasm } = await compile('faults.cpp', readFileSync(path.join(ROOT, 'tests/own/faults.cpp')), { own: true });
  const module = await WebAssembly.compile(wasm);
  const menu = '1. Divide 2. Fill 3. Digits 4. Ask\n';
  for (const [input, shown, reason, where, line] of [
    ['1 0', '100 / 0 = ', 'division', 'main', 34],
    ['2 3', '0 ', 'bounds', 'fill', 13],
    ['3 0', '\nThe program stopped: an exception std::invalid_argument ("stoi: no conversion") was thrown, which the ' +
      'page cannot catch: C++ here has no exceptions (./run FILE.cpp runs the program with them)\n', 'abort', 'digits', 19],
    ['6 0', 'Дял: ', 'division', 'main', 25],
  ]) {
    const ran = await runInFolder(module, `${input}\n`, {});
    assert.equal(ran.output, menu + shown, input);
    assert.deepEqual({ ...ran.ended, message: undefined }, { reason, message: undefined, where, line: `faults.cpp:${line}` },
      input);
  }
  // What it wrote into a file is there.
  const { wasm: written } = await compile('written.cpp', `#include <cstdio>
int main() {
    FILE* log = fopen("log.txt", "w");
    int parts = 1;
    scanf("%d", &parts);
    fprintf(log, "parts: %d", parts);
    printf("%d", 100 / parts);
}
`, { own: true });
  const ran = await runInFolder(await WebAssembly.compile(written), '0\n', {});
  assert.deepEqual(ran.files, { 'log.txt': 'parts: 0' });
  assert.deepEqual([ran.ended.reason, ran.ended.where, ran.ended.line], ['division', 'main', 'written.cpp:7']);
});
