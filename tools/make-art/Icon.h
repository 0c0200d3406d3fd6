#pragma once

#include <QImage>

// The program's icon: a lit pyramid seen from above, edged in light, on a dark blue tile. Each
// size is drawn on its own pixel grid rather than scaled, so it stays clear at 16 pixels.
QImage drawIcon32();
QImage drawIcon16();
