#pragma once
// How many converters a run keeps going at once, and in which order it starts
// the books.
#include <QtGlobal>
#include <vector>

namespace qv {

// A conversion's process tree peaks at about 0.55 GB.
inline constexpr qint64 kMemoryPerConverter = 600LL * 1000 * 1000;

// setting > 0 is the user's fixed number; 0 is automatic: twice the cores,
// no more than availableBytes / kMemoryPerConverter (when known). Never more
// than the rows, never less than 1.
int SimultaneousConversions(int setting, int cores, int rows, qint64 availableBytes);

// A warm worker's process tree peaks at about 0.75 GB (a 90-page novel).
inline constexpr qint64 kMemoryPerWorker = 800LL * 1000 * 1000;

// The same for warm workers. calibre renders each book's pages with one
// renderer per core already, so on 2 cores one worker keeps both busy: a
// second one was no faster there (14.0 s against 14.7 s for ten books, 56.7 s
// against 57.7 s for seventy) and doubled the memory. Automatic is one worker
// per four cores, within the memory and the rows.
int SimultaneousWorkers(int setting, int cores, int rows, qint64 availableBytes);

// Indices into sizes in starting order: row order for one at a time; with
// more, the largest first (the longest book must not start last), ties in
// row order.
std::vector<size_t> StartOrder(const std::vector<qint64>& sizes, int simultaneous);

}  // namespace qv
