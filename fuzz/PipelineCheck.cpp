#include "PipelineCheck.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/Errors.h"
#include "export/ObjText.h"
#include "image/EncodePng.h"
#include "loader/LoadedTag.h"
#include "uvlayout/UvLayout.h"

namespace quarvel::fuzz {
namespace {

// Tags whose text could be larger than this are not built here: under the fuzzer's
// instrumentation a text of tens of megabytes takes half a second, which the fuzzer would
// spend on the same loops over and over; the large-tag tests build such texts.
constexpr std::uint64_t kFuzzTextBudget = std::uint64_t{8} << 20;
// Under ThreadedBuild::sample, one input in this many builds its text again on three threads: a
// second build of every input doubled the fuzzer's time on those that cost the most, and the work
// of a build follows its counts of vertices and triangles, not the size of its text.
constexpr std::uint32_t kThreadedSampleEvery = 8;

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

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The scans below read only the text's own bytes, so they go without the address and
// undefined-behaviour checks: with them, reading the text byte by byte took as long as
// building it.
#if defined(__clang__)
#define QUARVEL_UNCHECKED_SCAN __attribute__((no_sanitize("address", "undefined")))
#else
#define QUARVEL_UNCHECKED_SCAN
#endif

struct ByteCounts {
    std::size_t stray = 0;  // neither printable ASCII nor '\r' nor '\n'
    std::size_t returns = 0;
    std::size_t newlines = 0;
};

// One pass that the compiler can vectorize: byte-wide counters over blocks of 255 bytes.
QUARVEL_UNCHECKED_SCAN ByteCounts CountBytes(const char* text, std::size_t size) {
    ByteCounts counts;
    for (std::size_t block = 0; block < size; block += 255) {
        const std::size_t blockEnd = std::min(size, block + 255);
        std::uint8_t stray = 0, returns = 0, newlines = 0;
        for (std::size_t i = block; i < blockEnd; ++i) {
            const auto c = static_cast<std::uint8_t>(text[i]);
            returns += c == '\r';
            newlines += c == '\n';
            stray += static_cast<std::uint8_t>(c - 0x20) >= 0x5F && c != '\r' && c != '\n';
        }
        counts.stray += stray;
        counts.returns += returns;
        counts.newlines += newlines;
    }
    return counts;
}

// Whether the line starts with a known kind and its space: "g ", "v ", "vn ", "vt ", "f ".
QUARVEL_UNCHECKED_SCAN inline bool KnownKind(const char* line, std::size_t size) {
    if (size >= 2 && (line[0] == 'g' || line[0] == 'v' || line[0] == 'f') && line[1] == ' ')
        return true;
    return size >= 3 && line[0] == 'v' && (line[1] == 'n' || line[1] == 't') && line[2] == ' ';
}

// The index of the first '\n' at or after `from`, or `size`; eight bytes at a time, since
// this is most of the check's time.
QUARVEL_UNCHECKED_SCAN std::size_t FindNewline(const char* text, std::size_t from,
                                               std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; std::endian::native == std::endian::little && from + 8 <= size; from += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + from, 8);
        const std::uint64_t x = word ^ (kOnes * '\n');  // a zero byte where a '\n' is
        // The lowest zero byte of x is the lowest byte marked here; above it, marks may be false.
        if (const std::uint64_t zeros = (x - kOnes) & ~x & kHighBits; zeros != 0) {
            return from + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
        }
    }
    while (from < size && text[from] != '\n') ++from;
    return from;
}

// What is wrong with the first line that does not end in "\r\n" or is of no known kind; null
// when every line is well formed.
QUARVEL_UNCHECKED_SCAN const char* LineFault(const char* text, std::size_t size) {
    std::size_t start = 0;
    while (start < size) {
        const std::size_t newline = FindNewline(text, start, size);
        if (newline == size || newline == start || text[newline - 1] != '\r') {
            return "a line without its \\r\\n";
        }
        if (!KnownKind(text + start, newline - 1 - start)) return "a line of unknown kind";
        start = newline + 1;
    }
    return nullptr;
}

}  // namespace

void CheckObjLines(std::string_view text) {
    if (!text.empty() && !StartsWith(text, "g Lightmap_0\r\n"))
        Fail("text does not start with group 0");
    const ByteCounts counts = CountBytes(text.data(), text.size());
    if (counts.stray != 0) Fail("a character outside printable ASCII");
    // With as many '\r' as '\n' and a '\r' before every '\n', no '\r' stands alone either.
    if (counts.returns != counts.newlines) Fail("a line without its \\r\\n");
    if (const char* fault = LineFault(text.data(), text.size())) Fail(fault);
}

namespace {

// Whether this input's threaded build is compared: chosen by its bytes, so that a rerun of a
// finding checks the same.
bool InThreadedSample(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash % kThreadedSampleEvery == 0;
}

// The lines of the text that start with `kind` and a space, counted on their own so that the
// UV check's counts can be held against the OBJ's.
QUARVEL_UNCHECKED_SCAN std::int64_t LinesOfKind(std::string_view text, char kind) {
    std::int64_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        lines += text.size() - start >= 2 && text[start] == kind && text[start + 1] == ' ';
        start = FindNewline(text.data(), start, text.size()) + 1;
    }
    return lines;
}

// The most pages this check takes a tag's UV figures of.
constexpr std::int32_t kFuzzUvPages = 1024;

