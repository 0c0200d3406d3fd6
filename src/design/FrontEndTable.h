#pragma once

#include <cstdint>
#include <string>

#include "design/Design.h"

// What every front end shows beside the main window's design, written once: the menus, the UV
// window's layers, texts, size and place, how its picture is drawn, and each control's colours
// and whether its text must fit. The windows make their controls from it and draw; the page
// reads it as FrontEndJson() (design.js).
namespace quarvel {

// The layers of a page's picture that the UV window toggles.
enum class UvLayer { fill, overlap, bleed, density };

// The part of the page a window shows in its square picture area, in page coordinates (the
// OBJ's u and v, v up): from (left, bottom), `side` wide and high. The whole page is
// {0, 0, 1}; zoomed in, a part of it.
struct UvShownPart {
    double left = 0;
    double bottom = 0;
    double side = 1;
};

}  // namespace quarvel

namespace quarvel::frontend {

// ---- The menus ----

// What a menu item does; the Win32 window numbers its commands in this order.
enum class MenuCommand { open, exit, uvLayout };

// A text's access key follows its '&' ("E&xit": x).
struct Menu {
    const char* name;
    const char* text;
};
inline constexpr Menu kMenus[] = {{"mnuFile", "&File"}, {"mnuView", "&View"}};

struct MenuItem {
    const char* menu;  // the name of the Menu it belongs to
    const char* name;
    const char* text;
    MenuCommand command;
    bool inPage;  // the page has no Exit: the browser closes it
};
// Each menu's items in the order they are shown.
inline constexpr MenuItem kMenuItems[] = {
    {"mnuFile", "mnuFileOpen", "&Open...", MenuCommand::open, true},
    {"mnuFile", "mnuFileExit", "E&xit", MenuCommand::exit, false},
    {"mnuView", "mnuViewUvLayout", "&UV Layout...", MenuCommand::uvLayout, true},
};

// The access key of a text, in lower case, or '\0' when it has none; "&&" is a plain '&'.
char AccessKey(const char* text);
// The text as shown without its marks: "Exit" for "E&xit", "&" for "&&".
std::string WithoutAccessMark(const char* text);

// ---- The UV window ----

struct NamedText {
    const char* name;
    const char* text;
};

inline constexpr const char* kUvTitle = "UV Layout";  // until a tag is shown
struct LayerToggle {
    UvLayer layer;
    const char* name;
    const char* text;
};
// The toggles in the order they are shown; the page numbers them in this order too.
inline constexpr LayerToggle kUvLayers[] = {{UvLayer::fill, "chkFill", "&Fill"},
                                            {UvLayer::overlap, "chkOverlap", "&Overlap"},
                                            {UvLayer::bleed, "chkBleed", "&Bleed"},
                                            {UvLayer::density, "chkDensity", "&Density"}};
inline constexpr NamedText kUvCopy{"cmdCopyFigures", "&Copy figures"};
inline constexpr NamedText kUvPageChoice{"cboLightmap", ""};
inline constexpr NamedText kUvPicture{"picPage", ""};
inline constexpr NamedText kUvPointer{"lblPointer", ""};
inline constexpr NamedText kUvFigures{"lblFigures", ""};

// The window's first size in pixels at 96 DPI, and its place: this far right of and below the
// main window's top left corner, inside the work area of the main window's monitor.
inline constexpr int kUvWindowWidth = 520;
inline constexpr int kUvWindowHeight = 693;
inline constexpr int kUvOffsetFromOwner = 24;

// Below 2x a picture is drawn smaller than its pixels or close to them: smoothed, so that thin
// charts do not break up. From 2x on each pixel shows as a sharp square.
bool SmoothsPicture(double zoom);

// A rectangle in a picture's pixels, rows counted from the top.
struct PictureRect {
    double left, top, width, height;
};
// The shown part of the page in the pixels of a picture `width` by `height` of the whole page:
// its rows run from the top of the page (v = 1) down.
PictureRect ShownSourceRect(const UvShownPart& shown, int width, int height);

// ---- The main window's controls ----

// A control's colours (nullptr: the system's) and whether its text must fit it whole, which
// sets the font's size within the design's range.
struct ControlLook {
    const char* name;  // a design::Control's
    const design::Rgb* text;
    const design::Rgb* background;
    bool textMustFit;
};
inline constexpr ControlLook kLooks[] = {
    {"Frame1", nullptr, &design::kPanelBlack, false},
    {"Check2", &design::kLightBlue, &design::kPanelBlack, true},
    {"Check1", &design::kLightBlue, &design::kPanelBlack, true},
    {"List1", &design::kListWhite, &design::kListNavy, false},
    {"Command1", nullptr, &design::kButtonGrey, true},
    {"Label1", &design::kLightBlue, &design::kPanelBlack, true},
};
// The look of a design control; a control without one (Image1, ProgressBar1) has the
// system's colours and no text to fit.
ControlLook LookOf(const design::Control& control);

// The table as one JSON object for the page: menus (name, text, key, keyAt, items: the same;
// only the items the page has), tagSuffix, lightmapPrefix (text/Names.h), uvTitle, uvLayers and
// uvCopy (name, text, key, keyAt) and looks (name, text, background as "#RRGGBB" or null,
// textMustFit).
std::string FrontEndJson();

}  // namespace quarvel::frontend
