#include "image/Deflate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quarvel::image {
namespace {

// Writes bits from the least significant end, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(std::uint32_t bits, int count) {
        buffer_ |= std::uint64_t{bits} << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_ += static_cast<char>(buffer_ & 0xFF);
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    // A Huffman code, whose bits go most significant first.
    void PutCode(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1u) << (length - 1 - k);
        Put(reversed, length);
    }
    void Flush() {
        if (filled_ > 0) out_ += static_cast<char>(buffer_ & 0xFF);
        buffer_ = 0;
        filled_ = 0;
    }

private:
    std::string& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

// The fixed Huffman codes of the literal and length symbols 0..287, bits reversed for the
// writer, and their lengths.
struct FixedCodes {
    std::array<std::uint16_t, 288> bits{};
    std::array<std::uint8_t, 288> lengths{};
    constexpr FixedCodes() {
        for (std::uint32_t symbol = 0; symbol < 288; ++symbol) {
            std::uint32_t code = 0;
            int length = 0;
            if (symbol < 144) {
                code = 0x30 + symbol, length = 8;
            } else if (symbol < 256) {
                code = 0x190 + symbol - 144, length = 9;
            } else if (symbol < 280) {
                code = symbol - 256, length = 7;
            } else {
                code = 0xC0 + symbol - 280, length = 8;
            }
            std::uint32_t reversed = 0;
            for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1u) << (length - 1 - k);
            bits[symbol] = static_cast<std::uint16_t>(reversed);
            lengths[symbol] = static_cast<std::uint8_t>(length);
        }
    }
};
constexpr FixedCodes kFixedCodes;

void PutSymbol(BitWriter& bits, std::uint32_t symbol) {
    bits.Put(kFixedCodes.bits[symbol], kFixedCodes.lengths[symbol]);
}

// A copy of 3 to 258 bytes from `distanceCode`'s distance back (0: 1 byte, 2: 3 bytes, both
// without extra bits): its length code with extra bits, then the distance's 5-bit code.
void PutRepeat(BitWriter& bits, std::uint32_t length, std::uint32_t distanceCode) {
    static constexpr std::uint16_t kBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::size_t code = 28;
    while (kBase[code] > length) --code;
    PutSymbol(bits, static_cast<std::uint32_t>(257 + code));
    if (kExtra[code] > 0) bits.Put(length - kBase[code], kExtra[code]);
    bits.PutCode(distanceCode, 5);
}

// How many bytes from i on repeat the bytes `back` before them, at most 258; eight at a time
// where they can (two windows of the data equal exactly when every byte repeats).
std::size_t RunLength(const std::vector<unsigned char>& data, std::size_t i, std::size_t back) {
    if (i < back) return 0;
    const std::size_t limit = std::min<std::size_t>(258, data.size() - i);
    std::size_t run = 0;
    while (run + 8 <= limit &&
           std::memcmp(data.data() + i + run, data.data() + i + run - back, 8) == 0) {
        run += 8;
    }
    while (run < limit && data[i + run] == data[i + run - back]) ++run;
    return run;
}

}  // namespace

void CompressRuns(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end,
                  std::string& out) {
    out.clear();
    BitWriter bits(out);
    bits.Put(0, 1);  // not the last block
    bits.Put(1, 2);  // fixed codes
    for (std::size_t i = begin; i < end;) {
        const std::size_t bytes = std::min(RunLength(data, i, 1), end - i);
        const std::size_t pixels = bytes >= 258 ? 0 : std::min(RunLength(data, i, 3), end - i);
        if (std::max(bytes, pixels) >= 3) {
            const bool byByte = bytes >= pixels;
            const std::size_t run = byByte ? bytes : pixels;
            PutRepeat(bits, static_cast<std::uint32_t>(run), byByte ? 0 : 2);
            i += run;
        } else {
            PutSymbol(bits, data[i]);
            ++i;
        }
    }
    PutSymbol(bits, 256);
    bits.Put(0, 3);  // a stored block, not the last, of no bytes
    bits.Flush();
    out.append("\x00\x00\xff\xff", 4);
}

// In blocks whose sums the compiler can vectorize, reduced often enough not to overflow.
std::uint32_t Adler32(const std::vector<unsigned char>& data, std::size_t begin, std::size_t end) {
    constexpr std::size_t kBlock = 32;
    constexpr std::size_t kReduceEvery = 5536;  // a multiple of kBlock within zlib's 5552
    std::uint32_t a = 1, b = 0;
    std::size_t i = begin;
    while (i < end) {
        const std::size_t stop = std::min(end, i + kReduceEvery);
        for (; i + kBlock <= stop; i += kBlock) {
            std::uint32_t sum = 0, weighted = 0;
            for (std::size_t k = 0; k < kBlock; ++k) {
                sum += data[i + k];
                weighted += static_cast<std::uint32_t>(kBlock - k) * data[i + k];
            }
            b += static_cast<std::uint32_t>(kBlock) * a + weighted;
            a += sum;
        }
        for (; i < stop; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

std::uint32_t CombineAdler32(std::uint32_t first, std::uint32_t second, std::size_t length) {
    constexpr std::uint64_t kBase = 65521;
    const std::uint64_t a1 = first & 0xFFFF, b1 = first >> 16;
    const std::uint64_t a2 = second & 0xFFFF, b2 = second >> 16;
    const std::uint64_t a = (a1 + a2 + kBase - 1) % kBase;
    const std::uint64_t b = (b1 + b2 + (length % kBase) * ((a1 + kBase - 1) % kBase)) % kBase;
    return static_cast<std::uint32_t>((b << 16) | a);
}

}  // namespace quarvel::image
