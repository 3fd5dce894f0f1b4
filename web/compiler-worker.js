// The compiler of the page, in a worker of its own: Clang and LLD compiled to WebAssembly (the
// @yowasp/clang package, copied into compiler/), which compile an edited exercise with the
// suite's own flags and link it with the console layer (library/) into a wasm32-wasi program.
// The messages it takes and sends are those of messages.js (CompilerMessage).
//
// Warming up fetches the standard library's modules, which the build made with this compiler
// (precompiled.js) and from which every compile then imports the headers it includes instead of
// parsing them again (a compile of an exercise takes a second with them, four or more without),
// and compiles a small program with them: the first compile in a worker is the slow one.
import { CompilerMessage as Message } from './messages.js';
import { MODULE_CACHE, MODULE_FLAGS, MODULE_MAP, WINDOWS_MODULE_MAP } from './precompiled.js';
import { withLines } from './line-table.js';
import { steppingCopy } from './stepping-copy.js';

// The compiler's files are read from the service worker's cache of them (sw.js, named after the
// compiler's version, which the build writes here) when it has them, not through the service
// worker: Firefox reads the 75 MB module in 0.3 s so, 0.85 s through it, and compiles it in 1.0 s
// in place of 1.3 s; Chromium in 0.18 s in place of 0.3 s. (Chromium keeps the code it compiled
// of a module only when the service worker gave it from its cache as it is and the engine
// compiled that response itself, not the package's stream of it: from the third visit on, its
// first compile would take 0.9 s in place of 1.3 s; Firefox keeps none, and would lose more
// than Chromium gains.) The toolchain fetches with this worker's fetch, which is this one before
// it is loaded. (Under Node.js, in the tests, there is no cache.)
if (globalThis.caches !== undefined) {
  const kept = caches.open('compiler-@EXERCISES_COMPILER_VERSION@').catch(() => null);
  const network = globalThis.fetch.bind(globalThis);
  globalThis.fetch = async (input, init) => (await (await kept)?.match(input).catch(() => undefined)) ??
    network(input, init);
}
const toolchain = import('./compiler/bundle.js');
toolchain.catch(() => {}); // (told where it is awaited)

// Written here by the build: the flags the suite's programs are built with for the page
// (language: the target, the build type's, the standard; warning; link), and the files of the
// modules it made (compiler/modules-DIGEST/FOLDER/NAME.pcm, in the cache as FOLDER/NAME.pcm).
const FLAGS = @EXERCISES_COMPILER_FLAGS@;
const MODULE_FILES = @EXERCISES_MODULE_FILES@;
// The compiler's warnings are shown, and the program runs all the same: an edited exercise gets
// the suite's own warnings, a learner's own program those of a first course's compiler, and
// Windows' headers (windows.h, conio.h, bits/stdc++.h, Visual Studio's stdafx.h and pch.h) over
// the console layer, with Microsoft's checked functions (scanf_s, ...) declared as Windows' C
// runtime declares them, and a narrowing in braces (COORD c = { x, y };) a warning, as there.
// Its Windows-1251 text stays as it is in its strings, as on Windows. Run, it has a line table, from
// which a fault names its line (line-table.js), of the lines alone: the functions put into others
// as well (-gline-tables-only) would cost each compile 7 % more time. Stepped, it has its steps'
// lines instead (and a line table would cost each Step a tenth more time).
const EXERCISE_FLAGS = [...FLAGS.language, ...MODULE_FLAGS, ...FLAGS.warning.filter((flag) => flag !== '-Werror'),
  '-fno-color-diagnostics', '-I/exercise/include'];
const OWN_FLAGS = [...FLAGS.language, ...MODULE_FLAGS, '-Wall', '-Wextra', '-Wno-invalid-source-encoding',
  '-fno-color-diagnostics', '-Wno-error=c++11-narrowing', '-I/exercise/windows', '-I/exercise/include', '-include',
  '/exercise/windows/microsoft_crt.h'];
const LINK_FLAGS = ['-Wl,--whole-archive', '/exercise/lib/libconsole.a', '-Wl,--no-whole-archive', ...FLAGS.link];
// A learner's program keeps its functions' names, by which a fault names the function it
// happened in; and the library's report of an exception it cannot throw is replaced by the
// Windows names' own.
const OWN_LINK_FLAGS = [...LINK_FLAGS.filter((flag) => flag !== '-Wl,--strip-all'),
  '-Wl,-u,_ZNSt3__222__libcpp_verbose_abortEPKcz', '/exercise/lib/libwindows.a'];
