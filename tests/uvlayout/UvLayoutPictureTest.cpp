// The UV check's picture, its hits and overlap pairs, and the PNG file it is written as.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "PngReader.h"
#include "UvLayoutCases.h"
#include "image/EncodePng.h"
#include "reports/UvFiguresTable.h"

namespace quarvel {
namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

Pixel At(const RgbaImage& image, int column, int row) {
    const std::uint8_t* p =
        image.pixels.data() + (static_cast<std::size_t>(row) * image.width + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool IsStrongRed(const Pixel& p) {
    return p.r >= 200 && p.g <= 60 && p.b <= 60 && p.a == 255;
}

// An edge drawn over an overlapped texel: pale red, redder than any other edge.
bool IsPaleRed(const Pixel& p) {
    return p.r >= 240 && p.g >= 150 && p.g <= 210 && p.b >= 150 && p.b <= 210 && p.a == 255;
}

TEST(DrawUvLayout, PngShowsTheOverlapInRedWhereItIs) {
    // One triangle twice near the page's (0, 0) in u, v as stored; the OBJ writes 1 - v, so it
    // lies in the picture's top left. A second, single triangle lies in the bottom right.
    const std::vector<LightmapVertex> uvs{{0.05f, 0.05f}, {0.45f, 0.05f}, {0.05f, 0.45f},
                                          {0.60f, 0.60f}, {0.95f, 0.60f}, {0.60f, 0.95f}};
    const LoadedTag loaded =
        Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}, {0, 1, 2}, {3, 4, 5}})));
    for (const int size : {64, 100}) {
        SCOPED_TRACE(size);
        const UvLayoutPage page = DrawUvLayout(loaded.image, loaded.set, 0, size);
        EXPECT_EQ(page.stats.overlappingTriangles, 2);
        const RgbaImage png = testing::DecodePng(EncodePng(page.picture));
        ASSERT_EQ(png.width, size);
        ASSERT_EQ(png.height, size);
        EXPECT_EQ(png.pixels, page.picture.pixels);

        const auto pixelOf = [size](float u, float v) {
            return std::array<int, 2>{static_cast<int>(u * size), static_cast<int>(v * size)};
        };
        const auto [overlapColumn, overlapRow] = pixelOf(0.15f, 0.15f);
        const auto [singleColumn, singleRow] = pixelOf(0.7f, 0.7f);
        const auto [emptyColumn, emptyRow] = pixelOf(0.7f, 0.2f);
        const Pixel overlap = At(png, overlapColumn, overlapRow);
        const Pixel single = At(png, singleColumn, singleRow);
        const Pixel empty = At(png, emptyColumn, emptyRow);
        EXPECT_TRUE(IsStrongRed(overlap));
        EXPECT_FALSE(IsStrongRed(single));
        EXPECT_FALSE(IsStrongRed(empty));
        EXPECT_NE(single, empty);  // filled against background
        // Mirrored in v the overlap's place is empty: the page's (0, 0) is at the bottom left.
        EXPECT_EQ(At(png, overlapColumn, size - 1 - overlapRow), empty);
        // The frame differs from the background inside it.
        EXPECT_NE(At(png, 0, size / 2), empty);
        EXPECT_NE(At(png, size / 2, size - 1), empty);
    }
}

// Every overlapped texel is red in the picture, pale red under an edge, and no other is.
TEST(DrawUvLayout, RedTexelsAreTheOverlappedOnes) {
    const std::vector<LightmapVertex> uvs{{0.1f, 0.1f}, {0.8f, 0.2f}, {0.3f, 0.9f}, {0.9f, 0.9f}};
    const LoadedTag loaded =
        Load(OneMaterialTag(UvMaterial(uvs, {{0, 1, 2}, {1, 3, 2}, {0, 1, 3}})));
    const UvLayoutPage page = DrawUvLayout(loaded.image, loaded.set, 0, 128);
    std::int64_t red = 0;
    for (int row = 1; row < 127; ++row) {
        for (int column = 1; column < 127; ++column)
            red += IsStrongRed(At(page.picture, column, row)) ||
                   IsPaleRed(At(page.picture, column, row));
    }
    EXPECT_GT(page.stats.overlapTexels, 0);
    EXPECT_EQ(red, page.stats.overlapTexels);  // the overlap lies inside the frame
    EXPECT_EQ(page.stats.overlapTexels,
              CheckUvLayouts(loaded.image, loaded.set, 128)[0].overlapTexels);
}

