/*
 * Softens a copy of an image by averaging pixels along rows, then along columns, three times over.
 * Both directions pass each line through a buffer to the same one-dimensional blur. The averages
 * use premultiplied values, so fully transparent pixels add no colour to the glow.
 */
#include "Glow.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Pixel = std::array<int, 4>;

Pixel unpack(QRgb value) {
    return {qRed(value), qGreen(value), qBlue(value), qAlpha(value)};
}

QRgb pack(const Pixel& sum, int count) {
    // Each sum holds count values of 0 to 255, so the quotient fits a byte; fractions are dropped.
    return qRgba(sum[0] / count, sum[1] / count, sum[2] / count, sum[3] / count);
}

// One running-sum box blur over a row or a column; the edges repeat the border pixel so the
// glow does not darken towards the sides of the picture.
void blurLine(std::vector<QRgb>& line, int radius) {
    const int length = static_cast<int>(line.size());
    const int window = 2 * radius + 1;
    // Pixels leaving the window are read after their places in line were overwritten, so reads go
    // to this copy.
    const std::vector<QRgb> source = line;
    auto at = [&](int index) { return unpack(source[std::clamp(index, 0, length - 1)]); };

    Pixel sum{};
    for (int offset = -radius; offset <= radius; ++offset) {
        const Pixel pixel = at(offset);
        for (int channel = 0; channel < 4; ++channel) sum[channel] += pixel[channel];
    }
    for (int index = 0; index < length; ++index) {
        line[index] = pack(sum, window);
        // With radius 2 the sum at index 0 covers -2 to 2; adding 3 and dropping -2 leaves -1 to 3
        // for index 1.
        const Pixel entering = at(index + radius + 1);
        const Pixel leaving = at(index - radius);
        for (int channel = 0; channel < 4; ++channel)
            sum[channel] += entering[channel] - leaving[channel];
    }
}

// The raw premultiplied value; QImage::pixel would convert it.
QRgb& pixelAt(QImage& image, int x, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
}

void blurRows(QImage& image, int radius) {
    std::vector<QRgb> line(image.width());
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::copy(row, row + image.width(), line.begin());
        blurLine(line, radius);
        std::copy(line.begin(), line.end(), row);
    }
}

void blurColumns(QImage& image, int radius) {
    std::vector<QRgb> line(image.height());
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) line[y] = pixelAt(image, x, y);
        blurLine(line, radius);
        for (int y = 0; y < image.height(); ++y) pixelAt(image, x, y) = line[y];
    }
}

}  // namespace

QImage blurred(const QImage& image, int radius) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius < 1) return result;
    // Each pass spreads light up to radius pixels each way, so radius 3 reaches at most 9.
    for (int pass = 0; pass < 3; ++pass) {
        blurRows(result, radius);
        blurColumns(result, radius);
    }
    return result;
}
