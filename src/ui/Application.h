#pragma once

#include <QIcon>

class QApplication;

namespace quarvel {

// The program's name, version and icon as the window system and the desktop file know them.
void SetUpApplication(QApplication& app);

// The program's icon in its 32 x 32 and 16 x 16 sizes.
QIcon QuarvelIcon();

}  // namespace quarvel
