/*
 * Finds the clusters of marked texels on a page and draws a numbered ring around those that would
 * be easy to miss. FindRings cuts the marks into runs along the rows, joins touching runs into
 * clusters, drops the large ones and sorts the rest by size, with the materials near each looked
 * up on the way. DrawRings then takes that list with the same marks and gives a ring a circle or,
 * for a long thin cluster, a halo. Drawing goes through PutOnPage, which turns page rows into
 * picture rows and leaves marked texels visible. Page coordinates here have row 0 at the bottom.
 */
#include "uvlayout/PictureRings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

#include "image/PixelFont.h"
#include "uvlayout/Raster.h"

namespace quarvel::uvlayout {
namespace {

// An unbroken stretch of marked texels in one page row; first and last are both part of it.
struct Run {
    std::int64_t row, first, last;
};

// Halves go up, below zero too: 2.5 gives 3 and -2.5 gives -2.
std::int64_t Round(double x) {
    return static_cast<std::int64_t>(std::floor(x + 0.5));
}

// The display names of the materials near the ring's texels: those of the triangles covering
// a texel within the page's reach of a sample of them (for an overlap, the texel itself), and
// of the triangles of overlapping area whose box holds it.
std::string MaterialsNear(const PageState& page, const std::vector<Run>& runs,
                          const std::vector<std::size_t>& members, bool bleed) {
    // A set, so a material shared by many triangles is named once, and the names come out in the
    // order of the global indices.
    std::set<std::uint32_t> found;
    // Sampling bounds the work on big clusters, as every sample goes through all the page's
    // triangles. Up to 15 runs are each looked at; 100 runs give a step of 12 and so 9 samples.
    const std::size_t step = std::max<std::size_t>(1, members.size() / 8);
    const std::int64_t reach = bleed ? page.reach : 0;
    for (std::size_t m = 0; m < members.size(); m += step) {
        const Run& run = runs[members[m]];
        // The middle of the run stands for the whole of it.
        const std::int64_t column = (run.first + run.last) / 2, row = run.row;
        for (std::size_t g = 0; g < page.grid.size(); ++g) {
            const GridTriangle& grid = page.grid[g];
            if (column + reach < grid.left || column - reach > grid.right ||
                row + reach < grid.bottom || row - reach > grid.top) {
                continue;
            }
            const PageTriangle& triangle = page.triangles[page.gridTriangle[g]];
            // A triangle of overlapping area counts as soon as its box is in reach; the others
            // must also have a span there.
            bool near = triangle.areaOverlap;
            ForEachSpan(grid, std::max<std::int64_t>(0, row - reach),
                        std::min<std::int64_t>(page.size - 1, row + reach),
                        [&](std::int64_t, std::int64_t low, std::int64_t high) {
                            // With column 10 and a reach of 2, a span from 12 to 15 is near and
                            // one from 13 to 15 is not.
                            near = near || (low <= column + reach && high >= column - reach);
                            return !near;
                        });
            if (near) found.insert(triangle.material);
        }
        // Triangles of overlapping area may cover no texel centre, and so lie on no grid.
        for (const PageTriangle& triangle : page.triangles) {
            if (!triangle.areaOverlap || !Finite(triangle)) continue;
            double low[2] = {triangle.corners[0].u, triangle.corners[0].w};
            double high[2] = {low[0], low[1]};
            for (const TexCoord& corner : triangle.corners) {
                low[0] = std::min<double>(low[0], corner.u),
                high[0] = std::max<double>(high[0], corner.u);
                low[1] = std::min<double>(low[1], corner.w),
                high[1] = std::max<double>(high[1], corner.w);
            }
            const double size = page.size;
            // Box and texel are compared in texel units, with a texel of slack on each side, so
            // that a sliver without any width is still found. On a page of 256, a triangle lying
            // wholly at u = 0.5 (128 texels) matches columns 126 to 129.
            if (low[0] * size - 1 <= column + 1 && high[0] * size + 1 >= column &&
                low[1] * size - 1 <= row + 1 && high[1] * size + 1 >= row) {
                found.insert(triangle.material);
            }
        }
    }
    std::string names;
    const auto& materials =
        page.set->lightmaps[static_cast<std::size_t>(page.stats.lightmap)].materials;
    for (const std::uint32_t material : found) {
        // Turns the global index into a place in this lightmap's list, which works while that
        // list's global indices are consecutive. An index below the first one becomes a huge
        // unsigned value, so the one check that follows drops it as well.
        const std::size_t at = material - materials.front().globalIndex;
        if (at >= materials.size()) continue;
        names += (names.empty() ? "" : ", ") + materials[at].displayName;
    }
    return names;
}

void PutOnPage(const PagePlace& place, const std::vector<std::uint8_t>& marks, std::int64_t x,
               std::int64_t y, std::uint8_t colour) {
    IndexedImage& picture = *place.picture;
    // The picture has its top row first, so the page is flipped: with a size of 256 and place.top
    // at 4, page row 0 goes to picture row 259 and page row 255 to row 4.
    const std::int64_t px = place.left + x, py = place.top + place.size - 1 - y;
    // On the page only (the frame stays whole), never over what the ring marks.
    if (x < 0 || y < 0 || x >= place.size || y >= place.size || px >= picture.width ||
        py >= picture.height) {
        return;
    }
    if (marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(place.size) +
              static_cast<std::size_t>(x)] != 0) {
        return;
    }
    picture.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) +
                   static_cast<std::size_t>(px)] = colour;
}

