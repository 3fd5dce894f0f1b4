// The standard library as the page's compiler reads it: Clang's modules, prebuilt. With them a
// compile imports each header it includes from its module, parsed once at build time, and sees
// only what it includes (a learner's global `count` beside `using namespace std;` is not
// ambiguous with std::count, as it is when <iostream> is read as text, which declares it too).
// The build makes them with the page's own compiler (toolchain/precompile.mjs) and puts them
// beside the compiler, and the compiler's worker (compiler-worker.js) fetches them with it.
//
// libc++'s module map gives each of its headers a module; the console layer's header gets one
// of its own (MODULE_MAP, /exercise/include/module.modulemap), so that a stepping build's
// syntax tree holds the program's declarations only (its code pages' tables, written out, are
// 12 MB). Every compile passes MODULE_FLAGS; the cache (/modules, MODULE_CACHE) is the one the
// build wrote: its folder is named after the flags, which are the same for every compile.

export const MODULE_CACHE = 'modules';

export const MODULE_FLAGS = [
  '-fmodules', `-fmodules-cache-path=/${MODULE_CACHE}`,
  // What each header declares is what it exports, without the headers libc++ includes only for
  // older programs (<iostream> then brings all of <algorithm>).
  '-D_LIBCPP_REMOVE_TRANSITIVE_INCLUDES',
  // The module `std` holds every header, <csignal> among them, whose declarations WASI has only
  // emulated (a program that calls signal() fails to link, as it does without modules).
  '-D_WASI_EMULATED_SIGNAL',
  // The compiler's file system has no links, which Clang's locks and its global index need, and
  // no times: a cache of files all dated 1970 would be pruned at every compile.
  '-Xclang', '-fno-implicit-modules-use-lock', '-Xclang', '-fno-modules-global-index',
  '-fmodules-prune-interval=0',
];

export const MODULE_MAP = 'module console [system] {\n  header "console.h"\n  header "code_page_tables.h"\n' +
  '  export *\n}\n' +
  // The file streams, which this <fstream> has the library's declare (it reads that one as text).
  'module console_fstream [system] {\n  header "fstream"\n  export *\n}\n';
// Windows' headers for a learner's own program (/exercise/windows/module.modulemap): their
// declarations too are then no part of a stepping build's syntax tree.
export const WINDOWS_MODULE_MAP = ['windows.h', 'conio.h', 'microsoft_crt.h']
  .map((header) => `module ${header.replace('.h', '_h')} [system] {\n  header "${header}"\n  export *\n}\n`).join('');

// A program that imports every module a program can: every header of the library (the Windows
// headers' <bits/stdc++.h>), the C library's under their C names, and the console layer.
export const EVERY_MODULE = ['bits/stdc++.h', 'windows.h', 'conio.h', 'microsoft_crt.h', 'assert.h', 'complex.h', 'ctype.h', 'errno.h', 'fenv.h',
  'float.h', 'inttypes.h', 'limits.h', 'locale.h', 'math.h', 'signal.h', 'stdarg.h', 'stdbool.h',
  'stddef.h', 'stdint.h', 'stdio.h', 'stdlib.h', 'string.h', 'tgmath.h', 'uchar.h', 'wchar.h',
  'time.h', 'wctype.h', 'console.h', 'fstream'].map((header) => `#include <${header}>\n`).join('') + 'int main() {}\n';
