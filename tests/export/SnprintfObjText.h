#pragma once

// The OBJ text builder written the plain way: every line on its own through the readers, each
// number through the C library's "%.7G", one string append per piece, a line left out when one
// of its reads fails. Slow and easy to check by eye: the tests compare BuildObjText with it,
// and the benchmark measures against it.

#include <cmath>
#include <cstdio>
#include <string>

#include "errors/Errors.h"
#include "export/ObjText.h"
#include "readers/Readers.h"

namespace quarvel::testing {

// "%.7G" gives "-0", "NAN" and "INF"; the OBJ text has "0", "nan" and "inf".
inline void AppendNumberWithSnprintf(std::string& text, float value) {
    if (value == 0) {
        text += '0';
    } else if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += value < 0 ? "-inf" : "inf";
    } else {
        char number[32];
        const int length = std::snprintf(number, sizeof number, "%.7G", static_cast<double>(value));
        text.append(number, static_cast<std::size_t>(length));
    }
}

inline ObjText BuildObjTextWithSnprintf(const TagImage& image, const LightmapSet& set) {
    ObjText obj;
    obj.text.reserve(ObjTextSizeBound(set));
    std::string line;
    // Builds one line with `makeLine`; a failed read leaves the whole line out.
    const auto addLine = [&](auto makeLine) {
        line.clear();
        try {
            makeLine();
            obj.text += line;
        } catch (const ReadError&) {
            ++obj.linesLeftOut;
        }
    };
    const auto numbers = [&](const char* start, std::initializer_list<float> values) {
        line += start;
        for (const float value : values) {
            line += ' ';
            AppendNumberWithSnprintf(line, value);
        }
        line += "\r\n";
    };
    const auto f = [&image](double offset) { return ReadFloatLE(image, offset); };

    long long vertexBase = 0;
    for (std::size_t n = 0; n < set.lightmaps.size(); ++n) {
        char group[32];
        obj.text.append(group, static_cast<std::size_t>(
                                   std::snprintf(group, sizeof group, "g Lightmap_%zu\r\n", n)));
        for (const LightmapMaterial& m : set.lightmaps[n].materials) {
            const double d = m.vertexDataOffset;
            const std::int32_t count = m.vertexCount;
            for (std::int32_t i = 0; i < count; ++i) {
                const double p = d + 56.0 * i;
                addLine([&] {
                    numbers("v", {f(p) * 100.0f, f(p + 4) * 100.0f, f(p + 8) * 100.0f});
                });
                addLine([&] { numbers("vn", {f(p + 12), f(p + 16), f(p + 20)}); });
                if (i < m.lightmapVertexCount) {
                    const double q = d + 56.0 * count + 20.0 * i;
                    addLine([&] { numbers("vt", {f(q + 12), 1.0f - f(q + 16)}); });
                } else {
                    obj.text += "vt 0 0\r\n";
                }
            }
            for (std::int32_t j = 0; j < m.triangleByteLength / 6; ++j) {
                const double t = m.triangleByteOffset + 6.0 * j;
                addLine([&] {
                    const long long a = ReadUInt16BE(image, t + 4) + 1 + vertexBase;
                    const long long e = ReadUInt16BE(image, t + 2) + 1 + vertexBase;
                    const long long c = ReadUInt16BE(image, t) + 1 + vertexBase;
                    char face[128];
                    line.append(face, static_cast<std::size_t>(std::snprintf(
                                          face, sizeof face,
                                          "f %lld/%lld/%lld %lld/%lld/%lld %lld/%lld/%lld\r\n", a,
                                          a, a, e, e, e, c, c, c)));
                });
            }
            vertexBase += count;
        }
    }
    return obj;
}

}  // namespace quarvel::testing