void DrawCircle(const Ring& ring, const std::vector<std::uint8_t>& marks, const PagePlace& place,
                int thickness, std::uint8_t colour) {
    const double cx = (ring.left + ring.right) / 2.0, cy = (ring.bottom + ring.top) / 2.0;
    const double least = std::max(4, place.size / 64);
    // Half the box's diagonal reaches its corners, and thickness + 1 keeps the stroke clear of
    // them. For 10 x 10 texels on a page of 256 with thickness 1 that is about 9.1; a single texel
    // would get about 2.7 and is raised to the least radius, 4.
    const double radius = std::max<double>(
        least,
        std::hypot(ring.right - ring.left + 1, ring.top - ring.bottom + 1) / 2.0 + thickness + 1);
    // Twice the circumference in texels, so neighbouring points lie about half a texel apart and
    // the stroke has no holes.
    const auto steps = static_cast<int>(std::ceil(4 * 3.14159265358979 * (radius + thickness)));
    for (int k = 0; k < steps; ++k) {
        const double angle = 2 * 3.14159265358979 * k / steps;
        for (int d = 0; d < thickness; ++d) {
            const double r = radius + d;
            PutOnPage(place, marks, Round(cx + r * std::cos(angle)),
                      Round(cy + r * std::sin(angle)), colour);
        }
    }
}

// The texels at a distance (rows and columns) of gap + 1 to gap + thickness from the ring's
// cluster: a band along it however long and thin it is.
void DrawHalo(const Ring& ring, const std::vector<std::uint8_t>& marks, const PagePlace& place,
              int thickness, std::uint8_t colour, const std::vector<std::uint8_t>& cluster) {
    // With thickness 2 the gap is 3 and outer is 5, so the band takes the texels at distances 4
    // and 5. DrawRings builds the cluster array with the same outer margin; the two formulas must
    // change together, or the indices no longer fit.
    const std::int64_t gap = thickness + 1, outer = gap + thickness;
    const std::int64_t left = ring.left - outer, bottom = ring.bottom - outer;
    const std::int64_t width = ring.right - ring.left + 1 + 2 * outer;
    const std::int64_t height = ring.top - ring.bottom + 1 + 2 * outer;
    // The distance to the cluster, from a pass along the rows and one along the columns.
    const std::int64_t far = outer + 1;
    // Holds for each cell the distance to the nearest cluster texel in its own row, capped at far,
    // which stands for out of reach.
    std::vector<std::int64_t> across(static_cast<std::size_t>(width * height), far);
    for (std::int64_t y = 0; y < height; ++y) {
        // Starts so far left that a row without cluster texels yet gives at least far; the pass
        // back from the right starts beyond the other end for the same reason.
        std::int64_t last = -far;
        for (std::int64_t x = 0; x < width; ++x) {
            if (cluster[static_cast<std::size_t>(y * width + x)]) last = x;
            across[static_cast<std::size_t>(y * width + x)] = std::min(far, x - last);
        }
        last = width + far;
        for (std::int64_t x = width - 1; x >= 0; --x) {
            if (cluster[static_cast<std::size_t>(y * width + x)]) last = x;
            auto& d = across[static_cast<std::size_t>(y * width + x)];
            d = std::min(d, last - x);
        }
    }
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            std::int64_t nearest = far;
            // The distance to a cluster texel is the larger of the row and column offsets, and the
            // smallest over the rows in reach counts. The search stops once it is within the gap,
            // since such a cell is not drawn however near the cluster gets. With thickness 1, a
            // cell one row and three columns from the closest texel has distance 3 and belongs to
            // the band.
            for (std::int64_t dy = -outer; dy <= outer && nearest > gap; ++dy) {
                if (y + dy < 0 || y + dy >= height) continue;
                nearest = std::min(
                    nearest,
                    std::max(std::abs(dy), across[static_cast<std::size_t>((y + dy) * width + x)]));
            }
            if (nearest > gap && nearest <= outer)
                PutOnPage(place, marks, left + x, bottom + y, colour);
        }
    }
}

