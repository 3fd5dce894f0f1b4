#!/usr/bin/env bash
# The Windows zip (cpack on the Windows build): exactly the programs and README.txt in one
# folder, and a program started from the unpacked folder under Wine runs its whole dialogue.
#   windows_package_test.sh CPACK DIALOGUE_TEST PROGRAM...
# Runs in the Windows leg, where $EXERCISES_DIR is the Windows build's bin folder.
set -euo pipefail
bin=${EXERCISES_DIR:-${EXERCISE_DIR:-}}
[ -n "${EXERCISES_RUNNER:-${EXERCISE_RUNNER:-}}" ] && [ -n "$bin" ] || exit 77
cpack=$1
dialogue_test=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$bin/../CPackConfig.cmake" -B "$work" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; exit 1; }
zip=$(echo "$work"/numbers-and-digits-*-windows.zip)
folder=$(basename "$zip" .zip)

expected=$(for program in "$@" README; do
  [ "$program" = README ] && echo "$folder/README.txt" || echo "$folder/$program.exe"
done | sort)
mkdir "$work/unpacked"
got=$(cd "$work/unpacked" && cmake -E tar tf "$zip" | grep -v '/$' | sort)
if [ "$got" != "$expected" ]; then
  echo "The zip holds:"
  echo "$got"
  echo "and should hold:"
  echo "$expected"
  exit 1
fi

(cd "$work/unpacked" && cmake -E tar xf "$zip")
grep -q $'numeral-writer\r$' "$work/unpacked/$folder/README.txt" ||
  { echo "README.txt has no Windows line breaks, or names no program"; exit 1; }
# The whole dialogue from the unpacked folder; a filter that no test matches would pass with
# none run, so the summary must count one at least.
status=0
EXERCISES_DIR="$work/unpacked/$folder" "$dialogue_test" --gtest_filter='*.WholeDialogue' \
  >"$work/dialogue.log" 2>&1 || status=$?
cat "$work/dialogue.log"
[ "$status" -eq 0 ] || exit "$status"
grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$work/dialogue.log" ||
  { echo "No test named *.WholeDialogue ran in $dialogue_test"; exit 1; }
