#pragma once

#include <cstdint>
#include <string>

#include "loader/MaterialTable.h"
#include "readers/TagImage.h"

namespace quarvel {

// Receives the builder's progress: the lightmap count once, then n + 1 before lightmap n.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetMaximum(std::int32_t count) = 0;
    virtual void SetValue(std::int32_t value) = 0;
};

// A ProgressSink for callers that do not show progress.
class NoProgress final : public ProgressSink {
public:
    void SetMaximum(std::int32_t) override {}
    void SetValue(std::int32_t) override {}
};

struct ObjText {
    std::string text;
    // Lines left out because one of their reads lay past the end of the tag's data.
    std::int64_t linesLeftOut = 0;
};

// The builder refuses a tag whose counts could make a text larger than this.
inline constexpr std::uint64_t kObjTextBudgetBytes = std::uint64_t{2} << 30;

// An upper bound of the text's size in bytes, from the counts alone.
std::uint64_t ObjTextSizeBound(const LightmapSet& set);

// The complete OBJ text of every lightmap of the set: a group line per lightmap, per vertex a
// position (x 100), normal and texture line, then the material's faces, "\r\n" line ends.
// `threads` above 1 lets a large set be formatted on up to that many worker threads (see
// ObjTextWorkers); the text is the same.
// Throws TagRefused when ObjTextSizeBound exceeds kObjTextBudgetBytes or the vertex base would
// leave the 32-bit range, std::bad_alloc when memory runs out anyway.
ObjText BuildObjText(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                     int threads = 1);

// The worker threads BuildObjText starts for `set` when it may use `threads`: none when the
// set is too small for them to pay for their start (below 32,768 vertices and triangles
// together), and beyond that about the square root of the work, at most `threads`.
int ObjTextWorkers(const LightmapSet& set, int threads);

// "12 lines left out: the tag's data ends at byte 40960", or empty when none was left out.
std::string LinesLeftOutText(const ObjText& obj, const TagImage& image);

}  // namespace quarvel
