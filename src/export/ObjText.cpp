#include "export/ObjText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#if __has_include(<sys/mman.h>)  // not on Windows; the huge-page advice is then left out
#include <sys/mman.h>
#endif

#include "export/SingleText.h"
#include "readers/Errors.h"
#include "readers/Readers.h"

namespace quarvel {
namespace {

// The longest line of each kind. A face index is at most the vertex base (below 2^31) plus
// 65,536, so it has at most 10 digits; so has a lightmap number.
constexpr std::uint64_t kMaxIndexDigits = 10;
constexpr std::uint64_t kNumber = kMaxSingleTextLength;
constexpr std::uint64_t kMaxGroupLine = 11 + kMaxIndexDigits + 2;    // "g Lightmap_" n "\r\n"
constexpr std::uint64_t kMaxPositionLine = 2 + 3 * kNumber + 2 + 2;  // "v " X " " Y " " Z "\r\n"
constexpr std::uint64_t kMaxNormalLine = 3 + 3 * kNumber + 2 + 2;
constexpr std::uint64_t kMaxTextureLine = 3 + 2 * kNumber + 1 + 2;
constexpr std::uint64_t kMaxVertexLines = kMaxPositionLine + kMaxNormalLine + kMaxTextureLine;
constexpr std::string_view kFixedTextureLine = "vt 0 0\r\n";

// "f " A/A/A " " E/E/E " " C/C/C "\r\n" with indices of `digits` digits.
constexpr std::uint64_t FaceLineLength(std::uint64_t digits) { return 2 + 9 * digits + 6 + 2 + 2; }
constexpr std::uint64_t kMaxFaceLine = FaceLineLength(kMaxIndexDigits);

constexpr std::int64_t kVertexRecordBytes = 56;
constexpr std::int64_t kLightmapVertexRecordBytes = 20;
constexpr std::int64_t kTriangleRecordBytes = 6;

// The text is built in pieces of about this many vertices or triangles: small enough that a
// piece's buffer stays in cache, large enough that handing pieces between threads costs little.
constexpr std::int64_t kPieceUnits = 1024;
constexpr std::uint64_t kPieceBufferBytes = kPieceUnits * kMaxVertexLines;
// Below this many vertices and triangles one thread is quicker than starting others.
constexpr std::int64_t kThreadedUnits = 16 * kPieceUnits;
constexpr int kMaxThreads = 256;

std::int64_t VertexCount(const LightmapMaterial& material) {
    return std::max<std::int64_t>(material.vertexCount, 0);
}

std::int64_t TriangleCount(const LightmapMaterial& material) {
    return std::max<std::int64_t>(material.triangleByteLength, 0) / kTriangleRecordBytes;
}

std::uint64_t DigitCount(std::uint64_t value) {
    std::uint64_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// ---------------------------------------------------------------------------------------------
// Where a material's reads fall against the end of the tag's data.
//
// ReadFloatLE(o) succeeds when o >= 0 and o + 4 <= L + 1 (T[L] = 0 is readable), so a line is
// built when its last read ends within L + 1 bytes. Offsets grow with the vertex index, so each
// kind of line is present for a prefix of the vertices, and those prefixes are counted here.

struct MaterialReach {
    std::int64_t vertices = 0;         // N
    std::int64_t textured = 0;         // vertices with a lightmap vertex record: min(M, N)
    std::int64_t positions = 0;        // vertices whose position line is built
    std::int64_t normals = 0;          // ... whose normal line is built
    std::int64_t textures = 0;         // ... of the textured ones whose texture line is built
    std::int64_t wholeVertices = 0;    // prefix where every line of the vertex is built
    std::int64_t triangles = 0;        // B / 6
    std::int64_t wholeTriangles = 0;   // prefix whose records lie wholly in the data
    std::int64_t liveTriangles = 0;    // prefix whose first corner lies before L; after it
                                       // every corner reads 0
};

// How many of `count` items at first + stride * i end, `width` bytes on, within `limit` bytes.
// first is at least 0; every value is a whole number far below 2^53, so the doubles are exact.
std::int64_t CountWithin(double first, std::int64_t stride, std::int64_t width,
                         std::int64_t count, double limit) {
    if (count <= 0 || first + static_cast<double>(width) > limit) return 0;
    const double fitting =
        std::floor((limit - first - static_cast<double>(width)) / static_cast<double>(stride)) + 1;
    return fitting >= static_cast<double>(count) ? count : static_cast<std::int64_t>(fitting);
}

MaterialReach ReachOf(const TagImage& image, const LightmapMaterial& material) {
    MaterialReach reach;
    reach.vertices = VertexCount(material);
    reach.textured = std::clamp<std::int64_t>(material.lightmapVertexCount, 0, reach.vertices);
    reach.triangles = TriangleCount(material);

    const auto readable = static_cast<double>(image.bytes.size());  // L + 1
    const double d = material.vertexDataOffset;
    if (d >= 0) {
        reach.positions = CountWithin(d, kVertexRecordBytes, 12, reach.vertices, readable);
        reach.normals = CountWithin(d, kVertexRecordBytes, 24, reach.vertices, readable);
        const double firstLightmapVertex =
            d + static_cast<double>(kVertexRecordBytes * reach.vertices);
        reach.textures = CountWithin(firstLightmapVertex, kLightmapVertexRecordBytes, 20,
                                     reach.textured, readable);
        reach.wholeVertices =
            reach.textures < reach.textured ? std::min(reach.normals, reach.textures) : reach.normals;
    } else {
        // Only a hand-made set gets here; the careful path checks every read.
        reach.positions = reach.normals = reach.vertices;
        reach.textures = reach.textured;
    }

    const double f = material.triangleByteOffset;
    if (f >= 0 && IsLoaded(image)) {
        reach.wholeTriangles = CountWithin(f, kTriangleRecordBytes, 6, reach.triangles, readable);
        reach.liveTriangles = CountWithin(f, kTriangleRecordBytes, 1, reach.triangles, TagLength(image));
    } else {
        reach.liveTriangles = reach.triangles;
    }
    return reach;
}

// The most text a material can add, counting only the lines whose data lies in the file.
std::uint64_t MaterialTextBound(const MaterialReach& reach, std::uint64_t vertexBase) {
    const auto count = [](std::int64_t n) { return static_cast<std::uint64_t>(n); };
    return count(reach.positions) * kMaxPositionLine + count(reach.normals) * kMaxNormalLine +
           count(reach.textures) * kMaxTextureLine +
           count(reach.vertices - reach.textured) * kFixedTextureLine.size() +
           count(reach.triangles) * FaceLineLength(DigitCount(vertexBase + 65536));
}

std::uint64_t TextReservation(const TagImage& image, const LightmapSet& set) {
    std::uint64_t bytes = 0;
    std::uint64_t vertexBase = 0;
    for (const Lightmap& lightmap : set.lightmaps) {
        bytes += kMaxGroupLine;
        for (const LightmapMaterial& material : lightmap.materials) {
            bytes += MaterialTextBound(ReachOf(image, material), vertexBase);
            vertexBase += static_cast<std::uint64_t>(VertexCount(material));
        }
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Writing lines. Every writer puts its text at `out` and returns the end; the caller has made
// room for the longest line of the kind.

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* PutNumbers(char* out, const float* values, int count) {
    for (int k = 0; k < count; ++k) {
        *out++ = ' ';
        out = AppendSingleText(out, values[k]);
    }
    return Put(out, "\r\n");
}

char* PutPositionLine(char* out, float x, float y, float z) {
    const float scaled[3] = {x * 100.0f, y * 100.0f, z * 100.0f};
    *out++ = 'v';
    return PutNumbers(out, scaled, 3);
}

char* PutNormalLine(char* out, const float* normal) { return PutNumbers(Put(out, "vn"), normal, 3); }

char* PutTextureLine(char* out, float u, float v) {
    const float uw[2] = {u, 1.0f - v};
    return PutNumbers(Put(out, "vt"), uw, 2);
}

// index/index/index. The digits are copied in fixed 16-byte blocks, which needs kLineSlack
// writable bytes after the line.
constexpr std::size_t kLineSlack = 16;

char* PutCorner(char* out, std::uint32_t index) {
    char digits[16] = {};
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + kMaxIndexDigits, index).ptr - digits);
    std::memcpy(out, digits, sizeof digits);
    out[length] = '/';
    std::memcpy(out + length + 1, digits, sizeof digits);
    out[2 * length + 1] = '/';
    std::memcpy(out + 2 * length + 2, digits, sizeof digits);
    return out + 3 * length + 2;
}

// Corners as read at record offsets 4, 2 and 0, each already + 1 + the vertex base.
char* PutFaceLine(char* out, std::uint32_t a, std::uint32_t e, std::uint32_t c) {
    out = PutCorner(Put(out, "f "), a);
    out = PutCorner(Put(out, " "), e);
    out = PutCorner(Put(out, " "), c);
    return Put(out, "\r\n");
}

char* PutGroupLine(char* out, std::int32_t lightmap) {
    out = Put(out, "g Lightmap_");
    out = std::to_chars(out, out + kMaxIndexDigits, lightmap).ptr;
    return Put(out, "\r\n");
}

// Reads without a check, for records known to lie within the data.
float LoadFloatLE(const std::uint8_t* bytes) {
    std::uint32_t pattern;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&pattern, bytes, 4);
    } else {
        pattern = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                  (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    }
    return std::bit_cast<float>(pattern);
}

std::uint32_t LoadUInt16BE(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 8) | std::uint32_t{bytes[1]};
}

// Whether the reads of one line, from `first` to the one that starts at `last`, all succeed.
bool FloatsReadable(const TagImage& image, double first, double last) {
    return first >= 0 && last + 4 <= static_cast<double>(image.bytes.size());
}

// ---------------------------------------------------------------------------------------------
// Formatting a run of a material's vertices or triangles.

struct Formatted {
    char* end;
    std::int64_t linesLeftOut;
};

char* PutWholeVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                       const MaterialReach& reach, std::int64_t from, std::int64_t to) {
    if (from >= to) return out;
    const std::uint8_t* const data =
        image.bytes.data() + static_cast<std::size_t>(material.vertexDataOffset);
    for (std::int64_t i = from; i < to; ++i) {
        const std::uint8_t* const record = data + kVertexRecordBytes * i;
        float values[6];
        for (int k = 0; k < 6; ++k) values[k] = LoadFloatLE(record + 4 * k);
        out = PutPositionLine(out, values[0], values[1], values[2]);
        out = PutNormalLine(out, values + 3);
        if (i < reach.textured) {
            // Lies in the data: i is below the prefix whose lightmap vertex records do.
            const std::uint8_t* const lightmapRecord =
                data + kVertexRecordBytes * reach.vertices + kLightmapVertexRecordBytes * i;
            out = PutTextureLine(out, LoadFloatLE(lightmapRecord + 12), LoadFloatLE(lightmapRecord + 16));
        } else {
            out = Put(out, kFixedTextureLine);
        }
    }
    return out;
}

