#!/usr/bin/env bash
# The real terminal back end, driven through tmux: keys and mouse arrive with their codes,
# the viewer draws its frame, every way out gives the terminal back in a usable state.
#
#   terminal_test.sh CASE TARVO KEYECHO
#
# Exit 77 (skipped) without tmux or without the programs.
set -u

CASE=$1
TARVO=$(realpath -- "$2" 2>/dev/null || echo "$2")
KEYECHO=$(realpath -- "$3" 2>/dev/null || echo "$3")

[ -x "$TARVO" ] && [ -x "$KEYECHO" ] || { echo "programs not built: skipped"; exit 77; }
. "$(dirname -- "$0")/lib.sh"

# shows_notice WxH: the pane shows the too-small notice for that size (lines joined again).
shows_notice() {
    screen_text | tr -s ' \n' '  ' | grep -qF -- "TARVO needs a terminal of at least 40 by 10; this one is $1. Enlarge it, or press q to quit."
}

# key NAME CODE [literal|hex]: sends the key (or the text, or the hexadecimal bytes) to
# keyecho and checks the code it reports.
key() {
    local before after shown
    before=$(screen_text | grep -o 'count=[0-9]*' | head -1 | cut -d= -f2)
    before=${before:-0}
    case "${3:-}" in
    literal) T send-keys -l "$1" ;;
    hex) T send-keys -H $1 ;;   # the bytes as the terminal would send them
    *) T send-keys "$1" ;;
    esac
    if ! wait_for "count=$((before + 1)) " 3; then
        fail "key $1: no key arrived"
        return
    fi
    shown=$(screen_text | grep -o 'last=[0-9]*' | head -1 | cut -d= -f2)
    if [ "$shown" = "$2" ]; then pass "key $1 -> $2"; else fail "key $1: got $shown, want $2"; fi
}

case "$CASE" in
keys)
    start 80 25 "$KEYECHO"
    wait_for "[ KEYS ]" || give_up "keyecho did not draw its box"
    while read -r name code; do
        key "$name" "$code"
    done <<'KEYS'
Enter 1
Escape 2
BSpace 3
Left 4
Right 5
Up 6
Down 7
End 8
IC 9
DC 10
NPage 11
PPage 12
Tab 13
Home 15
F1 16
F5 20
F10 25
F12 27
C-IC 188
C-NPage 188
C-DC 189
C-PPage 189
M-Left 190
M-Right 191
S-F7 192
S-F8 193
C-Home 194
C-End 195
C-Left 196
C-Right 197
S-F3 198
S-F6 199
KPEnter 200
M-a 201
M-o 215
M-s 219
M-z 226
M-1 227
M-9 235
M-0 236
BTab 237
C-s 239
C-l 240
C-r 241
C-u 242
C-d 243
t 29696
KEYS
    key " " 8192 literal
    # Alt with an arrow as Escape and the arrow, in either cursor mode; Escape Escape and what
    # follows them that is no arrow stay Escape and those keys.
    key "1b 1b 5b 43" 191 hex
    key "1b 1b 5b 44" 190 hex
    key "1b 1b 4f 43" 191 hex
    key "1b 1b 4f 44" 190 hex
    n=$(screen_text | grep -o 'count=[0-9]*' | head -1 | cut -d= -f2)
    T send-keys -H 1b 1b 5b 41
    if wait_for "count=$((n + 3)) " 3 && screen_text | grep -q 'last=16640 '; then
        pass "Escape Escape [ A: Escape, [ and A"
    else
        fail "Escape Escape [ A: $(screen_text | grep -o 'last=[0-9]* *count=[0-9]*' | head -1)"
    fi
    key "ä" 33792 literal
    key "░" 45056 literal
    # Escape alone is taken as Escape, and a letter typed after it has been seen is that letter,
    # not an Alt combination.
    T send-keys Escape
    wait_for "last=2 " 3 && pass "Escape alone" || fail "Escape alone not reported"
    sleep 0.1
    key x 30720 literal
    T send-keys M-x
    [ "$(wait_exit)" = 0 ] || fail "Alt+X did not end keyecho with 0"
    check_restored keys
    ;;
