#pragma once
// Converters start helpers of their own (renderers, workers): each converter
// runs in its own process group, so that stopping it stops all of them.
#include <QProcess>
#include <QtGlobal>

namespace qv {

// How long a group asked to end may take before it is killed.
inline constexpr int kStopGraceMs = 3000;

// Makes the process the leader of a new process group when it starts, and
// has the kernel kill it (SIGKILL) when this program dies, however it dies:
// a converter never outlives the program that waits for its PDF.
void RunInOwnProcessGroup(QProcess& process);

// Asks a process group to end (SIGTERM) and kills whatever is left of it
// after graceMs. Returns at once: the caller hears the leader's end from its
// QProcess. The final kill is sent from the event loop's timer.
void EndProcessGroup(qint64 group, int graceMs = kStopGraceMs);

// Kills at once what is left of every group asked to end: once their
// leaders are gone, the helpers have nothing more to finish.
void KillEndingGroups();

// Kills at once every process that owner's QProcess children still run,
// with their groups, and reaps them without telling anyone: their objects
// can then go quietly.
void EndChildProcesses(QObject& owner);

// Memory the system can still hand out, in bytes; 0 when unknown.
qint64 AvailableMemoryBytes();

}  // namespace qv