// Vertices near the end of the data: each line is checked on its own and left out when one of
// its reads would fail.
Formatted PutCheckedVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                             const MaterialReach& reach, std::int64_t from, std::int64_t to) {
    std::int64_t leftOut = 0;
    const double d = material.vertexDataOffset;
    const auto read = [&image](double offset) { return ReadFloatLE(image, offset); };
    for (std::int64_t i = from; i < to; ++i) {
        const double p = d + static_cast<double>(kVertexRecordBytes * i);
        if (FloatsReadable(image, p, p + 8)) {
            out = PutPositionLine(out, read(p), read(p + 4), read(p + 8));
        } else {
            ++leftOut;
        }
        if (FloatsReadable(image, p + 12, p + 20)) {
            const float normal[3] = {read(p + 12), read(p + 16), read(p + 20)};
            out = PutNormalLine(out, normal);
        } else {
            ++leftOut;
        }
        if (i < reach.textured) {
            const double q = d + static_cast<double>(kVertexRecordBytes * reach.vertices +
                                                     kLightmapVertexRecordBytes * i);
            if (FloatsReadable(image, q + 12, q + 16)) {
                out = PutTextureLine(out, read(q + 12), read(q + 16));
            } else {
                ++leftOut;
            }
        } else {
            out = Put(out, kFixedTextureLine);
        }
    }
    return {out, leftOut};
}

