#!/usr/bin/env bash
# The terminal writer in tmux, cell by cell: a long text scrolled by lines and by pages, up and
# down, in a pane of the given size. After each key the pane shows exactly the screen that the
# script back end draws for the same keys (every cell's character, and its colours), though the
# writer scrolls the text's rows by the terminal, keeps the scrolling region set from one key
# to the next and moves along the scroll bar's column by rows. The case ends with Alt+X, exit
# code 0 and the terminal given back.
#
#   scroll_test.sh WxH TARVO
#
# Exit 77 (skipped) without tmux or without the program.
set -u

SIZE=$1
TARVO=$(realpath -- "$2" 2>/dev/null || echo "$2")

[ -x "$TARVO" ] || { echo "program not built: skipped"; exit 77; }
. "$(dirname -- "$0")/lib.sh"

W=${SIZE%x*}
H=${SIZE#*x}
# The program is slower under the sanitizers: every wait allows this many seconds.
SECS=30
# The import cache and the rest of the program's files in the run's own directory.
export HOME="$WORK" XDG_CACHE_HOME="$WORK/cache"

# One heading whose text is 300 numbered lines of other lengths, as they are (a code block).
{
    printf '# A long text\n\n~~~~\n'
    words=(scroll window terminal region line bytes frame cell)
    for ((i = 1; i <= 300; i++)); do
        line=$(printf 'Line %03d' "$i")
        for ((k = 0; k < i % 9; k++)); do line+=" ${words[(i * 5 + k * 3) % 8]}"; done
        printf '%s\n' "$line"
    done
    printf '~~~~\n'
} > "$WORK/run/long.md"

# The keys, each as tmux and the key script name it: into the text, lines down and up, pages,
# the text's end and its top.
KEYS=(Enter Down Down Down Up Up PgDn Down Down Up PgDn PgUp Up Up Up Down End Up Up Down Home
      Down Up)

printf '%s\nscreen\n' "${KEYS[@]}" > "$WORK/keys.txt"
(cd "$WORK/run" && LC_ALL=C.UTF-8 "$TARVO" --keys "$WORK/keys.txt" --screen "$WORK/screen.txt" \
    --size "${W}x${H}" long.md) || give_up "the script back end could not play the keys"

cells() { perl "$TMUX_LIB_DIR/screencells.pl" "$@"; }
pane_is() {
    T capture-pane -p -e | cells pane "$W" "$H" > "$WORK/got"
    cmp -s "$WORK/got" "$WORK/expected"
}

start "$W" "$H" "LC_ALL=C.UTF-8 '$TARVO' long.md"
wait_for "A long text" "$SECS" || give_up "no contents"
for ((i = 0; i < ${#KEYS[@]}; i++)); do
    cells dump $((i + 1)) < "$WORK/screen.txt" > "$WORK/expected"
    T send-keys "${KEYS[$i]}"
    if wait_until "$SECS" pane_is; then
        pass "key $((i + 1)) ${KEYS[$i]}: every cell as drawn"
    else   # the keys after it start from another screen: the case ends here
        give_up "key $((i + 1)) ${KEYS[$i]}: cells (row column character foreground" \
            "background) wanted and shown: $(diff "$WORK/expected" "$WORK/got" | head -6 |
                tr '\n' ' ')"
    fi
done
T send-keys M-x
[ "$(wait_exit "$SECS")" = 0 ] && pass "Alt+X: exit code 0" || fail "Alt+X: no exit code 0"
check_restored "Alt+X"
finish
