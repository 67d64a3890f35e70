#!/usr/bin/env bash
# Runs every test of a test program for CTest:
#   run EXE DIR     runs every test of EXE in one process (the device and the sample data are
#                   set up once, not once per test); each test leaves its outcome in DIR. A test
#                   that ends the program is recorded as failed and the program runs again for
#                   the tests it has not run yet.
# ctest-check.sh, beside this script, reports each test's outcome by name, and the program's
# own outcome as the test "program-exit".
#
# The rules:
# - A test that fails in the batch has failed, whatever a run of it alone then shows. The run
#   alone stays: its output is printed with the failure, and the summary says whether the test
#   also fails alone or "fails in the batch, passes alone" (an earlier test leaves state it
#   depends on, or the fault comes and goes), naming both runs.
# - The program fails (program-exit) when a run of it ends outside any test with a status other
#   than what its main returned (a global's destructor, an atexit handler, a sanitizer at exit),
#   ends before its tests are done, or meets a failure outside any test.
# - A sanitizer report fails the program: every report file (the sanitizers of the program and of
#   every process it starts write theirs into DIR; UndefinedBehaviorSanitizer built in with
#   AddressSanitizer writes to the output all the same) and every report text in its output. A report
#   written while a test runs that ends the program is also that test's.
# - Each run of the program gets a temporary folder of its own (TMPDIR), removed when the run
#   ends, so that a run that crashes or is stopped leaves no scratch folder behind; a run that
#   ends as its main returned and still left something there fails the program: its tests must
#   remove their own scratch files.
set -u
encode() { printf '%s' "${1//\//\~}"; }

# The lines of sanitizer reports: AddressSanitizer's, LeakSanitizer's and the others' headings,
# their summaries, and UndefinedBehaviorSanitizer's "file:line:column: runtime error:".
report_pattern='(ERROR|WARNING): [A-Za-z]*Sanitizer|^SUMMARY: [A-Za-z]*Sanitizer|:[0-9]+:[0-9]+: runtime error: '

# Appends the sanitizer report files in $1 not yet seen (listed in $1/reports-seen) to the file
# $2; their names to $1/reports. Prints how many there were.
take_reports() {
  local folder=$1 into=$2 count=0 f
  touch "$folder/reports-seen"
  for f in "$folder"/sanitizer.*; do
    [ -e "$f" ] || continue
    grep -qxF "$f" "$folder/reports-seen" && continue
    printf '%s\n' "$f" >>"$folder/reports-seen"
    { printf 'A sanitizer report (%s):\n' "${f#"$dir"/}"; cat "$f"; } >>"$into"
    count=$((count + 1))
  done
  echo "$count"
}

