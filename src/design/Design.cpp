/*
 * Turns the design's constant tables of controls, colours and font sizes into text, once as a JSON
 * object and once as shell assignments. Both builders walk the same tables and share the colour
 * and font size helpers, so a value reads alike in both. The JSON gives positions relative to the
 * parent; the shell text adds positions within the client area, for which it looks up each
 * control's parent by name.
 */
#include "design/Design.h"

#include <cstring>

namespace quarvel::design {
namespace {

// One colour under two spellings: camel case for the JSON key, snake case for the shell variable,
// where it follows the prefix colour_.
struct NamedColour {
    const char* jsonName;
    const char* shellName;
    Rgb colour;
};
constexpr NamedColour kColours[] = {
    {"panelBlack", "panel_black", kPanelBlack}, {"lightBlue", "light_blue", kLightBlue},
    {"listNavy", "list_navy", kListNavy},       {"listWhite", "list_white", kListWhite},
    {"buttonGrey", "button_grey", kButtonGrey},
};

// The font's sizes are whole half points: written without a locale, "8" or "6.5".
std::string Points(double points) {
    // Adding 0.5 before the cast rounds to the nearest half point, for sizes of zero or more: 6.5
    // gives 13.5, cut to 13 halves, written as 6 and .5.
    const long halves = static_cast<long>(points * 2 + 0.5);
    return std::to_string(halves / 2) + (halves % 2 != 0 ? ".5" : "");
}

// An empty parent name matches no control, so the search falls through to the client area at 0, 0;
// an unknown name ends there too. The reference outlives the call because the table and
// kClientArea both have static storage.
const Control& ParentOf(const Control& control) {
    for (const Control& candidate : kControls) {
        if (std::strcmp(candidate.name, control.parent) == 0) return candidate;
    }
    static constexpr Control kClientArea{"", "", 0, 0, kClientWidth, kClientHeight, ""};
    return kClientArea;
}

}  // namespace

// The table's texts are plain ASCII; quotes and backslashes are escaped all the same.
std::string JsonString(const char* text) {
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {  // JSON takes no line break within a string
            quoted += "\\n";
            continue;
        }
        if (*c == '"' || *c == '\\') quoted += '\\';
        quoted += *c;
    }
    return quoted + "\"";
}

std::string HexColour(Rgb colour) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        // High four bits first: 128 becomes 80, so kListNavy reads #000080.
        text += kDigits[part >> 4];
        text += kDigits[part & 15];
    }
    return text;
}

std::string DesignJson() {
    std::string json = "{\"clientWidth\": " + std::to_string(kClientWidth) +
                       ", \"clientHeight\": " + std::to_string(kClientHeight) +
                       ",\n \"controls\": [";
    // The separator changes after the first entry, so no comma trails the last one, which JSON
    // does not allow.
    const char* separator = "\n  ";
    for (const Control& control : kControls) {
        json += separator;
        separator = ",\n  ";
        json += "{\"name\": " + JsonString(control.name) +
                ", \"parent\": " + JsonString(control.parent) +
                ", \"left\": " + std::to_string(control.left) +
                ", \"top\": " + std::to_string(control.top) +
                ", \"width\": " + std::to_string(control.width) +
                ", \"height\": " + std::to_string(control.height) +
                ", \"text\": " + JsonString(control.text) + "}";
    }
    json += "],\n \"colours\": {";
    separator = "";
    for (const NamedColour& named : kColours) {
        json += separator;
        separator = ", ";
        json += JsonString(named.jsonName) + ": " + JsonString(HexColour(named.colour).c_str());
    }
    json += "},\n \"font\": {\"largestPoints\": " + Points(kFontRange.largestPoints) +
            ", \"smallestPoints\": " + Points(kFontRange.smallestPoints) +
            ", \"stepPoints\": " + Points(kFontRange.stepPoints) + "}}\n";
    return json;
}

std::string DesignShell() {
    std::string shell = "client_width=" + std::to_string(kClientWidth) +
                        "\nclient_height=" + std::to_string(kClientHeight) + "\n";
    for (const Control& control : kControls) {
        const std::string name = control.name;
        const Control& parent = ParentOf(control);
        // x and y add a single parent's offset, which is enough while Frame1 lies directly in the
        // client area: List1 gets y = 160 + 16 = 176. A control nested deeper would need the whole
        // chain summed.
        shell += name + "_left=" + std::to_string(control.left) + "\n" + name +
                 "_top=" + std::to_string(control.top) + "\n" + name +
                 "_width=" + std::to_string(control.width) + "\n" + name +
                 "_height=" + std::to_string(control.height) + "\n" + name +
                 "_x=" + std::to_string(parent.left + control.left) + "\n" + name +
                 "_y=" + std::to_string(parent.top + control.top) + "\n";
    }
    for (const NamedColour& named : kColours) {
        shell += std::string("colour_") + named.shellName + "='" + HexColour(named.colour) + "'\n";
    }
    shell += "font_largest_points=" + Points(kFontRange.largestPoints) +
             "\nfont_smallest_points=" + Points(kFontRange.smallestPoints) +
             "\nfont_step_points=" + Points(kFontRange.stepPoints) + "\n";
    return shell;
}

}  // namespace quarvel::design
