// The module's entry points for the page's worker script (worker.js), and the events it hands
// back to it. Texts cross as UTF-8; a reply stays readable until the next call.

#include <emscripten.h>

#include <exception>
#include <iterator>
#include <string>

#include "design/FrontEndTable.h"
#include "reports/FailureText.h"
#include "web/WebSession.h"

namespace {

// Each event becomes one message to the page (worker-glue.js's `postToPage`).
EM_JS(void, PostNamesCleared, (), { postToPage({event : "namesCleared"}); });
EM_JS(void, PostNamesShown, (double count), { postToPage({event : "namesShown", count : count}); });
EM_JS(void, PostProgress, (const char* what, double value),
      { postToPage({event : UTF8ToString(what), value : value}); });
EM_JS(void, PostWarning,
      (const char* text, const char* path, const char* reason, const char* message), {
          postToPage({
              event : "warning",
              text : UTF8ToString(text),
              path : UTF8ToString(path),
              reason : UTF8ToString(reason),
              message : UTF8ToString(message)
          });
      });
EM_JS(void, PostUvLayoutShown, (const char* title, double pages, const char* range, int opened), {
    postToPage({
        event : "uvLayoutShown",
        title : UTF8ToString(title),
        pages : pages,
        range : UTF8ToString(range),
        opened : Boolean(opened)
    });
});

class PostedEvents final : public quarvel::PageEvents {
public:
    void NamesCleared() override { PostNamesCleared(); }
    void NamesShown(std::size_t count) override { PostNamesShown(static_cast<double>(count)); }
    void ProgressMaximum(std::int32_t count) override { PostProgress("progressMaximum", count); }
    void ProgressValue(std::int32_t value) override { PostProgress("progressValue", value); }
    void Warned(const quarvel::Warning& warning, const std::string& message) override {
        PostWarning(warning.text.c_str(), warning.path.c_str(), warning.reason.c_str(),
                    message.c_str());
    }
    void UvLayoutShown(const quarvel::UvPageModel& pages, bool opened) override {
        PostUvLayoutShown(pages.Title().c_str(), pages.PageCount(),
                          quarvel::UvPageRangeText(pages.PageCount()).c_str(), opened ? 1 : 0);
    }
};

}  // namespace

// What the script holds: the session, its events, and the last reply.
struct QuarvelPage {
    PostedEvents events;
    quarvel::WebSession session{events};
    std::string reply;
};