mouse)
    start 80 25 "$KEYECHO"
    wait_for "[ KEYS ]" || give_up "keyecho did not draw its box"
    # X10 mouse reports: ESC [ M, button + 32, column + 33, row + 33.
    T send-keys -H 1b 5b 4d 20 25 26          # left press at column 4, row 5
    wait_for "key=251 x=4 y=5" && pass "left press" || fail "left press not reported"
    wait_for "key=249 x=4 y=5" 2 && pass "held button repeats" || fail "no repeat while held"
    T send-keys -H 1b 5b 4d 40 2a 26          # moved to column 9 with the button held
    wait_for "key=250 x=9 y=5" && pass "drag" || fail "drag not reported"
    T send-keys -H 1b 5b 4d 23 2a 26          # released
    wait_for "key=254 x=9 y=5" && pass "release" || fail "release not reported"
    n1=$(screen_text | grep -c 'key=249')
    sleep 0.5
    n2=$(screen_text | grep -c 'key=249')
    [ "$n1" = "$n2" ] && pass "repeats stop on release" || fail "repeats go on after the release"
    T send-keys -H 1b 5b 4d 22 50 39          # right press at column 47, row 24
    wait_for "key=252 x=47 y=24" && pass "right press" || fail "right press not reported"
    T send-keys -H 1b 5b 4d 23 50 39
    # A quick click: press and release in one write, which the terminal library merges.
    T send-keys -H 1b 5b 4d 20 2b 2c 1b 5b 4d 23 2b 2c   # at column 10, row 11
    wait_for "key=251 x=10 y=11" && pass "quick click: press" || fail "quick click: no press"
    wait_for "key=254 x=10 y=11" && pass "quick click: release" || fail "quick click: no release"
    T send-keys M-x
    [ "$(wait_exit)" = 0 ] || fail "Alt+X did not end keyecho with 0"
    check_restored mouse
    ;;
wheel)
    # The wheel in both report forms, and the mouse mode: button events in the SGR form, never
    # all motion. A terminal that does not know the SGR form sends X10 reports: both are read.
    for term in xterm-256color "$TERMNAME"; do
        start 80 25 "TERM=$term $KEYECHO"
        wait_for "[ KEYS ]" || give_up "keyecho did not draw its box"
        wait_until 3 test "$(T display -p '#{mouse_button_flag}')" = 1 &&
            pass "$term: button-event tracking" || fail "$term: mouse mode is not button events"
        [ "$(T display -p '#{mouse_all_flag}')" = 0 ] && pass "$term: no all-motion tracking" ||
            fail "$term: all-motion tracking is on"
        [ "$(T display -p '#{mouse_sgr_flag}')" = 1 ] && pass "$term: SGR reports asked for" ||
            fail "$term: SGR reports not asked for"
        T send-keys -H 1b 5b 3c 36 34 3b 31 31 3b 36 4d      # SGR: wheel up at column 10, row 5
        wait_for "key=247 x=10 y=5" && pass "$term: SGR wheel up" || fail "$term: SGR wheel up"
        T send-keys -H 1b 5b 3c 36 35 3b 31 32 3b 37 4d      # SGR: wheel down at 11, 6
        wait_for "key=248 x=11 y=6" && pass "$term: SGR wheel down" || fail "$term: SGR wheel down"
        T send-keys -H 1b 5b 4d 60 2d 28                     # X10: wheel up at column 12, row 7
        wait_for "key=247 x=12 y=7" && pass "$term: X10 wheel up" || fail "$term: X10 wheel up"
        T send-keys -H 1b 5b 4d 61 2e 29                     # X10: wheel down at 13, 8
        wait_for "key=248 x=13 y=8" && pass "$term: X10 wheel down" || fail "$term: X10 wheel down"
        T send-keys M-x
        [ "$(wait_exit)" = 0 ] || fail "Alt+X did not end keyecho with 0"
        [ "$(T display -p '#{mouse_sgr_flag}')$(T display -p '#{mouse_any_flag}')" = 00 ] &&
            pass "$term: mouse modes off after the end" || fail "$term: mouse modes left on"
    done
    ;;
