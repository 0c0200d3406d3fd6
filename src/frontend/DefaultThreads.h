#pragma once

#include "platform/UsableCores.h"

namespace quarvel {

// How many threads the front ends use when the user does not say: every core the process may
// run on.
inline int DefaultThreadCount() {
    return UsableCoreCount();
}

}  // namespace quarvel
