/*
 * Scans the arguments for the options answered without a window and composes the texts for them
 * and for a missing display. The functions only return values; printing and exiting are left to
 * the caller.
 */
#include "ui/CommandLine.h"

#include "frontend/Version.h"

namespace quarvel {

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments) {
    // The first argument is the program's own name.
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        // The first match decides, so "--help --version" shows the help. Arguments not recognised
        // here are passed over without an error.
        const std::string& argument = arguments[at];
        if (argument == "--") break;
        if (argument == "--version") return CommandLineRequest::showVersion;
        if (argument == "--help" || argument == "-h") return CommandLineRequest::showHelp;
    }
    return CommandLineRequest::openWindow;
}

std::string VersionText() {
    return std::string("quarvel ") + kVersion + "\n";
}

std::string HelpText() {
    return "Usage: quarvel [TAG]\n"
           "       quarvel --version | --help\n"
           "\n"
           "Opens the window for one structure BSP tag (.scenario_structure_bsp). A TAG named\n"
           "here opens as File > Open... would open it. Convert! writes the tag's lightmap\n"
           "geometry as one Wavefront OBJ file.\n"
           "\n"
           "  -h, --help     show this text and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Qt's own options, such as -platform, are accepted. quarvel-convert does the same\n"
           "conversion without a window, for scripts and batches.\n";
}

// Either argument may be null, as getenv returns for an unset variable. With ":0" and null the
// reason reads: DISPLAY is ":0".
std::string NoDisplayText(const char* display, const char* waylandDisplay) {
    // An empty variable counts as unset, and the null test must come first because the second
    // reads the character.
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    std::string where;
    if (set(display)) where += std::string("DISPLAY is \"") + display + "\"";
    if (set(waylandDisplay)) {
        if (!where.empty()) where += ", ";
        where += std::string("WAYLAND_DISPLAY is \"") + waylandDisplay + "\"";
    }
    if (where.empty()) where = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "quarvel: cannot open the window: no window system could be reached (" + where +
           ").\nquarvel-convert converts tags without a window.\n";
}

}  // namespace quarvel
