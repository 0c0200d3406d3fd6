#pragma once

#include "design/FrontEndTable.h"
#include "frontend/UvPageModel.h"

namespace quarvel {

// What a key of the UV picture does to the pages (frontend::UvKey).
void PressUvKey(UvPageModel& pages, frontend::UvKey key);

}  // namespace quarvel