// Vertices whose position lies past the end: their lightmap vertex records lie further on, so
// the fixed texture line is all that remains of them.
Formatted PutVerticesPastTheEnd(char* out, const MaterialReach& reach, std::int64_t from,
                                std::int64_t to) {
    const std::int64_t withRecord = std::max<std::int64_t>(0, std::min(to, reach.textured) - from);
    for (std::int64_t i = std::max(from, reach.textured); i < to; ++i) out = Put(out, kFixedTextureLine);
    return {out, 2 * (to - from) + withRecord};
}

Formatted PutVertices(char* out, const TagImage& image, const LightmapMaterial& material,
                      std::int64_t from, std::int64_t to) {
    const MaterialReach reach = ReachOf(image, material);
    std::int64_t leftOut = 0;
    const std::int64_t wholeEnd = std::clamp(reach.wholeVertices, from, to);
    const std::int64_t checkedEnd = std::clamp(reach.positions, wholeEnd, to);
    out = PutWholeVertices(out, image, material, reach, from, wholeEnd);
    Formatted checked = PutCheckedVertices(out, image, material, reach, wholeEnd, checkedEnd);
    Formatted past = PutVerticesPastTheEnd(checked.end, reach, checkedEnd, to);
    leftOut += checked.linesLeftOut + past.linesLeftOut;
    return {past.end, leftOut};
}

