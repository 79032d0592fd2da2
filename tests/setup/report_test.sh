#!/bin/bash
# The test report of `make test` (scripts/test-pass.py) on a small CTest project whose tests
# pass, fail with output, are skipped and run out of time: the numbers of each suite and of the
# pass, the whole output of the failing tests, the log, and the exit status.
# Usage: report_test.sh SOURCE_DIR
set -u
src=${1:?usage: report_test.sh SOURCE_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-report.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- report:"; cat "$work/out"; exit 1; }

mkdir -p "$work/toy"
cat >"$work/toy/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.20)
project(toy NONE)
enable_testing()
add_test(NAME first.passes COMMAND sh -c "echo quiet")
add_test(NAME "second passes" COMMAND sh -c "exit 0")
add_test(NAME breaks COMMAND sh -c "echo 'line one of the failure'; echo 'expected 3, got 4' >&2; exit 1")
add_test(NAME skips COMMAND sh -c "exit 77")
add_test(NAME hangs COMMAND sh -c "sleep 30")
set_tests_properties(first.passes "second passes" breaks PROPERTIES LABELS alpha)
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77 LABELS beta)
set_tests_properties(hangs PROPERTIES TIMEOUT 1 LABELS beta)
CM
cmake -S "$work/toy" -B "$work/build" >/dev/null || fail "the toy project does not configure"
python3 "$src/scripts/test-pass.py" --build "$work/build" --name toy --log "$work/test.log" \
    --jobs 4 >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
last=$(tail -n 1 "$work/out")
[ "$last" = "toy: 2 passed, 2 failed, 1 skipped" ] || fail "last line: '$last'"
grep -q -E '^  alpha +2 passed, 1 FAILED ' "$work/out" || fail "no line for suite alpha"
grep -q -E '^  beta +0 passed, 1 FAILED, 1 skipped ' "$work/out" || fail "no line for suite beta"
grep -q -E '^---- breaks: Failed' "$work/out" || fail "the failure is not named"
grep -q -E '^---- hangs: Timeout' "$work/out" || fail "the time-out is not named"
grep -q 'line one of the failure' "$work/out" || fail "the failing test's output is not shown"
grep -q 'expected 3, got 4' "$work/out" || fail "the failing test's error output is not shown"
grep -q 'quiet' "$work/out" && fail "a passing test's output is shown"
grep -q 'quiet' "$work/test.log" || fail "the log lacks a passing test's output"
grep -q '% tests passed' "$work/test.log" || fail "the log lacks CTest's closing lines"

# A pass that leaves out a label and a test by name (as `make check` does) neither runs nor
# counts them: the rest passes.
python3 "$src/scripts/test-pass.py" --build "$work/build" --name part --log "$work/part.log" \
    --jobs 4 --exclude-label beta --exclude breaks >"$work/out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "leaving tests out: exit status $status, not 0"
last=$(tail -n 1 "$work/out")
[ "$last" = "part: 2 passed, 0 failed, 0 skipped" ] || fail "leaving tests out, last line: '$last'"
grep -q -E '^Running 2 tests in 1 suites' "$work/out" || fail "leaving tests out: not 2 tests in 1 suite"
grep -q -E '^  alpha +2 passed ' "$work/out" || fail "leaving tests out: no line for suite alpha"
grep -q -E '^  beta ' "$work/out" && fail "leaving tests out: a line for the suite left out"
grep -q 'line one of the failure' "$work/part.log" && fail "leaving tests out: a test left out ran"
echo "report test passed"
