// The terminal back end on ncursesw.
#pragma once

#include <string>
#include <vector>

#include "tkcore.h"

// The notice a terminal of cCols by cRows shows when it is below the smallest screen.
std::string TkSmallNotice(int cCols, int cRows);
// A text broken at blanks into lines of at most cWidth characters; a word longer than that is
// cut into pieces of cWidth.
std::vector<std::string> TkWrapText(const std::string &str, int cWidth);
