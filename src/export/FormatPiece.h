#pragma once

#include "export/TextPiece.h"
#include "readers/TagImage.h"

namespace quarvel::objtext {

// Formats a planned piece into its buffer: sets its length and the lines it left out. Reads
// only the image and the piece's own segments, so pieces can be formatted on several threads.
void FormatPiece(const TagImage& image, Piece& piece);

}  // namespace quarvel::objtext
