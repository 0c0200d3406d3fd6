// The pictures as files: drawn as palette indices, packed in pieces, one after another by the
// workshop that keeps its buffers and packs the blank page once.

#include <gtest/gtest.h>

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
    const std::size_t pageBytes = std::size_t{kSize} * kSize * 4;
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
