#pragma once

// What a source and a checked page hold, for the room's own code and the tests that look
// inside them; callers of the check use UvLayout.h alone.

#include "uvlayout/Gathering.h"
#include "uvlayout/PageState.h"
#include "uvlayout/UvCheckPlan.h"

namespace quarvel {
class UvLayoutSource;
class CheckedUvPage;
}  // namespace quarvel

namespace quarvel::uvlayout {

struct Internals {
    static const GatheredTag& Gathered(const UvLayoutSource& source);
    static const UvTagCost& Cost(const UvLayoutSource& source);
    static const PageState& State(const CheckedUvPage& page);
};

}  // namespace quarvel::uvlayout
