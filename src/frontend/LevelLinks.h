#pragma once

// The links between the level's 3D view and the UV window, written once: a front end calls
// these where the gesture happened and redraws both windows.

#include <cstddef>

#include "frontend/LevelViewModel.h"
#include "frontend/UvPageModel.h"

namespace quarvel {

// A click on the level: the UV window (opened on the view's tag first when closed) shows the
// picked triangle's page with its chart highlighted.
void ShowPickOnUvPage(const LevelPick& pick, const LoadedTag& tag, const std::string& path,
                      UvPageModel& uv);

// The UV window's pointer moved: the chart it highlights is highlighted in 3D.
void FollowUvPointer(const UvPageModel& uv, LevelViewModel& level);

// A culprit pair chosen in the UV window: both materials highlighted on the page and in 3D,
// and framed in 3D.
void ChooseCulprit(std::size_t index, UvPageModel& uv, LevelViewModel& level);

}  // namespace quarvel
