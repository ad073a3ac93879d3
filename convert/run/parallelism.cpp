/*
 * Gives the indices in which a run starts its books: row order when one runs at a time, otherwise
 * largest first.
 */
#include "convert/run/parallelism.h"

#include <algorithm>
#include <numeric>

namespace qv {

std::vector<size_t> StartOrder(const std::vector<qint64>& sizes, int simultaneous) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The sort is stable, so equal sizes keep row order; 0 or 1 simultaneous leaves the row order
    // unchanged.
    if (simultaneous > 1)
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

}  // namespace qv
