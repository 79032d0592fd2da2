// The digest source format: a line-oriented UTF-8 text that people write by hand, turned
// into the digest it describes. The format is described in docs/source-format.md and in the guide.
#pragma once

#include <string>

#include "diag.h"
#include "digestwriter.h"

namespace tvdc {

// Parses a whole source and checks the digest against what the viewer can read. Every
// problem found is added to diags with its line and column; the result is true when none of
// them is an error, and digest is then complete (flags worked out, links sorted, keyword
// targets resolved to entry indexes). A character that code page 437 lacks (or one stored as
// the byte the viewer reads as ':') is transliterated with a warning: a look-alike, the base
// letter of an accented letter, or '?'; under strict it is an error.
bool ParseSource(const std::string &source, tvd::Digest &digest, Diagnostics &diags,
                 bool strict = false);

}   // namespace tvdc
