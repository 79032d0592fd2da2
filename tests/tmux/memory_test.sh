#!/usr/bin/env bash
# Exhausted memory in the real terminal back end, driven through tmux: an allocation budget
# (TARVO_ALLOCLIMIT, which counts the C++ library's allocations too) runs out while a
# Markdown file is imported with the screen up. The out-of-memory panel is drawn whole, a key
# closes it, and the program ends with exit code 1, the message on the error output and the
# terminal given back.
#
#   memory_test.sh TARVO
#
# Exit 77 (skipped) without tmux or without the program.
set -u

TARVO=$(realpath -- "$1" 2>/dev/null || echo "$1")
[ -x "$TARVO" ] || { echo "program not built: skipped"; exit 77; }
. "$(dirname -- "$0")/lib.sh"

# Two thousand headings, each with a text, a code span and a link: the import makes many
# times the budget's allocations, the start-up before it far fewer.
for ((i = 0; i < 2000; i++)); do
    printf '# Heading %d\n\nThe text of heading %d with `code%d` and a [link](#heading-%d).\n\n' \
        "$i" "$i" "$i" $(((i + 1) % 2000))
done > "$WORK/run/doc.md"
mkdir "$WORK/cache"

start 80 25 "XDG_CACHE_HOME='$WORK/cache' TARVO_ALLOCLIMIT=8000 '$TARVO' doc.md"
wait_for "TARVO Error" 20 || give_up "no out-of-memory panel"
if wait_for "TARVO is unable to allocate enough memory to" 2 && wait_for "continue." 2; then
    pass "the panel shows the whole message"
else
    fail "the panel's message: $(screen_text | grep -A1 'unable')"
fi
T send-keys Enter
code=$(wait_exit 10)
[ "$code" = 1 ] && pass "the panel's key ends with 1" || fail "exit code $code, not 1"
if [ "$(cat "$WORK/stderr")" = "TARVO is unable to allocate enough memory to continue." ]; then
    pass "the message on the error output"
else
    fail "error output: $(cat "$WORK/stderr")"
fi
check_restored memory
finish
