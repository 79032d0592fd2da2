#!/bin/bash
# The man pages against the programs: every option that tarvo --help lists is in tarvo.1, every
# command of tvdc --help and every option of each command's help is in tvdc.1, tarvo.1 names
# each variable the viewer reads, and both pages format without a warning.
# Usage: manpages_test.sh SOURCE_DIR TARVO TVDC
set -u
src=${1:?usage: manpages_test.sh SOURCE_DIR TARVO TVDC}
tarvo=$(readlink -f "${2:?}"); tvdc=$(readlink -f "${3:?}")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The text of a page with the roff escapes of fonts and dashes taken out.
page() { sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\e/\\/g' "$src/docs/$1"; }
# The part of a page under the heading .SH NAME, up to the next .SH.
section() { page "$1" | awk -v name="$2" '/^\.SH / {on = ($0 == ".SH " name); next} on'; }
help_options() {
    "$@" --help | sed -n 's/^ \{1,8\}\(-[^ ].*\)/\1/p' | sed 's/  .*//' \
        | grep -o -E -- '(^|, )-[-a-zA-Z]+' | sed 's/^, //' | sort -u
}
mentions() { # mentions PAGE WORD: WORD stands in the page as a word of its own
    page "$1" | grep -q -E -- "(^|[^-a-zA-Z0-9_])$(printf '%s' "$2" | sed 's/[][\.*^$]/\\&/g')([^-a-zA-Z0-9_]|$)"
}

for opt in $(help_options "$tarvo"); do
    mentions tarvo.1 "$opt" || fail "tarvo.1 does not give the option $opt"
done
commands=$("$tvdc" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "tvdc --help lists no commands"
for command in $commands help; do
    section tvdc.1 SYNOPSIS | grep -q -E "^\.B tvdc $command( |$)" || fail "tvdc.1 has no synopsis of $command"
    mentions tvdc.1 "$command" || fail "tvdc.1 does not give the command $command"
    [ "$command" = help ] && continue
    for opt in $(help_options "$tvdc" "$command"); do
        mentions tvdc.1 "$opt" || fail "tvdc.1 does not give the option $opt of $command"
    done
done
for opt in $(help_options "$tvdc"); do
    mentions tvdc.1 "$opt" || fail "tvdc.1 does not give the option $opt"
done

environment=$(section tarvo.1 ENVIRONMENT)
for var in TERM NO_COLOR PNLMONO PNLCOLOR TARVO_GUIDE TARVO_LPT1 TARVO_LPT2 TARVO_PRN \
           TARVO_PRINT_RAW INFOPATH XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_DIRS; do
    grep -q -E "^\.(B|BR|TP) .*\<$var\>" <<<"$environment" || fail "tarvo.1 ENVIRONMENT has no entry $var"
done
# The variables the viewer's own code reads are all there (a test hook is not for users).
for var in $(grep -h -o -E 'getenv\("[A-Z_]+"\)' "$src"/VWR/*.cpp "$src"/toolkit/*.cpp \
             | sed 's/getenv("\(.*\)")/\1/' | sort -u); do
    case $var in TARVO_MEMLIMIT|TARVO_WORK_DELAY|HOME|PATH) continue ;; esac
    grep -q -E "\<$var\>" <<<"$environment" || fail "tarvo.1 ENVIRONMENT does not name $var, which the viewer reads"
done
files=$(section tarvo.1 FILES)
for what in tarvo.ini XDG_CONFIG_HOME/tarvo/tarvo.ini /usr/share/tarvo/tarvo.tvd XDG_CACHE_HOME/tarvo; do
    grep -q -F "$what" <<<"$files" || fail "tarvo.1 FILES does not name $what"
done
for name in tarvo.1 tvdc.1; do
    for heading in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
        page "$name" | grep -q -x ".SH $heading" || fail "$name has no section $heading"
    done
    for status in 0 1; do
        section "$name" "EXIT STATUS" | grep -q -x -E "\.B $status" || fail "$name gives no exit status $status"
    done
    if command -v groff >/dev/null; then
        warnings=$(groff -man -ww -z "$src/docs/$name" 2>&1)
        [ -z "$warnings" ] || fail "$name formats with warnings: $warnings"
    fi
done
section tarvo.1 KEYS | grep -q '^\.SS Contents screen' || fail "tarvo.1 has no keys of the contents screen"
section tarvo.1 KEYS | grep -q '^\.SS Text screen' || fail "tarvo.1 has no keys of the text screen"

if ((failures)); then
    echo "$failures man page checks failed"
    exit 1
fi
echo "man page test passed"
