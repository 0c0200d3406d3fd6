#pragma once

#include <QPainter>

// The level standing on the banner's floor: a colonnade, a block on a platform, a pyramid and
// a gate, drawn far to near as lit wireframe with their faces cut into triangles.
void drawLevelBlocks(QPainter& painter);
