#pragma once
// What /proc tells about processes and memory. The memory rule for warm
// workers weighs a worker's whole tree, since calibre does its work in helper
// processes. The parsing and the walk are pure; the readers read.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <utility>

namespace qv {

// The text of /proc/<pid>/<name>, empty when it cannot be read.
QByteArray ReadProcFile(qint64 pid, const char* name);
// Every process /proc lists now.
QList<qint64> ProcessIds();

// The parent pid from the text of /proc/<pid>/stat (the name in parentheses
// may hold spaces and parentheses itself).
std::optional<qint64> ParseStatParent(QByteArrayView stat);

// A "Key: N kB" line's value in bytes, from the text of /proc/<pid>/status or
// /proc/meminfo; 0 when absent or not a number.
qint64 ParseKbField(QByteArrayView text, QByteArrayView key);

// root and all its descendants, given every process as {pid, parent}.
QList<qint64> TreeMembers(qint64 root, const QList<std::pair<qint64, qint64>>& parents);

// root and its descendants as /proc lists them now; empty when root is gone.
QList<qint64> ProcessTree(qint64 root);

// The resident memory of ProcessTree(root) summed, in bytes; 0 when unknown.
qint64 ProcessTreeRssBytes(qint64 root);

// The processor time (utime + stime + cutime + cstime, in clock ticks) from
// the text of /proc/<pid>/stat; nullopt when it cannot be read.
std::optional<qint64> ParseStatCpuTicks(QByteArrayView stat);
// The processor time ProcessTree(root) has used, in clock ticks; 0 when unknown.
qint64 ProcessTreeCpuTicks(qint64 root);

// The soft "Max open files" from the text of /proc/<pid>/limits; nullopt
// when absent or unlimited.
std::optional<qint64> ParseOpenFilesLimit(QByteArrayView limits);
// A worker holding more than half of its descriptor limit is replaced
// between books: whatever leaks, it never reaches the limit mid-book.
inline bool NearDescriptorLimit(qint64 open, std::optional<qint64> limit) { return limit && open > *limit / 2; }
// How many descriptors the process holds, and its limit; {0, nullopt} when unknown.
std::pair<qint64, std::optional<qint64>> DescriptorUse(qint64 pid);

// Memory the system can still hand out, in bytes; 0 when unknown.
qint64 AvailableMemoryBytes();

}  // namespace qv
