#!/usr/bin/env bash
# Runs every test of a test program for CTest:
#   run EXE DIR     runs every test of EXE in one process (the device and the sample data are
#                   set up once, not once per test); each test leaves its outcome in DIR. A test
#                   that ends the program is recorded as failed and the program runs again for
#                   the tests it has not run yet.
# ctest-check.sh, beside this script, reports each test's outcome by name.
set -u
encode() { printf '%s' "${1//\//\~}"; }

case "${1:-}" in
run)
  exe=$2 dir=$3
  rm -rf "$dir" && mkdir -p "$dir" || exit 1
  export MV_TEST_RESULTS="$dir"
  : >"$dir/done"
  for round in $(seq 1 100); do
    args=()
    if [ -s "$dir/done" ]; then args=("--gtest_filter=-$(paste -sd: "$dir/done")"); fi
    "$exe" "${args[@]}" >>"$dir/output.txt" 2>&1
    rc=$?
    [ -f "$dir/running" ] || break
    name=$(head -n 1 "$dir/running")
    rm -f "$dir/running"
    printf 'The test program ended during this test (exit status %s).\n' "$rc" >"$dir/$(encode "$name").fail"
    printf '%s\n' "$name" >>"$dir/done"
  done
  # A test that failed among the others runs again alone, in a process of its own, as every
  # test once ran: its outcome alone counts, and the report keeps both.
  for failed in "$dir"/*.fail; do
    [ -e "$failed" ] || continue
    name=$(basename "$failed" .fail)
    name=${name//\~//}
    alone="$dir/alone"
    rm -rf "$alone" && mkdir -p "$alone"
    MV_TEST_RESULTS="$alone" "$exe" "--gtest_filter=$name" >"$alone/output.txt" 2>&1
    f="$alone/$(encode "$name")"
    if [ -f "$f.pass" ]; then
      { cat "$failed"; echo "It passed when run alone (a test run before it leaves state it depends on)."; } >"${failed%.fail}.pass"
      rm -f "$failed"
    fi
    cat "$alone/output.txt" >>"$dir/output.txt"
  done
  rm -rf "$dir/alone"
  exit 0
  ;;
*)
  echo "usage: ctest-program.sh run EXE DIR" >&2
  exit 2
  ;;
esac
