// The size of a buffer that holds a path of the system with its terminator, for every path
// buffer whose size no screen or setting fixes (a dialog's entry keeps its own).
#pragma once

#include <climits>

enum { CB_PATH = 4096 };
// getcwd, readlink and realpath fill such a buffer with any path the system gives.
static_assert(CB_PATH >= PATH_MAX, "a path buffer holds the longest path of the system");
