#pragma once

namespace quarvel {

// How many cores this process may run on: the CPU mask it was started with (taskset, a
// container's cpuset, a job object's affinity), not every core of the machine, so that a
// process pinned to three cores starts three threads. At least 1.
int UsableCoreCount();

}  // namespace quarvel
