// The precompiled headers of the page's compiler: the headers a compile reads from one (its text,
// as /exercise/pch/NAME), and the folders where the compiler finds what they include. The build
// makes each with the page's own compiler (toolchain/precompile.mjs) and puts it beside the
// compiler, and the compiler's worker (compiler-worker.js) fetches it with the compiler: a first
// compile of a visit, or a first Step, then parses no standard header at all.

// The standard headers the exercises use.
export const STANDARD = ['algorithm', 'cctype', 'cmath', 'cstddef', 'cstdint', 'cstdlib', 'cstring',
  'iomanip', 'iostream', 'limits', 'locale', 'ostream', 'string', 'string_view'];
const standard = STANDARD.map((name) => `#include <${name}>\n`).join('');

export const PRECOMPILED = {
  // Every compile of an exercise or of a learner's own program.
  standard: { name: 'standard.h', text: standard, search: [] },
  // A stepping build of an exercise: the console layer's header too, whose declarations (its code
  // pages' tables) are then no part of the syntax tree the compiler writes out of a program, which
  // is 12 MB with them and half a megabyte without.
  steppingExercise: { name: 'standard-console.h', text: `#include "console.h"\n${standard}`,
    search: ['-I/exercise/include'] },
  // A stepping build of a learner's own program, which does not include the console layer's
  // header (it may have its names for its own) and may include <bits/stdc++.h>, the whole
  // library: a tree of 290 MB without it, 60 KB with. (The console layer's folder has the
  // <fstream> that the whole library includes.)
  steppingOwn: { name: 'whole-library.h', text: '#include <bits/stdc++.h>\n',
    search: ['-I/exercise/windows', '-I/exercise/include'] },
};

// The arguments of clang++ that build the precompiled header `header` (one of PRECOMPILED) with
// the language flags `language` (the page's programs' own), writing it to standard output.
export const precompileArguments = (header, language) =>
  [...language, ...header.search, '-x', 'c++-header', `/exercise/pch/${header.name}`, '-o', '-'];
