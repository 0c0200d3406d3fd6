#include <cstdio>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "cli/Convert.h"
#include "cli/ParseArguments.h"
#include "cli/TagOutcome.h"
#include "platform/FileSystem.h"
#include "reports/FailureText.h"

namespace {

int Run(int argc, char** argv) {
    using namespace quarvel::cli;
    // Bytes out exactly as on every system: "-o -" and --list are not translated.
    quarvel::UseBinaryStandardStreams();
    const std::vector<std::string> arguments = quarvel::ProgramArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);

    const int columns = quarvel::StandardOutputColumns();
    const auto parsed = ParseArguments(static_cast<int>(arguments.size()), pointers.data(),
                                       columns > 0 ? columns : kDefaultHelpColumns);
    if (const auto* early = std::get_if<EarlyExit>(&parsed)) {
        quarvel::WriteText(early->status == 0 ? stdout : stderr, early->text);
        return early->status;
    }
    auto settings = std::get<ConvertSettings>(parsed);
    settings.escapeOutput = quarvel::StandardOutputIsTerminal();
    const Streams streams{stdout, stderr, !settings.quiet && quarvel::StandardErrorIsTerminal()};
    return ConvertTags(settings, streams);
}

}  // namespace

// Every way out says why it failed: what escapes the batch (memory for the arguments, a failed
// stream) is told here rather than ended by std::terminate.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        quarvel::WriteText(stderr, quarvel::cli::Diagnostic(quarvel::FailureReason(error)));
        return quarvel::cli::kSomeFailed;
    }
}
