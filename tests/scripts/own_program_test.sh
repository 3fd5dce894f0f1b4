#!/usr/bin/env bash
# ./run FILE.cpp (scripts/own-program) over small programs of one's own: the code page each
# source is compiled in, by its bytes; its Cyrillic on a terminal; a build error, with the file's
# name and line; no second build of an unchanged file; a missing file; the program's status.
#   own_program_test.sh CXX LIB_DIR [CXXFLAGS]   (the compiler, and the build's lib/ folder)
# The terminal takes util-linux's script; where it is missing, that case is skipped.
set -uo pipefail
[ -z "${EXERCISES_RUNNER:-${EXERCISE_RUNNER:-}}" ] || exit 77  # programs of this system only
here=$(cd "$(dirname "$0")" && pwd)
own_program=$here/../../scripts/own-program
export CXX=$1 CXXFLAGS=${3-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
ln -s "$(cd "$2" && pwd)" "$work/build/lib"
cd "$work" || exit 1
failures=0
. "$here/checks.sh"

hello_utf8='Привет'
hello_1251=$(printf '%s' "$hello_utf8" | iconv -f UTF-8 -t CP1251)
smile_utf8='Привет ☺'

# A program that greets, its headers named as Visual Studio takes them: the greeting, and a line
# of its own before main (such as the code page's).
program() {
  printf '#include <Windows.h>\n#include "CONIO.H"\n#include <iostream>\n%s\nint main() {\n' "$2"
  printf '  SetConsoleOutputCP(%s);\n  std::cout << "%s" << std::endl;\n  return 0;\n}\n' "$3" "$1"
}

# Each source's bytes and what it writes into a pipe: Windows-1251 as it is; UTF-8, with a byte
# order mark or without, turned into Windows-1251; UTF-8 left as it is where the program turns
# the console to UTF-8, or has a character Windows-1251 lacks.
program "$hello_utf8" '' 1251 >'utf8 plain.cpp'
{ printf '\357\273\277' && program "$hello_utf8" '' 1251; } >'utf8 bom.cpp'
program "$hello_utf8" '' CP_UTF8 >'utf8 cp_utf8.cpp'
program "$hello_utf8" '// 65001 is UTF-8' 65001 >'utf8 65001.cpp'
program "$smile_utf8" '' 1251 >'utf8 smile.cpp'
program "$hello_utf8" '' 1251 | iconv -f UTF-8 -t CP1251 >'cp1251.cpp'
while IFS='|' read -r file expected; do
  got=$("$BASH" "$own_program" build "$file" </dev/null 2>"$work/err"; echo ".$?")
  same "$file" "$expected
.0" "$got"
  [ ! -s "$work/err" ] || { fail "$file wrote on standard error" && cat "$work/err"; }
done <<EOF
utf8 plain.cpp|$hello_1251
utf8 bom.cpp|$hello_1251
utf8 cp_utf8.cpp|$hello_utf8
utf8 65001.cpp|$hello_utf8
utf8 smile.cpp|$smile_utf8
cp1251.cpp|$hello_1251
EOF

# The Windows-1251 source on a UTF-8 terminal: its Cyrillic shows as UTF-8.
if script --version 2>/dev/null | grep -q util-linux; then
  command=$(printf 'LANG=C.UTF-8 LC_ALL= %q %q build cp1251.cpp' "$BASH" "$own_program")
  shown=$(script -qec "$command" /dev/null </dev/null | tr -d '\r')
  same "cp1251.cpp on a terminal" "$hello_utf8" "$shown"
else
  echo "Skipped the terminal: it needs util-linux's script."
fi

# An unchanged file is not built again; a changed one is.
touch -d '1 minute ago' build/own/cp1251/cp1251
touch marker
"$BASH" "$own_program" build cp1251.cpp >/dev/null
[ -z "$(find build/own/cp1251/cp1251 -newer marker)" ] || fail "the unchanged cp1251.cpp was built again"
printf '// changed\n' >>cp1251.cpp
"$BASH" "$own_program" build cp1251.cpp >/dev/null
[ -n "$(find build/own/cp1251/cp1251 -newer marker)" ] || fail "the changed cp1251.cpp was not built again"

# A Windows call the layer lacks: the compiler's message names the file and the line, and no
# program runs.
cp "$here/../own/unsupported.cpp" 'no console mode.cpp'
got=$("$BASH" "$own_program" build 'no console mode.cpp' 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a build error ended with status 0"
[[ $got == *"no console mode.cpp:5:"*SetConsoleMode* ]] || fail "the compiler's message: $got"
[ ! -e 'build/own/no console mode/no console mode' ] || fail "a program that did not compile is there"

# The program's status is the status of the start.
printf 'int main() { return 3; }\n' >three.cpp
"$BASH" "$own_program" build three.cpp
same "the program's status" 3 "$?"

# A file that is not there, also to ./run itself.
for start in "$own_program build" "$here/../../run"; do
  got=$($BASH $start missing.cpp 2>&1)
  status=$?
  same "$start missing.cpp" "./run: there is no file missing.cpp" "$got"
  [ "$status" -ne 0 ] || fail "$start missing.cpp ended with status 0"
done

[ "$failures" -eq 0 ]