widemouse)
    # Past column 223, where X10 reports end: a click, a drag and the wheel at column 250 of a
    # window of 300 columns, in SGR reports.
    for term in "$TERMNAME" xterm-256color; do
        start 300 30 "TERM=$term $KEYECHO"
        wait_for "[ KEYS ]" || give_up "keyecho did not draw its box"
        wait_until 3 test "$(T display -p '#{mouse_sgr_flag}')" = 1 &&
            pass "$term: SGR reports asked for" || fail "$term: SGR reports not asked for"
        sgr_report 0 250 12 M
        wait_for "key=251 x=250 y=12" && pass "$term: left press at 250" || fail "$term: left press at 250"
        sgr_report 32 261 12 M
        wait_for "key=250 x=261 y=12" && pass "$term: drag to 261" || fail "$term: drag to 261"
        sgr_report 0 261 12 m
        wait_for "key=254 x=261 y=12" && pass "$term: release at 261" || fail "$term: release at 261"
        sgr_report 2 299 29 M
        wait_for "key=252 x=299 y=29" && pass "$term: right press at the last cell" ||
            fail "$term: right press at the last cell"
        sgr_report 2 299 29 m
        wait_for "key=254 x=299 y=29" && pass "$term: right release" || fail "$term: right release"
        sgr_report 64 250 5 M
        wait_for "key=247 x=250 y=5" && pass "$term: wheel up at 250" || fail "$term: wheel up at 250"
        sgr_report 65 251 6 M
        wait_for "key=248 x=251 y=6" && pass "$term: wheel down at 251" || fail "$term: wheel down at 251"
        # X10 still, at column 94, whose byte (127) is the Backspace key of the description.
        T send-keys -H 1b 5b 4d 20 7f 26
        wait_for "key=251 x=94 y=5" && pass "$term: X10 press at 94" || fail "$term: X10 press at 94"
        T send-keys -H 1b 5b 4d 23 7f 26
        wait_for "key=254 x=94 y=5" && pass "$term: X10 release at 94" || fail "$term: X10 release at 94"
        T send-keys M-x
        [ "$(wait_exit)" = 0 ] || fail "Alt+X did not end keyecho with 0"
    done
    ;;
suspend)
    # Ctrl+Z and a SIGTSTP from outside stop the program as a shell job with the terminal
    # given back; fg brings every mode back: keypad keys, the mouse and the screen.
    # A shell of its own in the pane, with job control (its prompt goes to the pane).
    T kill-server >/dev/null 2>&1
    T new-session -d -x 80 -y 25 "cd '$WORK/run' && PS1='sh> ' exec bash --norc --noprofile -i"
    wait_for 'sh>' || give_up "no shell prompt"
    T send-keys "TERM=$TERMNAME $KEYECHO" Enter
    wait_for "[ KEYS ]" || give_up "keyecho did not draw its box"
    for how in ctrl-z sigtstp; do
        if [ "$how" = ctrl-z ]; then
            T send-keys C-z
        else
            # The keyecho of this pane: a child of its shell (other tests run keyecho too).
            kill -s TSTP "$(pgrep -P "$(T display -p "#{pane_pid}")" -f "$KEYECHO")"
        fi
        wait_for "Stopped" && pass "$how: stopped as a job" || fail "$how: not stopped"
        [ "$(T display -p '#{alternate_on}')" = 0 ] && pass "$how: normal screen back" ||
            fail "$how: still on the alternate screen"
        [ "$(T display -p '#{mouse_any_flag}')" = 0 ] && pass "$how: mouse given back" ||
            fail "$how: mouse still reported while stopped"
        [ "$(T display -p '#{mouse_sgr_flag}')" = 0 ] && pass "$how: SGR reports given back" ||
            fail "$how: SGR reports still asked for while stopped"
        T send-keys "fg" Enter
        wait_for "[ KEYS ]" && pass "$how: screen drawn again" || fail "$how: no screen after fg"
        wait_until 3 test "$(T display -p '#{mouse_button_flag}')" = 1 &&
            pass "$how: mouse mode back" || fail "$how: mouse mode lost"
        [ "$(T display -p '#{mouse_sgr_flag}')" = 1 ] && pass "$how: SGR reports back" ||
            fail "$how: SGR reports lost"
        T send-keys Home
        wait_for "last=15 " && pass "$how: keypad keys back (Home)" || fail "$how: Home lost"
        T send-keys -H 1b 5b 4d 20 25 26 1b 5b 4d 23 25 26   # a click at column 4, row 5
        wait_for "key=251 x=4 y=5" && pass "$how: mouse back" || fail "$how: mouse lost"
    done
    T send-keys M-x
    wait_until 5 sh -c "tmux -S '$SOCK' capture-pane -p | tail -n +2 | grep -q 'sh>'" &&
        pass "Alt+X ends it" || fail "no prompt after Alt+X"
    ;;
