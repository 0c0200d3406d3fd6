#include "loader/MaterialTable.h"

#include <algorithm>

#include "errors/Errors.h"
#include "loader/CheckedInt.h"
#include "readers/Readers.h"

namespace quarvel {
namespace {

// What the first pass keeps of one material record until the second has placed its child
// data.
struct MaterialRecord {
    std::int32_t pathBytes;  // path length + 1
    std::int32_t firstTriangle;
    std::int32_t triangleCount;
    std::int64_t dataBytes;  // first data size + second data size
    std::int32_t vertexCount;
    std::int32_t lightmapVertexCount;
};

void CheckMaterialBudget(const TagLayout& layout, std::uint64_t tableBudget) {
    const std::uint64_t cost =
        static_cast<std::uint64_t>(layout.lightmapCount) * kBytesPerLightmap +
        static_cast<std::uint64_t>(layout.totalMaterialCount) * kBytesPerMaterial;
    if (cost > tableBudget) {
        throw TagRefused("the tag claims " + std::to_string(layout.totalMaterialCount) +
                         " materials in " + std::to_string(layout.lightmapCount) +
                         " lightmaps, more than the loader's table budget of " +
                         std::to_string(tableBudget >> 20) + " MiB allows");
    }
}

// The spans of a material's vertex and lightmap vertex records, 56 x (vertex count - 1),
// 56 x (lightmap vertex count - 1) and 20 x (vertex count - 1), must stay within signed 32-bit
// arithmetic, in which the tag format's readers form them.
void CheckVertexCounts(const MaterialRecord& record, std::int32_t global) {
    CheckedProduct(56, record.vertexCount - 1, {"56 x (vertex count - 1) of material", global});
    CheckedProduct(56, record.lightmapVertexCount - 1,
                   {"56 x (lightmap vertex count - 1) of material", global});
    CheckedProduct(20, record.vertexCount - 1, {"20 x (vertex count - 1) of material", global});
}

// Out of line on purpose: the browser build routes every call that may throw through
// JavaScript when the caller has objects to destroy, as BuildMaterialTable has; this function
// has none, so its nine checked reads are plain calls and only the one call to it is routed
// (a tag of 4 M materials opens in 1.2 s instead of 1.8 s there).
[[gnu::noinline]] MaterialRecord ReadMaterialRecord(const TagImage& image, double at,
                                                    std::int32_t global) {
    MaterialRecord record{};
    record.pathBytes = ReadCount(image, at + 8, {"the path length + 1 of material", global}, 1);
    record.firstTriangle = ReadCount(image, at + 20, {"the first triangle of material", global});
    record.triangleCount = ReadCount(image, at + 24, {"the triangle count of material", global});
    record.vertexCount = ReadCount(image, at + 180, {"the vertex count of material", global});
    record.lightmapVertexCount =
        ReadCount(image, at + 200, {"the lightmap vertex count of material", global});
    record.dataBytes =
        std::int64_t{ReadCount(image, at + 216, {"the first data size of material", global})} +
        ReadCount(image, at + 236, {"the second data size of material", global});
    CheckedProduct(6, record.firstTriangle, {"6 x the first triangle of material", global});
    CheckedProduct(6, record.triangleCount, {"6 x the triangle count of material", global});
    CheckVertexCounts(record, global);
    return record;
}

}  // namespace

std::string MaterialDisplayName(std::int32_t globalIndex, std::string_view rawPath) {
    const std::size_t lastBackslash = rawPath.rfind('\\');
    std::string part(lastBackslash == std::string_view::npos ? rawPath
                                                             : rawPath.substr(lastBackslash + 1));
    std::replace(part.begin(), part.end(), ' ', '_');
    return std::to_string(globalIndex) + "_" + Windows1252ToUtf8(part);
}

LightmapSet BuildMaterialTable(const TagImage& image, const TagLayout& layout, NameSink& names,
                               std::uint64_t tableBudget) {
    CheckMaterialBudget(layout, tableBudget);

    // First pass: every material record, lightmap by lightmap, and where each lightmap's child
    // data begins.
    std::vector<MaterialRecord> records;
    records.reserve(static_cast<std::size_t>(layout.totalMaterialCount));
    std::vector<double> childDataStart(static_cast<std::size_t>(layout.lightmapCount));
    double recordOffset = layout.materialRecordsOffset;
    for (std::int32_t i = 0; i < layout.lightmapCount; ++i) {
        const std::int32_t materialCount = layout.materialCounts[static_cast<std::size_t>(i)];
        childDataStart[static_cast<std::size_t>(i)] = recordOffset;
        if (materialCount == 0) continue;
        const std::int32_t recordBytes =
            CheckedProduct(256, materialCount, {"the size of the material records of lightmap", i});
        std::int64_t childBytes = 0;
        for (std::int32_t j = 0; j < materialCount; ++j) {
            const auto global = static_cast<std::int32_t>(records.size());
            records.push_back(ReadMaterialRecord(image, recordOffset + 256.0 * j, global));
            childBytes += records.back().pathBytes + records.back().dataBytes;
        }
        childDataStart[static_cast<std::size_t>(i)] = recordOffset + recordBytes;
        recordOffset = recordOffset + recordBytes + static_cast<double>(childBytes);
    }

    // Second pass: offsets and names. Path texts never overlap, so together they are no longer
    // than the file.
    LightmapSet set;
    set.lightmapCount = layout.lightmapCount;
    set.totalMaterialCount = layout.totalMaterialCount;
    set.lightmaps.resize(static_cast<std::size_t>(layout.lightmapCount));
    std::int32_t global = 0;
    for (std::int32_t i = 0; i < layout.lightmapCount; ++i) {
        Lightmap& lightmap = set.lightmaps[static_cast<std::size_t>(i)];
        lightmap.materialCount = layout.materialCounts[static_cast<std::size_t>(i)];
        lightmap.materials.reserve(static_cast<std::size_t>(lightmap.materialCount));
        const double childStart = childDataStart[static_cast<std::size_t>(i)];
        double childOffset = 0;  // from childStart
        for (std::int32_t j = 0; j < lightmap.materialCount; ++j, ++global) {
            const MaterialRecord& record = records[static_cast<std::size_t>(global)];
            LightmapMaterial material;
            material.globalIndex = global;
            material.vertexCount = record.vertexCount;
            material.lightmapVertexCount = record.lightmapVertexCount;
            material.triangleByteOffset = 6.0 * record.firstTriangle + layout.triangleBlockOffset;
            material.triangleByteLength = 6 * record.triangleCount;

            const double pathOffset = childStart + childOffset;
            const std::int32_t cap = record.pathBytes - 2;
            if (cap >= 0 && pathOffset > TagLength(image)) {
                throw TagRefused("the path of material " + std::to_string(global) +
                                 " would start at offset " + WholeNumberText(pathOffset) +
                                 ", past the end of the file at byte " +
                                 WholeNumberText(TagLength(image)));
            }
            material.displayName = MaterialDisplayName(global, ReadCString(image, pathOffset, cap));
            childOffset += record.pathBytes;
            material.vertexDataOffset = childStart + childOffset;
            childOffset += static_cast<double>(record.dataBytes);
            lightmap.materials.push_back(std::move(material));
        }
    }

    for (const Lightmap& lightmap : set.lightmaps) {
        for (const LightmapMaterial& material : lightmap.materials) {
            names.AddName(material.displayName);
        }
    }
    return set;
}

}  // namespace quarvel
