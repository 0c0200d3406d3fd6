#pragma once

#include <string>
#include <variant>

#include "cli/ConvertSettings.h"

namespace quarvel::cli {

// The command line wants a text printed and the program ended: --help, --version, or a usage
// error (status kUsageError).
struct EarlyExit {
    std::string text;
    int status;
};

std::variant<ConvertSettings, EarlyExit> ParseArguments(int argc, const char* const* argv);

}  // namespace quarvel::cli
