#!/bin/sh
# CTest's report of one test of a program that ctest-program.sh ran:
#   ctest-check.sh DIR NAME FILE   FILE: the name the test's outcome files carry in DIR
# NAME "program-exit" is the program's own outcome: how it ended and its sanitizer reports.
# CTest starts this once for every test, so the passing path is a plain shell and its builtins:
# no further program is started.
dir=$1 name=$2 f=$1/$3
if [ -f "$f.pass" ]; then
  while IFS= read -r line || [ -n "$line" ]; do printf '%s\n' "$line"; done <"$f.pass"
  exit 0
fi
if [ -f "$f.skip" ]; then cat "$f.skip"; exit 77; fi
# The test's part of a program's output: from its start to its end, or to the end of the run of
# the program it ended.
excerpt() {
  awk -v run="[ RUN      ] $name" -v end="[  FAILED  ] $name" -v ok="[       OK ] $name" \
    '$0 == run { p = 1 } p { print } p && (index($0, end) == 1 || index($0, ok) == 1 || index($0, "[ctest-program] ") == 1) { exit }' "$1" 2>/dev/null
}
if [ -f "$f.fail" ]; then
  if [ "$name" != program-exit ]; then
    echo "---- in the batch ($dir/output.txt):"
    excerpt "$dir/output.txt"
    if [ -f "$dir/alone/$3/output.txt" ]; then
      echo "---- alone ($dir/alone/$3/output.txt):"
      excerpt "$dir/alone/$3/output.txt"
    fi
    echo "----"
  fi
  cat "$f.fail"
  exit 1
fi
echo "No result: the test program did not run this test (its output: $dir/output.txt)."
exit 1