viewer)
    # The frame's rows whole in the pane's own terminal type and in one that claims xterm's
    # repeat, which tmux performs only for ASCII characters.
    for term in "$TERMNAME" xterm-256color; do
        start 80 25 "TERM=$term $TARVO"
        wait_for "No digest open" && pass "$term: frame drawn" || give_up "$term: no frame"
        top=$(screen_text | sed -n 1p) bottom=$(screen_text | sed -n 25p)
        [ "$(printf %s "$top" | perl -CS -ne 'print length')" = 80 ] &&
            printf %s "$top" | grep -q '^┌─*\[ TARVO \]─*┐$' && pass "$term: frame across the top row" ||
            fail "$term: top row: $top"
        [ "$(printf %s "$bottom" | perl -CS -ne 'print length')" = 80 ] &&
            printf %s "$bottom" | grep -q '^└─*┘$' && pass "$term: frame across the bottom row" ||
            fail "$term: bottom row: $bottom"
        T send-keys M-x
        code=$(wait_exit)
        [ "$code" = 0 ] && pass "$term: Alt+X ends with 0" || fail "$term: Alt+X gave $code"
        check_restored "viewer, $term"
    done
    ;;
ctrlc)
    start 80 25 "$TARVO"
    wait_for "[ TARVO ]" || give_up "no frame"
    T send-keys C-c
    code=$(wait_exit)
    [ "$code" = 130 ] && pass "Ctrl+C ends with 130" || fail "Ctrl+C gave $code"
    check_restored ctrlc
    ;;
small)
    start 30 8 "$TARVO"
    if wait_until 5 shows_notice 30x8; then
        pass "too-small notice, wrapped to 30 columns"
    else
        fail "no too-small notice: $(screen_text | head -4)"
    fi
    screen_text | awk 'length($0) > 30 { bad = 1 } END { exit bad }' && pass "no line wider than 30" ||
        fail "a notice line is wider than the pane"
    T send-keys Down Enter x             # held back while nothing can be seen
    sleep 0.3
    [ -f "$WORK/status" ] && fail "a key acted while the terminal was too small"
    screen_text | grep -q 'TARVO ]' && fail "the screen showed through the notice"
    T resize-window -x 80 -y 25
    wait_for "[ TARVO ]" && pass "screen back after resizing" || fail "no frame after resizing"
    screen_text | grep -qF "needs a terminal" && fail "the notice stayed"
    T resize-window -x 100 -y 30
    sleep 0.3
    screen_text | head -1 | grep -q '^┌─*\[ TARVO \]─*┐$' && pass "frame across a larger terminal" ||
        fail "larger terminal, top row: $(screen_text | head -1)"
    screen_text | sed -n 30p | grep -q '^└─*┘$' && pass "frame down to row 29" || fail "row 29: $(screen_text | sed -n 30p)"
    T send-keys M-x
    code=$(wait_exit)
    [ "$code" = 0 ] && pass "Alt+X after resizing ends with 0" || fail "exit $code"
    check_restored small
    ;;
