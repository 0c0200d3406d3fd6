/*
 * Turns the records of a tag's lightmaps into per-page figures and face lines with texture
 * corners, place numbers and densities. Gather first walks the pages in order to find where each
 * begins in the file's numbering, then gathers them on up to several threads, since a page needs
 * only its own start besides the shared image and file lines. Within a page the materials go in
 * order: a material's own lines are read once into buffers, its triangles look their corners up
 * there or else in the whole file, and the running start moves on. Overlaps and density
 * percentiles come last, once the page's faces are complete.
 */
#include "uvlayout/Gathering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "errors/Errors.h"
#include "platform/ForEachIndex.h"
#include "readers/Readers.h"
#include "uvlayout/AreaOverlap.h"
#include "uvlayout/Exact.h"
#include "uvlayout/FirstSeen.h"
#include "uvlayout/TextureLines.h"

namespace quarvel::uvlayout {
namespace {

// The page's distinct positions, numbered as they come: corners at the same place (binary32,
// -0 as 0) share a number; a NaN coordinate is no place.
class Places {
public:
    // The table's size before the insertion is offered as the number, so a new position gets the
    // next one (0, 1, 2 and so on) and a known one keeps its first.
    std::uint32_t Of(const Position& position) {
        Key key{};
        for (std::size_t k = 0; k < 3; ++k) {
            float value = position[k];
            if (std::isnan(value)) return kNoPlace;
            // Keys compare by bits, and -0 equals 0 here but has another sign bit; without this
            // the two would be different places.
            if (value == 0.0f) value = 0.0f;
            std::memcpy(&key.bits[k], &value, sizeof value);
        }
        return numbers_.Insert(key, static_cast<std::uint32_t>(numbers_.Size())).first;
    }

private:
    struct Key {
        std::array<std::uint32_t, 3> bits;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const {
            // The first coordinate sits in the upper 32 bits, and a product carries nothing
            // downwards, so FirstSeen, which masks the low bits, would hardly see it without the
            // fold by 29 below.
            const std::uint64_t mixed =
                (std::uint64_t{key.bits[0]} << 32 | key.bits[1]) * 0x9E3779B97F4A7C15ull ^
                (key.bits[2] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
            return static_cast<std::size_t>(mixed ^ (mixed >> 29));
        }
    };
    // Room for 1024 positions means 2048 slots; the table doubles when it would be more than half
    // full.
    FirstSeen<Key, Hash> numbers_{1024};
};

// One material's own lines, read once for its faces.
struct OwnLines {
    MaterialLines lines;
    std::vector<TexCoord> textures;
    std::vector<Position> positions;
    std::vector<std::uint32_t> places;  // of the positions
};

// Expects own.lines to be set for the material already. The vectors are resized rather than made
// anew, so one OwnLines serves all materials of a page.
void ReadOwnLines(const TagImage& image, Places& places, OwnLines& own) {
    own.textures.resize(static_cast<std::size_t>(own.lines.textures.count));
    for (std::size_t k = 0; k < own.textures.size(); ++k) {
        own.textures[k] = RecordLine(image, own.lines, static_cast<std::int64_t>(k));
    }
    own.positions.resize(static_cast<std::size_t>(own.lines.positions.count));
    for (std::size_t k = 0; k < own.positions.size(); ++k) {
        own.positions[k] = PositionLine(image, own.lines, static_cast<std::int64_t>(k));
    }
    own.places.resize(own.positions.size());
    for (std::size_t k = 0; k < own.places.size(); ++k) own.places[k] = places.Of(own.positions[k]);
}

// `place` stays kNoPlace both when the position is missing and when it has a NaN coordinate.
struct Corner {
    std::optional<FoundTexture> texture;
    std::optional<Position> position;
    std::uint32_t place = kNoPlace;
};

Corner CornerOf(const TagImage& image, const FileLines& file, const OwnLines& own, Places& places,
                std::int64_t index) {
    const std::int64_t line = own.lines.vertexBase + index;
    Corner corner;
    const std::int64_t texture = line - own.lines.textureStart;
    // Both bounds matter, as an index may point before or past the material's own records; such a
    // line is looked up in the whole file.
    if (texture >= 0 && texture < own.lines.textures.count) {
        corner.texture = FoundTexture{own.textures[static_cast<std::size_t>(texture)], true};
    } else {
        corner.texture = TextureLineAt(image, file, line);
    }
    const std::int64_t position = line - own.lines.positionStart;
    if (position >= 0 && position < own.lines.positions.count) {
        corner.position = own.positions[static_cast<std::size_t>(position)];
        corner.place = own.places[static_cast<std::size_t>(position)];
    } else {
        corner.position = PositionLineAt(image, file, line);
        // The same Places numbers these too, so a corner found through another material's line
        // still shares its number with equal positions.
        if (corner.position) corner.place = places.Of(*corner.position);
    }
    return corner;
}

// Half the length of the cross product of two edges, taken in double before subtracting so that
// the binary32 coordinates do not round first.
double Area3d(const Position& a, const Position& b, const Position& c) {
    const double e[2][3] = {{double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]},
                            {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]}};
    const double x = e[0][1] * e[1][2] - e[0][2] * e[1][1];
    const double y = e[0][2] * e[1][0] - e[0][0] * e[1][2];
    const double z = e[0][0] * e[1][1] - e[0][1] * e[1][0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

double UvArea(const std::array<TexCoord, 3>& c) {
    return 0.5 * std::abs((double(c[1].u) - c[0].u) * (double(c[2].w) - c[0].w) -
                          (double(c[1].w) - c[0].w) * (double(c[2].u) - c[0].u));
}

// A triangle's 3D area and its sqrt(UV area / 3D area), where both areas are known and above 0.
struct Weighted {
    // Example: a UV area of 0.25 on a 3D area of 4 gives sqrt(0.0625) = 0.25.
    double density = 0;
    double area = 0;
};

// A face line with corners in the order of record offsets 4, 2, 0, as the OBJ writes them.
// `weighted` receives its density and 3D area, or an area of 0.
PageTriangle FaceOf(const TagImage& image, const FileLines& file, const OwnLines& own,
                    Places& places, std::array<std::int64_t, 3> indices, Weighted& weighted) {
    PageTriangle triangle;
    triangle.material = static_cast<std::uint32_t>(own.lines.material->globalIndex);
    std::array<Position, 3> positions{};
    bool positioned = true;
    for (std::size_t k = 0; k < 3; ++k) {
        const Corner corner = CornerOf(image, file, own, places, indices[k]);
        triangle.places[k] = corner.place;
        if (corner.texture) {
            triangle.corners[k] = corner.texture->coord;
            triangle.noUv = triangle.noUv || !corner.texture->fromRecord;
        } else {
            triangle.hasLines = false;
        }
        if (corner.position) {
            positions[k] = *corner.position;
        } else {
            positioned = false;
        }
    }
    // A triangle lacks UVs as soon as one corner has no texture line or has one that does not come
    // from a record.
    triangle.noUv = triangle.noUv || !triangle.hasLines;
    // The corners are filled only where lines exist, so the exact test must wait for hasLines.
    triangle.zeroArea = triangle.hasLines && ZeroUvArea(triangle.corners);
    // The caller passes the same variable for face after face; without the reset a face that fails
    // the tests below would repeat the previous one's weight.
    weighted = {};
    if (positioned && triangle.hasLines && !triangle.zeroArea) {
        const double a = Area3d(positions[0], positions[1], positions[2]);
        const double uv = UvArea(triangle.corners);
        // UvArea is rounded, unlike the exact test above, and may still come out 0, infinite or
        // NaN; such values must not reach the sort or the sums.
        if (a > 0 && uv > 0 && std::isfinite(a) && std::isfinite(uv)) {
            weighted = {std::sqrt(uv / a), a};
            triangle.unitDensity = static_cast<float>(weighted.density);
        }
    }
    return triangle;
}

// ---------------------------------------------------------------------------------------------

// The least density whose triangles, with all below it, hold `share` of the 3D area: the
// triangles by density, then by area (equal pairs add alike in any order), their areas summed
// in that order.
void SetPercentiles(std::vector<Weighted>& weighted, UvLayoutStats& figures) {
    if (weighted.empty()) return;
    std::sort(weighted.begin(), weighted.end(), [](const Weighted& a, const Weighted& b) {
        return a.density < b.density || (a.density == b.density && a.area < b.area);
    });
    // Summed in the same order as in `at`, so the running sum ends at this total. Example: areas
    // 1, 1, 8 at densities 0.1, 0.2, 0.5 total 10; 5% needs 0.5 and gives 0.1, while 50% needs 5
    // and gives 0.5.
    double total = 0;
    for (const Weighted& w : weighted) total += w.area;
    const auto at = [&](double share) {
        double sum = 0;
        for (const Weighted& w : weighted) {
            sum += w.area;
            if (sum >= share * total) return w.density;
        }
        return weighted.back().density;
    };
    figures.densityP5 = at(0.05);
    figures.densityP50 = at(0.50);
    figures.densityP95 = at(0.95);
}

}  // namespace

GatheredPage GatherPage(const TagImage& image, const FileLines& file, const Lightmap& lightmap,
                        std::int32_t index, const PageStart& start) {
    GatheredPage page;
    UvLayoutStats& figures = page.figures;
    figures.lightmap = index;
    figures.materials = static_cast<std::int64_t>(lightmap.materials.size());
    // A page without materials has every figure 0; a tag may claim millions of them.
    if (lightmap.materials.empty()) return page;
    std::size_t faces = 0;
    for (const LightmapMaterial& material : lightmap.materials) {
        faces += static_cast<std::size_t>(RecordsOf(image, material).liveTriangles.count);
    }
    page.triangles.reserve(faces);

    std::vector<Weighted> weighted;
    PageStart at = start;
    OwnLines own;
    // One table for all materials of the page, so that corners of different materials can share a
    // place; numbers of different pages are not comparable.
    Places places;
    for (const LightmapMaterial& material : lightmap.materials) {
        const MaterialRecords records = RecordsOf(image, material);
        own.lines = LinesOf(records, material, at.vertexBase, at.textures, at.positions);
        ReadOwnLines(image, places, own);
        figures.vertices += records.positions.count;
        for (const TexCoord& coord : own.textures) {
            // Counts texture lines, not corners: a line used by many faces, or outside in both
            // coordinates, adds one.
            if (Outside(coord.u) || Outside(coord.w)) ++figures.outsideUv;
        }
        Weighted face;
        for (std::int64_t j = records.liveTriangles.first; j < records.liveTriangles.End(); ++j) {
            const double t = TriangleRecordOffset(material, j);
            page.triangles.push_back(FaceOf(
                image, file, own, places,
                {ReadUInt16BE(image, t + 4), ReadUInt16BE(image, t + 2), ReadUInt16BE(image, t)},
                face));
            if (face.area > 0) weighted.push_back(face);
        }
        // One face is worked out and its result multiplied, so the cost does not grow with the
        // claimed count: 5 such triangles add 5 to the figures but at most one entry to zeroFace.
        // They stay out of page.triangles and of the densities.
        if (records.zeroTriangles > 0) {
            const PageTriangle zero = FaceOf(image, file, own, places, {0, 0, 0}, face);
            figures.triangles += records.zeroTriangles;
            if (zero.hasLines) figures.degenerate += records.zeroTriangles;
            if (zero.noUv) figures.noUvTriangles += records.zeroTriangles;
            if (zero.hasLines && page.zeroFace.empty()) page.zeroFace.push_back(zero);
        }
        // Moves on only after the material's faces are read. NextPageStart must advance in step
        // with this, or later pages would look up the wrong lines.
        at.vertexBase += records.vertices;
        at.textures += own.lines.TextureLines();
        at.positions += records.positions.count;
    }
    for (const PageTriangle& triangle : page.triangles) {
        ++figures.triangles;
        if (triangle.noUv) ++figures.noUvTriangles;
        // A triangle can count here and under noUvTriangles, when its lines exist but do not all
        // come from records.
        if (triangle.hasLines && triangle.zeroArea) ++figures.degenerate;
    }
    figures.areaOverlapTriangles = MarkAreaOverlaps(page.triangles);
    SetPercentiles(weighted, figures);
    return page;
}

// Texture lines grow by the vertices beyond `recorded` as well, positions by their records only:
// 10 vertices with 6 recorded, 6 textures and 6 positions move the start by 10, 10 and 6.
PageStart NextPageStart(const TagImage& image, const Lightmap& lightmap, PageStart start) {
    for (const LightmapMaterial& material : lightmap.materials) {
        if (VertexCount(material) == 0) continue;
        const MaterialRecords records = RecordsOf(image, material);
        start.vertexBase += records.vertices;
        start.textures += records.textures.count + records.vertices - records.recorded;
        start.positions += records.positions.count;
    }
    return start;
}

// Leaves out the triangles past the end, which cost a page one face per material however many are
// claimed.
std::int64_t PageFaceLines(const TagImage& image, const Lightmap& lightmap) {
    std::int64_t faces = 0;
    for (const LightmapMaterial& material : lightmap.materials) {
        faces += RecordsOf(image, material).liveTriangles.count;
    }
    return faces;
}

// The result keeps pointers to the image and the set, so both must outlive it.
GatheredTag Gather(const TagImage& image, const LightmapSet& set, int threads) {
    GatheredTag tag;
    tag.image = &image;
    tag.set = &set;
    const FileLines file = FileLinesOf(image, set);
    // A start depends on all pages before it, so the starts are found one after another before the
    // threads begin.
    std::vector<PageStart> starts;
    starts.reserve(set.lightmaps.size());
    PageStart at;
    for (const Lightmap& lightmap : set.lightmaps) {
        starts.push_back(at);
        at = NextPageStart(image, lightmap, at);
    }
    // Sized beforehand so that each call writes its own element and the vector never moves while
    // threads run.
    tag.pages.resize(set.lightmaps.size());
    ForEachIndex(tag.pages.size(), threads, [&](std::size_t n) {
        tag.pages[n] =
            GatherPage(image, file, set.lightmaps[n], static_cast<std::int32_t>(n), starts[n]);
    });
    return tag;
}

}  // namespace quarvel::uvlayout
