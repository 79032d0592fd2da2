#!/bin/sh
# Installs the Debian packages that a make target needs and that are missing: with apt when
# run as root, otherwise it names the packages to install and stops.
#
#   scripts/ensure-deps.sh run       build the viewer, tvdc and the guide (`make run`)
#   scripts/ensure-deps.sh test      run + what the tests need (`make test`, `make fuzz`)
#   scripts/ensure-deps.sh bench     run + what the benchmarks need (`make bench`)
#   scripts/ensure-deps.sh package   run + what building the .deb needs (`make package`)
#
# A package joins the group of the first target that needs it; each group is one function.
set -e
missing=""
need() { # need PACKAGE TEST...: PACKAGE is missing unless TEST succeeds
    pkg=$1; shift
    if ! "$@" >/dev/null 2>&1; then missing="$missing $pkg"; fi
}
header() { test -f "/usr/include/$1"; }

# What the viewer and tvdc link, and what builds them.
group_run() {
    need cmake              command -v cmake
    need g++                command -v g++
    need make               command -v make
    need libncurses-dev     sh -c 'test -f /usr/include/ncursesw/curses.h || test -f /usr/include/curses.h'
    need zlib1g-dev         header zlib.h
    need libmd4c-dev        header md4c.h
    need pkg-config         command -v pkg-config
    need libre2-dev         header re2/re2.h
}

# The tests: GoogleTest, the terminal tests in tmux, the sanitizer build and the fuzz target
# with clang, the HTML checks and the scripts in Python, the package test.
group_test() {
    need libgtest-dev       header gtest/gtest.h
    need tmux               command -v tmux
    need clang              command -v clang++
    need libclang-rt-14-dev sh -c 'ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a'
    # Debian's Python, whatever other python3 comes first in PATH.
    need python3            test -x /usr/bin/python3
    need python3-html5lib   /usr/bin/python3 -c 'import html5lib'
    # The shape checks: the format of the sources and the size of functions.
    need clang-format       command -v clang-format
    need clang-tidy         command -v clang-tidy
    # Manual pages are formatted by the system's man-db and groff; setsid leaves a run
    # without a terminal.
    need groff-base         command -v groff
    need man-db             command -v man
    need util-linux         command -v setsid
    group_package
}

# The benchmarks.
group_bench() {
    need libbenchmark-dev   header benchmark/benchmark.h
    need less               command -v less
    need ripgrep            command -v rg
}

# The Debian package: dpkg-shlibdeps works out its Depends.
group_package() {
    need dpkg-dev           command -v dpkg-shlibdeps
}

group_run
case "${1:-run}" in
    run) ;;
    test) group_test ;;
    bench) group_bench ;;
    package) group_package ;;
    *) echo "usage: $0 run|test|bench|package" >&2; exit 2 ;;
esac

[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing:$missing"
    DEBIAN_FRONTEND=noninteractive apt-get install -y $missing >/dev/null || {
        apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing >/dev/null; }
else
    echo "Missing packages:$missing" >&2
    echo "Install them with: sudo apt-get install$missing" >&2
    exit 1
fi