const HEADERS = ['console.h', 'code_page_tables.h', 'credits.h', 'stepping.h', 'fstream'];
const WINDOWS_HEADERS = ['windows.h', 'conio.h', 'bits/stdc++.h', 'microsoft_crt.h', 'stdafx.h', 'pch.h'];

const site = new URL('./', import.meta.url);
const decoder = new TextDecoder();

let include = null; // the tree of /exercise/include: the console layer's headers
let windows = null; // the tree of /exercise/windows: Windows' headers for a learner's program
let library = null;
let windowsLibrary = null;
let modules = null; // the tree of the module cache: the standard library's modules

async function fetchBytes(path) {
  const response = await fetch(new URL(path, site));
  if (!response.ok) {
    throw new Error(`${path}: ${response.status} ${response.statusText}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

// Runs clang++ with `args` on the file tree `tree`: the tree it leaves (null when it failed) and
// what it wrote.
// With `output`, what it writes to standard output goes there, piece by piece.
async function clang(args, tree, output = null) {
  let errors = '';
  const stderr = (bytes) => {
    if (bytes) errors += decoder.decode(bytes, { stream: true });
  };
  const stdout = output === null ? stderr : (bytes) => {
    if (bytes) output.push(bytes.slice());
  };
  const { runClang, Exit } = await toolchain;
  try {
    const files = await runClang(['clang++', ...args], tree, { stderr, stdout, decodeASCII: false });
    return { files, errors };
  } catch (error) {
    if (error instanceof Exit) {
      return { files: null, errors, status: error.code };
    }
    throw error;
  }
}

async function warm() {
  const started = performance.now();
  // The modules are fetched beside the compiler's own files.
  const cache = fetchModules();
  cache.catch(() => {}); // (told where it is awaited)
  // With no command, the toolchain only fetches its files (and compiles its modules).
  const { runClang } = await toolchain;
  await runClang(null, {}, {
    fetchProgress: ({ doneLength, totalLength }) => postMessage({ type: Message.PROGRESS, done: doneLength, total: totalLength }),
  });
  const [archive, windowsArchive, ...texts] = await Promise.all([fetchBytes('library/libconsole.a'),
    fetchBytes('library/libwindows.a'), ...HEADERS.map((name) => fetchBytes(`library/include/${name}`)),
    ...WINDOWS_HEADERS.map((name) => fetchBytes(`library/windows/${name}`))]);
  library = archive;
  windowsLibrary = windowsArchive;
  include = { ...tree(HEADERS, texts), 'module.modulemap': new TextEncoder().encode(MODULE_MAP) };
  windows = { ...tree(WINDOWS_HEADERS, texts.slice(HEADERS.length)),
    'module.modulemap': new TextEncoder().encode(WINDOWS_MODULE_MAP) };
  modules = await cache;
  // A first compile in the worker is slower than the next ones: it is done now, on a program
  // that uses what the exercises use, while the learner reads and types; unless the learner has
  // already asked for one, which then comes first.
  await new Promise((resolve) => setTimeout(resolve));
  if (latest > handled) {
    return;
  }
  postMessage({ type: Message.STAGE, key: 'compiler.firstProgram' });
  await compile('warm.cpp', '#include <iostream>\n#include <string>\n#include "console.h"\n' +
    'int main() {\n  std::string text = "1";\n  std::cout << text << std::endl;\n  console::system("pause");\n}\n');
  postMessage({ type: Message.READY, milliseconds: performance.now() - started });
}

// The file tree of files named by their paths (`bits/stdc++.h`).
function tree(paths, contents) {
  const root = {};
  paths.forEach((path, k) => {
    const parts = path.split('/');
    let folder = root;
    for (const part of parts.slice(0, -1)) {
      folder = folder[part] ??= {};
    }
    folder[parts.at(-1)] = contents[k];
  });
  return root;
}

// The module cache as the build made it. The service worker keeps its files with the compiler's.
async function fetchModules() {
  const files = await Promise.all(MODULE_FILES.map(fetchBytes));
  return tree(MODULE_FILES.map((path) => path.split('/').slice(2).join('/')), files);
}

// The bytes of `pieces`, one after another.
function joined(pieces) {
  const bytes = new Uint8Array(pieces.reduce((length, piece) => length + piece.length, 0));
  let offset = 0;
  for (const piece of pieces) {
    bytes.set(piece, offset);
    offset += piece.length;
  }
  return bytes;
}

// Bytes as a binary string (a character a byte), and back.
function binary(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return text;
}
const bytesOf = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

// Compiles `source` (a text, or the bytes of one) as `file`: an edited exercise, or (`own`) a
// learner's own program. With `stepping`, its stepping copy (stepping-copy.js) is compiled instead, from
// the compiler's syntax tree of it, without warnings (the source's own are those of a run); it
// then comes with the lines a breakpoint can stop at and its functions.
async function compile(file, source, own = false, stepping = false) {
  const tree = {
    exercise: { include, lib: { 'libconsole.a': library } },
    [file]: typeof source === 'string' ? new TextEncoder().encode(source) : source,
  };
  const flags = [...(own ? OWN_FLAGS : EXERCISE_FLAGS)];
  const lines = own && !stepping;
  if (lines) {
    flags.push('-gline-directives-only');
  }
  if (own) {
    tree.exercise.windows = windows;
    tree.exercise.lib['libwindows.a'] = windowsLibrary;
  }
  tree[MODULE_CACHE] = modules;
  let steps = null;
  if (stepping) {
    // The tree of the program's own declarations only: those of the modules are not
    // written out.
    const pieces = [];
    const dump = await clang([...flags, '-w', '-fsyntax-only', '-Xclang', '-ast-dump=json', file], tree, pieces);
    if (dump.files === null) {
      return { wasm: null, errors: dump.errors };
    }
    const copy = steppingCopy(binary(tree[file]), JSON.parse(decoder.decode(joined(pieces))), file);
    tree[file] = bytesOf(copy.text);
    flags.push('-w', '-include', '/exercise/include/stepping.h');
    steps = { lines: copy.lines, functions: copy.functions };
  }
  // Messages name the file as the learner knows it: by its name, in the working folder (/).
  const { files, errors } = await clang([...flags, file, ...(own ? OWN_LINK_FLAGS : LINK_FLAGS),
    '-o', '/exercise/program.wasm'], tree);
  let wasm = files?.exercise?.['program.wasm'];
  // A module the build did not make (none should be missing) is built by this compile, and kept.
  modules = files?.[MODULE_CACHE] ?? modules;
  if (!(wasm instanceof Uint8Array)) {
    return { wasm: null, errors };
  }
  // A learner's program keeps the lines of its own file, and none of the libraries' debugging
  // information (the C and C++ libraries are built with it).
  if (lines) {
    wasm = withLines(wasm, file);
  }
  return { wasm, errors, steps };
}

let warming = null;
let queue = Promise.resolve();
let latest = -1; // the last compile asked for: one asked for before it is no longer wanted
let handled = -1; // the last compile answered
const cancelled = new Set(); // compiles the page no longer waits for, not yet begun

self.onmessage = ({ data }) => {
  if (data.type === Message.COMPILE) {
    latest = Math.max(latest, data.id);
  }
  if (data.type === Message.CANCEL) {
    cancelled.add(data.id);
    return;
  }
  queue = queue.then(async () => {
    if (data.type === Message.COMPILE && (data.id < latest || cancelled.delete(data.id))) {
      handled = data.id;
      postMessage({ type: Message.SUPERSEDED, id: data.id });
      return;
    }
    if (data.type === Message.WARM) {
      warming ??= warm();
      try {
        await warming;
      } catch (error) {
        warming = null;
        postMessage({ type: Message.FAILED, message: error?.message ?? String(error) });
      }
      return;
    }
    const started = performance.now();
    try {
      warming ??= warm();
      await warming;
      const { wasm, errors, steps } = await compile(data.file, data.source, data.own === true, data.stepping === true);
      if (wasm === null) {
        postMessage({ type: Message.ERRORS, id: data.id, text: errors });
      } else {
        postMessage({ type: Message.COMPILED, id: data.id, wasm, warnings: errors, steps,
          milliseconds: performance.now() - started }, [wasm.buffer]);
      }
    } catch (error) {
      warming = null;
      postMessage({ type: Message.FAILED, id: data.id, message: error?.message ?? String(error) });
    }
    cancelled.delete(data.id);
    handled = data.id;
  });
};