Formatted PutFaces(char* out, const TagImage& image, const LightmapMaterial& material,
                   std::uint32_t vertexBase, std::int64_t from, std::int64_t to) {
    const MaterialReach reach = ReachOf(image, material);
    const std::uint32_t first = vertexBase + 1;
    const std::int64_t wholeEnd = std::clamp(reach.wholeTriangles, from, to);
    const std::int64_t liveEnd = std::clamp(reach.liveTriangles, wholeEnd, to);

    if (from < wholeEnd) {
        const std::uint8_t* const records =
            image.bytes.data() + static_cast<std::size_t>(material.triangleByteOffset);
        for (std::int64_t j = from; j < wholeEnd; ++j) {
            const std::uint8_t* const record = records + kTriangleRecordBytes * j;
            out = PutFaceLine(out, first + LoadUInt16BE(record + 4), first + LoadUInt16BE(record + 2),
                              first + LoadUInt16BE(record));
        }
    }

    // The record that straddles the end, or records of a hand-made set: ReadUInt16BE gives 0 at
    // and past L and fails only below 0 or without data.
    std::int64_t leftOut = 0;
    for (std::int64_t j = wholeEnd; j < liveEnd; ++j) {
        const double t = material.triangleByteOffset + static_cast<double>(kTriangleRecordBytes * j);
        if (t < 0 || !IsLoaded(image)) {
            ++leftOut;
            continue;
        }
        const auto corner = [&](double offset) {
            return first + static_cast<std::uint32_t>(ReadUInt16BE(image, offset));
        };
        out = PutFaceLine(out, corner(t + 4), corner(t + 2), corner(t));
    }

    if (liveEnd < to) {
        // Every corner past the end reads 0: the same line over and over.
        char line[kMaxFaceLine + kLineSlack];
        const auto length = static_cast<std::size_t>(PutFaceLine(line, first, first, first) - line);
        for (std::int64_t j = liveEnd; j < to; ++j) out = Put(out, {line, length});
    }
    return {out, leftOut};
}

// ---------------------------------------------------------------------------------------------
// Pieces: the text in order, cut into runs that can be formatted independently.

enum class Phase { kGroup, kVertices, kFaces };

struct Segment {
    Phase phase;
    std::int32_t lightmap;
    const LightmapMaterial* material;
    std::int64_t from;
    std::int64_t to;
    std::uint32_t vertexBase;
};

// Where the next piece begins.
struct TextCursor {
    std::size_t lightmap = 0;
    std::size_t material = 0;
    Phase phase = Phase::kGroup;
    std::int64_t index = 0;
    std::uint32_t vertexBase = 0;
};

bool AtEnd(const LightmapSet& set, const TextCursor& cursor) {
    return cursor.lightmap >= set.lightmaps.size();
}

// Fills `segments` with the next piece, at most kPieceUnits vertices, triangles and group lines,
// and reports SetValue(n + 1) for each lightmap n that the piece enters, before its text exists.
// Passing a material also counts as a unit, so a piece never walks an unbounded run of empty
// materials.
void PlanPiece(const LightmapSet& set, TextCursor& cursor, ProgressSink& progress,
               std::vector<Segment>& segments) {
    segments.clear();
    std::int64_t units = 0;
    while (units < kPieceUnits && !AtEnd(set, cursor)) {
        const auto lightmapIndex = static_cast<std::int32_t>(cursor.lightmap);
        const Lightmap& lightmap = set.lightmaps[cursor.lightmap];
        if (cursor.phase == Phase::kGroup) {
            progress.SetValue(lightmapIndex + 1);
            segments.push_back({Phase::kGroup, lightmapIndex, nullptr, 0, 1, cursor.vertexBase});
            ++units;
            cursor.material = 0;
            cursor.phase = Phase::kVertices;
            cursor.index = 0;
            continue;
        }
        if (cursor.material >= lightmap.materials.size()) {
            ++cursor.lightmap;
            cursor.phase = Phase::kGroup;
            continue;
        }
        const LightmapMaterial& material = lightmap.materials[cursor.material];
        const std::int64_t count =
            cursor.phase == Phase::kVertices ? VertexCount(material) : TriangleCount(material);
        const std::int64_t take = std::min(count - cursor.index, kPieceUnits - units);
        if (take > 0) {
            segments.push_back({cursor.phase, lightmapIndex, &material, cursor.index,
                                cursor.index + take, cursor.vertexBase});
            units += take;
            cursor.index += take;
        }
        if (cursor.index >= count) {
            if (cursor.phase == Phase::kVertices) {
                cursor.phase = Phase::kFaces;
            } else {
                // The whole set's vertex count was checked to fit 32 bits.
                cursor.vertexBase += static_cast<std::uint32_t>(VertexCount(material));
                ++cursor.material;
                cursor.phase = Phase::kVertices;
                ++units;
            }
            cursor.index = 0;
        }
    }
}

