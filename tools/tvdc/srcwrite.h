// Writes the source of a digest: the text that, compiled again, gives the same digest.
#pragma once

#include <string>

#include "digestwriter.h"

namespace tvdc {

// The source of digest, in the format that ParseSource reads. Headings, the title and other
// entries keep their level, identifier and flags (named flags where the compiler would give
// the same value, else flags=); paragraphs are wrapped at blanks for reading, with their
// links written around their text, or listed with @link where links overlap. Keywords come
// last, with their targets as identifiers, or as entry numbers (@N) where the target has no
// identifier of its own.
std::string WriteSource(const tvd::Digest &digest);

}   // namespace tvdc
