#pragma once
// Converters start helpers of their own (renderers, workers): each converter
// runs in its own process group, so that stopping it stops all of them.
#include <QProcess>
#include <vector>

namespace qv {

// Makes the process the leader of a new process group when it starts.
void RunInOwnProcessGroup(QProcess& process);

// Asks every group to end (SIGTERM), waits up to graceMs for the leaders
// while the window stays alive, then kills whatever is left of the groups.
void StopProcessGroups(const std::vector<QProcess*>& processes, int graceMs = 3000);

// Memory the system can still hand out, in bytes; 0 when unknown.
qint64 AvailableMemoryBytes();

}  // namespace qv
