#include "PipelineCheck.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "export/ObjText.h"
#include "loader/LoadedTag.h"
#include "loader/TagLayout.h"
#include "readers/Errors.h"
#include "readers/Readers.h"

namespace quarvel::fuzz {
namespace {

// Tags whose text could be larger than this are not built here: under the fuzzer's
// instrumentation a text of tens of megabytes takes half a second, which the fuzzer would
// spend on the same loops over and over; the large-tag tests build such texts.
constexpr std::uint64_t kFuzzTextBudget = std::uint64_t{8} << 20;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "pipeline check failed: %s\n", what);
    std::abort();
}

class NameCheck final : public NameSink {
public:
    void AddName(const std::string& name) override {
        if (name.find('_') == std::string::npos) Fail("a display name without its index");
        ++count;
    }
    std::int64_t count = 0;
};

class ProgressCheck final : public ProgressSink {
public:
    void SetMaximum(std::int32_t count) override {
        if (calls++ != 0) Fail("SetMaximum after other progress calls");
        maximum = count;
    }
    void SetValue(std::int32_t value) override {
        if (calls++ == 0 || value != last + 1 || value > maximum) Fail("progress out of order");
        last = value;
    }
    int calls = 0;
    std::int32_t maximum = -1;
    std::int32_t last = 0;
};

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

void CheckLines(std::string_view text) {
    if (!text.empty() && !StartsWith(text, "g Lightmap_0\r\n")) Fail("text does not start with group 0");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) Fail("a line without its \\r\\n");
        const std::string_view line = text.substr(start, end - start);
        if (!(StartsWith(line, "g ") || StartsWith(line, "v ") || StartsWith(line, "vn ") ||
              StartsWith(line, "vt ") || StartsWith(line, "f "))) {
            Fail("a line of unknown kind");
        }
        for (const char c : line) {
            if (c < 0x20 || c > 0x7E) Fail("a character outside printable ASCII");
        }
        start = end + 2;
    }
}

// Tags that claim millions of lightmaps, elements or materials beyond their end load
// correctly but slowly under the fuzzer's instrumentation; the hostile-count tests cover them,
// and the fuzzer spends its time elsewhere.
constexpr std::uint32_t kMostLightmapsFuzzed = 20000;
constexpr std::uint32_t kMostElementsFuzzed = 200000;
constexpr std::int32_t kMostMaterialsFuzzed = 20000;

bool ClaimsHugeCounts(const TagImage& image) {
    if (ReadUInt32BE(image, 324) > kMostLightmapsFuzzed ||
        ReadUInt32BE(image, 228) > kMostElementsFuzzed) {
        return true;
    }
    return WalkTagLayout(image).totalMaterialCount > kMostMaterialsFuzzed;
}

}  // namespace

void CheckPipeline(const std::uint8_t* data, std::size_t size) {
    TagImage image = MakeTagImage(std::vector<std::uint8_t>(data, data + size));
    try {
        if (ClaimsHugeCounts(image)) return;
    } catch (const QuarvelError&) {
        // Cut short or refused by the walk: the loader's refusal is checked below.
    }
    NameCheck names;
    LoadedTag tag;
    try {
        tag = LoadTagFromImage(std::move(image), names);
    } catch (const TagRefused&) {
        return;
    }
    if (names.count != tag.set.totalMaterialCount) Fail("a name for every material");
    if (ObjTextSizeBound(tag.set) > kFuzzTextBudget) return;

    ProgressCheck progress;
    ObjText obj;
    try {
        obj = BuildObjText(tag.image, tag.set, progress);
    } catch (const TagRefused&) {
        return;
    }
    if (progress.maximum != tag.set.lightmapCount || progress.last != tag.set.lightmapCount) {
        Fail("progress does not reach the lightmap count");
    }
    if (obj.linesLeftOut < 0) Fail("a negative count of lines left out");
    CheckLines(obj.text);

    // The threaded build must give the same text (it takes over from 16,384 vertices and
    // triangles on).
    NoProgress quiet;
    if (BuildObjText(tag.image, tag.set, quiet, 3).text != obj.text) Fail("the threaded build differs");
}

}  // namespace quarvel::fuzz
