// Messages about an input file.
#include "diag.h"

#include <algorithm>

#include "msgescape.h"

namespace tvdc {

// Gathers messages as they are reported and counts the errors among them; Format sorts a copy, so
// Items keeps the order of reporting.
void Diagnostics::Error(int line, int column, std::string message) {
    items_.push_back({line, column, true, std::move(message)});
    ++errors_;
}

void Diagnostics::Warning(int line, int column, std::string message) {
    items_.push_back({line, column, false, std::move(message)});
}

std::string Diagnostics::Format() const {
    std::vector<Diagnostic> sorted = items_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic &a, const Diagnostic &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    std::string out;
    for (const Diagnostic &d : sorted) {
        std::string line = file_;
        if (d.line > 0) line += ":" + std::to_string(d.line);
        if (d.line > 0 && d.column > 0) line += ":" + std::to_string(d.column);
        line += d.error ? ": error: " : ": warning: ";
        line += d.message;
        // The name and the text a message quotes come from outside: no control character
        // of theirs reaches the terminal.
        out += EscapeForMessage(line);
        out += '\n';
    }
    return out;
}

}   // namespace tvdc
