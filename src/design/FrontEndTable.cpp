/*
 * Works out what the front ends share beyond the main layout: access keys in marked texts, the
 * part of a picture to draw, where windows go on the screen and how controls look. FrontEndJson
 * gathers the tables into one JSON object. The three scans for '&' must follow the same rules,
 * since the JSON gives a text's key, its position and its unmarked form side by side.
 */
#include "design/FrontEndTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "text/Names.h"

namespace quarvel::frontend {
namespace {

std::string ColourOrNull(const design::Rgb* colour) {
    return colour ? "\"" + design::HexColour(*colour) + "\"" : "null";
}

// Where the access key stands in the text without its marks, -1 for none.
int AccessKeyAt(const char* text) {
    // Counts shown characters, not those of the marked text, so "&&" advances it once. In "E&xit"
    // the mark is met at 1, which is where x stands in "Exit".
    int at = 0;
    for (const char* c = text; *c != '\0'; ++c, ++at) {
        if (*c != '&') continue;
        if (c[1] != '&') return c[1] == '\0' ? -1 : at;
        ++c;
    }
    return -1;
}

// name, text without its marks, key ("" for none) and keyAt as JSON members.
std::string Named(const char* name, const char* text) {
    const char key[] = {AccessKey(text), '\0'};
    return "\"name\": " + design::JsonString(name) +
           ", \"text\": " + design::JsonString(WithoutAccessMark(text).c_str()) +
           ", \"key\": " + design::JsonString(key) +
           ", \"keyAt\": " + std::to_string(AccessKeyAt(text));
}

std::string MenusJson() {
    std::string json = "[";
    const char* separator = "\n  ";
    for (const Menu& menu : kMenus) {
        json += separator + ("{" + Named(menu.name, menu.text)) + ", \"items\": [";
        separator = ",\n  ";
        const char* itemSeparator = "";
        for (const MenuItem& item : kMenuItems) {
            if (!item.inPage || std::strcmp(item.menu, menu.name) != 0) continue;
            json += itemSeparator + ("{" + Named(item.name, item.text)) + "}";
            itemSeparator = ", ";
        }
        json += "]}";
    }
    return json + "]";
}

}  // namespace

char AccessKey(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != '&') continue;
        // A mark at the very end yields '\0', the same as no key. The cast matters because tolower
        // is undefined for most negative values.
        if (c[1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
        ++c;
    }
    return '\0';
}

std::string WithoutAccessMark(const char* text) {
    std::string shown;
    for (const char* c = text; *c != '\0'; ++c) {
        // Steps over the mark and copies what follows, so "&&" leaves one '&'. A mark at the end
        // must stop the loop here, or its next step would pass the terminator.
        if (*c == '&' && *++c == '\0') break;
        shown += *c;
    }
    return shown;
}

bool SmoothsPicture(double zoom) {
    return zoom < 2;
}

PictureRect ShownSourceRect(const UvShownPart& shown, int width, int height) {
    // v runs up but rows run down, so the top row comes from the part's upper edge, bottom + side.
    // For {0.25, 0.5, 0.25} in 512 by 512 pixels, left, top, width and height are all 128.
    return PictureRect{shown.left * width, (1 - shown.bottom - shown.side) * height,
                       shown.side * width, shown.side * height};
}

ControlLook LookOf(const design::Control& control) {
    for (const ControlLook& look : kLooks) {
        if (std::strcmp(look.name, control.name) == 0) return look;
    }
    return ControlLook{control.name, nullptr, nullptr, false};
}

ScreenRect UvWindowPlace(const ScreenRect& main, const ScreenRect& work, int wantedWidth,
                         int wantedHeight, int leastWidth, int gap) {
    const int roomRight = work.Right() - (main.Right() + gap);
    const int roomLeft = (main.left - gap) - work.left;
    const bool right = roomRight >= roomLeft;
    const int room = right ? roomRight : roomLeft;
    // The size is cut to the work area first, because clamp needs bounds that are in order.
    const int width = std::min(wantedWidth, work.width);
    const int height = std::min(wantedHeight, work.height);
    ScreenRect place{0, std::clamp(main.top, work.top, work.Bottom() - height), width, height};
    // With a work area from 0 to 800, main at 200 and 240 wide, and a gap of 8, the right side has
    // 352 pixels: a wanted 520 narrows to 352 if leastWidth is 320. With too little room the
    // window keeps its width and overlaps main from the work area's edge.
    if (room >= std::min(width, leastWidth)) {
        place.width = std::min(width, room);
        place.left = right ? main.Right() + gap : main.left - gap - place.width;
    } else {
        place.left = right ? work.Right() - width : work.left;
    }
    return place;
}

ScreenRect KeptInside(const ScreenRect& wanted, const ScreenRect& work) {
    const int width = std::min(wanted.width, work.width);
    const int height = std::min(wanted.height, work.height);
    // In a work area from 0 to 800, a window 300 wide at 700 moves to 500.
    return {std::clamp(wanted.left, work.left, work.Right() - width),
            std::clamp(wanted.top, work.top, work.Bottom() - height), width, height};
}

std::string FrontEndJson() {
    std::string json = "{\"menus\": " + MenusJson() +
                       ",\n \"tagSuffix\": " + design::JsonString(std::string(kTagSuffix).c_str()) +
                       ",\n \"lightmapPrefix\": " + design::JsonString(kLightmapGroupPrefix) +
                       ",\n \"uvTitle\": " + design::JsonString(kUvTitle) + ",\n \"uvLayers\": [";
    const char* separator = "";
    for (const LayerToggle& toggle : kUvLayers) {
        json += separator + ("{" + Named(toggle.name, toggle.text)) + "}";
        separator = ", ";
    }
    json += "],\n \"uvCopy\": {" + Named(kUvCopy.name, kUvCopy.text) + "},\n \"looks\": [";
    // The layers' loop left a comma here; without the reset the looks array would begin with one.
    separator = "\n  ";
    for (const ControlLook& look : kLooks) {
        json += separator + ("{\"name\": " + design::JsonString(look.name)) +
                ", \"text\": " + ColourOrNull(look.text) +
                ", \"background\": " + ColourOrNull(look.background) +
                ", \"textMustFit\": " + (look.textMustFit ? "true" : "false") + "}";
        separator = ",\n  ";
    }
    return json + "]}\n";
}

}  // namespace quarvel::frontend
