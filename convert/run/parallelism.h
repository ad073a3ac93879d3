#pragma once
// In which order a run starts its books.
#include <QtGlobal>
#include <vector>

namespace qv {

// Indices into sizes in starting order: row order for one at a time; with
// more, the largest first (the longest book must not start last), ties in
// row order.
std::vector<size_t> StartOrder(const std::vector<qint64>& sizes, int simultaneous);

}  // namespace qv
