#!/usr/bin/env bash
# Ending and stopping long work in a real terminal: Ctrl+C, SIGINT, SIGTERM and SIGHUP end the
# viewer with the terminal given back while it loads a digest, imports an info manual, prints
# to a command that never ends or waits for a key; Esc stops an import, and the viewer goes on
# without the file.
#
#   stop_test.sh CASE TARVO TVDC
#
# TARVO_WORK_DELAY makes each step of loading and importing wait, so that the work is surely
# under way when the signal or the key comes, whatever the speed of the machine.
#
# Exit 77 (skipped) without tmux or without the programs.
set -u

CASE=$1
TARVO=$(realpath -- "$2" 2>/dev/null || echo "$2")
TVDC=$(realpath -- "$3" 2>/dev/null || echo "$3")

[ -x "$TARVO" ] && [ -x "$TVDC" ] || { echo "programs not built: skipped"; exit 77; }
. "$(dirname -- "$0")/lib.sh"

# The program is slower under the sanitizers: every wait for the screen allows this long. The
# end after a signal is allowed 10 seconds: only a hang goes past that.
WAIT=15
END_WAIT=10

mkdir -p "$WORK/cache"
export XDG_CACHE_HOME="$WORK/cache"

printf '%s\n' '@title Stop Guide' '' '# First {#first}' 'The first text.' '' \
    '# Second {#second}' 'The second text.' > "$WORK/stop.tvs"
"$TVDC" build "$WORK/stop.tvs" -o "$WORK/run/stop.tvd" >/dev/null ||
    give_up "tvdc could not build the test digest"

# An info manual of N nodes, Top's menu naming each.
write_manual() {
    local n=$1 i
    {
        printf 'This is big.info, produced by makeinfo version 7.0 from big.texi.\n\n'
        printf '\037\nFile: big.info,  Node: Top,  Next: Node 1,  Up: (dir)\n\nBig Manual\n**********\n\n* Menu:\n\n'
        for ((i = 1; i <= n; i++)); do printf '* Node %d::\n' "$i"; done
        for ((i = 1; i <= n; i++)); do
            printf '\037\nFile: big.info,  Node: Node %d,  Up: Top\n\nThe text of node %d.\n' "$i" "$i"
        done
    } > "$WORK/run/big.info"
}

shows() { screen_text | grep -qF -- "$1"; }
terminal_taken() { [ "$(T display -p '#{alternate_on}')" = 1 ]; }
contents_shown() { shows "CONTENTS - Stop Guide"; }
printing_shown() { shows "Printing..."; }

# The exit code a signal gives: 130 for Ctrl+C and SIGINT, 128 + the number for the others.
want_code() {
    case $1 in
    ctrl-c | INT) echo 130 ;;
    *) echo $((128 + $(kill -l "$1"))) ;;
    esac
}

# deliver SIGNAL: Ctrl+C typed, or the signal sent to the viewer.
deliver() {
    if [ "$1" = ctrl-c ]; then
        T send-keys C-c
    else
        kill -s "$1" "$(program_pid)"
    fi
}

# start_in STATE: the viewer started and brought into the state.
start_in() {
    case $1 in
    load)
        start 80 25 "TARVO_WORK_DELAY=60000 LC_ALL=C.UTF-8 '$TARVO' stop.tvd"
        wait_until "$WAIT" terminal_taken || give_up "load: the screen was not set up"
        ;;
    import)
        write_manual 20
        start 80 25 "TARVO_WORK_DELAY=60000 LC_ALL=C.UTF-8 '$TARVO' big.info"
        wait_until "$WAIT" terminal_taken || give_up "import: the screen was not set up"
        ;;
    print)
        # The command reads nothing and never ends on its own; a key typed meanwhile waits to
        # be read after the job.
        start 80 25 "TARVO_LPT1='sleep 1000' LC_ALL=C.UTF-8 '$TARVO' stop.tvd"
        wait_until "$WAIT" contents_shown || give_up "print: no contents"
        T send-keys M-f
        T send-keys p
        wait_until "$WAIT" shows "Printer device:" || give_up "print: no print dialog"
        T send-keys -l LPT1
        T send-keys Enter
        wait_until "$WAIT" printing_shown || give_up "print: no Printing box"
        T send-keys j
        ;;
    key)
        start 80 25 "LC_ALL=C.UTF-8 '$TARVO' stop.tvd"
        wait_until "$WAIT" contents_shown || give_up "key: no contents"
        ;;
    esac
    # The state has been reached: the work goes on (or the key is awaited) from here on.
    sleep 0.3
}

case $CASE in
signals)
    for state in load import print key; do
        for sig in ctrl-c INT TERM HUP; do
            start_in "$state"
            deliver "$sig"
            code=$(wait_exit "$END_WAIT")
            want=$(want_code "$sig")
            [ "$code" = "$want" ] && pass "$state, $sig: ends with $code" ||
                fail "$state, $sig: gave $code, not $want"
            check_restored "$state, $sig"
        done
    done
    ;;
esc)
    # Esc during a long import: the manual is not opened, the message says the import was
    # stopped, and the viewer goes on without a digest until Alt+X.
    write_manual 600
    start 80 25 "TARVO_WORK_DELAY=20 LC_ALL=C.UTF-8 '$TARVO' big.info"
    wait_until "$WAIT" terminal_taken || give_up "the screen was not set up"
    sleep 0.5
    T send-keys Escape
    # The message is wrapped in the error panel: "... big.info: the import" / "was stopped."
    if wait_until "$WAIT" shows "Tarvo can not import the file big.info: the import"; then
        pass "Esc stops the import"
    else
        give_up "no message that the import was stopped"
    fi
    shows "was stopped." && pass "the message says the import was stopped" ||
        fail "the message: $(screen_text | sed -n 7,9p)"
    T send-keys Escape
    wait_until "$WAIT" shows "No digest open" && pass "the viewer goes on without a digest" ||
        fail "no digest expected: $(screen_text | sed -n 3,4p)"
    [ -z "$(find "$WORK/cache" -name '*.tvd')" ] && pass "nothing cached" ||
        fail "a digest was cached: $(find "$WORK/cache" -type f)"
    T send-keys M-x
    code=$(wait_exit "$END_WAIT")
    [ "$code" = 0 ] && pass "Alt+X ends with 0" || fail "Alt+X gave $code"
    check_restored "esc"
    ;;
*)
    echo "unknown case $CASE"
    exit 2
    ;;
esac
finish
