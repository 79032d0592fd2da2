#!/bin/sh
# The format check on a tree of its own: a file in the style passes, a file out of it is named
# and fails the check, and --fix brings it into the style.
#
#   check_format_test.sh CHECK_FORMAT_SCRIPT
set -u
CHECK=$1
DIR=$(mktemp -d) || exit 1
trap 'rm -rf "$DIR"' EXIT
cd "$DIR" || exit 1
printf 'BasedOnStyle: Google\nIndentWidth: 4\n' > .clang-format
printf 'int Good() { return 1; }\n' > good.cpp
printf 'int  Bad( ){return 2;}\n' > bad.cpp
git init -q . && git add .clang-format good.cpp bad.cpp || exit 1

out=$("$CHECK" "$DIR")
code=$?
[ "$code" = 77 ] && { echo "$out"; exit 77; }
FAILED=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; FAILED=1; fi; }
check "a file out of style fails the check" '[ "$code" = 1 ]'
check "the file out of style is named" 'echo "$out" | grep -q "  bad.cpp"'
check "the file in style is not named" '! echo "$out" | grep -q "good.cpp"'
"$CHECK" --fix "$DIR" >/dev/null
check "--fix formats the file" '[ "$(cat bad.cpp)" = "int Bad() { return 2; }" ]'
"$CHECK" "$DIR" >/dev/null
code=$?
check "after --fix the check passes" '[ "$code" = 0 ]'
exit $FAILED
