#!/usr/bin/env bash
# The viewer in a real terminal, driven through tmux with keys and X10 mouse reports: the
# contents screen, reading texts with their links and buttons, going back and forward, the
# menu bar, and the layout at several terminal sizes and across resizes. Every case ends
# with Alt+X, exit code 0 and the terminal given back.
#
#   viewer_test.sh CASE TARVO TVDC
#
# Exit 77 (skipped) without tmux or without the programs.
set -u

CASE=$1
TARVO=$(realpath -- "$2" 2>/dev/null || echo "$2")
TVDC=$(realpath -- "$3" 2>/dev/null || echo "$3")

[ -x "$TARVO" ] && [ -x "$TVDC" ] || { echo "programs not built: skipped"; exit 77; }
. "$(dirname -- "$0")/lib.sh"

# The digest: Birds (text with two links) over Owl (a text of 61 lines) and Crow (a link back);
# Trees, collapsed, over Oak; Stones over 24 short headings, so that the contents scroll.
write_digest() {
    local i
    {
        printf '%s\n' '@description Terminal test digest' '@title Field Guide' '' \
            '# Birds {#birds}' \
            'Birds have feathers. Read about [the owl](#owl) or [the crow](#crow).' '' \
            '## Owl {#owl}'
        for ((i = 1; i <= 60; i++)); do printf 'Owl line %d\\\n' "$i"; done
        printf '%s\n' 'The last owl line.' '' \
            '## Crow {#crow}' 'Crows are clever. Back to [the birds](#birds).' '' \
            '# Trees {#trees .collapsed}' 'Trees have leaves.' '' \
            '## Oak {#oak}' 'Oaks are old.' '' \
            '# Stones {#stones}' 'Stones are hard.'
        for ((i = 1; i <= 24; i++)); do printf '\n## Stone %d\nStone %d text.\n' "$i" "$i"; done
    } > "$WORK/field.tvs"
    "$TVDC" build "$WORK/field.tvs" -o "$WORK/run/field.tvd" ||
        give_up "tvdc could not build the test digest"
}

# The program is slower under the sanitizers: every wait allows this many seconds.
WAIT=15

# expect WHAT COMMAND ARGS...: the pane comes to satisfy the command, or the case ends.
expect() {
    local what=$1
    shift
    if wait_until "$WAIT" "$@"; then pass "$what"; else give_up "$what"; fi
}

# bar_at ROW TEXT: the cursor bar lies on that row, which shows that line.
bar_at() { bar_on "$1" && row_is "$1" "$2"; }

# The title line names the screen: the contents, or the heading whose text is shown (its
# first line on row 3).
contents_shown() { row_is 2 "CONTENTS - Field Guide"; }
# title_is TITLE: a text's title line, the heading and the text's place at its right end (the
# last column, a per cent sign, lies beyond what line_at reads).
title_is() { line_at 2 | grep -qE -- "^$1 +line [0-9]+  [0-9]+%?$"; }
text_shown() { title_is "$1" && row_is 3 "$2"; }
BIRDS=" Birds have feathers. Read about the owl or the crow."
CROW=" Crows are clever. Back to the birds."

shows() { screen_text | grep -qF -- "$1"; }

start_viewer() {
    write_digest
    start 80 25 "LC_ALL=C.UTF-8 '$TARVO' field.tvd"
    expect "contents shown at start" contents_shown
}

end_viewer() {
    T send-keys M-x
    local code
    code=$(wait_exit "$WAIT")
    [ "$code" = 0 ] && pass "Alt+X ends with 0" || fail "Alt+X gave $code"
    check_restored "$CASE"
}

# The colours of the cells of a link, at its first column on row 3.
link_colours() { attr_at "$1" 3; }

