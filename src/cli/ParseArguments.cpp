#include "cli/ParseArguments.h"

#include <CLI/CLI.hpp>

#include "frontend/DefaultThreads.h"
#include "frontend/Version.h"
namespace quarvel::cli {
namespace {

EarlyExit UsageError(const std::string& message) {
    return {std::string(kProgramName) + ": " + message + "\nTry '" + kProgramName +
                " --help' for more information.\n",
            kUsageError};
}

}  // namespace

std::variant<ConvertSettings, EarlyExit> ParseArguments(int argc, const char* const* argv) {
    ConvertSettings settings;
    settings.jobs = DefaultThreadCount();
    std::string output;

    CLI::App app("Converts the lightmap geometry of structure BSP tags to Wavefront OBJ files.\n"
                 "Each TAG is written to TAG.obj beside it unless -o names the output.",
                 kProgramName);
    app.add_option("TAG", settings.tags, "structure BSP tag files (.scenario_structure_bsp)")
        ->required();
    auto* outputOption = app.add_option(
        "-o,--output", output,
        "the OBJ file for a single TAG (\".obj\" is appended unless present); - writes to "
        "standard output");
    app.add_flag("--list", settings.listNames,
                 "print each tag's material names, one per line, instead of converting");
    app.add_option("-j,--jobs", settings.jobs, "convert up to N tags at once (default: all cores)")
        ->check(CLI::Range(1, 1024));
    app.add_flag("-q,--quiet", settings.quiet, "no progress on standard error");
    app.set_version_flag("--version", std::string(kProgramName) + " " + kVersion);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return EarlyExit{app.help(), 0};
    } catch (const CLI::CallForVersion&) {
        return EarlyExit{std::string(kProgramName) + " " + kVersion + "\n", 0};
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }

    if (outputOption->count() > 0) {
        if (settings.listNames) return UsageError("-o cannot be combined with --list");
        if (settings.tags.size() != 1) return UsageError("-o names the output of a single TAG");
        if (output.empty()) return UsageError("-o needs a file name");
        settings.output = output;
    }
    return settings;
}

}  // namespace quarvel::cli
