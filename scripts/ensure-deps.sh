#!/bin/sh
# Installs the build and test dependencies that are missing: with apt when run as root,
# otherwise it names the packages to install and stops.
set -e
missing=""
need() { # need PACKAGE TEST...
    pkg=$1; shift
    if ! "$@" >/dev/null 2>&1; then missing="$missing $pkg"; fi
}
need cmake          command -v cmake
need g++            command -v g++
need make           command -v make
need libncurses-dev test -f /usr/include/ncursesw/curses.h -o -f /usr/include/curses.h
need libgtest-dev   test -f /usr/include/gtest/gtest.h
need libbenchmark-dev test -f /usr/include/benchmark/benchmark.h
need tmux           command -v tmux
need clang          command -v clang++
need python3-html5lib /usr/bin/python3 -c 'import html5lib'
need libclang-rt-14-dev sh -c 'ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a'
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
