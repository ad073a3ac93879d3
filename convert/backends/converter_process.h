#pragma once
// How both backends start, end and read a converter process. Converters
// start helpers of their own (renderers, workers): each runs in its own
// process group, so that ending it ends all of them. Nothing outside this
// file signals a converter's group.
#include "convert/backends/converter.h"

#include <QProcess>
#include <QtGlobal>

namespace qv {

// How long a group asked to end may take before it is killed.
inline constexpr int kStopGraceMs = 3000;

// The run's program, environment and folder, and a group of its own that
// dies with this program (PR_SET_PDEATHSIG), however it dies.
void PrepareConverterProcess(QProcess& process, const ConverterSetup& setup);
// The group and the death signal alone.
void RunInOwnProcessGroup(QProcess& process);

// Asks a process group to end (SIGTERM) and kills whatever is left of it
// after graceMs. Returns at once: the caller hears the leader's end from its
// QProcess. The final kill is sent from the event loop's timer.
void EndProcessGroup(qint64 group, int graceMs = kStopGraceMs);
// The same for a process whose start may not have been heard yet: its group
// may not exist, so the leader is asked directly too. Call again with the
// group once the start is heard.
void EndStartingProcess(const QProcess& process, qint64 knownGroup);
// True when the process has already ended, though nobody has heard it yet
// (its end is left for QProcess to collect).
bool HasEnded(const QProcess& process);
// Kills at once what is left of every group asked to end: once their
// leaders are gone, the helpers have nothing more to finish.
void KillEndingGroups();
// Kills the process and its group at once and reaps it, so that its object
// can go without a process left behind.
void KillAndReap(QProcess& process, qint64 knownGroup = 0);
// KillAndReap for every QProcess child of owner, telling no one.
void EndChildProcesses(QObject& owner);

// The exit status of an ended process, -1 when it crashed or was killed.
int32_t ExitStatusOf(const QProcess& process);
// Why a program could not be started, as a start-failure code.
int32_t StartFailureCode(const QString& program);

}  // namespace qv