void DrawNumber(int number, const Ring& ring, const std::vector<std::uint8_t>& marks,
                const PagePlace& place, int scale, std::uint8_t colour) {
    const std::string text = std::to_string(number);
    // Marks the scratch pixels that no glyph touched. It must differ from the ring's colour, or
    // the digits would be skipped along with the background.
    constexpr std::uint8_t kClear = 0xFE;
    IndexedImage glyphs{image::TextWidth(text, scale), image::kGlyphHeight * scale, {}, {}};
    glyphs.pixels.assign(static_cast<std::size_t>(glyphs.width * glyphs.height), kClear);
    image::DrawText(glyphs, 0, 0, text, scale, colour);
    // Above the cluster's right end, kept on the page.
    const std::int64_t gap = 2 * scale + std::max(4, place.size / 64);
    // The inner max keeps the upper bound from falling below zero when the number is wider than
    // the page.
    const std::int64_t x =
        std::clamp<std::int64_t>(ring.right + gap, 0, std::max(0, place.size - glyphs.width));
    // This is the page row of the digits' upper edge. Rows count upwards, so adding the height
    // less one puts their lowest row exactly gap above the cluster's top.
    const std::int64_t top = std::clamp<std::int64_t>(ring.top + gap + glyphs.height - 1,
                                                      glyphs.height - 1, place.size - 1);
    for (int gy = 0; gy < glyphs.height; ++gy) {
        for (int gx = 0; gx < glyphs.width; ++gx) {
            const std::uint8_t pixel =
                glyphs.pixels[static_cast<std::size_t>(gy * glyphs.width + gx)];
            // Glyph rows run down and page rows up, hence the minus. Digits give way to marked
            // texels just as the strokes do.
            if (pixel != kClear) PutOnPage(place, marks, x + gx, top - gy, pixel);
        }
    }
}

}  // namespace

