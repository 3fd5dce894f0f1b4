#!/usr/bin/env bash
# The page's build (web/CMakeLists.txt, web/assemble.cmake, cmake/NpmPackages.cmake) in a small
# project of two stand-in programs (native ones, named .wasm) and a stand-in console library,
# from a read-only copy of the sources and with a stand-in npm: npm ci runs in the build folder,
# a second build does nothing, a changed file is built again, a ";" in a description reaches
# programs.json whole, index.html says how many programs there are and lists them, the editor and
# the compiler are in the site with the modules it built (a stand-in compiler's, in a folder named
# after their contents, made again when a header changes), a new lock file puts the new
# packages' files into it, and what the build no longer makes leaves it and the service worker's
# list.
#   page_build_test.sh CMAKE CXX_COMPILER
set -uo pipefail
cmake=$1
compiler=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0

fail() {
  printf 'FAIL %s\n' "$1"
  failures=$((failures + 1))
}

source=$work/source
build=$work/build
mkdir -p "$source/cmake" "$source/web" "$source/stub" "$source/console" "$work/bin"
cp "$root/cmake/Exercise.cmake" "$root/cmake/NpmPackages.cmake" "$source/cmake/"
mkdir -p "$source/web/toolchain" "$source/sysroot/include/wasm32-wasip1/c++/v1" "$source/sysroot/lib/wasm32-wasip1"
cp "$root/web/toolchain/resources.mjs" "$root/web/toolchain/precompile.mjs" "$source/web/toolchain/"
echo "// the C++ library" >"$source/sysroot/include/wasm32-wasip1/c++/v1/string"
printf 'module std {\n  module fstream {\n    module fwd { header "__fwd/fstream.h" }\n\n    header "fstream"\n    export *\n  }\n}\n' \
  >"$source/sysroot/include/wasm32-wasip1/c++/v1/module.modulemap"
echo "// the C library" >"$source/sysroot/include/wasm32-wasip1/stdio.h"
echo "the C library" >"$source/sysroot/lib/wasm32-wasip1/libc.a"
echo "the C++ library" >"$source/sysroot/lib/wasm32-wasip1/libc++.a"
echo "built-in functions" >"$source/stub/builtins.a"
# Every file of the page's own folder (not its tests or tools), as the build names them.
find "$root/web" -maxdepth 1 -type f -exec cp {} "$source/web/" \;
for name in alpha beta; do
  echo "int main() { return 0; }  // $name" >"$source/stub/$name.cpp"
done
echo "int library() { return 0; }" >"$source/stub/library.cpp"
for header in console.h code_page_tables.h stepping.h wasi/fstream windows/include/windows.h \
  windows/include/conio.h windows/include/bits/stdc++.h windows/include/microsoft_crt.h \
  windows/include/stdafx.h windows/include/pch.h windows/windows-names.txt; do
  mkdir -p "$(dirname "$source/console/$header")"
  echo "// $header" >"$source/console/$header"
done
cat >"$source/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(page_stub CXX)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake)
include(cmake/Exercise.cmake)
# A stand-in system root and library of built-in functions, which go into the compiler's tree;
# the stand-in programs are built and linked against the machine's own.
set(CMAKE_SYSROOT ${CMAKE_SOURCE_DIR}/sysroot)
set(CMAKE_SYSROOT_COMPILE /)
set(CMAKE_SYSROOT_LINK /)
set(EXERCISES_BUILTINS ${CMAKE_SOURCE_DIR}/stub/builtins.a)
add_library(console_library STATIC stub/library.cpp)
add_library(windows_library STATIC stub/library.cpp)
# Written only when they change, as the real build writes them: a new configure is no new page.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/credits.h CONTENT "// credits\n")
# Two programs named .wasm, as the WebAssembly build names them (STUB_PROGRAMS leaves one out).
set(STUB_PROGRAMS alpha beta CACHE STRING "the stand-in programs")
set(row_alpha "alpha\tstub\tstub/alpha.cpp\tcounts; then sums; then stops\tброи; после сумира\n")
set(row_beta "beta\tstub\tstub/beta.cpp\tthe other one, `beta` <&> co\tдругата, `beta` <&> сие\n")
set(rows "")
foreach(name IN LISTS STUB_PROGRAMS)
  add_executable(${name} stub/${name}.cpp)
  set_target_properties(${name} PROPERTIES SUFFIX .wasm)
  set_property(GLOBAL APPEND PROPERTY EXERCISE_PROGRAMS ${name})
  set_property(GLOBAL APPEND PROPERTY EXERCISE_SOURCES stub/${name}.cpp)
  string(APPEND rows "${row_${name}}")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/programs.tsv CONTENT "${rows}" @ONLY)
