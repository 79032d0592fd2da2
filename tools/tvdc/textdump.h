// The whole digest as plain text: the title, every heading indented as in the contents, the
// text under each heading that has one wrapped as the text screen shows it (a preformatted line
// wider than the text's 75 columns cut as a printout cuts it, WrapWideLine), and the keyword
// index as the Keywords dialog lists it.
#pragma once

#include <string>

#include "digestwriter.h"

namespace tvdc {

// UTF-8 text, one display line per line, trailing blanks removed.
std::string DigestText(const tvd::Digest &digest);

}   // namespace tvdc
