#pragma once

#include <cstdint>

namespace quarvel {

// A front end's progress bar, as the commands drive it. The commands pace the reports
// (PacedProgress), so a bar draws each value it is given at once.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // A new run of `count` steps; the bar is empty until the first value.
    virtual void SetMaximum(std::int32_t count) = 0;
    virtual void SetValue(std::int32_t value) = 0;
};

}  // namespace quarvel
