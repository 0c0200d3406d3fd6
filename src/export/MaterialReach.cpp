#include "export/MaterialReach.h"

#include <algorithm>

#include "readers/Readers.h"

namespace quarvel::objtext {

MaterialReach ReachOf(const TagImage& image, const LightmapMaterial& material) {
    MaterialReach reach;
    reach.vertices = VertexCount(material);
    reach.textured = std::clamp<std::int64_t>(material.lightmapVertexCount, 0, reach.vertices);
    reach.triangles = TriangleCount(material);

    const double vertexData = material.vertexDataOffset;
    if (vertexData >= 0) {
        // A position line reads the record's first 12 bytes, a normal line the first 24.
        reach.positions =
            ReadableRecords(image, vertexData, 12, kVertexRecordBytes, reach.vertices);
        reach.normals = ReadableRecords(image, vertexData, 24, kVertexRecordBytes, reach.vertices);
        // The lightmap vertex records follow all of the material's vertex records.
        const double lightmapVertexData =
            vertexData + static_cast<double>(kVertexRecordBytes * reach.vertices);
        reach.textures = ReadableRecords(image, lightmapVertexData, kLightmapVertexRecordBytes,
                                         kLightmapVertexRecordBytes, reach.textured);
        reach.wholeVertices = reach.textures < reach.textured
                                  ? std::min(reach.normals, reach.textures)
                                  : reach.normals;
    } else {
        reach.positions = reach.normals = reach.vertices;
        reach.textures = reach.textured;
    }

    const double triangleData = material.triangleByteOffset;
    if (triangleData >= 0 && IsLoaded(image)) {
        reach.wholeTriangles = ReadableRecords(image, triangleData, kTriangleRecordBytes,
                                               kTriangleRecordBytes, reach.triangles);
        // A corner's two bytes can be read exactly when it starts before the file's end; from
        // there on ReadUInt16BE gives 0 without reading.
        reach.liveTriangles =
            ReadableRecords(image, triangleData, 2, kTriangleRecordBytes, reach.triangles);
    } else {
        reach.liveTriangles = reach.triangles;
    }
    return reach;
}

}  // namespace quarvel::objtext
