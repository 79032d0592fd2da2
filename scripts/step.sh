#!/bin/sh
# Runs one stage of a build with its output appended to a log, and prints one line for it.
# What the compiler (or CMake, or a tool run by the build) says beyond the build's own progress
# lines is shown: on success only when it holds a warning, on failure always, with the name of
# the log that has everything.
#
#   scripts/step.sh LOG "Building tarvo" cmake --build build --target tarvo
set -u
log=${1:?usage: step.sh LOG TITLE COMMAND...}
title=${2:?usage: step.sh LOG TITLE COMMAND...}
shift 2
mkdir -p "$(dirname "$log")" || exit 2
part=$(mktemp "${TMPDIR:-/tmp}/tarvo-step.XXXXXX") || exit 2
trap 'rm -f "$part"' EXIT
printf '%s ... ' "$title"
echo "=== $title: $*" >>"$log"
start=$(date +%s)
"$@" >"$part" 2>&1
status=$?
cat "$part" >>"$log"
seconds=$(( $(date +%s) - start ))

# The build's own chatter: progress of make and ninja, CMake's status lines, directory changes.
said() {
    grep -v -E \
        -e '^\[ *[0-9]+%\] ' \
        -e '^\[[0-9]+/[0-9]+\] ' \
        -e '^g?make(\[[0-9]+\])?: (Entering|Leaving) directory' \
        -e '^-- ' \
        -e '^(Scanning dependencies of target|Consolidate compiler generated dependencies)' \
        -e '^ninja: (Entering directory|no work to do)' \
        -e '^Install the project\.\.\.' \
        -e '^CPack: ' \
        "$part"
}

if [ "$status" -ne 0 ]; then
    echo "FAILED (${seconds}s)"
    said | tail -n 150
    echo "The whole output is in $log."
    exit "$status"
fi
echo "done (${seconds}s)"
if said | grep -q -i -E 'warning'; then
    said | tail -n 150
    echo "(warnings above; the whole output is in $log)"
fi
exit 0
