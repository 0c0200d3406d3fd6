#pragma once

#include <string>
#include <variant>

#include "cli/ConvertSettings.h"
#include "cli/HelpText.h"

namespace quarvel::cli {

// The command line wants a text printed and the program ended: --help, --version, or a usage
// error (status kUsageError).
struct EarlyExit {
    std::string text;
    int status;
};

// `helpColumns`: the width --help is wrapped to (see HelpText).
std::variant<ConvertSettings, EarlyExit> ParseArguments(int argc, const char* const* argv,
                                                        int helpColumns = kDefaultHelpColumns);

}  // namespace quarvel::cli
