#!/usr/bin/env bash
# ./run FILE.cpp (scripts/own-program) over small programs of one's own: the code page each
# source is compiled in, by its bytes, and a character Windows-1251 lacks; its Cyrillic on a
# terminal; a build error, with the file's name and line, and (with GCC) the learner's line quoted
# as written, the caret under its character; no second build of an unchanged file; a missing
# file; the program's status.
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
ln -s "$(cd "$2/../libexec" && pwd)" "$work/build/libexec"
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

# Each source's bytes, what it writes into a pipe, and what the build tells on standard error:
# Windows-1251 as it is; UTF-8, with a byte order mark or without, turned into Windows-1251, a
# character Windows-1251 lacks "?" (in a string with a warning at it, as Visual Studio gives one;
# in a comment without one); UTF-8 left as it is where the program turns the console to UTF-8.
program "$hello_utf8" '' 1251 >'utf8 plain.cpp'
{ printf '\357\273\277' && program "$hello_utf8" '' 1251; } >'utf8 bom.cpp'
program "$hello_utf8" '' CP_UTF8 >'utf8 cp_utf8.cpp'
program "$hello_utf8" '// 65001 is UTF-8' 65001 >'utf8 65001.cpp'
program "$smile_utf8" '' 1251 >'utf8 smile.cpp'
program "$hello_utf8" '// x → x²' 1251 >'utf8 arrow comment.cpp'
program "$hello_utf8" '' 1251 | iconv -f UTF-8 -t CP1251 >'cp1251.cpp'
smiled="utf8 smile.cpp:7:24: warning: \"☺\" (U+263A) is not in code page 1251, the console's: the program has \"?\" in its place"
while IFS='|' read -r file expected warning; do
  got=$("$BASH" "$own_program" build "$file" </dev/null 2>"$work/err"; echo ".$?")
  same "$file" "$expected
.0" "$got"
  same "$file's warnings" "$warning" "$(cat "$work/err")"
done <<EOF
utf8 plain.cpp|$hello_1251|
utf8 bom.cpp|$hello_1251|
utf8 cp_utf8.cpp|$hello_utf8|
utf8 65001.cpp|$hello_utf8|
utf8 smile.cpp|$hello_1251 ?|$smiled
utf8 arrow comment.cpp|$hello_1251|
cp1251.cpp|$hello_1251|
EOF

# A build error on a line with Cyrillic, in a UTF-8 file and in a Windows-1251 one: the line is
# quoted as it is written, with the column of the character and the caret under it, by GCC (which
# reads the source in its code page) and by Clang (which quotes a Windows-1251 letter by its byte,
# "<CF>", shown again as the letter), whichever builds the programs and the other where there is
# one.
printf '#include <iostream>\nint main() {\n  std::cout << "%s" << y;\n\tstd::cout << "%s" + 1.5;\n}\n' \
  "$hello_utf8" "$hello_utf8" >'utf8 error.cpp'
iconv -f UTF-8 -t CP1251 'utf8 error.cpp' >'cp1251 error.cpp'
compilers=("$CXX")
for other in g++ clang++-22 clang++; do
  if command -v "$other" >/dev/null && [ "$(command -v "$other")" != "$(command -v "$CXX")" ] &&
    [ "$("$other" --version 2>/dev/null | grep -c clang)" != "$("$CXX" --version 2>/dev/null | grep -c clang)" ]; then
    compilers+=("$other")
    break
  fi
done
for compiler in "${compilers[@]}"; do
  for file in 'utf8 error.cpp' 'cp1251 error.cpp'; do
    got=$(CXX=$compiler "$BASH" "$own_program" build "$file" 2>&1)
    [[ $got == *"$file:3:28: error: "* ]] || fail "$compiler, $file: the error's column: $got"
    # The quotes without their numbers and bars, which Clang before 16 does not write.
    quotes=$(sed -E -e 's/^ *[0-9]+ \| //' -e 's/^ +\| ?//' <<<"$got")
    same "$compiler, $file's line and caret" "  std::cout << \"$hello_utf8\" << y;
                           ^" "$(grep -m1 -A1 -F "  std::cout << \"$hello_utf8\" << y;" <<<"$quotes")"
    # After a tab, the marks under the literal and under the operator.
    same "$compiler, $file's line after a tab" "        std::cout << \"$hello_utf8\" + 1.5;
                     ~~~~~~~~ ^ ~~~" "$(grep -m1 -A1 -F "        std::cout << \"$hello_utf8\" + 1.5;" <<<"$quotes")"
  done
