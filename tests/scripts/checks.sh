# The checks the script tests share; sourced by them, with failures=0 set before.

fail() {
  printf 'FAIL %s\n' "$1"
  failures=$((failures + 1))
}

# same NAME EXPECTED GOT: byte for byte, with a diff when they differ.
same() {
  if [ "$2" != "$3" ]; then
    fail "$1"
    diff <(printf '%s' "$2") <(printf '%s' "$3") | head -20
  fi
}
