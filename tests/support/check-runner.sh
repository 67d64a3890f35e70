#!/usr/bin/env bash
# The test runner's own test: runs the proof program (RunnerProof.cpp) through ctest-program.sh
# once for each way it fails, and checks that ctest-check.sh reports each failure as failed and
# everything else as passed.
#   check-runner.sh PROOF_EXE SCRATCH_DIR
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
exe=$1 scratch=$2
failures=0

# expect MODE TEST STATUS [TEXT...]: the checker's status for TEST after a run in MODE, and the
# texts its report holds.
expect() {
  local m=$1 test=$2 want=$3
  shift 3
  local out status
  out=$("$here/ctest-check.sh" "$scratch/$m" "$test" "${test//\//\~}" 2>&1)
  status=$?
  if [ "$status" != "$want" ]; then
    printf 'FAILED: in mode %s, %s was reported with status %s, not %s:\n%s\n' "$m" "$test" "$status" "$want" "$out"
    failures=$((failures + 1))
    return
  fi
  local text
  for text in "$@"; do
    if ! grep -qF -- "$text" <<<"$out"; then
      printf 'FAILED: in mode %s, the report of %s lacks "%s":\n%s\n' "$m" "$test" "$text" "$out"
      failures=$((failures + 1))
    fi
  done
}

run() {
  local m=$1
  shift
  env "$@" MV_RUNNER_PROOF="$m" "$here/ctest-program.sh" run "$exe" "$scratch/$m" || {
    echo "FAILED: the runner itself failed in mode $m"
    failures=$((failures + 1))
  }
}

rm -rf "$scratch" && mkdir -p "$scratch"
for m in pass order exit report-text outside scratch; do run "$m"; done
# A finding the sanitizer reports and goes on from: only its report is left.
run report-file ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=0"

passing=(Proof.LeavesAMark Proof.FailsOnlyAfterTheMark Proof.EndsOnlyAfterTheMark Proof.Passes
  ProofSuite.PassesItself program-exit)
for t in "${passing[@]}"; do expect pass "$t" 0; done

# Failures in the batch stay failures, though the runs alone pass; the summary names both runs.
expect order Proof.LeavesAMark 0
expect order Proof.FailsOnlyAfterTheMark 1 "an earlier test left its mark" "fails in the batch, passes alone" \
  "In the batch: see output.txt" "Alone: see alone/Proof.FailsOnlyAfterTheMark/output.txt" "---- alone"
expect order Proof.EndsOnlyAfterTheMark 1 "The test program ended during this test" "fails in the batch, passes alone"
expect order Proof.Passes 0
# A sanitizer's abort (in a sanitized build) is the ended test's and fails the program too.
if compgen -G "$scratch/order/sanitizer.*" >/dev/null; then
  expect order Proof.EndsOnlyAfterTheMark 1 "ERROR: AddressSanitizer"
  expect order program-exit 1 "a sanitizer report while Proof.EndsOnlyAfterTheMark ran"
else
  expect order program-exit 0
fi

for t in Proof.LeavesAMark Proof.Passes ProofSuite.PassesItself; do expect exit "$t" 0; done
expect exit program-exit 1 "exit status 3 after its last test, where its main returned 0"

expect report-text Proof.Passes 0
expect report-text program-exit 1 "Sanitizer report text" "ERROR: AddressSanitizer: heap-use-after-free"

expect report-file Proof.Passes 0
expect report-file program-exit 1 "A sanitizer report (sanitizer." "ERROR: AddressSanitizer: heap-use-after-free"

# A scratch folder a test left behind fails the program; the run's temporary folder goes with it.
expect scratch Proof.Passes 0
expect scratch program-exit 1 "left scratch files in its temporary folder" "mvfileLEFT"
if compgen -G "${TMPDIR:-/tmp}/mvrun*/mvfileLEFT" >/dev/null; then
  echo "FAILED: the scratch folder the proof left was not removed"
  failures=$((failures + 1))
fi

# GoogleTest skips the tests of a suite whose set-up failed.
expect outside ProofSuite.PassesItself 77
expect outside program-exit 1 "failures outside any test" "the suite's set-up failed"

if [ "$failures" != 0 ]; then
  echo "$failures failed checks of the runner"
  exit 1
fi
echo "The runner reports every failure of the proof program."