smallquit)
    # Below the smallest size q, Alt+X and F3 end the program with 0 and give the terminal
    # back; Ctrl+C ends it with 130. Also when the terminal is made small while it runs, and
    # by a key the bindings file binds to the way out.
    for how in q M-x F3 C-c shrunk F10; do
        rm -rf "$XDG_CONFIG_HOME/tarvo"
        if [ "$how" = F10 ]; then
            mkdir -p "$XDG_CONFIG_HOME/tarvo"
            printf 'global F10 exit\n' > "$XDG_CONFIG_HOME/tarvo/bindings"
        fi
        if [ "$how" = shrunk ]; then
            start 80 25 "$TARVO"
            wait_for "[ TARVO ]" || give_up "no frame"
            T resize-window -x 39 -y 25
        else
            start 30 8 "$TARVO"
        fi
        want=0
        [ "$how" = C-c ] && want=130
        size=30x8
        [ "$how" = shrunk ] && size=39x25
        wait_until 5 shows_notice "$size" || { fail "$how: no notice: $(screen_text | head -4)"; continue; }
        if [ "$how" = shrunk ]; then T send-keys q; else T send-keys "$how"; fi
        code=$(wait_exit)
        [ "$code" = "$want" ] && pass "$how: ends with $want" || fail "$how: exit $code, want $want"
        check_restored "small, $how"
    done
    rm -rf "$XDG_CONFIG_HOME/tarvo"
    ;;
size)
    # The screen is the terminal's size: keyecho reads it from the toolkit.
    for wh in 80x24 200x60 40x10; do
        start "${wh%x*}" "${wh#*x}" "$KEYECHO"
        wait_for "size=" || give_up "$wh: keyecho did not draw its box"
        wait_for "size=$wh resizes=0" && pass "$wh: keyecho sees its size" ||
            fail "$wh: $(screen_text | grep -o 'size=[^ ]*')"
        T send-keys M-x
        [ "$(wait_exit)" = 0 ] || fail "$wh: Alt+X did not end keyecho with 0"
    done
    ;;
resize)
    # A resize reaches the program once, as key 246, with the new size in the buffer; cells
    # outside a smaller size are gone when it grows again, and the screen is drawn whole.
    start 80 25 "$KEYECHO"
    wait_for "size=80x25 resizes=0" || give_up "keyecho did not show its size"
    T resize-window -x 100 -y 30
    wait_for "size=100x30 resizes=1" && pass "grown: new size, one resize key" ||
        fail "grown: $(screen_text | grep -o 'size=.*')"
    wait_for "last=246 " 1 && pass "the resize key is 246" || fail "last key: $(screen_text | grep -o 'last=[0-9]*')"
    screen_text | grep -q "count=1 " && pass "one key for one resize" || fail "$(screen_text | grep -o 'count=[0-9]*')"
    T resize-window -x 60 -y 20
    wait_for "size=60x20 resizes=2" && pass "shrunk: new size" || fail "shrunk: $(screen_text | grep -o 'size=.*')"
    T resize-window -x 80 -y 25
    wait_for "size=80x25 resizes=3" && pass "grown again" || fail "grown again: $(screen_text | grep -o 'size=.*')"
    # The colour sample on row 23 and the box's right edge lay outside 60x20: dropped.
    screen_text | grep -q sample && fail "the row outside the smaller size came back" ||
        pass "cells outside the smaller size dropped"
    [ "$(screen_text | head -1 | sed 's/ *$//' | perl -CS -ne 'chomp; print length')" = 60 ] &&
        pass "top row cut at 60 columns" || fail "top row: $(screen_text | head -1)"
    # Made too small and back to the same size: no resize key, the screen drawn again.
    T resize-window -x 30 -y 8
    wait_until 5 shows_notice 30x8 && pass "notice when too small" || fail "no notice"
    T resize-window -x 80 -y 25
    wait_for "[ KEYS ]" && pass "screen back" || fail "no screen after the notice"
    sleep 0.3
    screen_text | grep -q "size=80x25 resizes=3" && pass "same size again: no resize key" ||
        fail "$(screen_text | grep -o 'size=.*')"
    T send-keys M-x
    [ "$(wait_exit)" = 0 ] || fail "Alt+X did not end keyecho with 0"
    check_restored resize
    ;;
