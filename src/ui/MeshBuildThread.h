#pragma once

#include "frontend/WindowCommands.h"

namespace quarvel {

// `build` run on a thread of its own while the window's thread waits in an event loop of its
// own: the windows repaint and the bar moves, but no key or click is taken until the mesh is
// built, so nothing can change the tag under the build. Whatever `build` throws is thrown
// again on the window's thread. Progress reaches the sink from the build's thread.
MeshBuilder OffTheWindowThread(MeshBuilder build);

}  // namespace quarvel