# Runs $exe with the arguments after $1 into the results folder $1, round after round, until
# every test has run; a test that ends the program is recorded as failed. $1/problems receives
# what fails the program itself.
run_rounds() {
  local folder=$1 label=$2
  shift 2
  local round rc name filter failed_before failed_after main_rc scratch left output=$folder/output.txt
  local sanitize="log_path=$folder/sanitizer"
  : >"$folder/done"
  : >"$folder/problems"
  for round in $(seq 1 100); do
    local args=("$@")
    if [ -s "$folder/done" ]; then
      filter=$(paste -sd: "$folder/done")
      # A run alone names its test: what is left of it is nothing once it has run.
      if [ "${#args[@]}" -gt 0 ]; then break; fi
      args=("--gtest_filter=-$filter")
    fi
    rm -f "$folder/finished" "$folder/outside"
    failed_before=$(find "$folder" -maxdepth 1 -name '*.fail' | wc -l)
    printf '[ctest-program] %s: run %s of the program\n' "$label" "$round" >>"$output"
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/mvrunXXXXXX") || return 1
    TMPDIR="$scratch" MV_TEST_RESULTS="$folder" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}$sanitize" \
      UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}$sanitize" "$exe" "${args[@]}" >>"$output" 2>&1
    rc=$?
    left=$(cd "$scratch" && ls -A | head -n 5 | paste -sd' ')
    rm -rf "$scratch"
    printf '[ctest-program] %s: run %s of the program ended (exit status %s)\n' "$label" "$round" "$rc" >>"$output"
    if [ -f "$folder/running" ]; then
      name=$(head -n 1 "$folder/running")
      rm -f "$folder/running"
      f="$folder/$(encode "$name").fail"
      printf 'The test program ended during this test (exit status %s, run %s of the program).\n' "$rc" "$round" >"$f"
      if [ "$(take_reports "$folder" "$f")" != 0 ]; then
        printf 'Run %s of the program: a sanitizer report while %s ran (in its failure).\n' "$round" "$name" >>"$folder/problems"
      fi
      printf '%s\n' "$name" >>"$folder/done"
      continue
    fi
    take_reports "$folder" "$folder/problems" >/dev/null
    if [ -s "$folder/outside" ]; then
      { printf 'Run %s of the program met failures outside any test:\n' "$round"; cat "$folder/outside"; } >>"$folder/problems"
    fi
    if [ ! -f "$folder/finished" ]; then
      printf 'Run %s of the program ended outside any test before its tests were done (exit status %s).\n' \
        "$round" "$rc" >>"$folder/problems"
    else
      main_rc=$(head -n 1 "$folder/finished")
      failed_after=$(find "$folder" -maxdepth 1 -name '*.fail' | wc -l)
      if [ "$rc" != "$main_rc" ]; then
        printf 'Run %s of the program ended with exit status %s after its last test, where its main returned %s (a global'"'"'s destructor, an atexit handler or a sanitizer at exit).\n' \
          "$round" "$rc" "$main_rc" >>"$folder/problems"
      elif [ "$main_rc" != 0 ] && [ "$failed_after" = "$failed_before" ] && [ ! -s "$folder/outside" ]; then
        printf 'Run %s of the program returned %s with no failed test.\n' "$round" "$main_rc" >>"$folder/problems"
      fi
      if [ -n "$left" ]; then
        printf 'Run %s of the program left scratch files in its temporary folder (removed now): %s\n' \
          "$round" "$left" >>"$folder/problems"
      fi
    fi
    break
  done
  if [ -f "$folder/running" ]; then
    printf 'The program was started 100 times and still had tests to run.\n' >>"$folder/problems"
  fi
}

case "${1:-}" in
run)
  exe=$2 dir=$3
  rm -rf "$dir" && mkdir -p "$dir" || exit 1
  run_rounds "$dir" "the batch"
  # Report texts in the program's output (those of processes that write their reports to their
  # own output rather than into the folder).
  if grep -Eq "$report_pattern" "$dir/output.txt"; then
    { echo "Sanitizer report text in the program's output (output.txt):"; grep -En "$report_pattern" "$dir/output.txt" | head -n 20; } >>"$dir/problems"
  fi
  # A test that failed in the batch runs again alone, in a process of its own: its failure
  # stands, and the summary tells whether it fails alone too.
  for failed in "$dir"/*.fail; do
    [ -e "$failed" ] || continue
    name=$(basename "$failed" .fail)
    name=${name//\~//}
    alone="$dir/alone/$(basename "$failed" .fail)"
    rm -rf "$alone" && mkdir -p "$alone"
    run_rounds "$alone" "alone" "--gtest_filter=$name"
    f="$alone/$(encode "$name")"
    if [ -f "$f.pass" ] && ! [ -s "$alone/problems" ] && ! grep -Eq "$report_pattern" "$alone/output.txt"; then
      outcome="fails in the batch, passes alone (an earlier test leaves state it depends on, or the fault comes and goes)"
    elif [ -f "$f.fail" ] || [ -s "$alone/problems" ]; then
      outcome="fails in the batch and alone"
    else
      outcome="fails in the batch; alone it did not run"
    fi
    if [ -s "$alone/problems" ] && ! [ -f "$f.fail" ]; then cp "$alone/problems" "$f.fail"; fi
    {
      printf 'Summary: %s.\n' "$outcome"
      printf '  In the batch: see output.txt of %s.\n' "$dir"
      printf '  Alone: see %s.\n' "${alone#"$dir"/}/output.txt"
    } >>"$failed"
  done
  if [ -s "$dir/problems" ]; then
    cp "$dir/problems" "$dir/program-exit.fail"
  else
    echo "The program ended as its main returned; no sanitizer report." >"$dir/program-exit.pass"
  fi
  exit 0
  ;;
*)
  echo "usage: ctest-program.sh run EXE DIR" >&2
  exit 2
  ;;
esac
