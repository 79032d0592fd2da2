#!/bin/bash
# Configuring for the viewer alone (as `make run` does) needs no test tool: a fresh tree
# configures with GoogleTest and Google Benchmark out of reach and with no tmux or clang in
# PATH, and has no test or benchmark program among its targets.
# Usage: configure_test.sh SOURCE_DIR CMAKE
set -u
src=${1:?usage: configure_test.sh SOURCE_DIR CMAKE}
cmake=${2:?usage: configure_test.sh SOURCE_DIR CMAKE}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-configure.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -f "$work/out" ] && tail -n 40 "$work/out"; exit 1; }

# A PATH with the compiler, make and the shell tools, without tmux and clang.
mkdir "$work/bin"
for tool in sh bash make c++ g++ gcc cc as ld uname sed grep cat rm mkdir ln ls tr sort; do
    path=$(command -v "$tool") && ln -s "$path" "$work/bin/$tool"
done
for tool in tmux clang clang++; do
    [ -e "$work/bin/$tool" ] && fail "$tool is in the reduced PATH"
done

PATH="$work/bin" "$cmake" -S "$src" -B "$work/build" -DCMAKE_CXX_COMPILER=g++ \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$work/out" 2>&1 || fail "configuring without the test tools failed"
"$cmake" --build "$work/build" --target help >"$work/targets" 2>&1 || fail "no target list"
grep -q -E '(^|[ .])tarvo$' "$work/targets" || fail "no target tarvo: $(cat "$work/targets")"
grep -q -E '(^|[ .])tvdc$' "$work/targets" || fail "no target tvdc"
grep -q -E '(^|[ .])guide$' "$work/targets" || fail "no target guide"
if grep -E '_tests$|(^|[ .])bench_|digest_fuzz|(^|[ .])test$' "$work/targets"; then
    fail "test or benchmark targets are configured for the viewer alone"
fi
# Asked for, the tests do need GoogleTest: the switch is what keeps it out.
PATH="$work/bin" "$cmake" -S "$src" -B "$work/build" -DTARVO_TESTS=ON \
    >"$work/out" 2>&1 && fail "the tests configured with GoogleTest out of reach"
echo "configure test passed"
