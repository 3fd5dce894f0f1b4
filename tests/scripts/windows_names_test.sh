#!/usr/bin/env bash
# The names of <windows.h> that ./run FILE.cpp and the page tell as Windows names this console
# does not have (console/windows/windows-names.txt) are what scripts/make-windows-names makes of
# mingw-w64's headers here: a change of the script, or of the headers, is a list to write again.
# Skipped where mingw-w64's headers, Clang or Python are missing.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
clang=
for candidate in clang++-22 clang++; do
  if command -v "$candidate" >/dev/null; then
    clang=$candidate
    break
  fi
done
if [ ! -f /usr/share/mingw-w64/include/windows.h ] || [ -z "$clang" ] || ! command -v python3 >/dev/null; then
  echo "Skipped: it needs mingw-w64's headers, Clang and Python (scripts/install-dependencies windows tests)."
  exit 77
fi
made=$(mktemp)
trap 'rm -f "$made"' EXIT
python3 "$root/scripts/make-windows-names" "$clang" >"$made" || exit 1
if ! cmp -s "$made" "$root/console/windows/windows-names.txt"; then
  echo "console/windows/windows-names.txt is not what scripts/make-windows-names makes of these headers:"
  diff "$made" "$root/console/windows/windows-names.txt" | head -20
  exit 1
fi