add_subdirectory(web)
CMAKE

# npm ci as far as the page needs it: the lock file where it runs, the assets into node_modules/,
# each naming the lock file it came from (its checksum), as a new lock file brings new files.
cat >"$work/bin/npm" <<'NPM'
#!/bin/sh
[ "$1" = ci ] && [ -f package.json ] && [ -f package-lock.json ] || exit 1
for file in @xterm/xterm/lib/xterm.mjs @xterm/xterm/css/xterm.css @xterm/xterm/LICENSE \
  @xterm/addon-fit/lib/addon-fit.mjs @xterm/addon-fit/LICENSE \
  @highlightjs/cdn-assets/es/core.min.js @highlightjs/cdn-assets/es/languages/cpp.min.js \
  @highlightjs/cdn-assets/styles/github-dark.min.css @highlightjs/cdn-assets/LICENSE \
  @bjorn3/browser_wasi_shim/dist/index.js @bjorn3/browser_wasi_shim/LICENSE-MIT \
  codemirror/LICENSE @yowasp/clang/gen/bundle.js @yowasp/clang/gen/llvm.core.wasm \
  @yowasp/clang/gen/llvm-resources.tar; do
  mkdir -p "node_modules/${file%/*}" && echo "$file $(cksum <package-lock.json)" >"node_modules/$file" || exit 1
