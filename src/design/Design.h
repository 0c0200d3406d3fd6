#pragma once

#include <cstdint>
#include <string>

// The main window's design, written once: the client area, every control's place and text, the
// colours and the font range. Both windows lay themselves out from it, their tests and the
// window scripts check against it, and DesignJson() hands it to anything that reads JSON (the
// web page, the scripts through quarvel-design).
namespace quarvel::design {

struct Rgb {
    std::uint8_t red, green, blue;
};

// Left, top, width and height in pixels at 96 DPI, relative to the parent: the client area
// below the menu bar for Image1 and Frame1, Frame1 for the others.
struct Control {
    const char* name;
    const char* parent;  // "" for the client area
    int left, top, width, height;
    const char* text;
};

inline constexpr int kClientWidth = 239;
inline constexpr int kClientHeight = 377;

inline constexpr Control kImage1{"Image1", "", 0, 0, 240, 380, ""};
inline constexpr Control kFrame1{"Frame1", "", 0, 160, 241, 193, ""};
inline constexpr Control kCheck2{"Check2", "Frame1", 8, 152, 145, 17, "Export Texture Coords"};
inline constexpr Control kCheck1{"Check1", "Frame1", 8, 168, 129, 17, "Export Normals"};
inline constexpr Control kProgressBar1{"ProgressBar1", "Frame1", 88, 128, 145, 17, ""};
inline constexpr Control kList1{"List1", "Frame1", 8, 16, 225, 108, ""};
inline constexpr Control kCommand1{"Command1", "Frame1", 8, 128, 73, 17, "Convert!"};
inline constexpr Control kLabel1{"Label1", "Frame1", 8, 0, 105, 17, "Material List"};

// Image1 lies beneath everything, then the panel; the panel's controls follow in the order of
// keyboard focus, which is the order the windows make them in.
inline constexpr Control kControls[] = {kImage1,       kFrame1, kCheck2,   kCheck1,
                                        kProgressBar1, kList1,  kCommand1, kLabel1};

inline constexpr Rgb kPanelBlack{0, 0, 0};        // Frame1, and behind the panel's texts
inline constexpr Rgb kLightBlue{128, 128, 255};   // Label1, Check1 and Check2's text
inline constexpr Rgb kListNavy{0, 0, 128};        // List1's background
inline constexpr Rgb kListWhite{255, 255, 255};   // List1's text
inline constexpr Rgb kButtonGrey{192, 192, 192};  // Command1's face

// The design was drawn for a small 8-point face. A wider face is set smaller, step by step,
// until every text fits its control, but never below 6 points: smaller than that (8 pixels
// at 96 DPI) the letters stop being readable, and a text clipped at 6 points is still read.
struct FontRange {
    double largestPoints, smallestPoints, stepPoints;
};
inline constexpr FontRange kFontRange{8.0, 6.0, 0.5};

// The table as one JSON object: clientWidth, clientHeight, controls (name, parent, left, top,
// width, height, text), colours (name: "#RRGGBB") and font (largestPoints, smallestPoints,
// stepPoints).
std::string DesignJson();

// The table as shell assignments, one a line, for scripts to `eval`: client_width=239,
// List1_left=8 ... (and List1_x, List1_y in client-area pixels), colour_list_navy='#000080'
// ..., font_largest_points=8 ...
std::string DesignShell();

// "#RRGGBB", as picture tools print a pixel.
std::string HexColour(Rgb colour);

// A text of the tables as a JSON string, quotes, backslashes and line breaks escaped (the
// texts are ASCII).
std::string JsonString(const char* text);

}  // namespace quarvel::design