# A contents list longer than any window here: Long (a text of 120 lines), then 70 stones.
write_long_digest() {
    local i
    {
        printf '%s\n' '@description Long test digest' '@title Long Guide' '' '# Long {#long}'
        for ((i = 1; i <= 120; i++)); do printf 'Long line %d\\\n' "$i"; done
        printf '%s\n' 'The end.' ''
        for ((i = 1; i <= 70; i++)); do printf '# Stone %d\nStone %d text.\n\n' "$i" "$i"; done
    } > "$WORK/long.tvs"
    "$TVDC" build "$WORK/long.tvs" -o "$WORK/run/long.tvd" || give_up "tvdc could not build long.tvs"
}
closed_after() { contents_back && ! shows "$1"; }
contents_back() { row_is 2 "CONTENTS - Long Guide" && ! shows "too small"; }
# raw_line Y: the whole of pane row Y.
raw_line() { screen_text | sed -n "$(($1 + 1))p"; }
# list_bar_at ROW TEXT: in a list of rows 3 to $LIST_LAST, the cursor bar lies on that row,
# which shows that line (scroll bar cells left out).
list_bar_at() {
    [ "$(bar_row 3 "$LIST_LAST")" = "$1" ] && [ "$(line_at "$1" | sed -E 's/ *[▲▼█▒]? *│?$//')" = "$2" ]
}
# cursor_on TEXT: the cursor bar of the list shows that line, wherever it is.
cursor_on() {
    local r
    r=$(bar_row 3 "$LIST_LAST")
    [ "$r" -ge 3 ] && [ "$(line_at "$r" | sed -E 's/ *[▲▼█▒]? *│?$//')" = "$1" ]
}
first_line_is() { [ "$(line_at 3 | sed -E 's/ *[▲▼█▒]? *│?$//')" = "$1" ]; }

case "$CASE" in
contents)
    start_viewer
    # Indents by level, ▲ on an expanded heading with sub-headings, ▼ on a collapsed one.
    want=(" ▲ Birds" "     Owl" "     Crow" " ▼ Trees" " ▲ Stones" "     Stone 1")
    for i in "${!want[@]}"; do
        row_is $((3 + i)) "${want[i]}" && pass "line $i: '${want[i]}'" ||
            fail "line $i: '$(line_at $((3 + i)))', want '${want[i]}'"
    done
    bar_at 3 " ▲ Birds" && pass "bar on the first line" || fail "bar on row $(bar_row)"

    T send-keys Down
    expect "Down moves the bar to the next line" bar_at 4 "     Owl"
    T send-keys End
    expect "End: the last line, scrolled to the bottom row" bar_at 22 "     Stone 24"
    row_is 3 "     Stone 5" && pass "End scrolls the list" || fail "row 3 after End: $(line_at 3)"
    T send-keys Up
    expect "Up moves the bar one line up" bar_at 21 "     Stone 23"
    T send-keys Home
    expect "Home: the first line at the top" bar_at 3 " ▲ Birds"
    T send-keys NPage
    expect "PgDn moves the bar a page down" bar_at 13 "     Stone 15"
    row_is 3 "     Stone 5" && pass "PgDn scrolls to the last page" || fail "row 3 after PgDn: $(line_at 3)"
    T send-keys Home
    expect "Home from the last page" bar_at 3 " ▲ Birds"

    # A click on a triangle toggles that heading; the bar stays where it was.
    click 2 6
    expect "a click on ▼ expands Trees" row_is 7 "     Oak"
    row_is 6 " ▲ Trees" && pass "Trees shows ▲" || fail "row 6: $(line_at 6)"
    bar_at 3 " ▲ Birds" && pass "the bar stays on Birds" || fail "bar on row $(bar_row)"
    click 2 3
    expect "a click on ▲ collapses Birds" row_is 4 " ▲ Trees"
    row_is 3 " ▼ Birds" && pass "Birds shows ▼" || fail "row 3: $(line_at 3)"
    bar_on 3 && pass "the bar stays on Birds" || fail "bar on row $(bar_row)"

    # A click on another line moves the bar there and opens nothing: the next key still
    # works on the contents.
    click 10 6
    expect "a click on Stones moves the bar" bar_at 6 " ▲ Stones"
    T send-keys Down
    expect "the contents still take keys after the click" bar_at 7 "     Stone 1"
    contents_shown && pass "the click opened nothing" || fail "title: $(line_at 2)"
    T send-keys Up
    expect "back on Stones" bar_at 6 " ▲ Stones"

    # Enter on a heading with text opens it; T comes back with the bar on it.
    T send-keys Enter
    expect "Enter opens the text of Stones" text_shown "Stones" " Stones are hard."
    T send-keys t
    expect "T goes back to the contents" contents_shown
    expect "the bar is on the heading read" bar_at 6 " ▲ Stones"
    end_viewer
    ;;
