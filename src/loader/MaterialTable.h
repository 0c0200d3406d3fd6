#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loader/TagLayout.h"
#include "readers/TagImage.h"

namespace quarvel {

struct LightmapMaterial {
    std::int32_t globalIndex = 0;
    std::int32_t vertexCount = 0;
    std::int32_t lightmapVertexCount = 0;
    double vertexDataOffset = 0;    // first byte after the material's reference path
    double triangleByteOffset = 0;  // first triangle record of the material
    std::int32_t triangleByteLength = 0;
    std::string displayName;  // UTF-8
};

// The records a material's offsets point at: at vertexDataOffset its vertex records, then one
// lightmap vertex record for each of its first lightmapVertexCount vertices; at
// triangleByteOffset its triangle records, three big-endian 16-bit corners each.
inline constexpr std::int64_t kVertexRecordBytes = 56;
inline constexpr std::int64_t kLightmapVertexRecordBytes = 20;
inline constexpr std::int64_t kTriangleRecordBytes = 6;

// The material's vertex count, 0 for a negative one.
inline std::int64_t VertexCount(const LightmapMaterial& material) {
    return material.vertexCount > 0 ? material.vertexCount : 0;
}

// The material's triangle count: whole records in its triangle byte length.
inline std::int64_t TriangleCount(const LightmapMaterial& material) {
    return material.triangleByteLength > 0 ? material.triangleByteLength / kTriangleRecordBytes : 0;
}

struct Lightmap {
    std::int32_t materialCount = 0;
    std::vector<LightmapMaterial> materials;
};

// The loader's result: every lightmap with its materials, in record order.
struct LightmapSet {
    std::int32_t lightmapCount = 0;
    std::int32_t totalMaterialCount = 0;
    std::vector<Lightmap> lightmaps;
};

// Receives the display names in ascending global index.
class NameSink {
public:
    virtual ~NameSink() = default;
    virtual void AddName(const std::string& name) = 0;
};

// A NameSink for callers that do not show the names.
class NoNames final : public NameSink {
public:
    void AddName(const std::string&) override {}
};

// The display name of the material with this global index and raw path text: the text after
// the last backslash, its spaces turned into "_", after the global index and "_". UTF-8.
std::string MaterialDisplayName(std::int32_t globalIndex, std::string_view rawPath);

// Reads every lightmap's material records and follows their child data. The names reach the
// sink only once the whole table has been built, so a refused tag hands over none. Throws
// TagRefused for values outside the signed 32-bit range, vertex counts too large to convert,
// a path that starts past the end of the file, or a material count above the table budget
// (`tableBudget` bytes).
LightmapSet BuildMaterialTable(const TagImage& image, const TagLayout& layout, NameSink& names,
                               std::uint64_t tableBudget = kTableBudgetBytes);

}  // namespace quarvel