bool IsOrange(const Pixel& p) {
    return p.r >= 200 && p.g >= 100 && p.g <= 180 && p.b <= 60;
}

// Counts the pixels of the page (inside the frame) that `is` accepts.
template <typename Is>
std::int64_t CountPixels(const RgbaImage& picture, int size, Is is) {
    std::int64_t count = 0;
    for (int row = 1; row < size - 1; ++row) {
        for (int column = 1; column < size - 1; ++column) count += is(At(picture, column, row));
    }
    return count;
}

Tag TwoChartTag(float secondLeft) {
    Tag tag;
    tag.lightmaps = {fixture::Lightmap{{SquareChart(2, 2), SquareChart(secondLeft, 4)}, {}}};
    return tag;
}

// Bleeding texels get their colour, as many as the figure says; a page without a gutter gets
// none.
TEST(UvPicture, BleedingTexelsAreOrange) {
    for (const float secondLeft : {6.5f, 7.0f}) {
        SCOPED_TRACE(secondLeft);
        const LoadedTag loaded = Load(TwoChartTag(secondLeft));
        const UvLayoutSource source(loaded.image, loaded.set);
        const CheckedUvPage page = CheckUvPage(source, 0, {16});
        const RgbaImage picture = UvPicture(page, {});
        EXPECT_EQ(CountPixels(picture, 16, IsOrange), page.Stats().bleedTexels);
        EXPECT_EQ(page.Stats().bleedTexels > 0, secondLeft < 7.0f);
        UvPictureView withoutBleed;
        withoutBleed.bleed = false;
        EXPECT_EQ(CountPixels(UvPicture(page, withoutBleed), 16, IsOrange), 0);
    }
}

// The material and chart under a texel, and the chart drawn highlighted.
TEST(UvHitsAtTexel, NameTheMaterialAndChartAndHighlightIt) {
    const LoadedTag loaded = Load(TwoChartTag(9));
    const UvLayoutSource source(loaded.image, loaded.set);
    const CheckedUvPage page = CheckUvPage(source, 0, {16});
    const std::vector<UvHit> first = UvHitsAtTexel(page, 3, 3);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].material, 0);
    EXPECT_EQ(first[0].chart, 0);
    ASSERT_NE(first[0].displayName, nullptr);
    EXPECT_EQ(*first[0].displayName, loaded.set.lightmaps[0].materials[0].displayName);
    const std::vector<UvHit> second = UvHitsAtPoint(page, 10.5 / 16, 4.5 / 16);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].material, 1);
    EXPECT_EQ(second[0].chart, 1);
    EXPECT_TRUE(UvHitsAtTexel(page, 7, 3).empty());   // the gutter
    EXPECT_TRUE(UvHitsAtTexel(page, 16, 3).empty());  // off the page
    EXPECT_TRUE(UvHitsAtPoint(page, -0.1, 0.5).empty());

    UvPictureView view;
    view.highlightChart = 1;
    const RgbaImage plain = UvPicture(page, {});
    const RgbaImage highlighted = UvPicture(page, view);
    // Texel (10, 4) is picture row 11; texel (3, 4) belongs to the other chart.
    EXPECT_NE(At(highlighted, 10, 11), At(plain, 10, 11));
    EXPECT_EQ(At(highlighted, 3, 11), At(plain, 3, 11));
}