history)
    # Back and forward with the keys as the terminal sends them: Alt with an arrow as an
    # extended key, as Escape and an arrow in either cursor mode, and the letters l and L.
    start_viewer
    T send-keys Enter
    expect "Enter opens Birds" text_shown "Birds" "$BIRDS"
    T send-keys Enter
    expect "the first link leads to Owl" text_shown "Owl" " Owl line 1"
    T send-keys Escape
    expect "Esc retraces to Birds" text_shown "Birds" "$BIRDS"
    T send-keys M-Right
    expect "Alt+Right goes forward to Owl" text_shown "Owl" " Owl line 1"
    T send-keys M-Left
    expect "Alt+Left goes back to Birds" text_shown "Birds" "$BIRDS"
    T send-keys -H 1b 1b 5b 43
    expect "Escape [ C after Escape goes forward" text_shown "Owl" " Owl line 1"
    T send-keys -H 1b 1b 4f 44
    expect "Escape O D after Escape goes back" text_shown "Birds" "$BIRDS"
    T send-keys L
    expect "L goes forward" text_shown "Owl" " Owl line 1"
    T send-keys l
    expect "l goes back" text_shown "Birds" "$BIRDS"
    T send-keys Escape
    expect "Esc with nothing to retrace shows the contents" contents_shown
    end_viewer
    ;;
reading)
    start_viewer
    T send-keys Enter
    expect "Enter opens Birds" text_shown "Birds" "$BIRDS"
    row_is 23 " [Esc=Retrace]                                         [T=Table of Contents]" &&
        pass "Birds: no next or previous heading among the buttons" || fail "buttons: $(line_at 23)"
    # The links: "the owl" at column 34, "the crow" at 45; the first one is selected.
    plain=$(attr_at 20 3)
    owl=$(link_colours 34)
    crow=$(link_colours 45)
    [ "$owl" != "$crow" ] && [ "$crow" != "$plain" ] && [ "$owl" != "$plain" ] &&
        pass "selected link, link and text in three colours" ||
        fail "colours: text '$plain', the owl '$owl', the crow '$crow'"
    selected() { [ "$(link_colours "$1")" = "$owl" ] && [ "$(link_colours "$2")" = "$crow" ]; }
    T send-keys Tab
    expect "Tab selects the next link" selected 45 34
    T send-keys Tab
    expect "Tab wraps to the first link" selected 34 45

    T send-keys Enter
    expect "Enter follows the link to Owl" text_shown "Owl" " Owl line 1"
    row_is 23 " [Esc=Retrace]                      [N=Next]           [T=Table of Contents]" &&
        pass "Owl: a next heading, no previous" || fail "buttons: $(line_at 23)"
    T send-keys NPage
    expect "PgDn scrolls a page" row_is 3 " Owl line 20"
    row_is 22 " Owl line 39" && pass "PgDn: the page ends with line 39" || fail "row 22: $(line_at 22)"
    T send-keys NPage
    expect "PgDn again" row_is 22 " Owl line 58"
    T send-keys PPage
    expect "PgUp scrolls back a page" row_is 3 " Owl line 20"
    T send-keys n
    expect "N steps to the next heading, Crow" text_shown "Crow" "$CROW"
    row_is 23 " [Esc=Retrace]            [P=Prev]                     [T=Table of Contents]" &&
        pass "Crow: a previous heading, no next" || fail "buttons: $(line_at 23)"
    T send-keys p
    expect "P steps back to Owl, from its top" text_shown "Owl" " Owl line 1"
    T send-keys Escape
    expect "Esc retraces to Birds" text_shown "Birds" "$BIRDS"
    T send-keys Tab
    expect "Tab selects the crow" selected 45 34
    T send-keys Enter
    expect "Enter follows it to Crow" text_shown "Crow" "$CROW"

    # The same by mouse: links and the buttons of the bottom row.
    click 30 3
    expect "a click on 'the birds' follows it" text_shown "Birds" "$BIRDS"
    click 36 3
    expect "a click on 'the owl' follows it" text_shown "Owl" " Owl line 1"
    click 38 23
    expect "[N=Next] steps to Crow" text_shown "Crow" "$CROW"
    click 28 23
    expect "[P=Prev] steps to Owl" text_shown "Owl" " Owl line 1"
    click 3 23
    expect "[Esc=Retrace] goes back to Birds" text_shown "Birds" "$BIRDS"
    click 3 23
    expect "[Esc=Retrace] again goes back to Crow" text_shown "Crow" "$CROW"
    click 60 23
    expect "[T=Table of Contents] shows the contents" contents_shown
    expect "the bar is on Crow" bar_at 5 "     Crow"
    T send-keys Enter
    expect "Enter opens Crow again" text_shown "Crow" "$CROW"
    T send-keys t
    expect "T shows the contents" contents_shown
    end_viewer
    ;;
