// The C++ library under the page's programs, prebuilt and compiled in the page, is an optimised
// build: the linker's map of a program names no function of std::string's representation, which
// an optimised library has inline everywhere and an unoptimised one calls out of line from its
// every string operation. Run after the web build (node --test test/runtime.test.js, in web/).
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

test('a program compiled by the page\'s compiler links the same library', async () => {
  const { runClang } = await import(pathToFileURL(path.join(SITE, 'compiler/bundle.js')));
  const flags = JSON.parse(readFileSync(path.join(BUILD, 'web/compiler-flags.json'), 'utf8'));
  const include = {};
  for (const name of readdirSync(path.join(SITE, 'library/include'))) {
    include[name] = readFileSync(path.join(SITE, 'library/include', name));
  }
  const tree = {
    exercise: { include, lib: { 'libconsole.a': readFileSync(path.join(SITE, 'library/libconsole.a')) } },
    'numeral_writer.cpp': readFileSync(path.join(ROOT, 'roman/numeral_writer.cpp')),
  };
  let errors = '';
  const files = await runClang(['clang++', ...flags.language, ...flags.warning, '-I/exercise/include', 'numeral_writer.cpp',
    '-Wl,--whole-archive', '/exercise/lib/libconsole.a', '-Wl,--no-whole-archive', ...flags.link,
    '-Wl,-Map=/exercise/program.map', '-o', '/exercise/program.wasm'], tree, {
    stdout: () => {},
    stderr: (bytes) => {
      if (bytes) errors += Buffer.from(bytes).toString();
    },
    fetchProgress: () => {},
  });
  assert.equal(errors, '');
  const { found, linksLibrary } = unoptimised(Buffer.from(files.exercise['program.map']).toString('latin1'));
  assert.ok(linksLibrary, 'nothing of libc++.a');
  assert.deepEqual(found, []);
});
