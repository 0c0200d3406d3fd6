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
enum class MenuCommand { open, exit, uvLayout, level3d };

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
    bool inPage;          // the page has no Exit: the browser closes it
    char ctrlKey = '\0';  // the item's shortcut with Ctrl, in upper case, shown in the menu
};
// Each menu's items in the order they are shown.
inline constexpr MenuItem kMenuItems[] = {
    {"mnuFile", "mnuFileOpen", "&Open...", MenuCommand::open, true, 'O'},
    {"mnuFile", "mnuFileExit", "E&xit", MenuCommand::exit, false},
    {"mnuView", "mnuViewUvLayout", "&UV Layout...", MenuCommand::uvLayout, true},
    {"mnuView", "mnuViewLevel3d", "Level &3D...", MenuCommand::level3d, true},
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
// The page's number after its group name's prefix (text/Names.h), chosen in a spin box that
// holds a range, not an item per page, so that a tag claiming a million lightmaps opens at once.
inline constexpr NamedText kUvPageChoice{"spnLightmap", ""};
inline constexpr NamedText kUvPicture{"picPage", ""};
inline constexpr NamedText kUvPointer{"lblPointer", ""};
inline constexpr NamedText kUvFigures{"lblFigures", ""};

// The window's first size in pixels at 96 DPI where the screen has room for it, the least it
// is made, and the gap between it and the main window.
inline constexpr int kUvWindowWidth = 520;
inline constexpr int kUvWindowHeight = 693;
inline constexpr int kUvWindowLeastWidth = 320;
inline constexpr int kUvWindowLeastHeight = 360;
inline constexpr int kUvWindowGap = 8;

// The least sizes of the UV window's rows in pixels at 96 DPI, for a window that places its
// controls itself (Win32); a larger font gets more. The chooser's row holds the prefix, the
// number and the range; the second row the toggles and, at the right, Copy figures.
struct UvRowMeasures {
    int margin;  // round the window's edges and between the rows
    int rowHeight;
    int rowPadding;  // round a row's text, and between a button's edges and its text
    int prefixWidth, numberWidth, rangeWidth;
    int toggleWidth, copyWidth;
};
inline constexpr UvRowMeasures kUvRows{8, 22, 6, 60, 90, 160, 80, 100};

// A rectangle of the screen in one front end's pixels: left and top, width and height.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

// Where the UV window's frame opens, of the wanted size: beside the main window's frame on the
// side with more room, top edges level, inside the work area (the screen without its panels),
// so that it never covers the main window's menu. Narrowed to the room beside, down to
// leastWidth; where not even that fits, it covers the main window as little as the work area
// allows. Never larger than the work area.
ScreenRect UvWindowPlace(const ScreenRect& main, const ScreenRect& work, int wantedWidth,
                         int wantedHeight, int leastWidth, int gap);

// `wanted` moved, and cut where it is larger, so that it lies inside `work`: where a window goes
// that the system moves to another monitor.
ScreenRect KeptInside(const ScreenRect& wanted, const ScreenRect& work);

// The keys of the UV picture, as the page has them: + (or =) and - zoom a notch at the centre,
// 0 shows the whole page, the arrows pan by a tenth of the shown part's side, the page moving
// as under a drag the other way (Left shows more of the left).
enum class UvKey { zoomIn, zoomOut, wholePage, left, right, up, down };
inline constexpr double kUvKeyPanStep = 0.1;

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
