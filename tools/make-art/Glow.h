#pragma once

#include <QImage>

// A soft copy of `image` (three box-blur passes, close to a Gaussian of about `radius`
// pixels), used to put a glow behind lines and letters. Returns a premultiplied ARGB image
// of the same size.
QImage blurred(const QImage& image, int radius);
