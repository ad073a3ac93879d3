#pragma once
// A process and everything it started, as /proc shows it: the memory rule
// for warm workers weighs the whole tree, since calibre does its work in
// helper processes. The parsing and the walk are pure; two functions read.
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <utility>

namespace qv {

// The parent pid from the text of /proc/<pid>/stat (the name in parentheses
// may hold spaces and parentheses itself).
std::optional<qint64> ParseStatParent(QByteArrayView stat);

// VmRSS from the text of /proc/<pid>/status in bytes; 0 when absent (kernel
// threads, zombies).
qint64 ParseVmRssBytes(QByteArrayView status);

// root and all its descendants, given every process as {pid, parent}.
QList<qint64> TreeMembers(qint64 root, const QList<std::pair<qint64, qint64>>& parents);

// root and its descendants as /proc lists them now; empty when root is gone.
QList<qint64> ProcessTree(qint64 root);

// The resident memory of ProcessTree(root) summed, in bytes; 0 when unknown.
qint64 ProcessTreeRssBytes(qint64 root);

}  // namespace qv
