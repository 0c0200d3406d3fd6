#pragma once

#include <functional>
#include <string_view>

#include "platform/MemoryBudget.h"

namespace quarvel::cli {

// What one tag of a batch works with besides the settings.
struct TagJob {
    int threads = 1;             // the threads the tag may use for itself
    MemoryBudget::Share* share;  // the batch's memory, taken before it is held
    // The tag's standard output, in the order of the batch, as it is made.
    std::function<void(std::string_view)> write;
};

}  // namespace quarvel::cli
