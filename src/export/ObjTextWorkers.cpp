#include "export/ObjTextWorkers.h"

#include <algorithm>
#include <cmath>

namespace quarvel {
namespace objtext {
namespace {

// Each worker costs about as much as formatting this many vertices and triangles (starting it,
// faulting in its piece buffer, handing pieces over, and on a shared machine waiting for a
// core), so for u units of work the time u / n + n * cost is least near n = sqrt(u / cost).
// Measured end to end with quarvel-convert on the fixture's tags on 15 cores: when the machine
// was quiet, 20,000 vertices ran fastest on 2 to 4 workers and 100,000 on 6 to 8; when it was
// busy, below 100,000 vertices workers gained nothing.
constexpr double kWorkerCostUnits = 8192;
// Fewer workers than this build on the calling thread alone: then small texts, where one
// worker would gain next to nothing, start no thread at all.
constexpr int kFewestWorkers = 2;
constexpr int kMaxWorkers = 256;

}  // namespace

int WorkersThatPay(const SetTotals& totals, int threads) {
    const auto units = static_cast<double>(totals.vertices + totals.triangles);
    const double best = std::floor(std::sqrt(units / kWorkerCostUnits));
    const int workers =
        static_cast<int>(std::min({best, static_cast<double>(threads), double{kMaxWorkers}}));
    return workers >= kFewestWorkers ? workers : 0;
}

}  // namespace objtext

int ObjTextWorkers(const LightmapSet& set, int threads) {
    return objtext::WorkersThatPay(objtext::TotalsOf(set), threads);
}

}  // namespace quarvel