menubar)
    start_viewer
    # File at column 3 of the bar (row 1), Options at 21, Help at 40; the pull-downs open
    # below them.
    file_open() { row_has 3 "│ Open...                     │" && row_has 5 "│ Search all digests... Alt+G │" &&
                  row_has 7 "│ eXit                  Alt+X │"; }
    options_open() { row_has 3 "│ Colors... │" && row_has 4 "│ $1 │"; }
    help_open() { row_has 3 "│ General...  F1 │" && row_has 4 "│ About...       │"; }
    closed() { contents_shown && row_is 3 " ▲ Birds"; }
    about_gone() { closed && ! shows "Corvane"; }

    click 4 1
    expect "a click on File opens its pull-down" file_open
    click 4 1
    expect "a second click on File closes it" closed
    click 23 1
    expect "a click on Options opens its pull-down" options_open "Sound off"
    # A click beside the pull-down leaves it open: the next click chooses from it.
    click_quiet 60 15
    click 20 4
    expect "a click on Sound off chooses it and closes the pull-down" closed
    bar_on 3 && pass "the click landed in the pull-down, not on the contents" ||
        fail "bar on row $(bar_row)"
    click 23 1
    expect "the item now reads Sound on" options_open "Sound on "
    click 41 1
    expect "a click on Help while Options is open switches to Help" help_open
    row_lacks 4 "Sound" && pass "Options closed" || fail "row 4: $(line_at 4)"
    click 40 4
    expect "Help > About... shows the About box" shows "TARVO - A Corvane Text Display Utility"
    click 18 19
    expect "[Cancel] closes the About box" about_gone

    T send-keys M-f
    expect "Alt+F opens the File pull-down" file_open
    T send-keys Escape
    expect "Esc closes it" closed

    # On a text screen the bar has Navigate at column 11.
    T send-keys Down Enter
    expect "Owl opened" text_shown "Owl" " Owl line 1"
    click 12 1
    expect "a click on Navigate opens its pull-down" row_has 3 "│ Next Heading       N   │"
    click 14 3
    expect "Navigate > Next Heading shows Crow" text_shown "Crow" "$CROW"
    click 12 1
    expect "Navigate open again" row_has 6 "│ Table of Contents  T   │"
    click 14 6
    expect "Navigate > Table of Contents shows the contents" contents_shown
    end_viewer
    ;;
