/*
 * Turns checked pages into PNG files, reusing working memory from page to page and the packed rows
 * of an empty page. Save borrows a Buffers, then either joins the cached blank rows with a fresh
 * legend or draws and packs the whole picture, and hands the bytes to a callback. Idle buffers and
 * the cached blank each have their own mutex, so building the blank does not hold up calls that
 * just fetch or return buffers.
 */
#include "uvlayout/UvPictureWorkshop.h"

#include <utility>

#include "image/EncodePng.h"
#include "uvlayout/PageState.h"
#include "uvlayout/Picture.h"
#include "uvlayout/UvInternals.h"

namespace quarvel {

using namespace uvlayout;

struct UvPictureWorkshop::Buffers {
    IndexedImage picture;
    PictureBuffers drawing;
    PngScratch png;
    std::string file;
};

struct UvPictureWorkshop::Blank {
    UvPictureView view;
    std::vector<Rgba> palette;
    PackedPngRows rows;
};

UvPictureWorkshop::UvPictureWorkshop(int size) : size_(size) {}
UvPictureWorkshop::~UvPictureWorkshop() = default;

std::unique_ptr<UvPictureWorkshop::Buffers> UvPictureWorkshop::Take() {
    {
        const std::lock_guard<std::mutex> lock(idleMutex_);
        if (!idle_.empty()) {
            std::unique_ptr<Buffers> buffers = std::move(idle_.back());
            idle_.pop_back();
            return buffers;
        }
    }
    return std::make_unique<Buffers>();
}

void UvPictureWorkshop::Give(std::unique_ptr<Buffers> buffers) {
    const std::lock_guard<std::mutex> lock(idleMutex_);
    idle_.push_back(std::move(buffers));
}

// Returns null when the cached blank has another frame or legend setting; the caller then draws in
// full. The lock is held while the first blank is made, so callers arriving meanwhile wait and
// share it. The pointer stays good after unlocking because a blank, once set, is not replaced.
const UvPictureWorkshop::Blank* UvPictureWorkshop::BlankPage(const UvPictureView& view, int threads,
                                                             Buffers& buffers) {
    const std::lock_guard<std::mutex> lock(blankMutex_);
    if (blank_ && (blank_->view.frame != view.frame || blank_->view.legend != view.legend)) {
        return nullptr;  // kept for the view it was made for
    }
    if (!blank_) {
        DrawBlankPage(size_, view, buffers.picture);
        // Stored only when complete: if drawing or packing throws, blank_ stays empty and the next
        // call tries again.
        auto blank = std::make_unique<Blank>();
        blank->view = view;
        blank->palette = buffers.picture.palette;
        blank->rows = PackPngRows(buffers.picture, threads, buffers.png);
        blank_ = std::move(blank);
    }
    return blank_.get();
}

void UvPictureWorkshop::Save(const CheckedUvPage& page, const UvPictureView& view, int threads,
                             const std::function<void(std::string_view png)>& save) {
    const PageState& state = Internals::State(page);
    std::unique_ptr<Buffers> buffers = Take();
    // The buffers go back for the next page whatever happens here.
    struct GiveBack {
        UvPictureWorkshop& workshop;
        std::unique_ptr<Buffers>& buffers;
        ~GiveBack() { workshop.Give(std::move(buffers)); }
    } giveBack{*this, buffers};
    IndexedImage& picture = buffers->picture;
    std::string& png = buffers->file;
    // The cached rows fit just one side length, so a page of another size is drawn in full even
    // when blank.
    const Blank* blank =
        state.size == size_ && IsBlank(state) ? BlankPage(view, threads, *buffers) : nullptr;
    if (blank != nullptr) {
        if (view.legend) {
            DrawLegendStrip(state, view, picture);
            const PackedPngRows legend = PackPngRows(picture, threads, buffers->png);
            // The strip holds this page's own figures, so it is drawn anew and its rows follow the
            // shared ones. Both parts are written with the blank's palette.
            IndexedPng(blank->palette, {&blank->rows, &legend}, png);
        } else {
            IndexedPng(blank->palette, {&blank->rows}, png);
        }
    } else {
        DrawPicture(state, view, threads, picture, buffers->drawing);
        const PackedPngRows rows = PackPngRows(picture, threads, buffers->png);
        IndexedPng(picture.palette, {&rows}, png);
    }
    // The bytes lie in the borrowed buffers, which another page may overwrite after this call; a
    // callback that needs them longer must copy them, as Png does.
    save(png);
}

std::string UvPictureWorkshop::Png(const CheckedUvPage& page, const UvPictureView& view,
                                   int threads) {
    std::string file;
    Save(page, view, threads, [&file](std::string_view png) { file = png; });
    return file;
}

}  // namespace quarvel