done
echo '{"version": "1.2.3-stub"}' >node_modules/@yowasp/clang/package.json
# The compiler: one that "builds" two modules into its module cache, the library's as its
# arguments, the console layer's as its header's text.
cat >node_modules/@yowasp/clang/gen/bundle.js <<MODULE
// $(cksum <package-lock.json)
export class Exit extends Error {}
export async function runClang(args, files, options) {
  if (args === null) return;
  const made = (text) => new TextEncoder().encode(\`CPCH \${text}\`);
  const header = new TextDecoder().decode(files.exercise.include['console.h']);
  return { ...files, modules: { HASH: { 'std-1.pcm': made(args.join(' ')), 'console-2.pcm': made(header) } } };
}
MODULE
# esbuild: the bundle it would write, naming what it bundled.
mkdir -p node_modules/esbuild/bin
cat >node_modules/esbuild/bin/esbuild <<'ESBUILD'
#!/bin/sh
for argument; do
  case $argument in --outfile=*) echo "// bundled: $1" >"${argument#--outfile=}" ;; esac
done
ESBUILD
chmod +x node_modules/esbuild/bin/esbuild
NPM
chmod +x "$work/bin/npm"

chmod -R a-w "$source"
before=$(cd "$source" && find . | sort)
export PATH="$work/bin:$PATH"
if ! "$cmake" -S "$source" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" >"$work/log" 2>&1 ||
  ! "$cmake" --build "$build" >>"$work/log" 2>&1; then
  fail "the page builds from a read-only source tree"
  cat "$work/log"
  exit 1
fi
[ "$before" = "$(cd "$source" && find . | sort)" ] || fail "the build wrote into the source tree"

site=$build/site
grep -qF '"counts; then sums; then stops"' "$site/programs.json" ||
  fail "a description with ';' in programs.json: $(cat "$site/programs.json")"
grep -qF '"the other one, `beta` <&> co"' "$site/programs.json" &&
  grep -qF '"description_bg" : "\u0431\u0440\u043e\u0438; \u043f\u043e\u0441\u043b\u0435 \u0441\u0443\u043c\u0438\u0440\u0430"' "$site/programs.json" || fail "the rows in programs.json"
# The list in index.html as it comes: each row a button, its text as HTML in English and (hidden
# until the page shows it) in Bulgarian, `names` as code.
grep -qF 'data-program="alpha" data-source="stub/alpha.cpp"' "$site/index.html" &&
  grep -qF '<span class="description" lang="en">counts; then sums; then stops</span>' "$site/index.html" &&
  grep -qF '<span class="description" lang="bg" hidden>брои; после сумира</span>' "$site/index.html" &&
  grep -qF 'the other one, <code>beta</code> &lt;&amp;&gt; co' "$site/index.html" &&
  grep -qF 'другата, <code>beta</code> &lt;&amp;&gt; сие' "$site/index.html" ||
  fail "the list in index.html: $(grep -F '<li>' "$site/index.html")"
grep -qF '>Two small console exercises' "$site/index.html" &&
  grep -qF 'data-count-en="Two" data-count-bg="Две"' "$site/index.html" ||
  fail "index.html names the number of programs: $(grep -F -e 'small console' -e 'data-count' "$site/index.html")"
cmp -s "$build/bin/beta.wasm" "$site/programs/beta.wasm" && [ -f "$site/source/stub/alpha.cpp" ] &&
  [ -f "$site/vendor/xterm.mjs" ] && [ -f "$site/vendor/wasi/index.js" ] &&
  [ -f "$site/library/libconsole.a" ] && [ -f "$site/library/include/console.h" ] &&
  grep -qF '"programs/alpha.wasm"' "$site/sw.js" ||
  fail "the programs, their sources, the library, the assets and the list of them in the site"
# The editor's bundle, and the compiler beside its gzip, listed for the service worker apart from
# the files it keeps at its install, under the compiler's version.
[ -f "$site/vendor/codemirror.js" ] && [ -f "$site/library/include/credits.h" ] &&
  [ "$(gzip -dc "$site/compiler/llvm.core.wasm.gz")" = "$(cat "$site/compiler/llvm.core.wasm")" ] &&
  grep -qF '"compiler/llvm.core.wasm"' "$site/sw.js" && grep -qF '1.2.3-stub+' "$site/sw.js" ||
  fail "the editor, the compiler and its gzip in the site"
# The compiler's tree has the system root and the built-in functions in it, beside what it came
# with.
tar tf "$site/compiler/llvm-resources.tar" >"$work/tree" &&
  grep -qx 'include/c++/v1/string' "$work/tree" && grep -qx 'include/wasm32-wasip1/stdio.h' "$work/tree" &&
  ! grep -q 'include/wasm32-wasip1/c++' "$work/tree" && grep -qx 'lib/wasm32-wasip1/libc.a' "$work/tree" &&
  grep -qx 'lib/wasm32-unknown-wasip1/libclang_rt.builtins.a' "$work/tree" &&
  tar xOf "$site/compiler/llvm-resources.tar" include/c++/v1/module.modulemap | grep -qF 'textual header "fstream"' &&
  [ "$(tar xOf "$site/compiler/llvm-resources.tar" lib/wasm32-unknown-wasip1/libclang_rt.builtins.a)" = "built-in functions" ] ||
  fail "the system root in the compiler's tree: $(cat "$work/tree")"
grep -qF 'llvm.core.wasm.gz' "$site/sw.js" && fail "the compiler's gzip is no file the service worker asks for"
# The modules, in a folder named after their contents, each beside its gzip, among the compiler's
# files, and named to the compiler's worker.
modules=$(cd "$site/compiler" && ls -d modules-*)
[ "$(echo "$modules" | wc -l)" = 1 ] || fail "one folder of modules in the site: $(ls "$site/compiler")"
for module in HASH/std-1.pcm HASH/console-2.pcm; do
  made=compiler/$modules/$module
  head -c 4 "$site/$made" | grep -qx CPCH && [ "$(gzip -dc "$site/$made.gz")" = "$(cat "$site/$made")" ] &&
    grep -qF "\"$made\"" "$site/sw.js" && grep -qF "\"$made\"" "$site/compiler-worker.js" ||
    fail "$module in the site: $(ls -R "$site/compiler")"
done
grep -qF -- "-std=" "$site/compiler/$modules/HASH/std-1.pcm" && grep -qF -- "-fmodules" "$site/compiler/$modules/HASH/std-1.pcm" ||
  fail "the modules built with the programs' flags"
# The manifests, the page's own description and the number of the programs in them, and the
# icons drawn from the drawing, every one kept by the service worker.
grep -qF '"description": "Two small C++ console exercises' "$site/manifest.en.webmanifest" &&
  grep -qF '"description": "Две малки конзолни упражнения' "$site/manifest.bg.webmanifest" ||
  fail "the manifests describe the page: $(cat "$site/manifest.en.webmanifest" "$site/manifest.bg.webmanifest")"
for file in manifest.en.webmanifest manifest.bg.webmanifest manifest-link.js icons/favicon.png \
  icons/apple-touch-icon.png icons/icon-192.png icons/icon-512.png icons/maskable-512.png; do
  [ -f "$site/$file" ] && grep -qF "\"$file\"" "$site/sw.js" || fail "$file in the site and the service worker's list"
done

# again nothing: the build would do nothing. again WHAT: after WHAT, it puts the page together
# again; it then builds.
again() {
  local plan
  plan=$(ninja -C "$build" -n 2>&1)
  if [ "$1" = nothing ]; then
    [ "$plan" = "ninja: Entering directory \`$build'
ninja: no work to do." ] || fail "a build with nothing changed does nothing; it would do: $plan"
  else
    [[ $plan == *"Putting the page together"* ]] || fail "$1 puts the page together again: $plan"
    "$cmake" --build "$build" >"$work/log" 2>&1 || { fail "$1: the build"; cat "$work/log"; }
  fi
}
again nothing
chmod u+w "$source/web/style.css" "$source/stub/alpha.cpp"
echo "/* changed */" >>"$source/web/style.css"
again "a changed style sheet"
tail -1 "$site/style.css" | grep -qF '/* changed */' || fail "the changed style sheet in the site"
again nothing
# A header changed: the modules are made again, in a folder of another name.
chmod u+w "$source/console/console.h"
echo "// changed" >>"$source/console/console.h"
again "a changed header"
[ ! -e "$site/compiler/$modules" ] && grep -qF "// changed" "$site/compiler/$(cd "$site/compiler" && ls -d modules-*)/HASH/console-2.pcm" &&
  ! grep -qF "\"compiler/$modules/" "$site/sw.js" ||
  fail "a changed header's modules made again under a new name: $(ls -R "$site/compiler")"
again nothing
echo "int main() { return 1; }" >"$source/stub/alpha.cpp"
again "a program built again"
cmp -s "$build/bin/alpha.wasm" "$site/programs/alpha.wasm" || fail "the program built again in the site"
again nothing

# A new lock file: npm ci installs it while CMake configures again, and the site gets its files.
chmod u+w "$source/web/package-lock.json"
echo >>"$source/web/package-lock.json"
lock=$(cksum <"$source/web/package-lock.json")
# (Ninja's dry run cannot tell: CMake configures again first.)
"$cmake" --build "$build" >"$work/log" 2>&1 && grep -qF "Putting the page together" "$work/log" ||
  { fail "a new lock file puts the page together again"; cat "$work/log"; }
grep -qF "$lock" "$site/vendor/xterm.mjs" && grep -qF "$lock" "$site/compiler/llvm.core.wasm" &&
  gzip -dc "$site/compiler/llvm.core.wasm.gz" | grep -qF "$lock" ||
  fail "the new packages' files in the site: $(cat "$site/vendor/xterm.mjs" "$site/compiler/llvm.core.wasm")"
again nothing

# What the build no longer makes leaves the site, and the service worker's list: a program taken
# out of the list, and files an older build made (a folder of them with it).
mkdir -p "$site/vendor/retired"
echo "// an older build's" >"$site/vendor/retired/old.mjs"
echo "// an older build's" >"$site/old.js"
"$cmake" -DSTUB_PROGRAMS=alpha "$build" >"$work/log" 2>&1 || { fail "configured with one program"; cat "$work/log"; }
again "a program taken out"
[ -f "$site/programs/alpha.wasm" ] && [ -f "$site/source/stub/alpha.cpp" ] && [ -f "$site/vendor/xterm.mjs" ] ||
  fail "the program left and the assets in the site"
for gone in programs/beta.wasm source/stub/beta.cpp vendor/retired old.js; do
  [ -e "$site/$gone" ] && fail "$gone, which the build no longer makes, is in the site"
  grep -qF "\"$gone" "$site/sw.js" && fail "$gone, which the build no longer makes, is in the service worker's list"
done
grep -qF '"programs/alpha.wasm"' "$site/sw.js" || fail "the program left in the service worker's list"
again nothing

[ "$failures" -eq 0 ]