layout)
    # At 80 by 24, 80 by 23 and 200 by 60 the frame fills the terminal, the contents have
    # rows - 5 list rows (the scroll bar from row 3 to row rows - 3) and every dialog opens
    # and closes there.
    for size in "80 24" "80 23" "200 60"; do
        set -- $size
        W=$1 H=$2
        write_long_digest
        start "$W" "$H" "LC_ALL=C.UTF-8 '$TARVO' long.tvd"
        expect "$W x $H: contents shown" row_is 2 "CONTENTS - Long Guide"
        raw_line 0 | grep -q "^┌─*\[ TARVO \]─*┐$" && [ "$(raw_line 0 | wc -m)" = $((W + 1)) ] &&
            pass "$W x $H: frame across the top" || fail "$W x $H: row 0: $(raw_line 0)"
        raw_line $((H - 1)) | grep -q "^└─*┘$" && pass "$W x $H: frame along the bottom" ||
            fail "$W x $H: last row: $(raw_line $((H - 1)))"
        LIST_LAST=$((H - 3))
        rows=$(screen_text | sed -n "4,$((H - 2))p" | grep -c '[▲▼█▒] │$')
        [ "$rows" = $((H - 5)) ] && pass "$W x $H: $((H - 5)) list rows" || fail "$W x $H: $rows list rows"
        raw_line 3 | grep -q '▲ │$' && raw_line $((H - 3)) | grep -q '▼ │$' &&
            pass "$W x $H: scroll bar from row 3 to row $((H - 3))" || fail "$W x $H: bar: $(screen_text)"
        row_has $((H - 2)) "Alt-X to Exit" && pass "$W x $H: status line" || fail "$W x $H: status"
        T send-keys End
        expect "$W x $H: End reaches the last heading" list_bar_at $((H - 3)) "   Stone 70"
        T send-keys Home
        for dialog in "M-s|[ Search ]" "F1|[ General Help ]" "M-f o|[ Open Digest ]" \
            "M-f d|[ Set File Directory ]" "M-f p|Printer device:" "M-o c|Borders:" \
            "M-h a|Corvane"; do
            keys=${dialog%%|*} title=${dialog#*|}
            T send-keys $keys
            expect "$W x $H: $keys opens $title" shows "$title"
            T send-keys Escape
            expect "$W x $H: Esc closes $title" closed_after "$title"
        done
        end_viewer
    done
    ;;
relayout)
    # A resize from 80 by 24 to 120 by 40 to 60 by 20 and back keeps the contents cursor on
    # its heading and the text on its first line; a dialog keeps its typed text.
    write_long_digest
    start 80 24 "LC_ALL=C.UTF-8 '$TARVO' long.tvd"
    expect "contents shown" row_is 2 "CONTENTS - Long Guide"
    LIST_LAST=21
    T send-keys Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down \
        Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
    expect "cursor on Stone 30" list_bar_at 21 "   Stone 30"
    for size in "120 40" "60 20" "80 24"; do
        set -- $size
        T resize-window -x "$1" -y "$2"
        LIST_LAST=$(($2 - 3))
        expect "$1 x $2: cursor still on Stone 30" cursor_on "   Stone 30"
        raw_line $(($2 - 1)) | grep -q "^└─*┘$" && pass "$1 x $2: frame along the bottom" ||
            fail "$1 x $2: last row: $(raw_line $(($2 - 1)))"
    done
    T send-keys Enter
    expect "Stone 30 opened" title_is "Stone 30"
    T send-keys Escape
    expect "Esc back to the contents" contents_back
    T send-keys Home Enter
    expect "the long text opened" title_is "Long"
    T send-keys PgDn PgDn
    expect "the text scrolled" row_has 3 "Long line"
    first=$(line_at 3 | sed -E 's/ *[▲▼█▒]? *│?$//')
    for size in "120 40" "60 20" "80 24"; do
        set -- $size
        T resize-window -x "$1" -y "$2"
        expect "$1 x $2: the text keeps its first line" first_line_is "$first"
    done
    T send-keys Escape
    expect "back on the contents" contents_back
    T send-keys M-s
    expect "Search opened" shows "[ Search ]"
    T send-keys a b c
    T resize-window -x 45 -y 11
    expect "45 x 11: the dialog gives way to the note" shows "too small for this dialog"
    T resize-window -x 100 -y 30
    expect "100 x 30: the dialog again, with its text" shows "String: abc"
    T send-keys Escape
    expect "Esc closes it" closed_after "[ Search ]"
    end_viewer
    ;;
erase)
    # tmux fills what it erases with the background in force, and the writer relies on that
    # (start-up clears the screen in colour, rows end in an erase, a scroll brings its rows in
    # filled): every blank shows the colour it was drawn in. Owl's text rows, 3 to 22 from
    # column 1 to 77, are in one background, whatever the keys scrolled in.
    one_background() {
        local bg x y
        bg=$(attr_at 1 3 | cut -d' ' -f2)
        for ((x = 1; x <= 77; x++)); do
            y=$(attrs_at "$x" | sed -n '4,23p' | cut -d' ' -f2 | grep -vnx -- "$bg" | head -n 1)
            [ -z "$y" ] || { echo "column $x, row $((${y%%:*} + 2)): ${y#*:}, not $bg"; return 1; }
        done
    }
    start_viewer
    # An erased blank keeps the terminal's own foreground (d), a space written the one set.
    blank=$(attr_at 40 11)
    [ "${blank%% *}" = d ] && [ "$(echo "$blank" | cut -d' ' -f2)" != d ] &&
        [ "$(attr_at 40 20)" = "$blank" ] &&
        pass "start-up: the contents' blanks erased in their colour ($blank)" ||
        fail "start-up: row 11 '$blank', row 20 '$(attr_at 40 20)'"
    T send-keys Down Enter
    expect "Enter opens Owl" text_shown "Owl" " Owl line 1"
    msg=$(one_background) && pass "Owl: one background" || fail "Owl: $msg"
    for key in Down Down Down Up NPage Up Down; do
        T send-keys "$key"
        sleep 0.2
        msg=$(one_background) && pass "$key: one background" || fail "$key: $msg"
    done
    row_is 3 " Owl line 22" && pass "the keys scrolled the text" || fail "row 3: $(line_at 3)"
    end_viewer
    ;;
*)
    echo "unknown case $CASE"
    exit 2
    ;;
esac

finish