// Formats a piece into `out`, which has room for kPieceBufferBytes + kLineSlack.
Formatted FormatPiece(const TagImage& image, const std::vector<Segment>& segments, char* out) {
    std::int64_t leftOut = 0;
    for (const Segment& segment : segments) {
        Formatted formatted{out, 0};
        switch (segment.phase) {
            case Phase::kGroup:
                formatted.end = PutGroupLine(out, segment.lightmap);
                break;
            case Phase::kVertices:
                formatted = PutVertices(out, image, *segment.material, segment.from, segment.to);
                break;
            case Phase::kFaces:
                formatted = PutFaces(out, image, *segment.material, segment.vertexBase,
                                     segment.from, segment.to);
                break;
        }
        out = formatted.end;
        leftOut += formatted.linesLeftOut;
    }
    return {out, leftOut};
}

struct PieceBuffer {
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kPieceBufferBytes + kLineSlack);
    std::vector<Segment> segments;
    std::size_t length = 0;
    std::int64_t linesLeftOut = 0;
    std::exception_ptr failure;
};

void FormatInto(const TagImage& image, PieceBuffer& piece) {
    const Formatted formatted = FormatPiece(image, piece.segments, piece.bytes.get());
    piece.length = static_cast<std::size_t>(formatted.end - piece.bytes.get());
    piece.linesLeftOut = formatted.linesLeftOut;
}

void BuildOnThisThread(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                       ObjText& obj) {
    PieceBuffer piece;
    piece.segments.reserve(kPieceUnits + 1);
    TextCursor cursor;
    while (!AtEnd(set, cursor)) {
        PlanPiece(set, cursor, progress, piece.segments);
        FormatInto(image, piece);
        obj.text.append(piece.bytes.get(), piece.length);
        obj.linesLeftOut += piece.linesLeftOut;
    }
}

// Pieces go round a ring of buffers: the calling thread plans piece s into buffer s % size,
// the workers format pieces in any order, and the calling thread appends them in order, so the
// text is the one a single thread builds. The calling thread alone talks to the ProgressSink.
class PieceRing {
public:
    PieceRing(const TagImage& image, int threads) : image_(image), buffers_(threads + 2) {
        for (PieceBuffer& buffer : buffers_) buffer.segments.reserve(kPieceUnits + 1);
        done_.assign(buffers_.size(), false);
        workers_.reserve(static_cast<std::size_t>(threads));
        try {
            for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
        } catch (...) {
            Stop();
            throw;
        }
    }
    ~PieceRing() { Stop(); }
    PieceRing(const PieceRing&) = delete;
    PieceRing& operator=(const PieceRing&) = delete;

