/*
 * Starts, signals and reaps converter processes on POSIX systems. RunInOwnProcessGroup makes each
 * child the leader of a group numbered by its own pid, so the pid QProcess reports also names the
 * group to signal. EndProcessGroup sends TERM at once and schedules a KILL, keeping each pending
 * group in a shared set. KillEndingGroups kills and empties that set, which turns the scheduled
 * KILLs into no-ops. KillAndReap and EndChildProcesses kill at once and wait, for objects about to
 * go.
 */
#include "convert/backends/converter_process.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace qv {
namespace {

// The groups sent TERM whose KILL is still pending; its timers, KillEndingGroups and every caller
// share this one set.
QSet<qint64>& EndingGroups() {
    static QSet<qint64> groups;
    return groups;
}

qint64 GroupOf(const QProcess& process, qint64 knownGroup) {
    return knownGroup > 0 ? knownGroup : process.processId();
}

}  // namespace

void RunInOwnProcessGroup(QProcess& process) {
    const pid_t parent = ::getpid();
    // The modifier runs in the child after fork and before exec: setpgid(0, 0) makes the child's
    // group id equal its pid.
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // the program died before the request took hold
    });
}

void PrepareConverterProcess(QProcess& process, const ConverterSetup& setup) {
    process.setProgram(setup.program);
    process.setProcessEnvironment(setup.environment);
    if (!setup.workingDirectory.isEmpty()) process.setWorkingDirectory(setup.workingDirectory);
    RunInOwnProcessGroup(process);
}

void EndProcessGroup(qint64 group, int graceMs) {
    if (group <= 0) return;
    ::kill(-pid_t(group), SIGTERM);
    EndingGroups().insert(group);
    // Helpers that outlived their leader, and leaders that ignored the request.
    QTimer::singleShot(graceMs, [group] {
        // Only a group still in the set is killed, so after KillEndingGroups, or for the later of
        // two requests for one group, the timer sends nothing.
        if (EndingGroups().remove(group)) ::kill(-pid_t(group), SIGKILL);
    });
}

void EndStartingProcess(const QProcess& process, qint64 knownGroup) {
    const qint64 pid = GroupOf(process, knownGroup);
    if (pid <= 0) return;
    if (knownGroup <= 0) ::kill(pid_t(pid), SIGTERM);  // before it made its own group
    EndProcessGroup(pid);
}

bool HasEnded(const QProcess& process) {
    const qint64 pid = process.processId();
    if (pid <= 0) return process.state() == QProcess::NotRunning;
    siginfo_t info{};
    // WNOWAIT leaves an ended child for QProcess to reap; with WNOHANG a running child returns 0
    // and leaves info zeroed, so si_pid is 0 and the answer false.
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;  // collected already
    return info.si_pid == pid;
}

void KillEndingGroups() {
    for (const qint64 group : std::as_const(EndingGroups())) ::kill(-pid_t(group), SIGKILL);
    EndingGroups().clear();
}

void KillAndReap(QProcess& process, qint64 knownGroup) {
    if (process.state() == QProcess::NotRunning) return;
    const qint64 pid = GroupOf(process, knownGroup);
    if (pid > 0) {
        ::kill(-pid_t(pid), SIGKILL);
        ::kill(pid_t(pid), SIGKILL);  // before it made its own group
    }
    process.waitForFinished(kStopGraceMs);  // a killed process is reaped at once
}

void EndChildProcesses(QObject& owner) {
    for (QProcess* p : owner.findChildren<QProcess*>()) {
        p->disconnect();  // abandoned: nobody is to hear its end
        KillAndReap(*p);
    }
}

int32_t ExitStatusOf(const QProcess& process) {
    return process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
}

int32_t StartFailureCode(const QString& program) {
    // A name holding a slash is taken as a path; a bare name is looked up in PATH, and finding
    // nothing there gives an empty path, counted as missing.
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists()) return kStartFailureMissing;
    if (fi.isDir() || !fi.isExecutable()) return kStartFailureNotExecutable;
    return kStartFailureOther;
}

}  // namespace qv
