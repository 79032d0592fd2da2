#!/bin/bash
# The bash completions of tarvo and tvdc (packaging/completion), run on the built programs:
# options as their help lists them, the files each command reads, files after options that take
# one, and the info manuals after --info.
# Usage: completion_test.sh SOURCE_DIR TARVO TVDC
set -u
src=${1:?usage: completion_test.sh SOURCE_DIR TARVO TVDC}
tarvo=$(readlink -f "${2:?}"); tvdc=$(readlink -f "${3:?}")
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-completion.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/bin" "$work/files/sub dir" "$work/info1" "$work/info2"
ln -s "$tarvo" "$work/bin/tarvo"
ln -s "$tvdc" "$work/bin/tvdc"
PATH="$work/bin:$PATH"
cd "$work/files" || exit 1
touch a.tvd OLD.TVD notes.md README.MD emacs.info notes.tvs other.txt "sub dir/x.tvd" \
      guide.markdown big.info.gz big.info-1.gz
# Manuals of names no system has, so that those of /usr/share/info do not mix in.
touch "$work/info1/tvx-core.info.gz" "$work/info1/tvx-core.info-1.gz" "$work/info1/dir" \
      "$work/info1/tvx-sed.info" "$work/info2/tvx-awk.info.xz" "$work/info2/tvx-core.info.gz" \
      "$work/info2/tvx-notes.txt"

. "$src/packaging/completion/tvdc"   # it loads the completion of tarvo too
complete -p tarvo >/dev/null 2>&1 || { echo "FAIL: tarvo has no completion"; exit 1; }
complete -p tvdc >/dev/null 2>&1 || { echo "FAIL: tvdc has no completion"; exit 1; }

# expect "WORDS" "EXPECTED": completing the last of WORDS (a trailing blank: a new, empty word)
# gives EXPECTED, the words sorted and joined with blanks.
expect() {
    local line=$1 expected=$2
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    case ${COMP_WORDS[0]} in
        tarvo) _tarvo ;;
        tvdc) _tvdc ;;
    esac
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    [[ $got == " " ]] && got=""
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line' gives '$got', not '$expected'"
        failures=$((failures + 1))
    fi
}

# Every option tarvo's help lists (each spelling on an option line, before its description),
# and nothing else.
help_options() { # help_options PROGRAM [COMMAND]
    "$@" --help | sed -n 's/^ \{1,8\}\(-[^ ].*\)/\1/p' | sed 's/  .*//' \
        | grep -o -E -- '(^|, )-[-a-zA-Z]+' | sed 's/^, //' | sort -u
}
words() { sort -u | tr '\n' ' ' | sed 's/ $//'; }
tarvo_options=$(help_options tarvo)
for opt in --keys --screen --size --help --version -h --; do
    grep -q -x -e "$opt" <<<"$tarvo_options" || fail "tarvo --help lists no $opt"
done
expect "tarvo -" "$(printf '%s\n' $tarvo_options | words)"
expect "tarvo --" "$(printf '%s\n' $tarvo_options | grep -e '^--' | words)"
expect "tarvo --ke" "--keys --keys-table"
expect "tarvo --keys-" "--keys-table"
expect "tarvo " "OLD.TVD README.MD a.tvd big.info.gz emacs.info guide.markdown notes.md sub dir"
expect "tarvo n" "notes.md"
expect "tarvo sub" "sub dir"
expect "tarvo --keys " "OLD.TVD README.MD a.tvd big.info-1.gz big.info.gz emacs.info guide.markdown notes.md notes.tvs other.txt sub dir"
expect "tarvo --keys k.txt --screen o" "other.txt"
expect "tarvo --size " ""
expect "tarvo -- -" ""
expect "tarvo -- b" "big.info.gz"
expect "tarvo a.tvd --ver" "--version"
if tarvo --help | grep -q -- '--info'; then
    INFOPATH="$work/info1:$work/info2" expect "tarvo --info tvx-" "tvx-awk tvx-core tvx-sed"
    INFOPATH="$work/info1" expect "tarvo --info tvx-c" "tvx-core"
    expect "tarvo --info tvx-" ""
fi
# The parts of a split manual, the directory file and other files are no manuals.
COMPREPLY=()
INFOPATH="$work/info1:$work/info2" _tarvo_info_manuals ""
for name in "${COMPREPLY[@]}"; do
    case $name in
        dir|*-1|*.info*|*notes*) fail "'$name' is offered as a manual" ;;
    esac
done
# The system's info directories are searched too, after INFOPATH.
system=$(ls /usr/local/share/info /usr/share/info 2>/dev/null | grep -E '\.info(\.gz|\.xz|\.bz2)?$' | head -n 1)
if [ -n "$system" ]; then
    name=${system%%.info*}
    [[ " ${COMPREPLY[*]} " == *" $name "* ]] || fail "the system's manual $name is not offered"
fi

# tvdc: every command its help lists, and help; options of the command; its files.
commands=$("$tvdc" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | sort | tr '\n' ' ')
[[ $commands == *"build "*"check "*"source "*"text "* ]] || fail "tvdc --help lists '$commands'"
expect "tvdc " "$(printf '%s\n' $commands help | sort | tr '\n' ' ' | sed 's/ $//')"
expect "tvdc b" "build"
expect "tvdc -" "--help --version"
expect "tvdc help " "$(printf '%s\n' $commands help | sort | tr '\n' ' ' | sed 's/ $//')"
expect "tvdc build " "notes.tvs sub dir"
expect "tvdc build --" "$(printf '%s\n' $(help_options tvdc build) -- | grep -e '^--' | words)"
expect "tvdc build -" "$(printf '%s\n' $(help_options tvdc build) -- | words)"
for opt in --help --output --werror -W -h -o; do
    grep -q -x -e "$opt" <<<"$(help_options tvdc build)" || fail "tvdc build --help lists no $opt"
done
expect "tvdc build notes.tvs -o " "OLD.TVD README.MD a.tvd big.info-1.gz big.info.gz emacs.info guide.markdown notes.md notes.tvs other.txt sub dir"
expect "tvdc check " "OLD.TVD a.tvd sub dir"
expect "tvdc check -" "-- --help --quiet -h -q"
expect "tvdc source a.tvd --" "-- --help --output"
expect "tvdc text " "OLD.TVD a.tvd sub dir"
expect "tvdc frob " ""
if [[ " $commands" == *" import "* ]]; then
    expect "tvdc import " "README.MD big.info.gz emacs.info guide.markdown notes.md sub dir"
fi

if ((failures)); then
    echo "$failures completion cases failed"
    exit 1
fi
echo "completion test passed"
