#include "convert/process_control.h"

#include "common/paths.h"

#include <QFile>
#include <QSet>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace qv {

void RunInOwnProcessGroup(QProcess& process) {
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // the program died before the request took hold
    });
}

namespace {
QSet<qint64>& EndingGroups() {
    static QSet<qint64> groups;
    return groups;
}
}  // namespace

void EndProcessGroup(qint64 group, int graceMs) {
    if (group <= 0) return;
    ::kill(-pid_t(group), SIGTERM);
    EndingGroups().insert(group);
    // Helpers that outlived their leader, and leaders that ignored the request.
    QTimer::singleShot(graceMs, [group] {
        if (EndingGroups().remove(group)) ::kill(-pid_t(group), SIGKILL);
    });
}

void KillEndingGroups() {
    for (const qint64 group : std::as_const(EndingGroups())) ::kill(-pid_t(group), SIGKILL);
    EndingGroups().clear();
}

void EndChildProcesses(QObject& owner) {
    for (QProcess* p : owner.findChildren<QProcess*>()) {
        if (p->state() == QProcess::NotRunning) continue;
        p->disconnect();  // abandoned: nobody is to hear its end
        const pid_t pid = pid_t(p->processId());
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);  // before it made its own group
        }
        p->waitForFinished(1000);  // a killed process is reaped at once
    }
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
