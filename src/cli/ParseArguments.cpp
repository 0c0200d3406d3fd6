/*
 * Turns argv into either a filled ConvertSettings or a text and status to exit with. The parser
 * collects strings and flags; ParseArguments then works down one sequence: unknown options,
 * numbers, options with a fixed choice of words, wildcard expansion, and last the combinations
 * that exclude or need one another. The first problem found returns at once, so a single one is
 * reported. Later checks read settings filled by earlier steps, so the order matters.
 */
#include "cli/ParseArguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "cli/HelpText.h"
#include "cli/TextEscapes.h"
#include "cli/UvCheck.h"
#include "frontend/DefaultThreads.h"
#include "frontend/Version.h"
#include "platform/FileSystem.h"
#include "text/Names.h"

namespace quarvel::cli {
namespace {

EarlyExit UsageError(const std::string& message) {
    return {
        std::string(kProgramName) + ": " + EscapeControlCharacters(message) + "\n" + UsageHint(),
        kUsageError};
}

// An option given without its value, or more than once: the parser's message starts with the
// option's name ("--output: 1 required TEXT missing").
std::string ValueCountText(const std::string& parserMessage) {
    // Cuts at the first colon: "--output: 1 required TEXT missing" gives "--output needs a value".
    // Without a colon the whole message serves as the name, since substr accepts npos as a length.
    const std::string name = parserMessage.substr(0, parserMessage.find(':'));
    return parserMessage.find("missing") != std::string::npos
               ? name + " needs a value"
               : name + " takes one value, given once";
}

// A number of the command line: decimal digits alone, from `least` to `most`. The parser's
// own reading would take "0x40", " 64" or "+5" too, which no help could state.
std::optional<int> WholeNumber(const std::string& text, int least, int most) {
    constexpr std::size_t kMostDigits = 9;  // below 2^31, whatever the leading zeros
    // Leading zeros are skipped before the digits are counted: "007" gives first = 2 and the value
    // 7, while "000" gives first = 3, the text's size, and is read as 0 because stoi would throw
    // on an empty string. At most 999999999 is left for stoi, so it cannot overflow a 32-bit int.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    if (text.empty() || text.size() - first > kMostDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int value = first == text.size() ? 0 : std::stoi(text.substr(first));
    if (value < least || value > most) return std::nullopt;
    return value;
}

// Reads the number `text` of option `name` into `value`, or says what the option takes.
std::optional<EarlyExit> ReadNumber(const char* name, const std::string& text, int least, int most,
                                    int& value) {
    const std::optional<int> number = WholeNumber(text, least, most);
    if (!number) {
        return UsageError(std::string(name) + " takes a whole number from " +
                          std::to_string(least) + " to " + std::to_string(most) +
                          " in decimal digits, not '" + text + "'");
    }
    value = *number;
    return std::nullopt;
}

bool EndsInSeparator(const std::string& path) {
#ifdef _WIN32
    return path.ends_with('/') || path.ends_with('\\');
#else
    return path.ends_with('/');
#endif
}

}  // namespace

std::variant<ConvertSettings, EarlyExit> ParseArguments(int argc, const char* const* argv,
                                                        int helpColumns) {
    ConvertSettings settings;
    // The default goes in first; when -j is absent the number loop below leaves it untouched.
    settings.jobs = DefaultThreadCount();
    std::string output;

    // The parser only splits the command line; the help (HelpText) and the numbers' grammar
    // are the tool's own, and the values are read as text here.
    CLI::App app("", kProgramName);
    app.add_option("TAG", settings.tags)->required();
    auto* outputOption = app.add_option("-o,--output", output);
    app.add_flag("--list", settings.listNames);
    std::string jobs;
    auto* jobsOption = app.add_option("-j,--jobs", jobs);
    app.add_flag("-q,--quiet", settings.quiet);
    std::string groups = "lightmaps";
    auto* groupsOption = app.add_option("--groups", groups);
    app.add_flag("--stats", settings.uvStats);
    app.add_flag("--overlaps", settings.uvOverlaps);
    std::string uvLayoutFolder;
    auto* uvLayoutOption = app.add_option("--uv-layout", uvLayoutFolder);
    std::string uvSize;
    auto* uvSizeOption = app.add_option("--uv-size", uvSize);
    std::string uvPadding;
    auto* uvPaddingOption = app.add_option("--uv-padding", uvPadding);
    std::string uvView = "fill";
    auto* uvViewOption = app.add_option("--uv-view", uvView);
    app.allow_extras();  // an unknown option is told below, in the tool's words
    app.set_version_flag("--version", std::string(kProgramName) + " " + kVersion);
    // "/" starts a path, also on Windows; there "/?" is the one Windows-style option.
    app.allow_windows_style_options(false);
#ifdef _WIN32
    // Looked for ahead of parsing, since with Windows-style options off the parser would take "/?"
    // for a TAG. It wins wherever it stands, even beside arguments that would be refused.
    if (std::any_of(argv + 1, argv + argc, [](const char* a) { return std::string(a) == "/?"; })) {
        return EarlyExit{HelpText(helpColumns), 0};
    }
#endif

    // The parser reports help and version requests by throwing as well. Those types derive from
    // ParseError, so its handler has to stay last, or it would catch them and turn --help into a
    // usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return EarlyExit{HelpText(helpColumns), 0};
    } catch (const CLI::CallForVersion&) {
        return EarlyExit{std::string(kProgramName) + " " + kVersion + "\n", 0};
    } catch (const CLI::RequiredError&) {
        return UsageError("no TAG given: name one or more structure BSP tags");
    } catch (const CLI::ArgumentMismatch& error) {
        return UsageError(ValueCountText(error.what()));
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }
    if (const std::vector<std::string> unknown = app.remaining(); !unknown.empty()) {
        return UsageError("there is no option " + unknown.front());
    }
    // The members refer to the local texts and to settings itself, so ReadNumber's result lands
    // directly in the field the row names.
    struct NumberOption {
        const CLI::Option* option;
        const char* name;
        const std::string& text;
        int least;
        int most;
        int& value;
    };
    for (const NumberOption& number : {
             NumberOption{jobsOption, "-j", jobs, 1, kMaxJobs, settings.jobs},
             NumberOption{uvSizeOption, "--uv-size", uvSize, kMinUvSize, kMaxUvSize,
                          settings.uvSize},
             NumberOption{uvPaddingOption, "--uv-padding", uvPadding, 0, kMaxUvPadding,
                          settings.uvPadding},
         }) {
        // Tells an absent option from one given with an empty text: the first is skipped, the
        // second is refused by WholeNumber.
        if (number.option->count() == 0) continue;
        if (auto error =
                ReadNumber(number.name, number.text, number.least, number.most, number.value)) {
            return *error;
        }
    }
    if (groups != "lightmaps" && groups != "materials") {
        return UsageError("--groups takes lightmaps or materials, not '" + groups + "'");
    }
    if (uvView != "fill" && uvView != "density") {
        return UsageError("--uv-view takes fill or density, not '" + uvView + "'");
    }

