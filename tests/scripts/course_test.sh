#!/usr/bin/env bash
# A course folder on the terminal (scripts/course, behind ./run --course and ./run --check): the
# tests' own course (tests/course) listed beside the suite's programs and started; a fault in its
# list and a program of it that does not compile, each stopping it; and learners' programs
# checked against its dialogues and against one of the suite's.
#   course_test.sh CXX BUILD_DIR [CXXFLAGS]   (the compiler, and the build's folder)
set -uo pipefail
[ -z "${EXERCISES_RUNNER:-${EXERCISE_RUNNER:-}}" ] || exit 77  # programs of this system only
command -v node >/dev/null || { echo "Skipped: it needs Node.js." && exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
course_script=$root/scripts/course
course=$here/../course
export CXX=$1 CXXFLAGS=${3-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A build of its own around the build's programs, library and tools, for what the course builds.
mkdir "$work/build"
for part in bin lib libexec programs.tsv; do
  ln -s "$(cd "$2" && pwd)/$part" "$work/build/$part"
done
build=$work/build
failures=0
. "$here/checks.sh"

# The list: the suite's programs, then the course's, each with its title and description.
listed=$("$BASH" "$course_script" "$build" "$course" --list)
same "the course's list" "$(cat <<'LIST'
  15  sum-two                Sum of two numbers: reads two numbers and prints their sum
  16  greeting               Поздрав: greets the class in Bulgarian and waits for a key
LIST
)" "$(printf '%s\n' "$listed" | tail -n 2)"
same "the suite's programs before them" "$(wc -l <"$build/programs.tsv")" "$(($(printf '%s\n' "$listed" | wc -l) - 2))"

# A course program starts by its name, as a program of one's own, in Windows-1251.
got=$(printf 'x' | "$BASH" "$course_script" "$build" "$course" greeting | iconv -f CP1251 -t UTF-8)
same "greeting's output" "Здравейте, клас!" "$got"

# A copy whose list has a fault, and one whose program does not compile: the message names the
# file and its line, and nothing of the course is built or started.
cp -r "$course" "$work/faulty"
printf '[sum-two]\ncolour: red\n' >"$work/faulty/course.txt"
got=$("$BASH" "$course_script" "$build" "$work/faulty" --list 2>&1)
status=$?
same "a fault in the list" "$work/faulty/course.txt:2: no such key \"colour\" (title, title.bg, description, description.bg, dialogue)" "$got"
[ "$status" -eq 1 ] || fail "a fault in the list ended with status $status"
cp -r "$course" "$work/broken"
sed -i 's/cin >> b;/cin >> b/' "$work/broken/sum-two.cpp"
got=$("$BASH" "$course_script" "$build" "$work/broken" sum-two 2>&1 </dev/null)
status=$?
[ "$status" -eq 1 ] || fail "a program that does not compile ended with status $status"
[[ $got == *"broken/sum-two.cpp:10:"*"error"* ]] || fail "the compiler's message names the file and line: $got"
[[ $got == *"./run: $work/broken/sum-two.cpp does not compile"* ]] || fail "the course stops: $got"
[[ $got != *"Enter a"* ]] || fail "a program of a course that does not compile ran"

# Learners' programs against sum-two's two dialogues: what is said, and the status.
check() {
  "$BASH" "$course_script" --check "$build" "$course/learners/$1.cpp" sum-two "$course"
}
dialogue() { printf 'Dialogue %s of 2 (%s/course.txt:%s)' "$1" "$(cd "$course" && pwd)" "$2"; }
same "passes" "$(dialogue 1 7): passed.
$(dialogue 2 11): passed.
2 of 2 passed.
.0" "$(check passes; echo ".$?")"
same "fails at the third line of the second dialogue" "$(dialogue 1 7): passed.
$(dialogue 2 11): failed at line 3:
      expected                                      | the program's
    1 Enter a: -7⏎                                  | Enter a: -7⏎
    2 Enter b: 10⏎                                  | Enter b: 10⏎
>   3 Sum: 3⏎                                       | Sum: 17⏎
1 of 2 passed.
.1" "$(COLUMNS=100 check wrong-sign; echo ".$?")"
same "never ends" "$(dialogue 1 7): failed at line 3:
      expected                                      | the program's
    1 Enter a: 2⏎                                   | Enter a: 2⏎
    2 Enter b: 3⏎                                   | Enter b: 3⏎
>   3 Sum: 5⏎                                       | Sum: 6⏎
$(dialogue 2 11): failed: the program did not end within 5 s.
0 of 2 passed.
.1" "$(COLUMNS=100 check never-ends; echo ".$?")"
same "waits for more input" "$(dialogue 1 7): failed: the program waits for more input than the dialogue has.
$(dialogue 2 11): failed: the program waits for more input than the dialogue has.
0 of 2 passed.
.1" "$(check asks-more; echo ".$?")"

# Cyrillic, written by a program in Windows-1251, against a dialogue in UTF-8.
got=$("$BASH" "$course_script" --check "$build" "$course/greeting.cpp" greeting "$course" 2>&1)
same "greeting against its dialogue" "Dialogue 1 of 1 ($(cd "$course" && pwd)/course.txt:20): passed.
1 of 1 passed." "$got"

# A course that replaces the suite's exercises lists its own alone.
cp -r "$course" "$work/alone"
{ printf 'replace: yes\n' && cat "$course/course.txt"; } >"$work/alone/course.txt"
same "a course in place of the suite's" "   1  sum-two   Sum of two numbers: reads two numbers and prints their sum
   2  greeting  Поздрав: greets the class in Bulgarian and waits for a key" \
  "$("$BASH" "$course_script" "$build" "$work/alone" --list)"

# Against one of the suite's exercises, whose dialogue is the suite's table's: its own source
# passes, a learner's that prints the numeral alone fails at the first line.
got=$(CXXFLAGS="$CXXFLAGS -I$root/console" "$BASH" "$course_script" --check "$build" "$root/roman/numeral_writer.cpp" numeral-writer 2>/dev/null)
same "numeral_writer.cpp against numeral-writer" "Dialogue 1 of 1 (the suite's numeral-writer): passed.
1 of 1 passed." "$got"
got=$("$BASH" "$course_script" --check "$build" "$course/learners/passes.cpp" numeral-writer 2>/dev/null)
same "a learner's program against numeral-writer" "Dialogue 1 of 1 (the suite's numeral-writer): failed: the program waits for more input than the dialogue has.
0 of 1 passed." "$got"
got=$("$BASH" "$course_script" --check "$build" "$course/learners/passes.cpp" no-such-exercise 2>&1)
same "an exercise that is not there" "./run: there is no exercise no-such-exercise" "$got"

[ "$failures" -eq 0 ]
