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

// A warm worker with one renderer: its share (PSS) of the memory, at its peak on a 90-page novel.
inline constexpr qint64 kMemoryPerWorker = 600LL * 1000 * 1000;

// How many warm workers a run keeps, and how many renderers each one starts
// for a book's pages.
struct WorkerShare {
    int workers = 1;
    int renderers = 1;
    bool operator==(const WorkerShare&) const = default;
};

// Reading a book, its transforms and writing its PDF run on one thread of a
// worker; only its pages render in parallel. Automatic is one worker per core,
// within the memory and the rows; each worker gets its share of the cores as
// renderers, so fewer books than cores still use every core. A fixed setting
// is obeyed the same way.
WorkerShare ShareOfWorkers(int setting, int cores, int rows, qint64 availableBytes);

// Indices into sizes in starting order: row order for one at a time; with
// more, the largest first (the longest book must not start last), ties in
// row order.
std::vector<size_t> StartOrder(const std::vector<qint64>& sizes, int simultaneous);

}  // namespace qv
