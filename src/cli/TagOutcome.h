#pragma once

#include <string>

#include "cli/ConvertSettings.h"
#include "cli/TextEscapes.h"

namespace quarvel::cli {

// What handling one tag produced, kept until it is that tag's turn to be reported.
struct TagOutcome {
    std::string standardOutput;
    std::string diagnostics;
    bool succeeded = false;
};

// One line of standard error: "quarvel-convert: TEXT". Paths and names in it come from
// outside: their control characters are shown, not sent to the terminal.
inline std::string Diagnostic(const std::string& text) {
    return std::string(kProgramName) + ": " + EscapeControlCharacters(text) + "\n";
}

}  // namespace quarvel::cli
