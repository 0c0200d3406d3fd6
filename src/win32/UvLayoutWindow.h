#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/WindowCommands.h"
#include "uvlayout/UvLayout.h"

namespace quarvel {

// The picture's pixels as a top-down 32-bit DIB wants them: blue, green, red, then a byte
// that GDI ignores.
std::vector<std::uint8_t> DibPixels(const RgbaImage& picture);

// The largest rectangle of the picture's proportions inside `area`, centred in it.
RECT FitInside(const RECT& area, int width, int height);

// The figures of a page, one "name: value" a line, as the window shows them under the picture.
std::wstring FiguresText(const UvLayoutStats& stats);

// View > UV Layout...: a resizable window with a choice of the lightmap pages, the page's
// picture scaled to fit, and its figures beneath. It shows the tag it was opened for; the main
// window closes it once another tag has replaced that one.
class UvLayoutWindow final : public UvLayoutPresenter {
public:
    explicit UvLayoutWindow(HINSTANCE instance) : instance_(instance) {}
    UvLayoutWindow(const UvLayoutWindow&) = delete;
    UvLayoutWindow& operator=(const UvLayoutWindow&) = delete;
    ~UvLayoutWindow() override { Close(); }

    void SetOwner(HWND owner) { owner_ = owner; }
    void ShowUvLayout(const LoadedTag& tag, const std::string& path) override;
    void Close();
    HWND Handle() const { return hwnd_; }

private:
    template <typename Window>
    friend LRESULT CALLBACK RouteMessage(HWND, UINT, WPARAM, LPARAM);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateWindowOnce();
    void FillPageChoice();
    void ShowPage(std::int32_t lightmap);
    void LayOut();
    void PaintPicture();
    RECT PictureArea() const;

    HINSTANCE instance_;
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
    HWND pageChoice_ = nullptr;
    HWND figures_ = nullptr;
    HFONT font_ = nullptr;

    const LoadedTag* tag_ = nullptr;
    std::optional<UvLayoutPage> page_;
    std::vector<std::uint8_t> dibPixels_;
};

}  // namespace quarvel
