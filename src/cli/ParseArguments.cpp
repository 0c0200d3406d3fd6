#include "cli/ParseArguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "cli/TextEscapes.h"
#include "cli/UvCheck.h"
#include "frontend/DefaultThreads.h"
#include "frontend/Version.h"
#include "platform/FileSystem.h"
#include "text/Names.h"

namespace quarvel::cli {
namespace {

EarlyExit UsageError(const std::string& message) {
    return {std::string(kProgramName) + ": " + EscapeControlCharacters(message) + "\nTry '" +
                kProgramName + " --help' for more information.\n",
            kUsageError};
}

bool EndsInSeparator(const std::string& path) {
#ifdef _WIN32
    return path.ends_with('/') || path.ends_with('\\');
#else
    return path.ends_with('/');
#endif
}

}  // namespace

std::variant<ConvertSettings, EarlyExit> ParseArguments(int argc, const char* const* argv) {
    ConvertSettings settings;
    settings.jobs = DefaultThreadCount();
    std::string output;

    CLI::App app(
        "Converts the lightmap geometry of structure BSP tags to Wavefront OBJ files.\n"
        "Each TAG is written to TAG.obj beside it unless -o names the output.\n"
        "--stats and --uv-layout check each lightmap's UV layout instead, from the\n"
        "texture coordinates the OBJ would get.",
        kProgramName);
    app.add_option("TAG", settings.tags,
                   "structure BSP tag files (" + std::string(kTagSuffix) + ")")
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
    std::string groups = "lightmaps";
    auto* groupsOption =
        app.add_option("--groups", groups,
                       "what the OBJ's groups select: lightmaps (default), a group per lightmap, "
                       "or materials, also a usemtl line per material within its lightmap's "
                       "group")
            ->check(CLI::IsMember({"lightmaps", "materials"}))
            ->type_name("GROUPS");
    app.add_flag("--stats", settings.uvStats,
                 "print a tab-separated table of each lightmap's UV layout figures (covered and "
                 "overlapping texels, coordinates outside the page, triangles without UV or of "
                 "zero area, charts, page use, bleeding and texel density) instead of "
                 "converting");
    app.add_flag("--overlaps", settings.uvOverlaps,
                 "print a tab-separated table of the materials whose texels overlap or bleed "
                 "into each other on each lightmap, instead of converting");
    std::string uvLayoutFolder;
    auto* uvLayoutOption =
        app.add_option("--uv-layout", uvLayoutFolder,
                       "write a picture of each lightmap's UV layout to DIR/" +
                           UvPictureName("NAME", "N") + " (NAME: the tag's file name without " +
                           std::string(kTagSuffix) + ") instead of converting");
    uvLayoutOption->type_name("DIR");
    auto* uvSizeOption =
        app.add_option("--uv-size", settings.uvSize,
                       "the texel grid and picture size R x R of the UV layout check (default " +
                           std::to_string(kDefaultUvSize) + ")")
            ->check(CLI::Range(kMinUvSize, kMaxUvSize))
            ->type_name("R");
    auto* uvPaddingOption =
        app.add_option("--uv-padding", settings.uvPadding,
                       "count texels within P texels of another chart as bleeding (default: "
                       "within reach of a bilinear sample)")
            ->check(CLI::Range(0, kMaxUvPadding))
            ->type_name("P");
    std::string uvView = "fill";
    auto* uvViewOption =
        app.add_option("--uv-view", uvView,
                       "what the pictures fill the triangles with: fill (default) or density, a "
                       "heat map of texels per world unit")
            ->check(CLI::IsMember({"fill", "density"}))
            ->type_name("VIEW");
    app.set_version_flag("--version", std::string(kProgramName) + " " + kVersion);
    // "/" starts a path, also on Windows; there "/?" is the one Windows-style option.
    app.allow_windows_style_options(false);
#ifdef _WIN32
    if (std::any_of(argv + 1, argv + argc, [](const char* a) { return std::string(a) == "/?"; })) {
        return EarlyExit{app.help(), 0};
    }
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return EarlyExit{app.help(), 0};
    } catch (const CLI::CallForVersion&) {
        return EarlyExit{std::string(kProgramName) + " " + kVersion + "\n", 0};
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }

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
    if (groupsOption->count() > 0 && (settings.listNames || ChecksUvLayouts(settings))) {
        return UsageError(
            "--groups shapes the OBJ: it cannot be combined with --list, --stats, "
            "--overlaps or --uv-layout");
    }
    if (settings.uvStats && settings.uvOverlaps) {
        return UsageError("--stats and --overlaps print two tables: ask for one at a time");
    }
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
            if (!stems.insert(UvLayoutFileStem(tag)).second) {
                return UsageError("two tags would write the same pictures " +
                                  UvPictureName(UvLayoutFileStem(tag), "N"));
            }
        }
    }
    return settings;
}

}  // namespace quarvel::cli