extern "C" {

EMSCRIPTEN_KEEPALIVE QuarvelPage* quarvel_page_new() {
    return new QuarvelPage;
}

// The session, for the 3D view's bindings (LevelBindings.cpp).
EMSCRIPTEN_KEEPALIVE quarvel::WebSession* quarvel_page_session(QuarvelPage* page) {
    return &page->session;
}

// 1 when the file is the loaded tag now, with why it has nothing to convert as the reply
// (empty when it has lightmaps); 0 when it was refused.
EMSCRIPTEN_KEEPALIVE int quarvel_open(QuarvelPage* page, const char* path) {
    const bool opened = page->session.Open(path);
    page->reply = page->session.NothingToConvert();
    return opened ? 1 : 0;
}

// 1 and the saved file's path as the reply when a file was saved, 0 otherwise.
EMSCRIPTEN_KEEPALIVE int quarvel_convert(QuarvelPage* page) {
    const std::optional<std::string> written = page->session.Convert();
    page->reply = written.value_or("");
    return written ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void quarvel_view_uv_layout(QuarvelPage* page) {
    page->session.ViewUvLayout();
}

EMSCRIPTEN_KEEPALIVE void quarvel_names(QuarvelPage* page, double first, double count) {
    page->reply =
        page->session.Names(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

// Shows page `lightmap` of the UV view (-1: the page it shows); returns the page shown, -1
// for none, with its figures or what stands in their place as the reply.
EMSCRIPTEN_KEEPALIVE int quarvel_uv_choose(QuarvelPage* page, int lightmap) {
    if (lightmap >= 0) page->session.ChooseUvPage(lightmap);
    page->reply = page->session.UvPages().Text();
    return page->session.UvPages().CurrentPage();
}

// Shows or hides a layer of the picture, numbered in the order of the table's toggles; returns
// them all as bits in that order, density standing in place of the fill.
EMSCRIPTEN_KEEPALIVE int quarvel_uv_layer(QuarvelPage* page, int layer, int shown) {
    constexpr auto& kLayers = quarvel::frontend::kUvLayers;
    constexpr int kCount = static_cast<int>(std::size(kLayers));
    if (layer >= 0 && layer < kCount) page->session.ShowUvLayer(kLayers[layer].layer, shown != 0);
    int bits = 0;
    for (int n = 0; n < kCount; ++n) {
        if (page->session.UvPages().Shows(kLayers[n].layer)) bits |= 1 << n;
    }
    return bits;
}

// The pointer and the wheel over the picture area, and drags across it, in fractions of its
// side from the top left, as the windows hand them on.
EMSCRIPTEN_KEEPALIVE void quarvel_uv_point(QuarvelPage* page, double across, double down) {
    page->session.UvPages().PointAt(across, down);
}

EMSCRIPTEN_KEEPALIVE void quarvel_uv_pointer_left(QuarvelPage* page) {
    page->session.UvPages().PointerLeft();
}

EMSCRIPTEN_KEEPALIVE void quarvel_uv_zoom(QuarvelPage* page, double across, double down,
                                          int notches) {
    page->session.UvPages().ZoomAt(across, down, notches);
}

EMSCRIPTEN_KEEPALIVE void quarvel_uv_pan(QuarvelPage* page, double across, double down) {
    page->session.UvPages().PanBy(across, down);
}

EMSCRIPTEN_KEEPALIVE void quarvel_uv_whole_page(QuarvelPage* page) {
    page->session.UvPages().ShowWholePage();
}

// The part of the page in view, "left bottom side", the picture's pixels it covers
// ("left top width height", rows from the top), 1 when they are drawn smoothed or 0, and what
// lies under the pointer.
EMSCRIPTEN_KEEPALIVE void quarvel_uv_view(QuarvelPage* page) {
    const quarvel::UvPageModel& pages = page->session.UvPages();
    const quarvel::UvShownPart& part = pages.Shown();
    const quarvel::RgbaImage* shown = pages.Picture();
    const quarvel::frontend::PictureRect source = quarvel::frontend::ShownSourceRect(
        part, shown ? shown->width : 0, shown ? shown->height : 0);
    std::string words;
    for (const double number : {part.left, part.bottom, part.side, source.left, source.top,
                                source.width, source.height}) {
        words += std::to_string(number) + " ";
    }
    page->reply = words + (quarvel::frontend::SmoothsPicture(pages.Zoom()) ? "1 " : "0 ") +
                  pages.PointerText();
}

EMSCRIPTEN_KEEPALIVE double quarvel_uv_picture_version(QuarvelPage* page) {
    return static_cast<double>(page->session.UvPages().PictureVersion());
}

EMSCRIPTEN_KEEPALIVE void quarvel_uv_close(QuarvelPage* page) {
    page->session.CloseUvLayout();
}

// The picture of the page shown: its width and height, 0 when there is none, and its RGBA
// pixels.
EMSCRIPTEN_KEEPALIVE int quarvel_uv_width(QuarvelPage* page) {
    const quarvel::RgbaImage* shown = page->session.UvPages().Picture();
    return shown ? shown->width : 0;
}

EMSCRIPTEN_KEEPALIVE int quarvel_uv_height(QuarvelPage* page) {
    const quarvel::RgbaImage* shown = page->session.UvPages().Picture();
    return shown ? shown->height : 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* quarvel_uv_pixels(QuarvelPage* page) {
    const quarvel::RgbaImage* shown = page->session.UvPages().Picture();
    return shown ? shown->pixels.data() : nullptr;
}

// 1 with every page's figures as the reply, or 0 with the reason.
EMSCRIPTEN_KEEPALIVE int quarvel_figures_table(QuarvelPage* page) {
    try {
        page->reply = page->session.FiguresTable();
        return 1;
    } catch (const std::exception& error) {
        page->reply = quarvel::FailureReason(error);
        return 0;
    }
}

// What "Copy figures" puts on the clipboard, as the reply.
EMSCRIPTEN_KEEPALIVE void quarvel_uv_figures_to_copy(QuarvelPage* page) {
    page->reply = page->session.UvPages().FiguresToCopy();
}

EMSCRIPTEN_KEEPALIVE void quarvel_figures_name(QuarvelPage* page) {
    page->reply = page->session.FiguresFileName();
}

// The windows' message for a warning, as the reply.
EMSCRIPTEN_KEEPALIVE void quarvel_warning_text(QuarvelPage* page, const char* text,
                                               const char* path, const char* reason) {
    page->reply = quarvel::WarningText(quarvel::Warning{text, path, reason});
}

EMSCRIPTEN_KEEPALIVE const char* quarvel_reply(QuarvelPage* page) {
    return page->reply.data();
}

EMSCRIPTEN_KEEPALIVE double quarvel_reply_length(QuarvelPage* page) {
    return static_cast<double>(page->reply.size());
}

}  // extern "C"
