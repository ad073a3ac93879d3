#include "convert/process_control.h"

#include "common/paths.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace qv {
namespace {

void SignalGroups(const std::vector<QProcess*>& processes, int signal) {
    for (QProcess* p : processes)
        if (p && p->processId() > 0) ::kill(-pid_t(p->processId()), signal);
}

bool AllEnded(const std::vector<QProcess*>& processes) {
    for (QProcess* p : processes)
        if (p && p->state() != QProcess::NotRunning) return false;
    return true;
}

}  // namespace

void RunInOwnProcessGroup(QProcess& process) {
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void StopProcessGroups(const std::vector<QProcess*>& processes, int graceMs) {
    // The leaders' ids name their groups; read them before anything ends.
    std::vector<pid_t> groups;
    for (QProcess* p : processes)
        if (p && p->processId() > 0) groups.push_back(pid_t(p->processId()));
    SignalGroups(processes, SIGTERM);
    const QDeadlineTimer deadline(graceMs);
    QEventLoop wait;
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, &wait, &QEventLoop::quit);
    while (!AllEnded(processes) && !deadline.hasExpired()) {
        tick.start(20);
        wait.exec();
    }
    // Helpers that outlived their leader, and leaders that ignored the request.
    for (const pid_t g : groups) ::kill(-g, SIGKILL);
    for (QProcess* p : processes)
        if (p) p->waitForFinished(5000);
}

qint64 AvailableMemoryBytes() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.startsWith("MemAvailable:")) continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        return parts.size() >= 2 ? parts[1].toLongLong() * 1024 : 0;
    }
    return 0;
}

}  // namespace qv
