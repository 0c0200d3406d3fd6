#pragma once

#include <QImage>

// The window's banner: a 240 x 380 picture of a wireframe level floor under a night-blue sky,
// with the program's title across the top. The window's black panel hides rows 160 to 352,
// so the scene is composed for the top 160 rows and the strip below the panel.
QImage drawBanner();
