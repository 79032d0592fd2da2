# Shared helpers of the terminal tests: a private tmux server, panes that run one program,
# polling for what the pane shows, mouse reports, and the checks on the way out.
#
# Sourced after the caller has checked its own programs; exits 77 (skipped) without tmux.

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

TMUX_LIB_DIR=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-tmux-XXXXXX")
SOCK="$WORK/sock"
CONF="$WORK/tmux.conf"
mkdir "$WORK/run"
# Started without a digest, the viewer shows its screen without one, not the guide.
export TARVO_GUIDE=
# No bindings file of the user changes what a key does: the configuration is the run's own.
export XDG_CONFIG_HOME="$WORK/config"
TERMNAME=tmux-256color
infocmp "$TERMNAME" >/dev/null 2>&1 || TERMNAME=screen
printf 'set -g default-terminal "%s"\nset -g status off\nset -g escape-time 0\n' "$TERMNAME" > "$CONF"

T() { tmux -S "$SOCK" -f "$CONF" "$@"; }
cleanup() { T kill-server >/dev/null 2>&1; rm -rf "$WORK"; }
trap cleanup EXIT

FAILS=0
fail() { echo "FAIL: $*"; FAILS=$((FAILS + 1)); }
give_up() { echo "FAIL: $*"; echo "pane:"; screen_text; [ -f "$WORK/stderr" ] && cat "$WORK/stderr"; exit 1; }
pass() { echo "ok: $*"; }

# The end of a case: exit 1 when a check failed.
finish() {
    [ "$FAILS" = 0 ] || { echo "$FAILS failed"; exit 1; }
    echo "all passed"
}

# start W H PROGRAM ARGS...: runs the program in a fresh pane in the run directory;
# when it ends, its exit code and the terminal settings are written beside it.
start() {
    local w=$1 h=$2; shift 2
    rm -f "$WORK/status" "$WORK/stty" "$WORK/stderr"
    T kill-server >/dev/null 2>&1
    local i
    for ((i = 0; i < 40; i++)); do [ -e "$SOCK" ] || break; sleep 0.05; done
    rm -f "$SOCK"
    T new-session -d -x "$w" -y "$h" \
        "cd '$WORK/run' && $* 2>'$WORK/stderr'; echo \$? > '$WORK/status.tmp'; stty -a > '$WORK/stty' 2>&1; mv '$WORK/status.tmp' '$WORK/status'; sleep 60"
}

screen_text() { T capture-pane -p 2>/dev/null; }

# wait_for TEXT [SECONDS]: until the pane shows the text.
wait_for() {
    local i
    for ((i = 0; i < ${2:-5} * 20; i++)); do
        screen_text | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    return 1
}

# wait_until SECONDS COMMAND ARGS...: until the command succeeds.
wait_until() {
    local secs=$1 i
    shift
    for ((i = 0; i < secs * 20; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# wait_exit [SECONDS]: the program's exit code, or "none".
wait_exit() {
    local i
    for ((i = 0; i < ${1:-5} * 20; i++)); do
        [ -f "$WORK/status" ] && { cat "$WORK/status"; return; }
        sleep 0.05
    done
    echo none
}

# The terminal is usable again: line editing, echo and flow control back, no alternate screen.
check_restored() {
    local what=$1
    if grep -qE '(^| )icanon' "$WORK/stty" && grep -qE '(^| )echo( |$)' "$WORK/stty" &&
        grep -qE '(^| )ixon' "$WORK/stty"; then
        pass "$what: terminal modes restored"
    else
        fail "$what: terminal modes not restored: $(tr '\n' ' ' < "$WORK/stty")"
    fi
    if [ "$(T display -p '#{alternate_on}')" = 0 ]; then
        pass "$what: normal screen back"
    else
        fail "$what: still on the alternate screen"
    fi
}

program_pid() {
    local pane
    pane=$(T display -p '#{pane_pid}')
    pgrep -P "$pane" | head -1
}

# line_at Y: columns 1 to 76 of pane row Y (0-based), inside the frame and left of the scroll
# bars, without trailing blanks.
line_at() {
    screen_text | sed -n "$(($1 + 1))p" | perl -CS -ne 'chomp; $_ = substr($_, 1, 76); s/ +$//; print "$_\n"'
}
row_is() { [ "$(line_at "$1")" = "$2" ]; }
row_has() { line_at "$1" | grep -qF -- "$2"; }
row_lacks() { ! line_at "$1" | grep -qF -- "$2"; }

# attrs_at X: for every pane row, the colours and attributes in force at column X.
attrs_at() { T capture-pane -p -e 2>/dev/null | perl "$TMUX_LIB_DIR/cellattr.pl" "$1"; }
attr_at() { attrs_at "$1" | sed -n "$(($2 + 1))p"; }
attr_is() { [ "$(attr_at "$1" "$2")" = "$3" ]; }

# bar_row [FIRST LAST X]: the row of a list's cursor bar within rows FIRST to LAST (default 3
# to 22): the one row whose background and attributes at column X (default 10) differ from
# those of all other rows there, which agree among themselves; -1 when the rows show no such
# single row. The foreground is left out: a blank shows none (an erase in colour leaves the
# terminal's own there, a space written the one in force).
bar_row() {
    local first=${1:-3} last=${2:-22} x=${3:-10}
    attrs_at "$x" | sed -n "$((first + 1)),$((last + 1))p" | awk -v first="$first" '
        { k = $2 " " $3; a[NR] = k; if (!(k in n)) kinds++; n[k]++ }
        END {
            r = -1
            if (kinds == 2)
                for (i = 1; i <= NR; i++) if (n[a[i]] == 1 && NR > 2) r = first + i - 1
            print r
        }'
}
bar_on() { [ "$(bar_row)" = "$1" ]; }

# X10 mouse reports: ESC [ M, button + 32, column + 33, row + 33 (left press 0, release 3).
mouse_report() { T send-keys -H 1b 5b 4d "$(printf %x $(($1 + 32)))" "$(printf %x $(($2 + 33)))" "$(printf %x $(($3 + 33)))"; }

# SGR mouse reports: ESC [ < button ; column + 1 ; row + 1, then M for a press, m for a release.
sgr_report() { T send-keys -H $(printf '\033[<%d;%d;%d%s' "$1" $(($2 + 1)) $(($3 + 1)) "$4" | od -An -tx1); }

# click X Y: the left button pressed and released at column X, row Y. The release is sent only
# once the press has shown its effect on the pane (or after a few seconds without one), so that
# the program reads the two reports one at a time, as from a hand on a real mouse.
click() {
    local before
    before=$(T capture-pane -p -e)
    mouse_report 0 "$1" "$2"
    wait_until 5 screen_changed "$before"
    mouse_report 3 "$1" "$2"
}
screen_changed() { [ "$(T capture-pane -p -e)" != "$1" ]; }

# click_quiet X Y: a click where nothing is expected to change: press and release sent apart.
click_quiet() {
    mouse_report 0 "$1" "$2"
    mouse_report 3 "$1" "$2"
}
