#!/bin/sh
# CTest's report of one test of a program that ctest-program.sh ran:
#   ctest-check.sh DIR NAME FILE   FILE: the name the test's outcome files carry in DIR
# CTest starts this once for every test, so the passing path is a plain shell and its builtins:
# no further program is started.
dir=$1 name=$2 f=$1/$3
if [ -f "$f.pass" ]; then
  while IFS= read -r line || [ -n "$line" ]; do printf '%s\n' "$line"; done <"$f.pass"
  exit 0
fi
if [ -f "$f.skip" ]; then cat "$f.skip"; exit 77; fi
if [ -f "$f.fail" ]; then
  awk -v run="[ RUN      ] $name" -v end="[  FAILED  ] $name" \
    '$0 == run { p = 1 } p { print } p && index($0, end) == 1 { exit }' "$dir/output.txt" 2>/dev/null
  cat "$f.fail"
  exit 1
fi
echo "No result: the test program did not run this test (its output: $dir/output.txt)."
exit 1
