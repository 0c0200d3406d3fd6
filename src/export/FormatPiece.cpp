/*
 * Writes a planned piece's text by running its segments in order, each starting where the last one
 * ended, then records the length and the lines left out.
 */
#include "export/FormatPiece.h"

#include "export/LineWriters.h"
#include "export/MaterialLines.h"
#include "export/ObjGroups.h"

namespace quarvel::objtext {

void FormatPiece(const TagImage& image, Piece& piece) {
    // The line writers check no room, so the buffer must already fit the longest text of these
    // segments and the slack after a face line.
    char* out = piece.bytes.get();
    std::int64_t leftOut = 0;
    for (const Segment& segment : piece.segments) {
        // Group and material lines set only the end, so they add 0 to the lines left out.
        Formatted formatted{out, 0};
        switch (segment.phase) {
            case Phase::kGroup:
                formatted.end = PutGroupLine(out, segment.lightmap);
                break;
            case Phase::kMaterialName:
                formatted.end = PutMaterialLine(out, *segment.material);
                break;
            case Phase::kVertices:
                formatted = PutVertices(out, image, *segment.material, segment.from, segment.to);
                break;
            case Phase::kFaces:
                formatted = PutFaces(out, image, *segment.material, segment.vertexBase,
                                     segment.from, segment.to);
                break;
        }
        out = formatted.end;
        leftOut += formatted.linesLeftOut;
    }
    piece.length = static_cast<std::size_t>(out - piece.bytes.get());
    piece.linesLeftOut = leftOut;
}

}  // namespace quarvel::objtext
