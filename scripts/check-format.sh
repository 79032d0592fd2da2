#!/bin/sh
# The C++ sources in the committed style: every .cpp and .h that git tracks, formatted by
# clang-format 14 with the nearest .clang-format (listwindow/ has its own), must be left as
# it is. Another version of clang-format may format differently, so it is not asked.
#
#   scripts/check-format.sh [--fix] [ROOT]
#
# Exit 0 when every file is as clang-format would write it (--fix: after writing them so),
# 1 naming the files that are not, 77 (skipped) without clang-format 14.
set -u
FIX=0
if [ "${1:-}" = --fix ]; then FIX=1; shift; fi
ROOT=${1:-$(dirname "$0")/..}
cd "$ROOT" || exit 2

CLANG_FORMAT=
for c in clang-format-14 clang-format; do
    if command -v "$c" >/dev/null 2>&1 &&
        "$c" --version 2>/dev/null | grep -q 'version 14\.'; then
        CLANG_FORMAT=$c
        break
    fi
done
if [ -z "$CLANG_FORMAT" ]; then
    echo "clang-format 14 not found (scripts/ensure-deps.sh test installs it): format not checked"
    exit 77
fi

# The files git tracks; outside a checkout (a source tarball) every source but the build trees.
FILES=$(git ls-files -- '*.cpp' '*.h' 2>/dev/null) || FILES=
if [ -z "$FILES" ]; then
    FILES=$(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
        sed 's|^\./||' | sort)
fi
[ -n "$FILES" ] || { echo "no sources under $ROOT"; exit 2; }
if [ "$FIX" = 1 ]; then
    # shellcheck disable=SC2086
    exec "$CLANG_FORMAT" -i --style=file $FILES
fi
BAD=
for f in $FILES; do
    "$CLANG_FORMAT" --dry-run -Werror --style=file "$f" >/dev/null 2>&1 || BAD="$BAD $f"
done
if [ -n "$BAD" ]; then
    echo "not in the committed style (make format mends them):"
    for f in $BAD; do echo "  $f"; done
    exit 1
fi
echo "every source is in the committed style"
