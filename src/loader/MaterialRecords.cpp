/*
 * Works out which of a material's records can be read from the image, as runs of a first index and
 * a count. RecordsOf takes the counts and offsets from the material and passes each record kind to
 * ReadableRun, which skips records starting before the file and leaves the limit at its end to
 * ReadableRecords.
 */
#include "loader/MaterialRecords.h"

#include <cmath>

#include "readers/Readers.h"

namespace quarvel {

RecordRun ReadableRun(const TagImage& image, double offset, std::size_t width, std::int64_t stride,
                      std::int64_t count) {
    RecordRun run;
    if (count <= 0) return run;
    if (offset < 0) {
        // Whole numbers far below 2^53, so the division is exact where it matters.
        const double before = std::ceil(-offset / static_cast<double>(stride));
        // Rounding up skips a record that starts before byte 0 even if it ends after it: offset
        // -30 with stride 12 gives 2.5, so `first` is 3 and reading starts at byte 6. The cap at
        // `count` keeps the remaining count below from going negative.
        run.first =
            before >= static_cast<double>(count) ? count : static_cast<std::int64_t>(before);
    }
    run.count = ReadableRecords(image, offset + static_cast<double>(stride * run.first), width,
                                static_cast<std::size_t>(stride), count - run.first);
    return run;
}

MaterialRecords RecordsOf(const TagImage& image, const LightmapMaterial& material) {
    MaterialRecords records;
    records.vertices = VertexCount(material);
    records.recorded = RecordedVertices(material);
    records.triangles = TriangleCount(material);

    const double vertices = VertexRecordOffset(material, 0);
    records.positions = ReadableRun(image, vertices, 12, kVertexRecordBytes, records.vertices);
    records.normals =
        ReadableRun(image, vertices + kNormalOffset, 12, kVertexRecordBytes, records.vertices);
    records.textures = ReadableRun(image, LightmapRecordOffset(material, 0) + kUOffset, 8,
                                   kLightmapVertexRecordBytes, records.recorded);

    // When the image is not loaded, the triangle runs and `zeroTriangles` keep their defaults.
    if (IsLoaded(image)) {
        const double triangles = TriangleRecordOffset(material, 0);
        records.wholeTriangles = ReadableRun(image, triangles, kTriangleRecordBytes,
                                             kTriangleRecordBytes, records.triangles);
        // A corner's two bytes can be read exactly when it starts before the file's end.
        records.liveTriangles =
            ReadableRun(image, triangles, 2, kTriangleRecordBytes, records.triangles);
        // The triangles past the live run's end: if 10 are recorded and the run ends at 7, this is
        // 3.
        records.zeroTriangles = records.triangles - records.liveTriangles.End();
    }
    return records;
}

}  // namespace quarvel
