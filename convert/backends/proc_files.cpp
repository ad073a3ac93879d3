/*
 * Reads /proc and parses what it returns. ProcessTree lists every pid, reads each one's stat for
 * its parent, and hands the {pid, parent} table to TreeMembers. The processor-time and
 * resident-memory sums run over those members, rereading each one's files, so a process that ends
 * in between adds 0. DescriptorUse and AvailableMemoryBytes read one process's fd folder and
 * limits, and the system's meminfo.
 */
#include "convert/backends/proc_files.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace qv {

QByteArray ReadProcFile(qint64 pid, const char* name) {
    // /proc files report a size of 0: read until the end instead of by size.
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // Read until the end rather than by size, so the text is complete even though the reported
    // size is 0.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<qint64> ProcessIds() {
    QList<qint64> pids;
    // Only the numeric entries are processes; the rest of /proc is skipped by the toLongLong
    // check.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid) pids.append(pid);
    }
    return pids;
}

namespace {

// The fields of /proc/<pid>/stat after "pid (name)", whatever the name holds:
// state first (field 3); empty when there is no name.
QList<QByteArray> FieldsAfterName(QByteArrayView stat) {
    // The last ')' is taken, so a name holding ") " cannot shift the fields that follow it.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return {};
    // simplified collapses runs of spaces and the trailing newline, so the split yields no empty
    // fields.
    return stat.sliced(close + 1).toByteArray().simplified().split(' ');
}

}  // namespace

std::optional<qint64> ParseStatParent(QByteArrayView stat) {
    // "pid (name) state ppid ..."
    const QList<QByteArray> fields = FieldsAfterName(stat);
    if (fields.size() < 2) return std::nullopt;
    bool ok = false;
    // Index 0 is the state (field 3), so index 1 is the parent (field 4); 0 is accepted for
    // processes with no parent.
    const qint64 parent = fields[1].toLongLong(&ok);
    return ok && parent >= 0 ? std::optional<qint64>(parent) : std::nullopt;
}

qint64 ParseKbField(QByteArrayView text, QByteArrayView key) {
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        // The key must be followed directly by ':', so a key that merely starts another key's name
        // is not matched.
        if (!line.startsWith(key) || line.mid(key.size()).left(1) != ":") continue;
        const QList<QByteArray> parts = line.simplified().split(' ');  // "Key:", n, "kB"
        bool ok = false;
        const qint64 kb = parts.size() >= 2 ? parts[1].toLongLong(&ok) : 0;
        // "VmRSS:   1234 kB" gives 1234 * 1024 = 1263616 bytes.
        return ok && kb > 0 ? kb * 1024 : 0;
    }
    return 0;
}

QList<qint64> TreeMembers(qint64 root, const QList<std::pair<qint64, qint64>>& parents) {
    QMultiHash<qint64, qint64> children;
    bool rootSeen = false;
    for (const auto& [pid, parent] : parents) {
        if (pid == root) rootSeen = true;
        // A pid listed as its own parent is not made its own child, which would loop the walk.
        if (pid != parent) children.insert(parent, pid);
    }
    // A root missing from the table has ended, so its tree is empty.
    if (!rootSeen) return {};
    QList<qint64> members{root};
    // Breadth first; a pid is taken once even if the table held a cycle.
    for (qsizetype i = 0; i < members.size(); ++i)
        for (const qint64 child : children.values(members[i]))
            if (!members.contains(child)) members.append(child);
    return members;
}

QList<qint64> ProcessTree(qint64 root) {
    if (root <= 0) return {};
    QList<std::pair<qint64, qint64>> parents;
    for (const qint64 pid : ProcessIds())
        // A process may end between the listing and the read: it is then no member.
        if (const auto parent = ParseStatParent(ReadProcFile(pid, "stat"))) parents.append({pid, *parent});
    return TreeMembers(root, parents);
}

std::optional<qint64> ParseStatCpuTicks(QByteArrayView stat) {
    // utime..cstime are fields 14-17.
    const QList<QByteArray> fields = FieldsAfterName(stat);
    // Index i holds field i + 3, so fields 14-17 sit at indices 11-14 and need at least 15 fields.
    if (fields.size() < 15) return std::nullopt;
    qint64 sum = 0;
    for (int i = 11; i <= 14; ++i) {
        bool ok = false;
        const qint64 ticks = fields[i].toLongLong(&ok);
        if (!ok || ticks < 0) return std::nullopt;
        sum += ticks;
    }
    return sum;
}

qint64 ProcessTreeCpuTicks(qint64 root) {
    qint64 sum = 0;
    // A member that ended after the walk has no stat to read and adds 0.
    for (const qint64 pid : ProcessTree(root)) sum += ParseStatCpuTicks(ReadProcFile(pid, "stat")).value_or(0);
    return sum;
}

qint64 ProcessTreeRssBytes(qint64 root) {
    qint64 sum = 0;
    for (const qint64 pid : ProcessTree(root)) sum += ParseKbField(ReadProcFile(pid, "status"), "VmRSS");
    return sum;
}

std::optional<qint64> ParseOpenFilesLimit(QByteArrayView limits) {
    for (const QByteArray& line : limits.toByteArray().split('\n')) {
        if (!line.startsWith("Max open files")) continue;
        bool ok = false;
        // The soft limit is the first number after the label; "unlimited" does not parse, which
        // gives nullopt.
        const qint64 soft = line.mid(int(sizeof("Max open files")) - 1).simplified().split(' ').value(0).toLongLong(&ok);
        return ok && soft > 0 ? std::optional<qint64>(soft) : std::nullopt;
    }
    return std::nullopt;
}

std::pair<qint64, std::optional<qint64>> DescriptorUse(qint64 pid) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // Each entry in the fd folder is one open descriptor; a folder that is missing counts 0.
    const qint64 open = fds.exists() ? fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size() : 0;
    return {open, ParseOpenFilesLimit(ReadProcFile(pid, "limits"))};
}

qint64 AvailableMemoryBytes() {
    QFile f(QStringLiteral("/proc/meminfo"));
    return f.open(QIODevice::ReadOnly) ? ParseKbField(f.readAll(), "MemAvailable") : 0;
}

}  // namespace qv
