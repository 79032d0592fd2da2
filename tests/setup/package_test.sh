#!/bin/bash
# The Debian package: cpack builds it from this build tree into a temporary directory, where
# it is unpacked with dpkg-deb -x (nothing is installed on the machine). The unpacked tarvo,
# started from another directory without a name, opens the unpacked guide; the unpacked tvdc
# runs; the files are in their places; Recommends names bash-completion; Depends names the
# package of every shared library the programs link, the ncurses runtime among them; the
# changelog is Debian's kind, of this version.
# Usage: package_test.sh BUILD_DIR VERSION
set -u
build=${1:?usage: package_test.sh BUILD_DIR VERSION}
version=${2:?usage: package_test.sh BUILD_DIR VERSION}
for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog cpack; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (dpkg-dev, cmake): skipped"
        exit 77
    fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-package.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
debs=("$work"/out/*.deb)
[ -f "${debs[0]}" ] && [ ${#debs[@]} -eq 1 ] || { ls -R "$work/out"; echo "FAIL: not one .deb"; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tarvo_${version}_${arch}.deb" ] || fail "the package is named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = tarvo ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
# The completions need bash-completion, which the package recommends.
[[ ",$(dpkg-deb -f "$deb" Recommends | tr -d ' ')," == *,bash-completion,* ]] ||
    fail "Recommends: '$(dpkg-deb -f "$deb" Recommends)', without bash-completion"

root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
for path in usr/bin/tarvo usr/bin/tvdc usr/share/tarvo/tarvo.tvd \
            usr/share/man/man1/tarvo.1.gz usr/share/man/man1/tvdc.1.gz \
            usr/share/doc/tarvo/README.md.gz usr/share/doc/tarvo/changelog.gz \
            usr/share/doc/tarvo/docs/key-scripts.md.gz usr/share/doc/tarvo/docs/source-format.md.gz \
            usr/share/bash-completion/completions/tarvo usr/share/bash-completion/completions/tvdc; do
    [ -f "$root/$path" ] || fail "the package has no /$path"
done
for path in usr/bin/tarvo usr/bin/tvdc; do
    [ -x "$root/$path" ] || fail "/$path is not executable"
done
# Nothing beyond /usr, and nothing of the build tree.
extra=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./(usr/?)?$|^\./usr/(bin|share)(/|$)')
[ -z "$extra" ] || fail "files outside /usr/bin and /usr/share: $extra"
cmp -s "$root/usr/share/tarvo/tarvo.tvd" "$build/tarvo.tvd" || fail "the guide is not the built one"
# Every page of docs/ that the README links to is beside it, under the same relative path.
linked=$(zcat "$root/usr/share/doc/tarvo/README.md.gz" | grep -o -E '\]\(docs/[^)#]+\.md' | sed 's/^](//' | sort -u)
[ -n "$linked" ] || fail "the packaged README links to no page of docs/"
for page in $linked; do
    [ -f "$root/usr/share/doc/tarvo/$page.gz" ] || fail "the README links to $page, which the package lacks"
done
zcat "$root/usr/share/man/man1/tarvo.1.gz" | grep -q '^\.TH TARVO' || fail "tarvo.1.gz is no man page"

# The changelog: Debian's format, its latest entry for this version.
zcat "$root/usr/share/doc/tarvo/changelog.gz" >"$work/changelog"
logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>"$work/parse.err") || {
    cat "$work/parse.err"; fail "the changelog does not parse"; }
[ "$logged" = "$version" ] || fail "the changelog's latest version is '$logged', not $version"

# The unpacked tarvo, run from another directory with no name through a key script, opens the
# unpacked guide: the contents' title is the guide's, and without the file it opens nothing.
mkdir "$work/elsewhere" "$work/nodata"
printf 'screen\nAlt-X\n' >"$work/keys"
run_viewer() {
    rm -f "$work/screen"
    (cd "$work/elsewhere" && env -u TARVO_GUIDE XDG_DATA_DIRS="$work/nodata" \
        XDG_CONFIG_HOME="$work/config" "$root/usr/bin/tarvo" --keys "$work/keys" \
        --screen "$work/screen" </dev/null >"$work/viewer.out" 2>&1)
}
run_viewer || fail "the unpacked tarvo exited with $?: $(cat "$work/viewer.out")"
title=$(sed -n '4p' "$work/screen")   # the header line, then rows 0, 1, 2: the title row
[[ $title == *"CONTENTS - The TARVO Guide"* ]] || fail "the unpacked tarvo shows: $(sed -n 2,6p "$work/screen")"
mv "$root/usr/share/tarvo/tarvo.tvd" "$work/guide.tvd"
run_viewer || fail "the unpacked tarvo without its guide exited with $?"
grep -q "No digest open" "$work/screen" || fail "without the unpacked guide another one was opened"
mv "$work/guide.tvd" "$root/usr/share/tarvo/tarvo.tvd"

# The unpacked tvdc.
out=$(cd "$work/elsewhere" && "$root/usr/bin/tvdc" --version) || fail "tvdc --version failed"
[ "$out" = "tvdc $version" ] || fail "tvdc --version says '$out'"
out=$(cd "$work/elsewhere" && "$root/usr/bin/tvdc" check "$root/usr/share/tarvo/tarvo.tvd") ||
    fail "tvdc check of the unpacked guide failed: $out"
[[ $out == *": sound ("* ]] || fail "tvdc check says '$out'"

# Depends: the package of each library a program links directly, as dpkg knows it.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
packages_of() { # the packages that own the shared libraries PROGRAM needs
    local lib path real owner
    for lib in $(objdump -p "$1" | awk '$1 == "NEEDED" {print $2}'); do
        path=$(ldd "$1" | awk -v lib="$lib" '$1 == lib && $3 ~ /^\// {print $3}')
        [ -n "$path" ] || { echo "?$lib"; continue; }
        real=$(readlink -f "$path")
        owner=""
        for p in "$path" "$real" "${path#/usr}" "/usr${path#/usr}" "${real#/usr}" "/usr${real#/usr}"; do
            owner=$(dpkg -S "$p" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$owner" ] && break
        done
        echo "${owner:-?$lib}"
    done
}
needed=$( (packages_of "$root/usr/bin/tarvo"; packages_of "$root/usr/bin/tvdc") | sort -u)
[ -n "$needed" ] || fail "no shared library found for the programs"
for pkg in $needed; do
    case $pkg in
        \?*) fail "no package owns ${pkg#\?}" ;;
        *) [[ ", $depends," =~ ,\ "$pkg"[\ ,] ]] || fail "Depends does not name $pkg" ;;
    esac
done
[[ ", $depends," =~ ,\ libncursesw6[\ ,] ]] || fail "Depends does not name the ncurses runtime libncursesw6"

if ((failures)); then
    echo "$failures package checks failed"
    exit 1
fi
echo "libraries from: $(echo $needed)"
echo "package test passed ($(basename "$deb"), $(stat -c %s "$deb") bytes)"
