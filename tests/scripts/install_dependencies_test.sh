#!/usr/bin/env bash
# What scripts/install-dependencies would install, from a given set of installed packages and
# commands on the PATH: one line a case.
set -uo pipefail
script=$(dirname "$0")/../../scripts/install-dependencies
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# decides NAME PURPOSES INSTALLED_PACKAGES COMMANDS EXPECTED
# A command is NAME (its --version says "NAME version 3.25.1"), NAME:VERSION, or NAME: (it
# prints nothing).
decides() {
  rm -rf "$work/bin" && mkdir "$work/bin"
  printf '%s\n' $3 >"$work/installed"
  local command version
  for command in $4; do
    version=3.25.1
    case $command in *:*) version=${command#*:} command=${command%%:*} ;; esac
    printf '#!/bin/sh\n' >"$work/bin/$command"
    [ -z "$version" ] || printf 'echo "%s version %s"\n' "$command" "$version" >>"$work/bin/$command"
    chmod +x "$work/bin/$command"
  done
  local got
  # shellcheck disable=SC2086  # the purposes are words
  got=$(EXERCISES_INSTALLED_PACKAGES="$work/installed" PATH="$work/bin" "$BASH" "$script" --dry-run $2 2>&1)
  if [ "$got" != "$5" ]; then
    printf 'FAIL %s\n  expected: %s\n  got:      %s\n' "$1" "$5" "$got"
    failures=$((failures + 1))
  fi
}

decides "a bare machine, to run"      run   "" "" "g++ cmake ninja-build"
decides "a bare machine, to test"     tests "" "" "g++ cmake ninja-build libgtest-dev clang"
decides "two purposes name each package once" "run tests" "" "" \
  "g++ cmake ninja-build libgtest-dev clang"
decides "every package installed"     "run tests windows web browsers" \
  "g++ cmake ninja-build libgtest-dev clang g++-mingw-w64-x86-64 wine wine64 chromium firefox-esr webkit2gtk-driver xvfb locales clang-22 lld-22 libclang-rt-22-dev-wasm32 wasi-libc libc++-22-dev-wasm32 libc++abi-22-dev-wasm32 nodejs npm python3 librsvg2-bin" "" ""
decides "only the missing ones"       tests "cmake libgtest-dev" "clang++" "g++ ninja-build"
decides "a package's name inside another's is not it" run "cmake-data ninja g++-12" "" "g++ cmake ninja-build"
decides "commands stand for packages" run "" "g++ cmake ninja" ""
decides "node and npm from elsewhere" web "" "node npm cmake ninja" \
  "clang-22 lld-22 libclang-rt-22-dev-wasm32 wasi-libc libc++-22-dev-wasm32 libc++abi-22-dev-wasm32 python3 librsvg2-bin"
decides "the page needs no browser to be served" web "" "" \
  "cmake ninja-build clang-22 lld-22 libclang-rt-22-dev-wasm32 wasi-libc libc++-22-dev-wasm32 libc++abi-22-dev-wasm32 nodejs npm python3 librsvg2-bin"
decides "the page's WebAssembly libraries only by their packages" web \
  "wasi-libc libc++-22-dev-wasm32" "clang++-22 node npm cmake ninja python3 rsvg-convert" \
  "lld-22 libclang-rt-22-dev-wasm32 libc++abi-22-dev-wasm32"
decides "the icons' renderer by its package alone" web \
  "librsvg2-bin libclang-rt-22-dev-wasm32 wasi-libc libc++-22-dev-wasm32 libc++abi-22-dev-wasm32" \
  "clang++-22 node npm cmake ninja python3" "lld-22"
decides "the three browsers by their commands" browsers "locales" \
  "chromium firefox-esr WebKitWebDriver xvfb-run" ""
decides "a course and its checks need Node.js beside what running needs" "run course" "" "" \
  "g++ cmake ninja-build nodejs"
decides "a course with node from elsewhere needs nothing more" "run course" "" "g++ cmake ninja node" ""
decides "a library only by its package" tests "" "g++ cmake ninja gtest clang++" "libgtest-dev"
decides "Wine's 64-bit part only by its package" windows "wine" "wine cmake ninja" "g++-mingw-w64-x86-64 wine64"
decides "the Windows leg needs no native compiler" windows "" "" \
  "cmake ninja-build g++-mingw-w64-x86-64 wine wine64"
decides "a CMake older than 3.25 is none" run "" "g++ cmake:3.22.1 ninja" "cmake"
decides "CMake 3.25 and later will do" "run tests" "libgtest-dev" "g++ cmake:3.25.0 ninja clang++" ""
decides "so does a new major version" run "" "g++ cmake:4.0.2 ninja" ""
decides "a CMake that tells no version is none" run "" "g++ cmake: ninja" "cmake"
decides "Debian's CMake installed decides" run "cmake" "g++ cmake:3.22.1 ninja" ""
decides "an unknown purpose" "run bogus" "" "" "install-dependencies: no purpose 'bogus' (run, tests, windows, web, browsers or course)"
decides "no purpose" "" "" "" "usage: install-dependencies [--dry-run] PURPOSE... (run, tests, windows, web, browsers, course)"

[ "$failures" -eq 0 ]
