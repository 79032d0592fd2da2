// Links to other documents of the machine (outlinks.h): where the target of such a link lies,
// and the heading of the other document it leads to once that is loaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "VWRHEADR.h"

struct OUTSIDEPLACE {
    std::string strPath;      // the document to open
    std::string strPlace;     // the heading in it: "" its first text, "node:NAME", "anchor:SLUG"
    std::string strMissing;   // when it is not on the machine: the note for the status line
};

// Finds the document of target ("man:ls(1)", "info:(coreutils)ls invocation",
// "md:other.md#anchor", the last relative to the directory of strFrom, the document that
// holds the link). False, with strMissing set, when none is on the machine or the target is
// of no known form. A Markdown name also finds the same name with .gz.
bool FindOutsidePlace(const std::string &strTarget, const std::string &strFrom,
                      OUTSIDEPLACE *pplace);

// The heading of the loaded digest that strPlace names: a heading whose text equals the node
// name (letter case aside), or whose slug is the anchor; without a place, or when none
// matches, the first heading with a text (or the first heading). -1 when it has none.
int32_t HeadingOfPlace(FILE *fIn, hdinf *phdinf, const std::string &strPlace);
