#pragma once
// Starts one program and stays inside the call until it has ended, keeping
// the window alive: a timer drives the polls inside a local event loop, the
// caption gains a "Please wait.. " counter after the 50th poll and the bar
// creeps within the current job's share.
#include "common/progress.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace qv {

struct RunOptions {
    int pollIntervalMs = 100;
    QString outputFile;        // stdout and stderr go here (else nowhere)
    QString workingDirectory;  // else the program's current folder
    // Asked at every poll: true ends the program and its helpers (status -1).
    std::function<bool()> stopRequested;
};

// Start failures come back as the error number plus this (always negative).
inline constexpr int32_t kStartFailureBase = -2147221504;
inline constexpr int32_t kStartFailureMissing = kStartFailureBase + 53;
inline constexpr int32_t kStartFailureNotExecutable = kStartFailureBase + 70;
inline constexpr int32_t kStartFailureOther = kStartFailureBase + 5;
inline bool IsStartFailure(int32_t result) { return result >= kStartFailureBase && result < kStartFailureBase + 65536; }

// Starts the program the way RunAndWait does (no input, output to the
// options' file, in a process group of its own) and waits until it runs.
// Returns 0, or a start-failure code.
int32_t StartProcess(QProcess& process, const QString& program, const QStringList& arguments,
                     const RunOptions& options);
// The exit status of an ended process, -1 when it crashed or was killed.
int32_t ExitStatusOf(const QProcess& process);

// The exit status (-1 for a crash), or a start-failure code.
int32_t RunAndWait(const QString& program, const QStringList& arguments, std::optional<int> windowStyle,
                   ProgressDisplay* bar, const QString& baseCaption, int32_t startValue, int32_t jobCount,
                   const RunOptions& options = {});

// A window style outside 0..6 (or none) becomes 6. It has no effect on Linux.
int SettleWindowStyle(std::optional<int> windowStyle);

struct BarMovement {
    int32_t step;
    int32_t cap;
};
// The bar's creeping step and ceiling for a job count and start value
// (rounded half to even); a job count of 0 is a division-by-zero failure.
BarMovement BarMovementFor(int32_t startValue, int32_t jobCount);

}  // namespace qv
