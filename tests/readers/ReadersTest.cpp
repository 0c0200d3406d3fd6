/*
 * Exercises the readers that decode integers, floats, strings and runs of records from a tag held
 * in memory. The tests build their images from hand-made bytes with ImageOf, and the image has one
 * zero more than the file. The edge cases turn on whether a read stops inside the file, ends on
 * that zero or would need a byte past it. Integer reads at or past the length give 0, while float
 * reads there throw ReadError. The unchecked loads are held to the results of the checked readers
 * at offsets where those succeed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "errors/Errors.h"
#include "readers/Readers.h"

namespace quarvel {
namespace {

using ::testing::Property;
using ::testing::Throws;

// Takes the file's bytes alone; MakeTagImage adds the zero, so {1, 2, 3} has a length of 3 and
// four elements.
TagImage ImageOf(std::vector<std::uint8_t> bytes) {
    return MakeTagImage(std::move(bytes));
}

TEST(ReadUInt32BE, AssemblesBigEndianValues) {
    // The expected values are doubles, which hold every 32-bit unsigned value exactly; 0x12345678
    // is 305419896.
    EXPECT_EQ(ReadUInt32BE(ImageOf({0x12, 0x34, 0x56, 0x78}), 0), 305419896.0);
    EXPECT_EQ(ReadUInt32BE(ImageOf({0xFF, 0xFF, 0xFF, 0xFF}), 0), 4294967295.0);
    EXPECT_EQ(ReadUInt32BE(ImageOf({0, 0xFF, 0xFF, 0xFF, 0xFE}), 1), 4294967294.0);
}

TEST(ReadUInt16BE, AssemblesBigEndianValues) {
    EXPECT_EQ(ReadUInt16BE(ImageOf({0x12, 0x34, 0x56, 0x78}), 0), 4660);
    EXPECT_EQ(ReadUInt16BE(ImageOf({0xFF, 0xFF}), 0), 65535);
    EXPECT_EQ(ReadUInt16BE(ImageOf({1, 0x56, 0x78}), 1), 0x5678);
}

// The soft end of the file: reads at or past its length give 0, reads that would need a byte
// beyond the zero after the file fail, and that zero itself reads as 0.
TEST(IntegerReaders, GuardsAtTheEndOfTheFile) {
    const TagImage image = ImageOf({1, 2, 3, 4, 5, 6});                       // a length of 6
    // The bytes from offset 3 are 4, 5, 6 and the zero, which make 0x04050600.
    EXPECT_EQ(ReadUInt32BE(image, 3), 4.0 * 16777216 + 5 * 65536 + 6 * 256);  // ends on the zero
    EXPECT_EQ(ReadUInt32BE(image, 6), 0.0);
    EXPECT_EQ(ReadUInt32BE(image, 1e12), 0.0);
    // Offset 4 is inside the file but needs bytes 4 to 7, and the image ends at index 6. Only
    // offsets at or past the length get the soft 0.
    EXPECT_THROW(ReadUInt32BE(image, 4), ReadError);
    EXPECT_THROW(ReadUInt32BE(image, 5), ReadError);
    EXPECT_THROW(ReadUInt32BE(image, -1), ReadError);

    EXPECT_EQ(ReadUInt16BE(image, 5), 6 * 256);  // ends on the zero
    EXPECT_EQ(ReadUInt16BE(image, 6), 0);
    EXPECT_EQ(ReadUInt16BE(image, 1e12), 0);
    EXPECT_THROW(ReadUInt16BE(image, -1), ReadError);
}

TEST(IntegerReaders, EmptyFileReadsZero) {
    const TagImage empty = ImageOf({});
    EXPECT_EQ(ReadUInt32BE(empty, 0), 0.0);
    EXPECT_EQ(ReadUInt16BE(empty, 0), 0);
    EXPECT_EQ(ReadCString(empty, 0, 5), "");
}

TEST(Readers, FailWithoutATag) {
    // Unlike the image of an empty file, a default TagImage stands for no tag at all, so offset 0
    // fails instead of giving 0.
    const TagImage none;
    EXPECT_THROW(ReadUInt32BE(none, 0), ReadError);
    EXPECT_THROW(ReadUInt16BE(none, 0), ReadError);
    EXPECT_THROW(ReadCString(none, 0, 0), ReadError);
    EXPECT_THROW(ReadFloatLE(none, 0), ReadError);
    EXPECT_EQ(ReadCString(none, 0, -1), "");
}

TEST(ReadError, CarriesTheOffset) {
    // The matcher checks the type thrown and also its offset(), which must be the 7 asked for and
    // not the length of 3.
    EXPECT_THAT(
        [] {
            ReadFloatLE(ImageOf({1, 2, 3}), 7);
        },
        Throws<ReadError>(Property(&ReadError::offset, 7.0)));
}

TEST(ReadCString, StopsAtZeroOrCap) {
    // Forty filler bytes put the string at offset 40. Its zero is at 43, z is at 44 and the file's
    // length is 45.
    std::vector<std::uint8_t> bytes(40, 'x');
    bytes.insert(bytes.end(), {'a', 'b', 'c', 0, 'z'});
    const TagImage image = ImageOf(bytes);
    EXPECT_EQ(ReadCString(image, 40, 10), "abc");
    // The cap is the index of the last character that may be taken, so a cap of n gives up to n +
    // 1 characters: 1 gives "ab", 0 gives "a" and -1 gives none.
    EXPECT_EQ(ReadCString(image, 40, 1), "ab");
    EXPECT_EQ(ReadCString(image, 40, 0), "a");
    EXPECT_EQ(ReadCString(image, 40, -1), "");
    EXPECT_EQ(ReadCString(image, 44, 100), "z");  // ends on the zero after the file
    EXPECT_EQ(ReadCString(image, 45, 5), "");     // at the file's length
    EXPECT_THROW(ReadCString(image, 46, 5), ReadError);
    EXPECT_THROW(ReadCString(image, -1, 5), ReadError);
    // With a cap of -1 nothing is read, so an offset that fails with a cap of 5 is accepted here.
    EXPECT_EQ(ReadCString(image, 46, -1), "");
    // A cap this large would overflow 32 bits if 1 or the offset were added to it; the string must
    // still end at its zero.
    EXPECT_EQ(ReadCString(image, 40, std::numeric_limits<std::int32_t>::max()), "abc");
}

float FloatOf(std::vector<std::uint8_t> bytes) {
    return ReadFloatLE(ImageOf(std::move(bytes)), 0);
}

TEST(ReadFloatLE, DecodesLittleEndianBinary32) {
    EXPECT_EQ(FloatOf({0x00, 0x00, 0x80, 0x3F}), 1.0f);
    EXPECT_EQ(FloatOf({0x00, 0x00, 0x80, 0xBF}), -1.0f);
    EXPECT_EQ(FloatOf({0x00, 0x00, 0xC0, 0x3F}), 1.5f);
    EXPECT_EQ(FloatOf({0xDB, 0x0F, 0x49, 0x40}), 3.14159274101257324f);
    // As bit patterns, 0x00000001 is the smallest subnormal, 0x00800000 the smallest normal,
    // 0x7F7FFFFF the largest finite value and 0x7F800000 infinity. One more than infinity is a
    // NaN.
    EXPECT_EQ(FloatOf({0x01, 0x00, 0x00, 0x00}), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(FloatOf({0x00, 0x00, 0x80, 0x00}), std::numeric_limits<float>::min());
    EXPECT_EQ(FloatOf({0xFF, 0xFF, 0x7F, 0x7F}), std::numeric_limits<float>::max());
    EXPECT_EQ(FloatOf({0x00, 0x00, 0x80, 0x7F}), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(FloatOf({0x01, 0x00, 0x80, 0x7F})));

    // The two zeros compare equal, so only signbit can tell whether the sign was kept.
    const float positiveZero = FloatOf({0, 0, 0, 0});
    const float negativeZero = FloatOf({0, 0, 0, 0x80});
    EXPECT_EQ(positiveZero, 0.0f);
    EXPECT_FALSE(std::signbit(positiveZero));
    EXPECT_EQ(negativeZero, 0.0f);
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(ReadFloatLE, HasNoEndOfFileGuard) {
    const TagImage image = ImageOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // a length of 5
    // Three bytes before the end it takes the zero after the file as its most significant
    // byte: non-negative and tiny.
    const float last = ReadFloatLE(image, 2);
    EXPECT_GE(last, 0.0f);
    // The bytes make 0x00FFFFFF, whose exponent field is 1 and whose fraction is all ones: just
    // under 2 to the power -125.
    EXPECT_LT(last, std::ldexp(1.0f, -125));
    EXPECT_NE(last, 0.0f);
    // Offsets 3 and 4 would need bytes beyond index 5, the last in the image. At 5 and beyond,
    // where the integer readers give 0, this one throws.
    for (const double offset : {3.0, 4.0, 5.0, 6.0, 1e12, -1.0}) {
        EXPECT_THROW(ReadFloatLE(image, offset), ReadError) << offset;
    }
}

// The file below has 10 bytes, so its image holds 11: the file's and the zero after it.
TEST(ReadableRecords, CountsTheLeadingRecordsThatCanBeRead) {
    const TagImage image = ImageOf(std::vector<std::uint8_t>(10, 0xAB));
    // Record i covers width bytes from offset + i * stride, and counting stops at the first one
    // that does not fit in the 11 bytes. With width 6 and stride 2 from offset 0, records 0 to 2
    // end at 6, 8 and 10, and record 3 would end at 12, so 3 are readable.
    const struct {
        const char* name;
        double offset;
        std::size_t width;
        std::size_t stride;
        std::int64_t count;
        std::int64_t readable;
    } cases[] = {
        {"all of them", 0, 4, 4, 2, 2},
        {"the last one ends on the zero after the file", 3, 4, 4, 2, 2},
        {"the last one would run past the zero", 4, 4, 4, 2, 1},
        {"the first one would run past the zero", 8, 4, 4, 5, 0},
        {"records wider than their stride", 0, 6, 2, 10, 3},
        {"records narrower than their stride", 1, 2, 5, 10, 2},
        {"one byte on the zero after the file", 10, 1, 1, 3, 1},
        {"starting past the zero", 11, 1, 1, 3, 0},
        {"starting far past the end", 1e15, 4, 56, 3, 0},
        {"starting before the file", -1, 4, 4, 3, 0},
        {"not a number", std::nan(""), 1, 1, 3, 0},
        {"wider than the image", 0, 12, 12, 1, 0},
        {"as wide as the image", 0, 11, 11, 2, 1},
        {"no records", 0, 4, 4, 0, 0},
        {"a negative count", 0, 4, 4, -3, 0},
        {"a count beyond what fits", 2, 2, 3, 2'000'000'000'000, 3},
        {"a stride of zero", 5, 4, 0, 7, 7},
    };
    // With a stride of zero all records share one place, so either all or none fit: 5 + 4 is 9,
    // and all 7 count.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableRecords(image, c.offset, c.width, c.stride, c.count), c.readable)
            << c.name;
    }
    EXPECT_EQ(ReadableRecords(TagImage{}, 0, 1, 1, 1), 0) << "no tag loaded";
}

// Each readable record can be read with the checked reader, and the first one not counted
// cannot.
TEST(ReadableRecords, AgreesWithReadFloatLE) {
    const TagImage image = ImageOf(std::vector<std::uint8_t>(37, 0x11));
    // The image has 38 bytes. From 0, six records fit, at 0 to 30, and a seventh at 36 would end
    // at 40; from 34, one fits exactly.
    for (const double first : {0.0, 1.0, 5.0, 30.0, 34.0}) {
        const std::int64_t readable = ReadableRecords(image, first, 4, 6, 100);
        for (std::int64_t i = 0; i < readable; ++i) {
            EXPECT_NO_THROW(ReadFloatLE(image, first + 6.0 * static_cast<double>(i))) << first;
        }
        // The loop above shows that the count is not too high, and this shows that it is not too
        // low.
        EXPECT_THROW(ReadFloatLE(image, first + 6.0 * static_cast<double>(readable)), ReadError)
            << first;
    }
}

TEST(UncheckedLoads, GiveWhatTheCheckedReadersGive) {
    const TagImage image = ImageOf({0x00, 0x00, 0x80, 0x3F, 0xDB, 0x0F, 0x49, 0x40, 0xFF});
    // These loads do no checking, so each offset must leave room for four bytes. The image has
    // ten, which makes 6 the last offset that does.
    for (const std::size_t offset : {0u, 1u, 4u, 5u, 6u}) {
        // Bit patterns are compared because a float comparison takes 0 and -0 as equal and a NaN
        // as different from itself.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(LoadFloatLE(image, offset)),
                  std::bit_cast<std::uint32_t>(ReadFloatLE(image, static_cast<double>(offset))))
            << offset;
    }
    EXPECT_EQ(LoadFloatLE(image, 0), 1.0f);
    EXPECT_EQ(LoadFloatLE(image, 4), 3.14159274101257324f);
    EXPECT_EQ(LoadUInt16BE(image, 2), 0x803Fu);
    EXPECT_EQ(LoadUInt16BE(image, 8), 0xFF00u);  // the last byte and the zero after it
    for (const std::size_t offset : {0u, 3u, 7u}) {
        EXPECT_EQ(static_cast<std::int32_t>(LoadUInt16BE(image, offset)),
                  ReadUInt16BE(image, static_cast<double>(offset)))
            << offset;
    }
}

TEST(Windows1252ToUtf8, MapsEveryHighByte) {
    EXPECT_EQ(Windows1252ToUtf8("plain"), "plain");
    // Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1; from 0xA0 up, the byte is
    // the code point, as with 0xE9 and U+00E9.
    EXPECT_EQ(Windows1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(Windows1252ToUtf8("\x9F"), "\u0178");
    EXPECT_EQ(Windows1252ToUtf8("caf\xE9"), "caf\u00E9");
    EXPECT_EQ(Windows1252ToUtf8("\xFF"), "\u00FF");
    // The five bytes the code page leaves undefined keep their own value.
    EXPECT_EQ(Windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
}

}  // namespace
}  // namespace quarvel
