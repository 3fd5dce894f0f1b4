#!/usr/bin/env bash
# The launcher over a small list of real programs: a visit through pipes that answers each
# prompt as it comes, the direct start, the list alone, the list on a narrow terminal, and
# Ctrl-C typed on a terminal.
#   launcher_test.sh BIN_DIR   (the built programs)
# Unlike the other scripts, this test needs bash 4.1 or later ({fd}> redirections, read -N),
# util-linux's script (the pseudo-terminal) and GNU env (--default-signal): where one is
# missing, as on macOS as it comes, it says so and skips itself (status 77).
set -uo pipefail
[ -z "${EXERCISES_RUNNER:-${EXERCISE_RUNNER:-}}" ] || exit 77  # the launcher starts native programs only
if [ "${BASH_VERSINFO[0]}" -lt 4 ] ||
  { [ "${BASH_VERSINFO[0]}" -eq 4 ] && [ "${BASH_VERSINFO[1]}" -lt 1 ]; }; then
  echo "Skipped: this test needs bash 4.1 or later; this is bash $BASH_VERSION."
  exit 77
fi
if ! script --version 2>/dev/null | grep -q util-linux ||
  ! env --default-signal=INT true 2>/dev/null; then
  echo "Skipped: this test needs util-linux's script, for a pseudo-terminal, and GNU env."
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
launcher=$here/../../scripts/launcher
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
cp "$here/programs.tsv" "$work/build/programs.tsv"
ln -s "$bin" "$work/build/bin"
failures=0
. "$here/checks.sh"

list='   1  numeral-writer         writes a decimal number as a Roman numeral, from a table of pieces
   2  numeral-object-reader  the same through a small class Roman, capital letters only, with a Cyrillic credit line
   3  word-backwards         prints a word backwards and says when it is a palindrome
'
menu="The exercises:
$list"
prompt='Number or name of the exercise to start (q to leave): '
word_backwards=$(printf 'kayak\n' | "$bin/word-backwards"; echo .)
word_backwards=${word_backwards%.}
numeral_writer=$(printf '1994\n' | "$bin/numeral-writer"; echo .)
numeral_writer=${numeral_writer%.}

# converse NAME EXPECTED_STATUS EXPECTED_OUTPUT PROMPT ANSWER ...: starts the launcher and writes
# each answer only once its output so far ends with the prompt before it, as a person would;
# then ends its input and reads the rest. With on_terminal=1 the launcher runs on a
# pseudo-terminal (util-linux's script), whose line breaks are read as "\n": the answers are
# typed keys, and the output holds their echo.
on_terminal=
converse() {
  local name=$1 status=$2 expected=$3 out='' char turn_prompt
  shift 3
  rm -f "$work/in" "$work/out" && mkfifo "$work/in" "$work/out"
  if [ -n "$on_terminal" ]; then
    # A shell that started this test in the background may have left the interrupt signal
    # ignored, and ignored it would stay; a person's terminal delivers it.
    local command="stty cols 200 rows 24; exec env --default-signal=INT '$BASH' '$launcher'"
    script -qefc "$command '$work/build'" /dev/null \
      <"$work/in" >"$work/out" 2>"$work/err" &
  else
    "$BASH" "$launcher" "$work/build" <"$work/in" >"$work/out" 2>"$work/err" &
  fi
  local pid=$! to from
  exec {to}>"$work/in" {from}<"$work/out"
  while [ $# -gt 0 ]; do
    turn_prompt=$1
    until [[ $out == *"$turn_prompt" ]]; do
      if ! IFS= read -r -N 1 -t 10 -u "$from" char; then
        fail "$name: no '$turn_prompt' after: $out"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        exec {to}>&- {from}<&-
        return
      fi
      [ -n "$on_terminal" ] && [ "$char" = $'\r' ] || out+=$char
    done
    printf '%s' "$2" >&"$to"
    shift 2
  done
  exec {to}>&-
  while IFS= read -r -N 1 -t 10 -u "$from" char; do
    [ -n "$on_terminal" ] && [ "$char" = $'\r' ] || out+=$char
  done
  exec {from}<&-
  wait "$pid"
  local got_status=$?
  same "$name" "$expected" "$out"
  [ "$got_status" -eq "$status" ] || fail "$name: status $got_status, not $status"
  [ ! -s "$work/err" ] || fail "$name: error output $(cat "$work/err")"
}

converse "a visit: by number, the program, the list again, q" 0 \
  "$menu$prompt$word_backwards
$menu${prompt}" \
  "$prompt" $'3\n' " Wywedete niz: " $'kayak\n' "$prompt" $'q\n'

converse "by name, then the end of input leaves" 0 \
  "$menu$prompt$numeral_writer
$menu${prompt}
" \
  "$prompt" $'numeral-writer\n' "[1..3099]: " $'1994\n'

unknown() {
  echo "There is no program '$1': choose a number from 1 to 3 or a name from the list."
}
converse "unknown names and numbers get a message and the list" 0 \
  "$menu$prompt$(unknown 4)
$menu$prompt$(unknown 0)
$menu$prompt$(unknown 08)
$menu$prompt$(unknown 18446744073709551618)
$menu$prompt$(unknown numeral)
$menu$prompt" \
  "$prompt" $'4\n' "$prompt" $'0\n' "$prompt" $'08\n' "$prompt" $'18446744073709551618\n' \
  "$prompt" $'numeral\n' "$prompt" $'q\n'

# Ctrl-C (the byte the terminal turns into the interrupt signal) while a program runs ends that
# program and brings the list back; at the list, it leaves the launcher.
writer_start=${numeral_writer%%'[1..3099]: '*}'[1..3099]: '
on_terminal=1 converse "Ctrl-C ends the program, then the launcher" 130 \
  "$menu${prompt}1
$writer_start^C
(numeral-writer was interrupted.)
$menu$prompt^C
" \
  "$prompt" $'1\n' "[1..3099]: " $'\003' "$prompt" $'\003'

same "--list prints the list alone" "$list." "$("$BASH" "$launcher" "$work/build" --list </dev/null; echo .)"

direct=$(printf 'kayak\n' | "$BASH" "$launcher" "$work/build" word-backwards; echo .)
same "a name starts that program directly" "$word_backwards." "$direct"
direct=$(printf '1994\n' | "$BASH" "$launcher" "$work/build" 1; echo .)
same "so does a number" "$numeral_writer." "$direct"

out=$("$BASH" "$launcher" "$work/build" numeral 2>&1 </dev/null)
status=$?
same "a direct start of an unknown name" "$(unknown numeral)
$list" "$out"$'\n'
[ "$status" -eq 2 ] || fail "a direct start of an unknown name: status $status, not 2"

# On a terminal of 60 columns, a long description goes on under its own column.
narrow=$(script -qec "stty cols 60 rows 24; '$BASH' '$launcher' '$work/build' --list" /dev/null \
  </dev/null | tr -d '\r')
same "a narrow terminal" "   1  numeral-writer         writes a decimal number as a
                             Roman numeral, from a table of
                             pieces
   2  numeral-object-reader  the same through a small class
                             Roman, capital letters only,
                             with a Cyrillic credit line
   3  word-backwards         prints a word backwards and
                             says when it is a palindrome" "$narrow"

out=$("$BASH" "$launcher" 2>&1 </dev/null)
status=$?
same "no build folder: the usage" "usage: launcher BUILD_DIR [NAME|NUMBER|--list]" "$out"
[ "$status" -eq 2 ] || fail "no build folder: status $status, not 2"

[ "$failures" -eq 0 ]