    void Build(const LightmapSet& set, ProgressSink& progress, ObjText& obj) {
        TextCursor cursor;
        const auto planNext = [&] {
            PieceBuffer& buffer = buffers_[planned_ % buffers_.size()];
            PlanPiece(set, cursor, progress, buffer.segments);
            const std::lock_guard lock(mutex_);
            ++planned_;
            workAvailable_.notify_one();
        };
        while (planned_ < buffers_.size() && !AtEnd(set, cursor)) planNext();
        for (std::size_t appended = 0; appended < planned_; ++appended) {
            const std::size_t slot = appended % buffers_.size();
            {
                std::unique_lock lock(mutex_);
                pieceDone_.wait(lock, [&] { return done_[slot]; });
                done_[slot] = false;
            }
            PieceBuffer& buffer = buffers_[slot];
            if (buffer.failure) std::rethrow_exception(buffer.failure);
            obj.text.append(buffer.bytes.get(), buffer.length);
            obj.linesLeftOut += buffer.linesLeftOut;
            if (!AtEnd(set, cursor)) planNext();
        }
    }

private:
    void Work() {
        for (;;) {
            std::size_t piece;
            {
                std::unique_lock lock(mutex_);
                workAvailable_.wait(lock, [&] { return stop_ || claimed_ < planned_; });
                if (stop_) return;
                piece = claimed_++;
            }
            PieceBuffer& buffer = buffers_[piece % buffers_.size()];
            try {
                FormatInto(image_, buffer);
            } catch (...) {
                buffer.failure = std::current_exception();
            }
            const std::lock_guard lock(mutex_);
            done_[piece % buffers_.size()] = true;
            pieceDone_.notify_one();
        }
    }

    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        workAvailable_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    const TagImage& image_;
    std::vector<PieceBuffer> buffers_;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable pieceDone_;
    std::vector<bool> done_;    // per buffer: formatted, not yet appended
    std::size_t planned_ = 0;   // pieces handed to the workers
    std::size_t claimed_ = 0;   // pieces a worker has taken
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

struct SetTotals {
    std::uint64_t vertices = 0;
    std::uint64_t triangles = 0;
};

SetTotals TotalsOf(const LightmapSet& set) {
    SetTotals totals;
    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            totals.vertices += static_cast<std::uint64_t>(VertexCount(material));
            totals.triangles += static_cast<std::uint64_t>(TriangleCount(material));
        }
    }
    return totals;
}

std::string Counted(std::uint64_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

void CheckConvertible(const LightmapSet& set, const SetTotals& totals) {
    constexpr auto kMaxVertexBase = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (totals.vertices > kMaxVertexBase) {
        throw TagRefused("the tag's materials claim " + Counted(totals.vertices, "vertex", "vertices") +
                         " in all, more than the " + std::to_string(kMaxVertexBase) +
                         " that OBJ face indices can number");
    }
    const std::uint64_t bound = ObjTextSizeBound(set);
    if (bound > kObjTextBudgetBytes) {
        throw TagRefused("the tag claims " + Counted(totals.vertices, "vertex", "vertices") +
                         " and " + Counted(totals.triangles, "triangle", "triangles") + " in " +
                         Counted(set.lightmaps.size(), "lightmap", "lightmaps") +
                         ", which could make " + std::to_string(bound) +
                         " bytes of OBJ text, more than the converter's budget of " +
                         std::to_string(kObjTextBudgetBytes >> 20) + " MiB");
    }
}

// A large text is written once from start to end; on huge pages that costs a five-hundredth of
// the page faults, which at a few hundred thousand vertices is a third of the build's time.
// Only touched pages become resident, so the unused reserve still costs none; the last huge
// page is resident whole, which only a text of a few huge pages would notice.
void PreferHugePages(std::string& text) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (text.capacity() < 4 * kHugePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)text;
#endif
}

}  // namespace

std::uint64_t ObjTextSizeBound(const LightmapSet& set) {
    const SetTotals totals = TotalsOf(set);
    return set.lightmaps.size() * kMaxGroupLine + totals.vertices * kMaxVertexLines +
           totals.triangles * kMaxFaceLine;
}

ObjText BuildObjText(const TagImage& image, const LightmapSet& set, ProgressSink& progress,
                     int threads) {
    const SetTotals totals = TotalsOf(set);
    CheckConvertible(set, totals);
    progress.SetMaximum(set.lightmapCount);

    ObjText obj;
    if (set.lightmaps.empty()) return obj;
    obj.text.reserve(TextReservation(image, set));
    PreferHugePages(obj.text);

    const auto units = static_cast<std::int64_t>(totals.vertices + totals.triangles);
    if (threads > 1 && units >= kThreadedUnits) {
        const auto pieces = static_cast<int>(std::min<std::int64_t>(units / kPieceUnits, kMaxThreads));
        PieceRing ring(image, std::min({threads, kMaxThreads, pieces}));
        ring.Build(set, progress, obj);
    } else {
        BuildOnThisThread(image, set, progress, obj);
    }
    return obj;
}

std::string LinesLeftOutText(const ObjText& obj, const TagImage& image) {
    if (obj.linesLeftOut == 0) return {};
    return Counted(static_cast<std::uint64_t>(obj.linesLeftOut), "line", "lines") +
           " left out: the tag's data ends at byte " + WholeNumberText(TagLength(image));
}

}  // namespace quarvel