done
[ ${#compilers[@]} -gt 1 ] || echo "Only $CXX quoted the lines: there is no other compiler of the other kind."

# A wide literal keeps its characters, every one (no "?", no warning), in a UTF-8 file and in a
# Windows-1251 one, with GCC and with Clang (which reads a wide literal in UTF-8 only); the narrow
# text beside it is Windows-1251 still.
wide() {
  printf '#include <iostream>\n#include <windows.h>\nint main() {\n  const wchar_t* t = L"%s";\n' "$1"
  printf '  std::cout << "%s " << wcslen(t) << " " << (int)t[0] << " " << (int)t[wcslen(t) - 1];\n}\n' "$2"
}
wide 'Ещё ☺' 'Ещё' >'wide utf8.cpp'
wide 'Ещё' 'Ещё' | iconv -f UTF-8 -t CP1251 >'wide cp1251.cpp'
for compiler in "${compilers[@]}"; do
  while IFS='|' read -r file expected; do
    got=$(CXX=$compiler "$BASH" "$own_program" build "$file" </dev/null 2>"$work/err"; echo ".$?")
    same "$compiler, $file" "$(printf '%s' "$expected" | iconv -f UTF-8 -t CP1251).0" "$got"
    same "$compiler, $file's warnings" "" "$(cat "$work/err")"
  done <<EOF
wide utf8.cpp|Ещё 5 1045 9786
wide cp1251.cpp|Ещё 3 1045 1105
EOF
done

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

# Windows names the layer lacks, whether its windows.h declares them unavailable or not: the
# compiler's message names the file, the line and the column, and says that this console does not
# have the name (in GCC's quotes or Clang's); a name of the program's own is undeclared still; no
# program runs.
cp "$here/../own/unsupported.cpp" 'no console mode.cpp'
got=$("$BASH" "$own_program" build 'no console mode.cpp' 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "a build error ended with status 0"
while IFS='|' read -r place name; do
  grep -q -E "^no console mode\.cpp:$place: error: ('|‘)$name('|’) is unavailable: this console does not have this Windows name" <<<"$got" ||
    fail "the compiler's message of $name at $place: $got"
done <<EOF
7:[0-9]+|SetConsoleMode
8:3|ZeroMemory
9:[0-9]+|CONSOLE_FONT_INFO
10:16|ENABLE_MOUSE_INPUT
11:[0-9]+|(::)?GetTickCount64
EOF
grep -q -E "^no console mode\.cpp:12:10: error: .*(chislo.*declared|undeclared identifier .chislo)" <<<"$got" ||
  fail "the program's own name: $got"
[ ! -e 'build/own/no console mode/no console mode' ] || fail "a program that did not compile is there"

# Visual Studio's habits: void main, stdafx.h, the checked functions with their buffers' sizes, a
# COORD of ints (a warning), mode, which takes a size and tells it in the console's status; a copy
# that does not fit ends the program as Windows ends it, with a line that says why.
cp "$here/../own/visual_studio.cpp" visual_studio.cpp
got=$(printf 'Ivan 17\n' | "$BASH" "$own_program" build visual_studio.cpp 2>"$work/err"; echo ".$?")
same "visual_studio.cpp" "Name and age: 2: Ivan is 17
Ivan ok ff
3 4 0

Status for device CON:
----------------------
    Lines:          25
    Columns:        80
    Keyboard rate:  31
    Keyboard delay: 1
    Code page:      1251

.3" "$got"
same "visual_studio.cpp's error" "
The program stopped: strcpy_s was given a buffer of 20 characters for a text of 25." \
  "$(tail -n 2 "$work/err")"
got=$(printf 'Ivanushka 17\n' | "$BASH" "$own_program" build visual_studio.cpp 2>/dev/null | head -1)
same "scanf_s of a word longer than its buffer" "Name and age: 0:  is 17" "${got/is [0-9]*/is 17}"

# void main's bare return ends the program there, with status 0; another function's stays its own.
cp "$here/../own/void_main.cpp" void_main.cpp
got=$("$BASH" "$own_program" build void_main.cpp 2>&1; echo ".$?")
same "void_main.cpp" "Hello, Ana
return;
.0" "$got"

# Faults at run time: what happened, in which function and at which line of the program, after
# what it wrote; the status a shell gives the signal, or Windows' abort's. (The error is a
# pattern: where a compiler puts the function into its caller, the caller is named.)
cp "$here/../own/faults.cpp" faults.cpp
# (UndefinedBehaviorSanitizer, in the sanitizers' leg, tells of a division by zero itself first.)
while IFS='|' read -r input shown error status; do
  [[ $input == [16]" 0" && $CXXFLAGS == *undefined* ]] && continue
  got=$(printf '%s\n' "$input" | "$BASH" "$own_program" build faults.cpp 2>"$work/err"; echo ".$?")
  same "faults.cpp $input" "1. Divide 2. Fill 3. Digits 4. Ask
$shown.$status" "$got"
  said=$(tail -n 2 "$work/err")
  # shellcheck disable=SC2053
  [[ $said == $'\nThe program stopped: '$error ]] || fail "faults.cpp $input: the error: $said"
done <<EOF
1 0|100 / 0 = |an integer was divided by zero, in main at faults.cpp:34.|136
2 3|0 |it reached memory that is not its own (an index far out of an array's bounds, or a bad pointer), in fill(int*, int) at faults.cpp:13.|139
3 0||an exception std::invalid_argument ("stoi") was thrown and not caught, in * at faults.cpp:*.|3
6 0|$(printf 'Дял: ' | iconv -f UTF-8 -t CP1251)|an integer was divided by zero, in share(int, int) at faults.cpp:25.|136
EOF

# The message box on a terminal: its caption, its text, its buttons; N answers No. The beep
# rings the terminal's bell, and writes nothing into a pipe.
got=$(printf '4 0\nn' | "$BASH" "$own_program" build faults.cpp 2>/dev/null)
same "faults.cpp's message box" "1. Divide 2. Fill 3. Digits 4. Ask

Game
Play again?
[Yes]  [No]: No
enough" "$got"
got=$(printf '5 0\n\033' | "$BASH" "$own_program" build faults.cpp 2>/dev/null)
same "faults.cpp's message box of wide texts, ended by Escape" "1. Divide 2. Fill 3. Digits 4. Ask

Game
Again?
[OK]  [Cancel]: Cancel
2" "$got"
if script --version 2>/dev/null | grep -q util-linux; then
  command=$(printf 'LANG=C.UTF-8 LC_ALL= %q %q build faults.cpp' "$BASH" "$own_program")
  shown=$( (sleep 1; printf '4 0\r'; sleep 1; printf 'n') | script -qec "$command" /dev/null 2>/dev/null | tr -d '\r')
  [[ $shown == *$'4 0\n\a\nGame\nPlay again?\n[Yes]  [No]: No\nenough'* ]] ||
    fail "the beep and the message box on a terminal: $(printf '%q' "$shown")"
  if [[ $CXXFLAGS != *undefined* ]]; then
    shown=$( (sleep 1; printf '1 0\r'; sleep 1) | script -qec "$command" /dev/null 2>/dev/null | tr -d '\r')
    [[ $shown == *$'1 0\n100 / 0 = \nThe program stopped: an integer was divided by zero, in main at faults.cpp:34.'* ]] ||
      fail "a division by zero on a terminal: $(printf '%q' "$shown")"
  fi
fi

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