// The density view colours charts of different density differently; the legend strip below
// the page names it; a page with triangles but no texture coordinates says so.
TEST(UvPicture, DensityLegendAndMissingCoordinates) {
    const LoadedTag loaded = Load(TwoChartTag(9));
    const UvLayoutSource source(loaded.image, loaded.set);
    const CheckedUvPage page = CheckUvPage(source, 0, {64});
    UvPictureView density;
    density.density = true;
    const RgbaImage heat = UvPicture(page, density);
    // On 64 texels the squares hold rows 8..23, the first columns 8..23 and the second 36..51:
    // texel row 12 is picture row 51.
    const Pixel denser = At(heat, 4 * 4 + 6, 63 - 12);
    const Pixel sparser = At(heat, 9 * 4 + 6, 63 - 12);
    EXPECT_NE(denser, sparser);
    EXPECT_NE(denser, At(UvPicture(page, {}), 4 * 4 + 6, 63 - 12));

    UvPictureView legend;
    legend.legend = true;
    const RgbaImage withLegend = UvPicture(page, legend);
    // The legend has a width of its own, wider than so small a page: 66 columns of 6 pixels.
    EXPECT_EQ(withLegend.width, 66 * 6 + 4);
    ASSERT_GT(withLegend.height, 64);
    const auto bright = [](const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    std::int64_t textPixels = 0;
    for (int row = 64; row < withLegend.height; ++row) {
        for (int column = 0; column < 64; ++column)
            textPixels += bright(At(withLegend, column, row));
    }
    EXPECT_GT(textPixels, 0);

    Material bare = SquareChart(2, 2);
    bare.lightmapVertices.clear();
    const LoadedTag noUv = Load(OneMaterialTag(bare));
    const CheckedUvPage blank = CheckUvPage(UvLayoutSource(noUv.image, noUv.set), 0, {64});
    EXPECT_GT(CountPixels(UvPicture(blank, {}), 64, bright), 0);
    EXPECT_EQ(CountPixels(UvPicture(page, {}), 64, bright), 0);
}

// Where an edge leaves the page, the border is marked.
TEST(UvPicture, MarksWhereCoordinatesLeaveThePage) {
    const auto marked = [](const RgbaImage& picture) {
        std::int64_t count = 0;
        for (int row = 0; row < 32; ++row) {
            const Pixel p = At(picture, 31, row);
            count += p.r > 200 && p.g < 120 && p.b > 200;
        }
        return count;
    };
    const LoadedTag inside = Load(OneMaterialTag(
        UvMaterial({Written(0.2f, 0.2f), Written(0.8f, 0.2f), Written(0.5f, 0.8f)}, {{0, 1, 2}})));
    const LoadedTag off = Load(OneMaterialTag(
        UvMaterial({Written(0.2f, 0.2f), Written(1.8f, 0.3f), Written(0.5f, 0.8f)}, {{0, 1, 2}})));
    EXPECT_EQ(marked(UvPicture(CheckUvPage(UvLayoutSource(inside.image, inside.set), 0, {32}), {})),
              0);
    EXPECT_GT(marked(UvPicture(CheckUvPage(UvLayoutSource(off.image, off.set), 0, {32}), {})), 0);
}

// The --overlaps lines name the culprits: the two squares overlapping by a column share its
// four texels, and that column with the one on each side of it bleeds (12 texels); a gutter
// of one texel gives no line; the same two squares as one material pair it with itself.
TEST(UvOverlapPairs, NameTheMaterialsThatOverlapOrBleed) {
    const auto linesOf = [](const Tag& tag) {
        const LoadedTag loaded = Load(tag);
        const UvLayoutSource source(loaded.image, loaded.set);
        return UvOverlapsLines(0, UvOverlapPairs(CheckUvPage(source, 0, {16})));
    };
    EXPECT_EQ(linesOf(TwoChartTag(5)), "0\t0_page\t1_page\t4\t12\n");
    EXPECT_EQ(linesOf(TwoChartTag(7)), "");

    const Material a = SquareChart(2, 2);
    const Material b = SquareChart(5, 4);
    Material both = a;
    both.vertices.insert(both.vertices.end(), b.vertices.begin(), b.vertices.end());
    both.lightmapVertices.insert(both.lightmapVertices.end(), b.lightmapVertices.begin(),
                                 b.lightmapVertices.end());
    both.triangles = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    EXPECT_EQ(linesOf(OneMaterialTag(both)), "0\t0_page\t0_page\t4\t12\n");
    EXPECT_EQ(UvOverlapsHeader(true),
              "tag\tlightmap\tmaterial_a\tmaterial_b\toverlap_texels\tbleed_texels\n");
}

TEST(TsvField, EscapesWhatWouldSplitALineOrAColumn) {
    EXPECT_EQ(TsvField("plain_name 1"), "plain_name 1");
    EXPECT_EQ(TsvField("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
    EXPECT_EQ(TsvField("C:\\levels\\x"), "C:\\\\levels\\\\x");
}

TEST(EncodePng, RefusesPixelsThatDoNotMatchTheSize) {
    RgbaImage image;
    image.width = 4;
    image.height = 4;
    image.pixels.assign(4 * 4 * 4 - 1, 0);
    EXPECT_THROW(EncodePng(image), std::invalid_argument);
    image.pixels.push_back(0);
    EXPECT_EQ(testing::DecodePng(EncodePng(image)).width, 4);
}

// The runs packer packs bands of 64 rows, side by side: a picture of several bands, with runs
// of one byte and of one pixel across the bands' borders, with and without alpha, of more than
// 256 colours (RGB or RGBA) or of fewer (a palette, transparent or not), decodes to its
// pixels, carries the Adler-32 of the bytes it inflates to and is the same file on one thread
// or several.
TEST(EncodePng, PacksBandsOfRowsIntoOneStream) {
    struct Case {
        bool opaque;
        bool manyColours;
        int colourType;
        std::size_t bytesPerPixel;
    };
    for (const Case& c : {Case{true, true, 2, 3}, Case{false, true, 6, 4}, Case{true, false, 3, 1},
                          Case{false, false, 3, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.opaque << c.manyColours);
        const bool opaque = c.opaque;
        RgbaImage image;
        image.width = 37;
        image.height = 3 * 64 + 5;
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::uint8_t* p =
                    image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
                // Flat rows, stripes of two colours and a few lone pixels.
                const bool stripe = y % 50 > 40 && (x / 3) % 2 == 0;
                p[0] = stripe ? 200 : 30;
                p[1] = static_cast<std::uint8_t>((x * y) % 97 == 0 ? 255 : 60);
                p[2] = static_cast<std::uint8_t>(c.manyColours ? y : y / 64 * 40);
                p[3] = opaque || x != y ? 255 : 128;
            }
        }
        const std::string png = EncodePng(image);
        EXPECT_EQ(EncodePng(image, kPngRuns, 4), png);
        EXPECT_EQ(testing::DecodePng(png).pixels, image.pixels);
        const std::string stream = testing::ZlibStream(png);
        const std::string bytes = testing::Inflate(stream);
        ASSERT_GT(png.size(), 25u);
        EXPECT_EQ(static_cast<int>(png[25]), c.colourType);  // IHDR's colour type
        EXPECT_EQ(png.find("tRNS") != std::string::npos, c.colourType == 3 && !opaque);
        ASSERT_EQ(bytes.size(), (image.width * c.bytesPerPixel + 1) * image.height);
        std::uint32_t a = 1, b = 0;
        for (const char c : bytes) {
            a = (a + static_cast<unsigned char>(c)) % 65521;
            b = (b + a) % 65521;
        }
        ASSERT_GE(stream.size(), 4u);
        std::uint32_t stored = 0;
        for (std::size_t k = stream.size() - 4; k < stream.size(); ++k)
            stored = (stored << 8) | static_cast<unsigned char>(stream[k]);
        EXPECT_EQ(stored, (b << 16) | a);
    }
}

}  // namespace
}  // namespace quarvel