// Needs a byte for each texel of the page, row 0 first. Clusters are found with a union-find over
// runs instead of single texels, so the joining depends on the number of runs and not on the
// marked area.
std::vector<Ring> FindRings(const PageState& page, const std::vector<std::uint8_t>& marks) {
    const int size = page.size;
    const auto width = static_cast<std::size_t>(size);
    std::vector<Run> runs;
    // The runs of row r are those from rowStart[r] up to, but without, rowStart[r + 1].
    std::vector<std::size_t> rowStart;
    for (std::int64_t row = 0; row < size; ++row) {
        rowStart.push_back(runs.size());
        const std::uint8_t* line = marks.data() + static_cast<std::size_t>(row) * width;
        for (std::int64_t c = 0; c < size;) {
            if (!line[c]) {
                ++c;
                continue;
            }
            const std::int64_t first = c;
            while (c < size && line[c]) ++c;
            runs.push_back({row, first, c - 1});
        }
    }
    // One more entry closes the last row, so that reading row + 1 is valid there too.
    rowStart.push_back(runs.size());
    std::vector<std::size_t> parent(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) parent[k] = k;
    // Returns the root run of a cluster, and points the runs it passes at their grandparents to
    // keep later searches short.
    const auto find = [&parent](std::size_t k) {
        while (parent[k] != k) k = parent[k] = parent[parent[k]];
        return k;
    };
    for (std::size_t row = 1; row < width; ++row) {
        // Both rows are sorted by column, so this start moves forward only. It stops at the first
        // run that can still touch, and j goes on from there, as a wide run may join several. Runs
        // 3 to 5 and 6 to 8 touch at a corner, while 3 to 5 and 7 to 8 do not.
        std::size_t above = rowStart[row - 1];
        for (std::size_t k = rowStart[row]; k < rowStart[row + 1]; ++k) {
            // Runs of the row below that touch this one, corners included.
            while (above < rowStart[row] && runs[above].last + 1 < runs[k].first) ++above;
            for (std::size_t j = above; j < rowStart[row] && runs[j].first <= runs[k].last + 1;
                 ++j) {
                parent[find(j)] = find(k);
            }
        }
    }
    std::vector<std::vector<std::size_t>> members(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) members[find(k)].push_back(k);
    std::vector<Ring> rings;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        // Runs are collected under their root, so the other lists stay empty.
        if (members[k].empty()) continue;
        // The box starts inside out, so that the first run sets all four sides.
        Ring ring{size, -1, size, -1, 0, false, {}, {}};
        std::uint8_t bits = 0;
        for (const std::size_t m : members[k]) {
            const Run& run = runs[m];
            ring.left = std::min(ring.left, run.first);
            ring.right = std::max(ring.right, run.last);
            ring.bottom = std::min(ring.bottom, run.row);
            ring.top = std::max(ring.top, run.row);
            ring.texels += run.last - run.first + 1;
            for (std::int64_t c = run.first; c <= run.last; ++c)
                bits |=
                    marks[static_cast<std::size_t>(run.row) * width + static_cast<std::size_t>(c)];
        }
        const std::int64_t extent = std::max(ring.right - ring.left, ring.top - ring.bottom) + 1;
        // A cluster a sixteenth of the page wide (and 8 texels) shows without a ring, unless it
        // is a thin line (a seam) of a few texels across.
        if (extent > std::max(8, size / 16)) {
            // On a page of 256 the limit is 16 texels. A cluster 40 texels long gets a halo with
            // up to 160 marked texels, an average of 4 across, and no ring at all with 161.
            if (ring.texels > 4 * extent) continue;
            ring.halo = true;
        }
        // A cluster with several kinds of mark takes the first that applies in this order, so a
        // single overlapped texel makes it an overlap.
        ring.what = (bits & kOverlapped) ? "OVERLAP"
                    : (bits & kBleeding) ? "BLEED"
                                         : "AREA OVERLAP";
        rings.push_back(ring);
        // Comes after the size test, so the costly search is spared for dropped clusters. Rings of
        // area overlap alone search within the page's reach too, like those of bleeding.
        rings.back().materials = MaterialsNear(page, runs, members[k], !(bits & kOverlapped));
    }
    // The largest clusters come first and so get the numbers and names that kNamedRings limits;
    // equal ones keep the order they were found in.
    std::stable_sort(rings.begin(), rings.end(),
                     [](const Ring& a, const Ring& b) { return a.texels > b.texels; });
    return rings;
}

void DrawRings(const std::vector<Ring>& rings, const std::vector<std::uint8_t>& marks,
               const PagePlace& place, int thickness, std::uint8_t colour) {
    const auto width = static_cast<std::size_t>(place.size);
    for (std::size_t n = 0; n < rings.size(); ++n) {
        const Ring& ring = rings[n];
        if (ring.halo) {
            // The cluster's own texels within its box, with room for the halo around them.
            const std::int64_t outer = 2 * thickness + 1;
            const std::int64_t w = ring.right - ring.left + 1 + 2 * outer;
            const std::int64_t h = ring.top - ring.bottom + 1 + 2 * outer;
            // The margin stays zero, and DrawHalo measures its distances into it.
            std::vector<std::uint8_t> cluster(static_cast<std::size_t>(w * h), 0);
            for (std::int64_t y = ring.bottom; y <= ring.top; ++y) {
                for (std::int64_t x = ring.left; x <= ring.right; ++x) {
                    // Shifts the box by outer on both axes, the offset that DrawHalo takes off
                    // again when it turns cells back into page texels.
                    cluster[static_cast<std::size_t>((y - ring.bottom + outer) * w +
                                                     (x - ring.left + outer))] =
                        marks[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
                }
            }
            DrawHalo(ring, marks, place, thickness, colour, cluster);
        } else {
            DrawCircle(ring, marks, place, thickness, colour);
        }
        // Later rings still get their stroke but no number, just as the legend only counts them.
        if (n < static_cast<std::size_t>(kNamedRings))
            DrawNumber(static_cast<int>(n + 1), ring, marks, place, thickness, colour);
    }
}

}  // namespace quarvel::uvlayout
