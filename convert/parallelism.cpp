/*
 * Sizes a run: how many converters or workers run at once, and in which order the books start.
 */
#include "convert/parallelism.h"

#include <algorithm>
#include <numeric>

namespace qv {

int SimultaneousConversions(int setting, int cores, int rows, qint64 availableBytes) {
    // Example: 8 cores give 16. If available memory holds only 5 converters, that becomes 5, then
    // at most the row count and at least 1. A user setting skips the memory cap but is still
    // capped by the rows.
    int n = setting > 0 ? setting : 2 * std::max(cores, 1);
    if (setting <= 0 && availableBytes > 0)
        n = int(std::min<qint64>(n, availableBytes / kMemoryPerConverter));
    return std::max(1, std::min(n, rows));
}

int SimultaneousWorkers(int setting, int cores, int rows, qint64 availableBytes) {
    // A quarter of the cores: 6 cores give 1, and 3 cores give 0, raised to 1 below.
    int n = setting > 0 ? setting : std::max(cores, 1) / 4;
    if (setting <= 0 && availableBytes > 0) n = int(std::min<qint64>(n, availableBytes / kMemoryPerWorker));
    return std::max(1, std::min(n, rows));
}

std::vector<size_t> StartOrder(const std::vector<qint64>& sizes, int simultaneous) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (simultaneous > 1)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

}  // namespace qv
