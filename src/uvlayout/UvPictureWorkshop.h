#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "uvlayout/UvLayout.h"
#include "uvlayout/UvPictureView.h"

namespace quarvel {

// PNG files of the checked pages of one size, one after another on several workers at once:
// each worker's buffers are kept for its next page instead of being taken fresh, and every
// page with nothing on it shares the blank page, drawn and packed once.
class UvPictureWorkshop {
public:
    explicit UvPictureWorkshop(int size);
    ~UvPictureWorkshop();
    UvPictureWorkshop(const UvPictureWorkshop&) = delete;
    UvPictureWorkshop& operator=(const UvPictureWorkshop&) = delete;

    // The page's picture in the view as a PNG file (the pixels of UvPicture(page, view)),
    // packed on up to `threads` threads, handed to `save` while it lies in the worker's
    // buffers. Safe to call from several threads at once.
    void Save(const CheckedUvPage& page, const UvPictureView& view, int threads,
              const std::function<void(std::string_view png)>& save);
    std::string Png(const CheckedUvPage& page, const UvPictureView& view, int threads);

private:
    struct Buffers;
    struct Blank;
    std::unique_ptr<Buffers> Take();
    void Give(std::unique_ptr<Buffers> buffers);
    const Blank* BlankPage(const UvPictureView& view, int threads, Buffers& buffers);

    int size_;
    std::mutex idleMutex_;
    std::vector<std::unique_ptr<Buffers>> idle_;
    std::mutex blankMutex_;
    std::unique_ptr<Blank> blank_;
};

}  // namespace quarvel
