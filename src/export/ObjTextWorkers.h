#pragma once

#include "export/SetTotals.h"
#include "loader/MaterialTable.h"

namespace quarvel {

// The worker threads BuildObjText starts for `set` when it may use `threads`: none when the
// set is too small for them to pay for their start (below 32,768 vertices and triangles
// together), and beyond that about the square root of the work, at most `threads`.
int ObjTextWorkers(const LightmapSet& set, int threads);

namespace objtext {

// ObjTextWorkers for a set whose totals are already counted.
int WorkersThatPay(const SetTotals& totals, int threads);

}  // namespace objtext
}  // namespace quarvel