check)
    start 80 25 "$KEYECHO"
    wait_for "[ KEYS ]" || give_up "no box"
    T send-keys c
    code=$(wait_exit)
    [ "$code" = 3 ] && pass "failed check ends with 3" || fail "failed check gave $code"
    grep -q '^Assertion failed: usKey == 0, file keyecho, line [0-9]*$' "$WORK/stderr" &&
        pass "assertion line" || fail "stderr: $(cat "$WORK/stderr")"
    check_restored check
    ;;
signals)
    for sig in TERM HUP; do
        start 80 25 "$KEYECHO"
        wait_for "[ KEYS ]" || give_up "no box"
        pid=$(program_pid)
        kill -s "$sig" "$pid"
        code=$(wait_exit)
        want=$((128 + $(kill -l "$sig")))
        [ "$code" = "$want" ] && pass "SIG$sig ends the program ($code)" || fail "SIG$sig gave $code"
        check_restored "SIG$sig"
    done
    ;;
refusals)
    # A terminal the viewer cannot run a screen in is refused before anything is drawn, with
    # one line on the error output that says why and how to go on.
    while IFS='|' read -r envset want; do
        start 80 25 "$envset $TARVO"
        code=$(wait_exit)
        [ "$code" = 1 ] && pass "$envset: exit 1" || fail "$envset: exit $code"
        if [ "$(wc -l < "$WORK/stderr")" = 1 ] && grep -qF -- "$want" "$WORK/stderr"; then
            pass "$envset: $(cat "$WORK/stderr")"
        else
            fail "$envset: stderr: $(cat "$WORK/stderr")"
        fi
        [ "$(T display -p '#{alternate_on}')" = 0 ] && pass "$envset: screen untouched" ||
            fail "$envset: the alternate screen was entered"
        [ -z "$(screen_text | tr -d ' \n')" ] && pass "$envset: nothing drawn" ||
            fail "$envset: the pane shows: $(screen_text | head -3)"
    done <<'CASES'
TERM=nosuch|tarvo: the terminal type "nosuch" is unknown; set TERM, for example TERM=xterm-256color
TERM=dumb|tarvo: the terminal type "dumb" cannot show a full screen; set TERM
env -u TERM|tarvo: TERM is not set
CASES
    ;;
colours)
    # Colour 5 (bright white on blue) with 16 colours, with 8 (bold for bright), with none.
    for spec in "$TERMNAME:16" "screen:8" "vt100:0"; do
        term=${spec%%:*} want=${spec##*:}
        infocmp "$term" >/dev/null 2>&1 || { echo "no terminfo for $term: not checked"; continue; }
        start 80 25 "TERM=$term $KEYECHO"
        wait_for "sample" || give_up "no colour sample with $term"
        codes=$(T capture-pane -e -p | sed -n 24p | sed 's/sample.*//' | grep -o $'\e\[[0-9;]*m' | tr -d '\033[' | tr '\n' ' ')
        case $want in
        16) echo " $codes" | grep -q ' 97m' && echo " $codes" | grep -q ' 44m' ;;
        8) echo " $codes" | grep -qE '(^| |;)1m' && echo " $codes" | grep -q ' 37m' &&
            echo " $codes" | grep -q ' 44m' && ! echo " $codes" | grep -q '97m' ;;
        0) echo " $codes" | grep -qE '(^| |;)1m' && ! echo " $codes" | grep -q '44m' ;;
        esac && pass "$term: colour 5 as $want colours ($codes)" || fail "$term: colour 5 gave $codes"
        T send-keys M-x
        wait_exit >/dev/null
    done
    ;;
ascii)
    # Without a UTF-8 locale the glyphs have ASCII stand-ins.
    start 80 25 "LC_ALL=C LANG=C $KEYECHO"
    wait_for "[ KEYS ]" || give_up "no box"
    screen_text | head -1 | grep -q '^+-*\[ KEYS \]-*+$' && pass "ASCII frame" ||
        fail "top row: $(screen_text | head -1)"
    screen_text | grep -qF 'sample^v><' && pass "ASCII arrows" || fail "arrows: $(screen_text | grep sample)"
    T send-keys M-x
    [ "$(wait_exit)" = 0 ] || fail "Alt+X did not end keyecho with 0"
    ;;
*)
    echo "unknown case $CASE"
    exit 2
    ;;
esac

finish