// The pictures drawn of one input: at most this many bytes of pixels, the pages first in order.
// A few dozen pages at the check's grid: with 4 MiB, a tag claiming thousands of empty pages
// drew and encoded a thousand alike pictures, the slowest inputs of a run.
constexpr std::size_t kFuzzPictureBytes = std::size_t{64} << 10;

// Draws and encodes the pages at the check's grid, as many as kFuzzPictureBytes allows: each
// picture of the page's size with its legend below, and the figures of the checked page those
// of the check of all pages.
void CheckUvPictures(const UvLayoutSource& source, const std::vector<UvLayoutStats>& pages,
                     int grid) {
    UvPictureView view;
    view.legend = true;
    view.density = pages.size() % 2 == 1;  // both fillings, chosen by the input
    std::size_t drawn = 0;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const CheckedUvPage page = CheckUvPage(source, static_cast<std::int32_t>(n), {grid});
        if (page.Stats().coveredTexels != pages[n].coveredTexels ||
            page.Stats().bleedTexels != pages[n].bleedTexels ||
            page.Stats().charts != pages[n].charts) {
            Fail("a drawn UV page's figures differ from the check's");
        }
        const RgbaImage picture = UvPicture(page, view);
        // The legend strip below the page may be wider than a small page.
        if (picture.width < grid || picture.height <= grid) Fail("a UV picture of the wrong size");
        const std::string png = EncodePng(picture);
        if (png.size() < 8 || png.compare(1, 3, "PNG") != 0) Fail("a UV picture that is no PNG");
        drawn += picture.pixels.size();
        if (drawn > kFuzzPictureBytes) break;
        (void)UvHitsAtTexel(page, static_cast<int>(n % grid), static_cast<int>(n / grid % grid));
    }
}

// The UV layout check on a small grid: one page per lightmap, its counts those of the table,
// its figures within what the grid and the page's triangles allow, and as many vertices and
// triangles in all as the OBJ has position and face lines; then its pictures. A tag whose face
// lines would need more than the check's budget is refused, as the command-line tool does.
void CheckUvFigures(const LoadedTag& tag, std::string_view text) {
    constexpr int kGrid = kMinUvSize;
    // Tags of more pages than a level has are the cost target's (CostCheck.h): checking tens of
    // thousands of empty pages here made such inputs the slowest of a run.
    if (tag.set.lightmapCount > kFuzzUvPages) return;
    std::optional<UvLayoutSource> source;
    try {
        source.emplace(tag.image, tag.set);
    } catch (const TagRefused&) {
        return;
    }
    const std::vector<UvLayoutStats> pages = CheckUvLayouts(*source, {kGrid});
    if (pages.size() != tag.set.lightmaps.size()) Fail("a UV page for every lightmap");
    std::int64_t triangles = 0;
    std::int64_t positions = 0;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const UvLayoutStats& page = pages[n];
        const Lightmap& lightmap = tag.set.lightmaps[n];
        std::int64_t vertices = 0;
        for (const LightmapMaterial& material : lightmap.materials)
            vertices += VertexCount(material);
        if (page.lightmap != static_cast<std::int32_t>(n) ||
            page.materials != static_cast<std::int64_t>(lightmap.materials.size()) ||
            page.vertices > vertices) {
            Fail("UV page counts differ from the table's");
        }
        if (page.bleedTexels < 0 || page.bleedTexels > page.coveredTexels ||
            page.bleedingCharts > page.charts || page.charts > page.triangles ||
            page.utilizationPercent < 0 || page.utilizationPercent > 100 ||
            !(page.densityP5 <= page.densityP50 && page.densityP50 <= page.densityP95) ||
            page.overlapTexels < 0 || page.overlapTexels > page.coveredTexels ||
            page.coveredTexels > std::int64_t{kGrid} * kGrid || page.overlapPercent < 0 ||
            page.overlapPercent > 100 || page.overlappingTriangles > page.triangles ||
            page.noUvTriangles > page.triangles || page.degenerate > page.triangles ||
            page.outsideUv > page.vertices || page.overlappingTriangles < 0 ||
            page.noUvTriangles < 0 || page.degenerate < 0 || page.outsideUv < 0) {
            Fail("UV figures outside their bounds");
        }
        triangles += page.triangles;
        positions += page.vertices;
    }
    if (triangles != LinesOfKind(text, 'f')) Fail("UV triangles differ from the OBJ's face lines");
    if (positions != LinesOfKind(text, 'v')) Fail("UV vertices differ from the OBJ's v lines");
    CheckUvPictures(*source, pages, kGrid);
}

}  // namespace

void CheckPipeline(const std::uint8_t* data, std::size_t size, ThreadedBuild compared,
                   std::uint64_t tableBudget) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size + 1);  // and the image's closing zero, without a second copy
    bytes.assign(data, data + size);
    TagImage image = MakeTagImage(std::move(bytes));
    NameCheck names;
    LoadedTag tag;
    try {
        tag = LoadTagFromImage(std::move(image), names, tableBudget);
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
    CheckObjLines(obj.text);
    CheckUvFigures(tag, obj.text);

    // The threaded build must give the same text (it takes over from 32,768 vertices and
    // triangles together on, as ObjTextWorkers says).
    if (compared == ThreadedBuild::sample && !InThreadedSample(data, size)) return;
    NoProgress quiet;
    if (BuildObjText(tag.image, tag.set, quiet, 3).text != obj.text)
        Fail("the threaded build differs");
}

}  // namespace quarvel::fuzz
