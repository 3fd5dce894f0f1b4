import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { EVERY_MODULE, MODULE_CACHE, MODULE_FLAGS, MODULE_MAP, WINDOWS_MODULE_MAP } from '../precompiled.js';

const [site, flagsFile, out] = process.argv.slice(2);
if (out === undefined) {
  console.error('usage: node precompile.mjs SITE FLAGS.json OUT');
  process.exit(2);
}

// The files of `folder` as the compiler takes a tree: a folder an object, a file its bytes.
function tree(folder) {
  const files = {};
  for (const name of readdirSync(folder)) {
    const file = path.join(folder, name);
    files[name] = statSync(file).isDirectory() ? tree(file) : readFileSync(file);
  }
  return files;
}

const { runClang } = await import(pathToFileURL(path.resolve(site, 'compiler/bundle.js')));
const { language } = JSON.parse(readFileSync(flagsFile, 'utf8'));
const encoder = new TextEncoder();
const include = { ...tree(path.join(site, 'library/include')), 'module.modulemap': encoder.encode(MODULE_MAP) };
const windows = { ...tree(path.join(site, 'library/windows')), 'module.modulemap': encoder.encode(WINDOWS_MODULE_MAP) };
// The compiler's files, read once, without a line of progress for each.
await runClang(null, {}, { fetchProgress: () => {} });
// Built once, with the search paths of a learner's own program; an exercise's compile, which has
// the console layer's alone, reads the same cache (a module is hashed by the language's flags).
let modules = {};
const passes = [{ search: ['-I/exercise/windows', '-I/exercise/include'], program: EVERY_MODULE },
  { search: ['-I/exercise/include'], program: '#include "console.h"\n#include <iostream>\nint main() {}\n' }];
for (const { search, program } of passes) {
  let errors = '';
  try {
    const files = await runClang(['clang++', ...language, ...MODULE_FLAGS, ...search, '-fsyntax-only', 'every.cpp'],
      { 'every.cpp': encoder.encode(program), exercise: { include, windows }, [MODULE_CACHE]: modules }, {
        stdout: (bytes) => {
          if (bytes) errors += Buffer.from(bytes).toString();
        },
        stderr: (bytes) => {
          if (bytes) errors += Buffer.from(bytes).toString();
        },
      });
    modules = files[MODULE_CACHE];
  } catch (error) {
    console.error(`The standard library's modules could not be built (${error?.message ?? error}):\n${errors}`);
    process.exit(1);
  }
}

// The tree `files` written into `folder`.
function write(folder, files) {
  mkdirSync(folder, { recursive: true });
  for (const [name, file] of Object.entries(files)) {
    if (file instanceof Uint8Array) {
      writeFileSync(path.join(folder, name), file);
    } else {
      write(path.join(folder, name), file);
    }
  }
}
write(out, modules);
