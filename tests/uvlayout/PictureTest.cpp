// The pictures as files: drawn as palette indices, packed in pieces, one after another by the
// workshop that keeps its buffers and packs the blank page once.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "PngReader.h"
#include "fixture/LoadTag.h"
#include "fixture/TagBuilder.h"
#include "image/Crc32.h"
#include "image/EncodePng.h"
#include "loader/LoadedTag.h"
#include "platform/ForEachIndex.h"
#include "uvlayout/Picture.h"
#include "uvlayout/PictureRings.h"
#include "uvlayout/UvInternals.h"
#include "uvlayout/UvLayout.h"
#include "uvlayout/UvPictureWorkshop.h"

namespace quarvel {
namespace {

using fixture::LightmapVertex;
using fixture::Tag;

using fixture::Load;

// A page of two squares that overlap and bleed into each other, a page with nothing on it, a
// page whose triangles have no texture coordinates, then two more empty pages.
Tag PagesTag() {
    const auto square = [](float left, float bottom) {
        const std::vector<LightmapVertex> uvs{{left, 1 - bottom},
                                              {left + 0.4f, 1 - bottom},
                                              {left + 0.4f, 1 - bottom - 0.4f},
                                              {left, 1 - bottom - 0.4f}};
        return fixture::UvMaterial(uvs, {{0, 1, 2}, {0, 2, 3}});
    };
    fixture::Material bare = square(0.1f, 0.1f);
    bare.lightmapVertices.clear();
    Tag tag;
    tag.lightmaps = {fixture::Lightmap{{square(0.1f, 0.1f), square(0.3f, 0.2f)}, {}},
                     fixture::Lightmap{}, fixture::Lightmap{{bare}, {}}, fixture::Lightmap{},
                     fixture::Lightmap{}};
    return tag;
}

UvPictureView View(bool legend, bool density) {
    UvPictureView view;
    view.legend = legend;
    view.frame = legend;  // as the converter draws them
    view.density = density;
    return view;
}

// Every page's file from the workshop shows the picture's own pixels, in every view, at sizes
// around a band of 64 rows, on one thread or several: the empty pages' shared part and their
// own legends together included.
TEST(UvPictureWorkshop, FilesShowThePicturesPixels) {
    const LoadedTag loaded = Load(PagesTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    for (const int size : {16, 64, 100}) {
        for (const UvPictureView& view :
             {View(true, false), View(false, false), View(true, true)}) {
            for (const int threads : {1, 3}) {
                SCOPED_TRACE(::testing::Message()
                             << size << " legend " << view.legend << " density " << view.density
                             << " threads " << threads);
                UvPictureWorkshop workshop(size);
                for (std::int32_t lightmap = 0; lightmap < source.PageCount(); ++lightmap) {
                    SCOPED_TRACE(lightmap);
                    const CheckedUvPage page = CheckUvPage(source, lightmap, {size});
                    const RgbaImage picture = UvPicture(page, view);
                    const RgbaImage file = testing::DecodePng(workshop.Png(page, view, threads));
                    ASSERT_EQ(file.width, picture.width);
                    ASSERT_EQ(file.height, picture.height);
                    EXPECT_EQ(file.pixels, picture.pixels);
                }
            }
        }
    }
}

// The empty pages differ in their legends only, and the workshop gives the same files from
// several threads at once as from one.
TEST(UvPictureWorkshop, EmptyPagesShareTheirPageAndNotTheirLegend) {
    const LoadedTag loaded = Load(PagesTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const UvPictureView view = View(true, false);
    constexpr int kSize = 64;
    const RgbaImage first =
        testing::DecodePng(UvPictureWorkshop(kSize).Png(CheckUvPage(source, 1, {kSize}), view, 1));
    const RgbaImage second =
        testing::DecodePng(UvPictureWorkshop(kSize).Png(CheckUvPage(source, 3, {kSize}), view, 1));
    ASSERT_EQ(first.pixels.size(), second.pixels.size());
    // The page with its frame, above the legend strip, whose width is the legend's.
    const std::size_t pageBytes =
        std::size_t{kSize + 2} * static_cast<std::size_t>(first.width) * 4;
    EXPECT_TRUE(
        std::equal(first.pixels.begin(), first.pixels.begin() + pageBytes, second.pixels.begin()));
    EXPECT_NE(first.pixels, second.pixels);

    std::vector<std::string> alone;
    UvPictureWorkshop one(kSize);
    for (std::int32_t lightmap = 0; lightmap < source.PageCount(); ++lightmap)
        alone.push_back(one.Png(CheckUvPage(source, lightmap, {kSize}), view, 1));
    for (int round = 0; round < 4; ++round) {
        UvPictureWorkshop shared(kSize);
        std::vector<std::string> together(alone.size());
        ForEachIndex(together.size(), 4, [&](std::size_t n) {
            together[n] =
                shared.Png(CheckUvPage(source, static_cast<std::int32_t>(n), {kSize}), view, 2);
        });
        EXPECT_EQ(together, alone);
    }
}

// Quads of one material each, `scale` world units to a page's side (their densities differ).
fixture::Material Quads(const char* path, const std::vector<std::array<float, 4>>& boxes,
                        float scale) {
    fixture::Material material;
    material.path = path;
    for (const auto& box : boxes) {
        const auto first = static_cast<std::uint16_t>(material.lightmapVertices.size());
        const float corners[4][2] = {
            {box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
        for (const auto& corner : corners) {
            // u and 1 - v as stored: the page's (0, 0) at the bottom left.
            material.lightmapVertices.push_back({corner[0], 1.0f - corner[1]});
            material.vertices.push_back({{corner[0] * scale, corner[1] * scale, 0}, {}});
        }
        const auto at = [first](int k) { return static_cast<std::uint16_t>(first + k); };
        material.triangles.push_back({at(0), at(1), at(2)});
        material.triangles.push_back({at(0), at(2), at(3)});
    }
    return material;
}

// What a baker meets: a speck where two quads overlap, a long seam where two strips bleed into
// each other, a sliver too thin to cover a texel centre, and two triangles within one texel
// whose areas overlap where no texel shows it.
Tag BakersTag() {
    Tag tag;
    tag.lightmaps = {fixture::Lightmap{
        {Quads("shaders\\speck", {{0.10f, 0.70f, 0.20f, 0.80f}, {0.17f, 0.74f, 0.27f, 0.84f}}, 10),
         Quads("shaders\\seam_low", {{0.05f, 0.40f, 0.95f, 0.45f}}, 10),
         Quads("shaders\\seam_high", {{0.05f, 0.455f, 0.95f, 0.50f}}, 10),
         Quads("shaders\\sliver", {{0.30f, 0.90f, 0.90f, 0.9004f}}, 10),
         Quads("shaders\\tiny",
               {{0.7040f, 0.2040f, 0.7080f, 0.2080f}, {0.7060f, 0.2060f, 0.7089f, 0.2089f}}, 10)},
        {}}};
    return tag;
}

// The rings name what they mark with the materials there, largest first: at 64 texels the
// seam bleeds along its length (ringed along it), the speck overlaps, the tiny pair overlaps by
// area alone; at 256 the seam's gap is wider than a texel and no longer bleeds.
TEST(UvPictureRings, NameWhatTheyMarkAndTheMaterialsThere) {
    const LoadedTag loaded = Load(BakersTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    struct Expected {
        std::string what, materials;
        bool halo;
    };
    const struct {
        int size;
        std::vector<Expected> rings;
    } cases[] = {{64,
                  {{"BLEED", "1_seam_low, 2_seam_high", true},
                   {"OVERLAP", "0_speck", false},
                   {"AREA OVERLAP", "4_tiny", false}}},
                 {256, {{"AREA OVERLAP", "4_tiny", false}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const CheckedUvPage page = CheckUvPage(source, 0, {c.size});
        const uvlayout::PageState& state = uvlayout::Internals::State(page);
        const std::vector<uvlayout::Ring> rings =
            uvlayout::FindRings(state, uvlayout::RingMarks(state, View(true, false)));
        ASSERT_EQ(rings.size(), c.rings.size());
        for (std::size_t n = 0; n < rings.size(); ++n) {
            EXPECT_EQ(rings[n].what, c.rings[n].what);
            EXPECT_EQ(rings[n].materials, c.rings[n].materials);
            EXPECT_EQ(rings[n].halo, c.rings[n].halo);
        }
    }
}

Rgba PixelAt(const RgbaImage& picture, int x, int y) {
    const std::uint8_t* p =
        picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// No ring stroke lies on a texel it marks, in either view, at any size; the rings are there;
// the frame lies outside the page, whose border texels keep their own colours.
TEST(UvPictureRings, NeverCoverWhatTheyMarkAndTheFrameLiesOutside) {
    const LoadedTag loaded = Load(BakersTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const Rgba ring{255, 225, 40, 255}, densityRing{250, 250, 250, 255}, frame{150, 150, 150, 255};
    for (const int size : {16, 64, 100, 256}) {
        for (const bool density : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size << " density " << density);
            const CheckedUvPage page = CheckUvPage(source, 0, {size});
            const uvlayout::PageState& state = uvlayout::Internals::State(page);
            const RgbaImage picture = UvPicture(page, View(true, density));
            const uvlayout::PictureLayout layout = uvlayout::LayoutOf(
                size, View(true, density),
                uvlayout::FindRings(state, uvlayout::RingMarks(state, View(true, density))));
            ASSERT_EQ(picture.width, layout.width);
            ASSERT_EQ(picture.height, layout.height);
            ASSERT_GE(layout.frame, 1);
            const Rgba stroke = density ? densityRing : ring;
            std::int64_t strokes = 0, marked = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const Rgba shown =
                        PixelAt(picture, layout.pageLeft + x, layout.pageTop + size - 1 - y);
                    const std::uint8_t texel = state.texels[static_cast<std::size_t>(y) * size + x];
                    strokes += shown == stroke;
                    if (texel & (uvlayout::kOverlapped | uvlayout::kBleeding)) {
                        ++marked;
                        EXPECT_NE(shown, stroke) << x << ", " << y;
                        EXPECT_NE(shown, frame) << x << ", " << y;
                    }
                }
            }
            EXPECT_GT(strokes, 0);
            EXPECT_GT(marked, 0);
            for (int k = 0; k < size + 2 * layout.frame; ++k) {
                EXPECT_EQ(PixelAt(picture, k, 0), frame);
                EXPECT_EQ(PixelAt(picture, 0, k), frame);
                EXPECT_EQ(PixelAt(picture, k, size + 2 * layout.frame - 1), frame);
            }
        }
    }
}

// The legend reads at every size: as wide as its text needs however small the page, every
// line of it written, none cut at the picture's right edge.
TEST(UvPictureLegend, ReadsBelowPagesOfEverySize) {
    const LoadedTag loaded = Load(BakersTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const Rgba text{235, 235, 235, 255};
    for (const int size : {16, 64, 600, 1024}) {
        SCOPED_TRACE(size);
        const CheckedUvPage page = CheckUvPage(source, 0, {size});
        const RgbaImage picture = UvPicture(page, View(true, false));
        const int scale = std::max(1, size / 512);
        const int top = size + 2 * scale;
        EXPECT_EQ(picture.width, std::max(size + 2 * scale, (66 * 6 + 4) * scale));
        int lines = 0, rightmost = 0;
        for (int y = top; y < picture.height; y += (7 + 3) * scale) {
            bool written = false;
            for (int row = y; row < std::min(picture.height, y + 10 * scale); ++row) {
                for (int x = 0; x < picture.width; ++x) {
                    if (PixelAt(picture, x, row) == text) {
                        written = true;
                        rightmost = std::max(rightmost, x);
                    }
                }
            }
            lines += written;
        }
        // Name, overlap, bleed, density, key, note and a line for each ring.
        const uvlayout::PageState& state = uvlayout::Internals::State(page);
        const std::size_t rings =
            uvlayout::FindRings(state, uvlayout::RingMarks(state, View(true, false))).size();
        EXPECT_GE(rings, 1u);
        EXPECT_EQ(lines, 6 + static_cast<int>(rings));
        EXPECT_LT(rightmost, picture.width - 2 * scale);
    }
}

// The density view: bleeding drawn, rings in their own colour, and the sliver, which covers no
// texel centre, drawn in its heat colour rather than as a plain edge.
TEST(UvPictureDensity, ShowsBleedingAndSurfacesTooThinToCover) {
    const LoadedTag loaded = Load(BakersTag());
    const UvLayoutSource source(loaded.image, loaded.set);
    const CheckedUvPage page = CheckUvPage(source, 0, {64});
    const RgbaImage plain = UvPicture(page, View(true, false));
    const RgbaImage heat = UvPicture(page, View(true, true));
    const Rgba bleed{245, 150, 20, 255}, edge{182, 214, 240, 255};
    std::int64_t bleeding = 0;
    for (std::size_t k = 0; k < heat.pixels.size(); k += 4)
        bleeding += Rgba{heat.pixels[k], heat.pixels[k + 1], heat.pixels[k + 2], 255} == bleed;
    EXPECT_GT(bleeding, 0);
    // The sliver's row: texel row 57 (0.9004 of 64), from column 19 to 57.
    const int y = 1 + 63 - 57;
    EXPECT_EQ(PixelAt(plain, 1 + 40, y), edge);
    EXPECT_NE(PixelAt(heat, 1 + 40, y), edge);
    EXPECT_NE(PixelAt(heat, 1 + 40, y), PixelAt(heat, 1 + 40, y + 3));
}

IndexedImage Noise(int width, int height, std::size_t colours, unsigned seed) {
    IndexedImage image{width, height, {}, {}};
    std::mt19937 random(seed);
    for (std::size_t k = 0; k < colours; ++k) {
        image.palette.push_back({static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random()), 255});
    }
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t n = 0; n < image.pixels.size(); ++n) {
        // Runs of one colour broken by noise, so that both the runs and the literals are packed.
        image.pixels[n] =
            static_cast<std::uint8_t>(random() % 4 == 0 ? random() % colours : (n / 7) % colours);
    }
    return image;
}

// An indexed picture decodes to its palette's colours; pieces packed apart follow one another
// as one picture; what cannot be a palette picture is refused.
TEST(EncodePng, IndexedPicturesAndPiecesOfThem) {
    for (const std::size_t colours : {std::size_t{1}, std::size_t{17}, std::size_t{256}}) {
        SCOPED_TRACE(colours);
        const IndexedImage top = Noise(45, 70, colours, 1);
        const IndexedImage bottom = Noise(45, 9, colours, 2);
        EXPECT_EQ(testing::DecodePng(EncodePng(top)).pixels, ToRgba(top).pixels);
        EXPECT_EQ(testing::DecodePng(EncodePng(top, 6)).pixels, ToRgba(top).pixels);

        PngScratch scratch;
        const PackedPngRows first = PackPngRows(top, 2, scratch);
        const PackedPngRows second = PackPngRows(bottom, 1, scratch);
        IndexedImage whole = top;
        whole.height += bottom.height;
        whole.pixels.insert(whole.pixels.end(), bottom.pixels.begin(), bottom.pixels.end());
        const RgbaImage joined = testing::DecodePng(IndexedPng(top.palette, {&first, &second}));
        EXPECT_EQ(joined.height, whole.height);
        EXPECT_EQ(joined.pixels, ToRgba(whole).pixels);
    }
    IndexedImage past = Noise(8, 8, 5, 3);
    past.pixels[60] = 5;
    EXPECT_THROW(EncodePng(past), std::invalid_argument);
    PngScratch scratch;
    EXPECT_THROW(PackPngRows(past, 1, scratch), std::invalid_argument);
    const PackedPngRows narrow = PackPngRows(Noise(8, 8, 5, 4), 1, scratch);
    const PackedPngRows wide = PackPngRows(Noise(9, 8, 5, 5), 1, scratch);
    EXPECT_THROW(IndexedPng(Noise(8, 8, 5, 4).palette, {&narrow, &wide}), std::invalid_argument);
    EXPECT_THROW(IndexedPng({}, {&narrow}), std::invalid_argument);
    EXPECT_THROW(IndexedPng(Noise(8, 8, 5, 4).palette, {}), std::invalid_argument);
}

// The chunks' CRC-32: the standard check value, pieces after one another, and the end chunk
// that closes every file, whose CRC is known.
TEST(Crc32, ChecksChunksAsPngReadersDo) {
    EXPECT_EQ(image::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(image::Crc32("6789", image::Crc32("12345")), 0xCBF43926u);
    EXPECT_EQ(image::Crc32(""), 0u);
    EXPECT_EQ(image::Crc32("IEND"), 0xAE426082u);
    const std::string png = EncodePng(Noise(9, 70, 3, 6));
    ASSERT_GE(png.size(), 12u);
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

}  // namespace
}  // namespace quarvel
