#include <unistd.h>

#include <cstdio>
#include <variant>

#include "cli/Convert.h"
#include "cli/ParseArguments.h"

int main(int argc, char** argv) {
    using namespace quarvel::cli;
    const auto parsed = ParseArguments(argc, argv);
    if (const auto* early = std::get_if<EarlyExit>(&parsed)) {
        std::fputs(early->text.c_str(), early->status == 0 ? stdout : stderr);
        return early->status;
    }
    const auto& settings = std::get<ConvertSettings>(parsed);
    const Streams streams{stdout, stderr, !settings.quiet && ::isatty(STDERR_FILENO) == 1};
    return ConvertTags(settings, streams);
}
