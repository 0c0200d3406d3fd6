/*
 * Builds the command line help as one string, wrapped to a given number of columns, and the
 * one-line hint that points to it. HelpText puts the usage line first, then the introductory
 * paragraphs, the option sections and a closing note on numbers. The sections come from a table of
 * option names and descriptions, and AppendOption lays out each entry as two columns or, on narrow
 * output, as stacked lines. All running text goes through WrapText, which is told how far the
 * caller has already indented the first line. Nothing is printed here and no state is kept between
 * calls.
 */
#include "cli/HelpText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/ConvertSettings.h"
#include "text/Names.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::cli {
namespace {

// Where option descriptions start; an option whose names reach further starts its description
// on the next line.
constexpr int kDescriptionColumn = 22;
// Narrower than this, descriptions have lines of their own below their options.
constexpr int kNarrowestTable = kDescriptionColumn + 24;
// HelpText raises smaller widths to this, so on anything narrower its lines run past the edge.
constexpr int kNarrowest = 40;

#ifdef _WIN32
constexpr const char* kHelpNames = "-h, --help, /?";
constexpr const char* kHelpHint = "/?";
#else
constexpr const char* kHelpNames = "-h, --help";
constexpr const char* kHelpHint = "--help";
#endif

// Both are owning strings because some descriptions are put together at run time from the limits
// and defaults.
struct OptionHelp {
    std::string names;  // with the value's name: "-o, --output FILE"
    std::string text;
};

struct HelpSection {
    const char* heading;
    std::vector<OptionHelp> options;
};

// Limits, defaults and the tag suffix are taken from the constants, so the help follows when one
// of them changes.
std::vector<HelpSection> HelpSections() {
    return {
        {"Options:",
         {{"-o, --output FILE",
           "the OBJ file of a single TAG (\".obj\" is added unless the name ends in it); - "
           "writes to standard output"},
          {"--list", "print each tag's material names, one per line, instead of converting"},
          {"-j, --jobs N", "handle up to N tags at once, N from 1 to " + std::to_string(kMaxJobs) +
                               " (the default: one for each core)"},
          {"-q, --quiet", "show no progress line on a terminal"},
          {"--groups GROUPS",
           "what the OBJ's groups select: lightmaps (the default), a group "
           "per lightmap, or materials, also a usemtl line per material "
           "within its lightmap's group"},
          {kHelpNames, "show this help"},
          {"--version", "show the version"}}},
        {"Checking the UV layouts of the lightmaps, instead of converting:",
         {{"--stats",
           "print a tab-separated table of each lightmap's UV layout figures: "
           "covered and overlapping texels, coordinates outside the page, triangles "
           "without UV or of zero area, charts, page use, bleeding and texel density"},
          {"--overlaps",
           "print a tab-separated table of the materials whose texels overlap or "
           "bleed into each other on each lightmap"},
          {"--uv-layout DIR", "write a picture of each lightmap's UV layout to DIR/" +
                                  UvPictureName("NAME", "N") +
                                  ", NAME being the tag's file name without " +
                                  std::string(kTagSuffix) + "; DIR is made when it does not exist"},
          {"--uv-size R",
           "lay each page on a grid of R by R texels, and draw it as large, R "
           "from " +
               std::to_string(kMinUvSize) + " to " + std::to_string(kMaxUvSize) +
               " (the default: " + std::to_string(kDefaultUvSize) + ")"},
          {"--uv-padding P",
           "count texels within P texels of another chart as bleeding, P from "
           "0 to " +
               std::to_string(kMaxUvPadding) + " (the default: within reach of a bilinear sample)"},
          {"--uv-view VIEW",
           "what the pictures fill the triangles with: fill (the default), or "
           "density, a heat map of texels per world unit"}}},
    };
}

void AppendOption(std::string& help, const OptionHelp& option, int columns) {
    const std::string names = "  " + option.names;
    help += names;
    if (columns < kNarrowestTable) {
        // The 8 spaces written here and the first indent passed to WrapText must agree, or the
        // first line is measured wrongly.
        help += "\n" + std::string(8, ' ') + WrapText(option.text, columns, 8, 8);
        return;
    }
    const auto taken = static_cast<int>(names.size());
    // At least two spaces separate names from description: "  -o, --output FILE" takes 19 columns
    // and gets 3 spaces, while names taking 21 would move the description to the next line.
    if (taken + 2 > kDescriptionColumn) {
        help += "\n" + std::string(kDescriptionColumn, ' ');
    } else {
        help += std::string(static_cast<std::size_t>(kDescriptionColumn - taken), ' ');
    }
    help += WrapText(option.text, columns, kDescriptionColumn, kDescriptionColumn);
}

}  // namespace

// Breaks at spaces only and folds runs of them into one. The first indent is counted but not
// written, as the caller has already put it out; later lines get theirs here. Both indents must
// not be negative, since they are converted to an unsigned size. Lengths are counted in bytes, so
// the text is expected to be ASCII. Empty text gives just a line end.
std::string WrapText(std::string_view text, int columns, int indent, int firstIndent) {
    // The last column stays free: 80 columns give lines of up to 79 characters, 57 of them text at
    // an indent of 22.
    const auto width = static_cast<std::size_t>(std::max(columns - 1, 1));
    std::string wrapped;
    std::size_t used = static_cast<std::size_t>(firstIndent);
    bool lineHasWords = false;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        // For the last word find returns npos, and substr then takes all that is left.
        const std::string_view word = text.substr(0, text.find(' '));
        text.remove_prefix(word.size());
        // A word too long for any line is not broken: it stays whole and overruns the width.
        // Without the lineHasWords test it would leave an empty line before it.
        if (lineHasWords && used + 1 + word.size() > width) {
            wrapped += "\n" + std::string(static_cast<std::size_t>(indent), ' ');
            used = static_cast<std::size_t>(indent);
            lineHasWords = false;
        }
        if (lineHasWords) {
            wrapped += ' ';
            ++used;
        }
        wrapped += word;
        used += word.size();
        lineHasWords = true;
    }
    return wrapped + "\n";
}

std::string HelpText(int columns) {
    columns = std::max(columns, kNarrowest);
    std::string help = std::string("Usage: ") + kProgramName + " [options] TAG...\n\n";
    // The second paragraph is made a std::string explicitly because the elements of a braced list
    // in a range for must share one type.
    for (const std::string& paragraph :
         {"Converts the lightmap geometry of structure BSP tags to Wavefront OBJ files. Each TAG "
          "(a " +
              std::string(kTagSuffix) +
              " file) is written to TAG.obj beside it unless -o names the output.",
          std::string("--stats, --overlaps and --uv-layout check each lightmap's UV layout "
                      "instead, from the texture coordinates the OBJ would get.")}) {
        help += WrapText(paragraph, columns, 0, 0) + "\n";
    }
    for (const HelpSection& section : HelpSections()) {
        help += WrapText(section.heading, columns, 0, 0);
        for (const OptionHelp& option : section.options) AppendOption(help, option, columns);
        help += "\n";
    }
    return help + WrapText(
                      "Numbers (N, R and P) are written in decimal digits alone: no sign, "
                      "no spaces, no 0x.",
                      columns, 0, 0);
}

std::string UsageHint() {
    // Ends in a line end, so it can follow a diagnostic as a line of its own.
    return std::string("Try '") + kProgramName + " " + kHelpHint + "' for more information.\n";
}

}  // namespace quarvel::cli
