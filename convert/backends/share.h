#pragma once
// How a run's books share the machine: how many convert at once, and how many
// renderers each may start for its pages. Pure rules, one per backend.
#include <QtGlobal>

namespace qv {

struct ConverterShare {
    int books = 1;      // converted at once
    int renderers = 0;  // each book's page renderers; 0: calibre's own number
    bool operator==(const ConverterShare&) const = default;
};

// A conversion's process tree peaks at about 0.55 GB.
inline constexpr qint64 kMemoryPerConverter = 600LL * 1000 * 1000;

// One converter process per book. setting > 0 is the user's fixed number; 0
// is automatic: twice the cores, no more than availableBytes /
// kMemoryPerConverter (when known). Never more than the rows, never less than 1.
int SimultaneousConversions(int setting, int cores, int rows, qint64 availableBytes);

// A warm worker with one renderer: its share (PSS) of the memory, at its peak on a 90-page novel.
inline constexpr qint64 kMemoryPerWorker = 600LL * 1000 * 1000;

// Warm workers (books: the workers kept). Reading a book, its transforms and
// writing its PDF run on one thread of a worker; only its pages render in
// parallel. Automatic is one worker per core, within the memory and the rows;
// each worker gets its share of the cores as renderers, so fewer books than
// cores still use every core. A fixed setting is obeyed the same way.
ConverterShare ShareOfWorkers(int setting, int cores, int rows, qint64 availableBytes);

}  // namespace qv
