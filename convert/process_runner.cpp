/*
 * Starts a program and waits for it while the event loop keeps turning. StartProcess sets the
 * process up with no input, its output and errors together in one file or discarded, and a process
 * group of its own. It reports a failed start through StartFailureCode. RunAndWait polls once per
 * interval until the process ends or a stop is asked for, optionally moving a progress bar, and
 * returns the exit status, -1 after a crash or stop, or the start-failure code.
 */
#include "convert/process_runner.h"

#include "common/failure.h"
#include "common/paths.h"
#include "convert/process_control.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

namespace qv {
namespace {

// Polls waited before the caption shows a counter, then polls per step of the bar.
constexpr int kPollsBeforeCounter = 50;
constexpr int kPollsPerBarStep = 150;

// A name with a slash is taken as a path, else looked up on PATH, where no match gives an empty
// path and so the missing code; a directory or non-executable file gives the not-executable code,
// anything else the generic one.
int32_t StartFailureCode(const QString& program) {
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists()) return kStartFailureMissing;
    if (fi.isDir() || !fi.isExecutable()) return kStartFailureNotExecutable;
    return kStartFailureOther;
}

}  // namespace

int32_t StartProcess(QProcess& process, const QString& program, const QStringList& arguments,
                     const RunOptions& options) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(options.outputFile.isEmpty() ? QProcess::nullDevice() : options.outputFile);
    if (!options.workingDirectory.isEmpty()) process.setWorkingDirectory(options.workingDirectory);
    RunInOwnProcessGroup(process);
    process.start();
    // Waits for the start with no time limit; 0 means it started.
    return process.waitForStarted(-1) ? 0 : StartFailureCode(program);
}

// A crash exit, which QProcess also reports for a process killed by a signal, reads as -1.
int32_t ExitStatusOf(const QProcess& process) {
    return process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
}

// An absent style, or one outside 0 to 6, becomes 6.
int SettleWindowStyle(std::optional<int> windowStyle) {
    if (!windowStyle || *windowStyle < 0 || *windowStyle > 6) return 6;
    return *windowStyle;
}

// Example: jobCount 4 and startValue 10 give step nearbyint(2.5) = 2 and cap nearbyint(25 + 10 -
// 2) = 33.
BarMovement BarMovementFor(int32_t startValue, int32_t jobCount) {
    if (jobCount == 0) throw Failure(QStringLiteral("Division by zero"), 11);
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto step = static_cast<int32_t>(std::nearbyint(100.0 / jobCount / 10.0));
    const auto cap = static_cast<int32_t>(std::nearbyint(100.0 / jobCount + startValue - step));
    return {step, cap};
}

int32_t RunAndWait(const QString& program, const QStringList& arguments, std::optional<int> windowStyle,
                   ProgressDisplay* bar, const QString& baseCaption, int32_t startValue, int32_t jobCount,
                   const RunOptions& options) {
    SettleWindowStyle(windowStyle);  // kept for its contract; Linux has no window style
    QProcess process;
    if (const int32_t failed = StartProcess(process, program, arguments, options)) return failed;

    // The single-shot timer quits this nested loop, so each pass waits one poll interval while
    // events, the process's own included, are handled.
    QEventLoop wait;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);

    int32_t status = 0;
    int64_t n = 0;
    bool running = true;
    while (running) {
        running = process.state() != QProcess::NotRunning;
        if (!running) {
            status = ExitStatusOf(process);
        } else if (options.stopRequested && options.stopRequested()) {
            // The process id serves as the group id because RunInOwnProcessGroup made the process
            // its group's leader; the wait below runs 2000 ms past the grace.
            EndProcessGroup(process.processId());
            process.waitForFinished(kStopGraceMs + 2000);
            status = -1;
            break;
        }
        YieldToEventLoop();
        timer.start(options.pollIntervalMs);
        wait.exec();
        if (bar) {
            YieldToEventLoop();
            ++n;
            if (n >= kPollsBeforeCounter) {
                YieldToEventLoop();
                const int64_t counter = n - kPollsBeforeCounter;
                bar->setCaption(baseCaption + (baseCaption.isEmpty() ? QString() : QStringLiteral(", ")) +
                                QStringLiteral("Please wait.. ") + QString::number(counter));
                // The bar moves at counters 0, 150, 300 and so on, by step each time and never
                // beyond cap: with the numbers above, 10, 12, 14, up to 33.
                if (counter % kPollsPerBarStep == 0) {
                    const BarMovement m = BarMovementFor(startValue, jobCount);
                    const int64_t v = counter / kPollsPerBarStep * m.step + startValue;
                    bar->setValue(double(v >= m.cap ? m.cap : v));
                }
                YieldToEventLoop();
            }
            YieldToEventLoop();
        }
        YieldToEventLoop();
    }
    // The caption loses its counter; an empty base caption becomes "Progress Bar".
    if (bar) bar->setCaption(baseCaption.isEmpty() ? QStringLiteral("Progress Bar") : baseCaption);
    return status;
}

}  // namespace qv
