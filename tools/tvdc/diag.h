// Messages about an input file: errors and warnings with the line and column they refer to,
// written in the form "FILE:LINE:COLUMN: error: MESSAGE".
#pragma once

#include <string>
#include <vector>

namespace tvdc {

struct Diagnostic {
    int line = 0;     // 0: the file as a whole
    int column = 0;   // 0: the line as a whole
    bool error = true;
    std::string message;
};

class Diagnostics {
public:
    explicit Diagnostics(std::string file) : file_(std::move(file)) {}
    void Error(int line, int column, std::string message);
    void Warning(int line, int column, std::string message);
    bool HasErrors() const { return errors_ > 0; }
    int ErrorCount() const { return errors_; }
    const std::vector<Diagnostic> &Items() const { return items_; }
    const std::string &File() const { return file_; }
    // Every message, one line each, in the order of their lines and columns, with the control
    // characters of what they quote escaped (EscapeForMessage).
    std::string Format() const;

private:
    std::string file_;
    std::vector<Diagnostic> items_;
    int errors_ = 0;
};

}   // namespace tvdc