    // Expansion comes before the -o check, so that a single pattern matching two files counts as
    // two tags there. The list is built aside because settings.tags is being iterated.
    std::vector<std::string> tags;
    for (const std::string& argument : settings.tags) {
        const std::vector<std::string> files = ExpandWildcards(argument);
        if (files.empty()) return UsageError(argument + ": no file matches this name");
        tags.insert(tags.end(), files.begin(), files.end());
    }
    settings.tags = std::move(tags);

    if (outputOption->count() > 0) {
        if (settings.listNames) return UsageError("-o cannot be combined with --list");
        if (settings.tags.size() != 1) return UsageError("-o names the output of a single TAG");
        if (output.empty()) return UsageError("-o needs a file name");
        std::error_code error;
        // The error_code overload returns false instead of throwing when the path cannot be
        // examined, as for an output that does not exist yet. The separator test catches "out/"
        // even when there is no such folder.
        if (EndsInSeparator(output) || std::filesystem::is_directory(PathFromUtf8(output), error))
            return UsageError("-o names a file, not a folder: " + output);
        settings.output = output;
    }
    if (uvLayoutOption->count() > 0) {
        if (uvLayoutFolder.empty()) return UsageError("--uv-layout needs a folder");
        settings.uvLayoutFolder = uvLayoutFolder;
    }
    settings.uvDensityView = uvView == "density";
    if (groups == "materials") settings.groups = ObjGroups::kMaterials;
    // Counts the option rather than comparing its value, so spelling out the default, --groups
    // lightmaps, is refused here too.
    if (groupsOption->count() > 0 && (settings.listNames || ChecksUvLayouts(settings))) {
        return UsageError(
            "--groups shapes the OBJ: it cannot be combined with --list, --stats, "
            "--overlaps or --uv-layout");
    }
    if (settings.uvStats && settings.uvOverlaps) {
        return UsageError("--stats and --overlaps print two tables: ask for one at a time");
    }
    // The else branches run when no UV layouts are checked: a size or padding given there would
    // have no effect, so it is refused rather than ignored.
    if (ChecksUvLayouts(settings)) {
        if (settings.listNames)
            return UsageError("--stats and --uv-layout cannot be combined with --list");
        if (settings.output)
            return UsageError("--stats and --uv-layout cannot be combined with -o");
    } else if (uvSizeOption->count() > 0) {
        return UsageError("--uv-size needs --stats or --uv-layout");
    } else if (uvPaddingOption->count() > 0) {
        return UsageError("--uv-padding needs --stats or --uv-layout");
    }
    if (uvViewOption->count() > 0 && !settings.uvLayoutFolder) {
        return UsageError("--uv-view needs --uv-layout");
    }
    if (settings.uvLayoutFolder) {
        // Two tags of the same name would write the same pictures.
        std::set<std::string> stems;
        for (const std::string& tag : settings.tags) {
            // insert().second is false when the stem is already in the set. The stem drops the
            // folder and the suffix, so a/x.scenario_structure_bsp and b/x.scenario_structure_bsp
            // both give x and collide, as does one tag named twice.
            if (!stems.insert(UvLayoutFileStem(tag)).second) {
                return UsageError("two tags would write the same pictures " +
                                  UvPictureName(UvLayoutFileStem(tag), "N"));
            }
        }
    }
    return settings;
}

}  // namespace quarvel::cli
