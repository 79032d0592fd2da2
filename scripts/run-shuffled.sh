#!/bin/sh
# Runs every GoogleTest program of a build tree in one process each, in a shuffled order and
# twice over, so that a test that depends on what an earlier one left behind fails here.
# (CTest runs each test in its own process, which would hide that.)
# Usage: scripts/run-shuffled.sh BUILD_DIR
set -u
build=${1:?usage: run-shuffled.sh BUILD_DIR}
cd "$build" || exit 2
status=0
pids=""
for prog in ./*_tests; do
    [ -x "$prog" ] || continue
    name=$(basename "$prog")
    ( "$prog" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1 >"shuffled-$name.log" 2>&1 ) &
    pids="$pids $!:$name"
done
for entry in $pids; do
    pid=${entry%%:*} name=${entry#*:}
    if wait "$pid"; then
        echo "shuffled twice: $name passed"
    else
        echo "shuffled twice: $name FAILED (seed and output in $build/shuffled-$name.log)"
        grep -E 'FAILED|Randomization|Failure' "shuffled-$name.log" | head -20
        status=1
    fi
done
exit $status
