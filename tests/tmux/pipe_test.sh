#!/usr/bin/env bash
# What a pipe brings, in a real terminal: the document comes on the standard input and the
# keys from the terminal. `printf ... | tarvo` shows Markdown, `man -l page | tarvo` a
# formatted manual page, and `tarvo - < /dev/null` says there is nothing to show.
#
#   pipe_test.sh CASE TARVO
#
# Exit 77 (skipped) without tmux, the program, or (for the manual page) man.
set -u

CASE=$1
TARVO=$(realpath -- "$2" 2>/dev/null || echo "$2")
[ -x "$TARVO" ] || { echo "program not built: skipped"; exit 77; }
. "$(dirname -- "$0")/lib.sh"

WAIT=15
expect() {
    local what=$1
    shift
    if wait_until "$WAIT" "$@"; then pass "$what"; else give_up "$what"; fi
}
shows() { screen_text | grep -qF -- "$1"; }

end_viewer() {
    T send-keys M-x
    local code
    code=$(wait_exit "$WAIT")
    [ "$code" = 0 ] && pass "Alt+X ends with 0" || fail "Alt+X gave $code"
    check_restored "$CASE"
}

case "$CASE" in
markdown)
    start 80 25 "printf '# T\n\ntext\n' | LC_ALL=C.UTF-8 '$TARVO'"
    expect "the piped Markdown's contents" row_is 2 "CONTENTS - T"
    T send-keys Enter
    expect "its text, opened with a key from the terminal" shows "text"
    end_viewer
    ;;
manpage)
    command -v man >/dev/null 2>&1 || { echo "man is not installed: skipped"; exit 77; }
    printf '%s\n' '.TH DEMO 1' '.SH NAME' 'demo \- a piped page' '.SH DESCRIPTION' \
        'Piped description text.' > "$WORK/run/demo.1"
    start 80 25 "man -l demo.1 | LC_ALL=C.UTF-8 '$TARVO'"
    expect "the formatted page's contents" row_is 2 "CONTENTS - demo(1) - a piped page"
    expect "its sections" shows "DESCRIPTION"
    end_viewer
    ;;
empty)
    start 80 25 "LC_ALL=C.UTF-8 '$TARVO' - < /dev/null"
    code=$(wait_exit "$WAIT")
    [ "$code" = 1 ] && pass "empty input ends with 1" || fail "empty input gave $code"
    grep -qF "there is nothing to show" "$WORK/stderr" && pass "it says there is nothing to show" ||
        fail "message: $(cat "$WORK/stderr")"
    ;;
*)
    echo "unknown case $CASE"
    exit 2
    ;;
esac

finish
