/*
 * Runs one "Start Converting" pass over the job list. PushButton2_Click checks the inputs, deploys
 * the converter into a RunFolder, and has planJobs build one Job per row. It then hands the jobs
 * to runOneAtATime, which blocks in RunAndWait for each book, or to runSeveral, which starts
 * QProcesses and polls them on a timer. Around each book, beginJob creates the hidden temporary
 * output and endJob judges the RowOutcome, renaming the temporary over the claimed output only on
 * success. m_stopRequested is read by both loops and by endJob, and the Reset guard clears it on
 * every return.
 */
#include "convert/batch_run.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/deployment.h"
#include "convert/parallelism.h"
#include "convert/process_control.h"
#include "convert/process_runner.h"
#include "convert/run_folder.h"
#include "resources/payload.h"

#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <cmath>

namespace qv {
namespace {

constexpr int kFailuresListed = 15;
// After 50 polls with no book finishing, the caption gains a counter starting at 0; at the default
// 100 ms poll interval that is about five seconds at the least.
constexpr int kPollsBeforeCounter = 50;

void Say(BatchContext& c, const QString& text) {
    c.dialogs.messageBox(text, c.shortTitle(), MsgIcon::None, MsgButtons::Ok);
}

}  // namespace

QString OutputPathFor(const QString& source, bool option1, const QString& folderText) {
    const QString base = StripExtension(FileNamePart(source));
    const QString folder = option1 ? folderText : FolderPart(source);
    return NormalizeSeparators(folder + kSep + base + QStringLiteral(".pdf"));
}

QString OutputNames::claim(const QString& source, const QString& path, const ExistsFn& exists) {
    // Assumes path ends in ".pdf", as OutputPathFor always makes it.
    const QString stem = path.left(path.size() - 4);  // before ".pdf"
    QString candidate = path;
    // Example: sources A and B both map to "x.pdf". A takes "x.pdf" even if it exists on disk. B
    // finds it claimed by A and tries "x (2).pdf", moving on to "x (3).pdf" if that file exists. A
    // later row for A gets "x.pdf" again.
    for (int k = 2;; ++k) {
        if (const auto it = m_sourceOf.constFind(candidate); it != m_sourceOf.constEnd()) {
            if (*it == source) return candidate;
        } else if (candidate == path || !exists(candidate)) {  // the plain name may replace an earlier output
            m_sourceOf.insert(candidate, source);
            return candidate;
        }
        candidate = stem + QStringLiteral(" (%1).pdf").arg(k);
    }
}

QString CreateTemporaryOutput(const QString& output) {
    const QString folder = FolderPart(output);
    QString name = QLatin1Char('.') + FileNamePart(output) + QStringLiteral(".quorvane-XXXXXX.pdf");
    // Most file systems allow 255 bytes per name; past that the name drops the output's own name
    // and keeps only the hidden, unique ".pdf" pattern.
    if (name.toUtf8().size() > 255) name = QStringLiteral(".quorvane-XXXXXX.pdf");  // the name bound
    return CreateUniqueFile(folder + name, 4);
}

// Checks are ordered so that the most basic cause wins. A start failure comes first, then a
// vanished source, then the converter's own last log line, then a nonzero status. Example: a zero
// status with an empty output and an empty log gives "no PDF was written".
QString FailureReason(const RowOutcome& o) {
    if (o.started && o.status == 0 && o.outputWritten) return {};
    if (!o.started || IsStartFailure(o.status)) return QStringLiteral("the converter could not be started");
    if (!o.sourceExists) return QStringLiteral("the file was not found");
    if (!o.lastLine.isEmpty()) return o.lastLine;
    if (o.status != 0) return QStringLiteral("the converter stopped with status %1").arg(o.status);
    return QStringLiteral("no PDF was written");
}

// Lines are joined with "\r\n". Example: 20 rows, 17 failed, not stopped gives "Done.", then "17
// of 20 files could not be converted:", 15 named lines and "...and 2 more.".
QString RunSummary(int total, const std::vector<FailedRow>& failed, bool stopped, int converted) {
    QString text = stopped ? QStringLiteral("Stopped.\r\n\r\n%1 of %2 books were converted.").arg(converted).arg(total)
                           : QStringLiteral("Done.");
    if (failed.empty()) return text;
    text += QStringLiteral("\r\n\r\n%1 of %2 files could not be converted:").arg(failed.size()).arg(total);
    const int shown = std::min<int>(int(failed.size()), kFailuresListed);
    for (int i = 0; i < shown; ++i)
        text += QStringLiteral("\r\n") + failed[size_t(i)].file + QStringLiteral(": ") + failed[size_t(i)].reason;
    if (int(failed.size()) > shown) text += QStringLiteral("\r\n...and %1 more.").arg(int(failed.size()) - shown);
    return text;
}

// Returns empty when the log cannot be opened, which includes an empty log path.
QString LastMeaningfulLine(const QString& logFile) {
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const qint64 tail = 64 * 1024;
    // Only the last 64 KiB are read, so a line cut by the seek matters only if it is the sole
    // line.
    if (f.size() > tail) f.seek(f.size() - tail);
    // Splitting on either CR or LF leaves empty pieces for CRLF endings; trimming skips them
    // below.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty()) return line;
    }
    return {};
}

QString ParallelCaption(const ProgressDisplay& bar, const QStringList& running, int pollsSinceFinish) {
    // Example: at 53 polls since the last finish the suffix is ", Please wait.. 3".
    const QString suffix = pollsSinceFinish >= kPollsBeforeCounter
                               ? QStringLiteral(", Please wait.. ") + QString::number(pollsSinceFinish - kPollsBeforeCounter)
                               : QString();
    return bar.fitted(QStringLiteral("Processing: ") + running.join(QStringLiteral(", ")), suffix);
}

// A job moves from Waiting to Running and then to Converted, Failed or Stopped. Skipped means its
// row was removed, and planJobs may mark it Failed before it ever runs.
struct BatchRun::Job {
    enum class State { Waiting, Running, Converted, Failed, Skipped, Stopped };
    quint64 id = 0;  // follows the row if rows are reordered
    int row = 0;     // 1-based, when the run started
    QString source;
    QString output;  // absolute, claimed when the run started
    qint64 size = 0;
    // The hidden file the converter writes; set by beginJob.
    QString temporary;
    // Empty when there is no run folder, so the converter then runs without a log.
    QString log;
    RowOutcome outcome;
    QString reason;  // why it failed
    State state = State::Waiting;
};

std::vector<BatchRun::Job> BatchRun::planJobs(Guard& g, int n) {
    // A negative or zero n gives no jobs.
    std::vector<Job> jobs(size_t(std::max(n, 0)));
    OutputNames names;
    for (int i = 1; i <= n; ++i) {
        Job& job = jobs[size_t(i - 1)];
        job.row = i;
        job.id = m_c.rows.rowId(i);
        job.source = m_c.rows.rowText(i);
        // Claimed in row order, whatever order the books start in.
        g.run(148, [&] {
            job.output = QFileInfo(names.claim(job.source, OutputPathFor(job.source, m_c.option1(), m_c.folderText())))
                             .absoluteFilePath();
        });
        const QFileInfo fi(job.source);
        // Used by StartOrder to start the largest books first.
        job.size = fi.size();
        // A pipe would hold the converter for ever, a folder is no book.
        if (fi.exists() && !fi.isFile()) {
            // Marked before the run so both loops skip it and the summary reports it. A missing
            // source stays Waiting and fails later as "the file was not found".
            job.state = Job::State::Failed;
            job.reason = QStringLiteral("not a regular file");
        }
    }
    return jobs;
}

bool BatchRun::beginJob(Job& job, const QString& program, const QString& logFolder) {
    // Example: row 3 logs to "<run folder>/converter-3.log".
    job.log = logFolder.isEmpty() ? QString() : logFolder + QStringLiteral("/converter-%1.log").arg(job.row);
    // Failed is set first so every early return leaves a failed job with its reason.
    job.state = Job::State::Failed;
    if (program.isEmpty()) {
        // With no program the outcome is still the default, started false, so the reason reads
        // "the converter could not be started".
        job.reason = FailureReason(job.outcome);
        return false;
    }
    try {
        job.temporary = CreateTemporaryOutput(job.output);
    } catch (const Failure& f) {
        job.reason = f.description();  // the output folder takes no new file
        return false;
    }
    job.state = Job::State::Running;
    return true;
}

void BatchRun::endJob(Job& job) {
    RowOutcome& o = job.outcome;
    // The log is read only when something went wrong, and before the run folder holding it is
    // removed.
    o.outputWritten = QFileInfo(job.temporary).size() > 0;
    o.sourceExists = PathExists(job.source);
    if (!o.started || o.status != 0 || !o.outputWritten) o.lastLine = LastMeaningfulLine(job.log);
    QString reason = FailureReason(o);
    if (reason.isEmpty()) {
        try {
            // A failed replace turns a good conversion into a failure carrying the replace's
            // description.
            ReplaceFile(job.temporary, job.output);
        } catch (const Failure& f) {
            reason = f.description();
        }
    }
    DeleteFileQuietly(job.temporary);  // gone already after a good rename
    job.reason = reason;
    // A book ended by Stop did not fail; a book that finished meanwhile is kept.
    job.state = reason.isEmpty()   ? Job::State::Converted
                : m_stopRequested ? Job::State::Stopped
                                  : Job::State::Failed;
}

// Jobs run in row order. Each one yields to the event loop first, so a Stop click or a row removal
// is seen before it starts.
void BatchRun::runOneAtATime(Guard& g, std::vector<Job>& jobs, const QString& program, const QString& logFolder) {
    const int n = int(jobs.size());
    for (Job& job : jobs) {
        if (m_stopRequested) break;
        g.run(136, [&] { YieldToEventLoop(); });
        g.run(138, [&] { m_c.setBusy(true); });
        // A row removed meanwhile (a command reset the pointer mid-wait) is skipped.
        if (!m_c.rows.hasRowId(job.id)) {
            job.state = Job::State::Skipped;
            continue;
        }
        // Skips jobs that planJobs already failed, and any left once Stop is requested.
        if (job.state != Job::State::Waiting || m_stopRequested) continue;
        QString source;
        g.run(140, [&] { source = job.source; });
        // Progress is set before the book starts: row 2 of 4 shows 50%.
        g.run(142, [&] { m_c.bar.setValue(double(job.row) / double(n) * 100.0); });
        g.run(144, [&] { m_c.bar.setCaption(QStringLiteral("Processing: ") + FileNamePart(source)); });
        g.run(146, [&] { YieldToEventLoop(); });
        if (!beginJob(job, program, logFolder)) continue;
        // Absolute paths: a name starting with "-" can never read as an option.
        const QString input = QFileInfo(source).absoluteFilePath();
        g.run(160, [&] {
            // The arguments are the input, the temporary output, then the run's options. The stop
            // predicate lets a Stop during a book end that book.
            job.outcome.status = RunAndWait(program, QStringList{input, job.temporary} + m_options, 0, &m_c.bar,
                                            m_c.bar.caption(), static_cast<int32_t>(std::nearbyint(m_c.bar.value())), n,
                                            RunOptions{m_c.pollIntervalMs, job.log, {}, [this] { return m_stopRequested; }});
            job.outcome.started = !IsStartFailure(job.outcome.status);
        });
        endJob(job);
    }
}

void BatchRun::runSeveral(std::vector<Job>& jobs, int simultaneous, const QString& program, const QString& logFolder) {
    struct Running {
        Job* job;
        std::unique_ptr<QProcess> process;
    };
    std::vector<qint64> sizes;
    for (const Job& job : jobs) sizes.push_back(job.size);
    // More than one at a time, so the jobs start largest first.
    const std::vector<size_t> order = StartOrder(sizes, simultaneous);
    std::vector<Running> running;
    size_t next = 0;
    // settled counts jobs no longer waiting or running and drives the bar as settled /
    // jobs.size(); planned failures start counted.
    int settled = int(std::count_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.state != Job::State::Waiting; }));
    int pollsSinceFinish = 0;
    QEventLoop wait;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
    for (;;) {
        while (!m_stopRequested && int(running.size()) < simultaneous && next < order.size()) {
            Job& job = jobs[order[next++]];
            if (job.state != Job::State::Waiting) continue;  // counted as settled already
            // Counted up front so that skipped jobs and jobs beginJob fails are included. The
            // count is undone once a process really runs and taken again when it finishes.
            ++settled;
            if (!m_c.rows.hasRowId(job.id)) {
                job.state = Job::State::Skipped;  // removed while the run was going
                continue;
            }
            if (!beginJob(job, program, logFolder)) continue;
            auto process = std::make_unique<QProcess>();
            job.outcome.status = StartProcess(*process, program,
                                              QStringList{QFileInfo(job.source).absoluteFilePath(), job.temporary} + m_options,
                                              RunOptions{m_c.pollIntervalMs, job.log, {}, {}});
            // Unlike runOneAtATime there is no stop predicate here; Stop is handled after each
            // wait by stopping the process groups.
            job.outcome.started = job.outcome.status == 0;
            if (!job.outcome.started) {
                // A process that did not start is judged at once and never enters running.
                endJob(job);
                continue;
            }
            --settled;
            running.push_back({&job, std::move(process)});
        }
        // Ends once nothing runs and no job can start, either because all were tried or because
        // Stop was requested.
        if (running.empty()) break;
        QStringList names;
        for (const Running& r : running) names << FileNamePart(r.job->source);
        m_c.setBusy(true);
        m_c.bar.setValue(double(settled) / double(jobs.size()) * 100.0);
        m_c.bar.setCaption(ParallelCaption(m_c.bar, names, pollsSinceFinish));
        YieldToEventLoop();
        // The single-shot timer quits the local loop, so each pass waits one poll interval while
        // events such as Stop clicks are still handled.
        timer.start(m_c.pollIntervalMs);
        wait.exec();
        ++pollsSinceFinish;
        if (m_stopRequested) {
            std::vector<QProcess*> all;
            for (const Running& r : running) all.push_back(r.process.get());
            // Stopped processes are collected below once they have exited, here or on a later
            // pass, and endJob marks them Stopped unless they had finished.
            StopProcessGroups(all);
        }
        for (auto it = running.begin(); it != running.end();) {
            if (it->process->state() != QProcess::NotRunning) {
                ++it;
                continue;
            }
            it->job->outcome.status = ExitStatusOf(*it->process);
            endJob(*it->job);
            ++settled;
            // Any finish restarts the wait counter shown in the caption.
            pollsSinceFinish = 0;
            it = running.erase(it);
        }
    }
}

void BatchRun::RequestStop(bool quiet) {
    // Does nothing outside a run. m_quiet is only ever raised, so a later request without quiet
    // keeps a quiet one quiet; Reset lowers it.
    if (!m_isConverting) return;
    m_stopRequested = true;
    m_quiet = m_quiet || quiet;
}

void BatchRun::PushButton2_Click() {
    if (m_isConverting) {  // 100: during a run the button stops it, once the user agrees
        // Asks only once: after Stop is requested, further clicks do nothing until the run ends.
        if (!m_stopRequested && m_c.dialogs.messageBox(kStopQuestion, m_c.shortTitle(), MsgIcon::None,
                                                       MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes)
            RequestStop();
        return;
    }
    Guard g(m_c.reporter, tags::StartConverting);
    m_isConverting = true;  // 102
    // Its destructor runs on every return, including the early ones below, restoring the flags and
    // the start caption.
    struct Reset {
        BatchRun& run;
        ~Reset() {  // 178
            run.m_isConverting = run.m_stopRequested = run.m_quiet = false;
            run.m_c.setButtonCaption(kStartCaption);
        }
    } reset{*this};

    if (g.jumpIf(104, [&] { return m_c.rows.rowCount() == 0; })) {
        g.run(176, [&] { Say(m_c, QStringLiteral("No files added.")); });
        return;
    }
    if (!m_c.option1() && !m_c.option2()) {
        Say(m_c, kNoOptionMessage);
        return;
    }
    // A missing folder matters only when results go to the chosen folder, not beside each source.
    if (!g.when(106, [&] { return IsFolder(m_c.folderText()) || m_c.option2(); })) {
        g.run(174, [&] { Say(m_c, QStringLiteral("Folder does not exist. Please select another folder.")); });
        return;
    }
    g.run(108, [&] {
        m_c.setBusy(true);
        m_c.setButtonCaption(kStopCaption);
    });
    g.run(110, [&] { YieldToEventLoop(); });
    g.run(112, [&] { m_c.bar.setCaption(QStringLiteral("Processing.. please wait patiently..")); });
    RunFolder folder;
    const bool deployed = DeployConverter(g, folder, PayloadBlock(), m_c.programFolder);

    int n = 0;
    g.run(134, [&] { n = m_c.rows.rowCount(); });
    std::vector<Job> jobs = planJobs(g, n);
    // Without a deployed converter every row reports that it could not be started.
    const QString program = deployed ? folder.converterProgram() : QString();
    // Without a run folder the jobs run without logs, and failures then fall back to status-based
    // reasons.
    const QString logFolder = folder.exists() ? folder.path() : QString();
    m_options = m_c.converterOptions();
    // Rows planJobs already failed are left out, so they never raise the number of simultaneous
    // conversions.
    const int waiting = int(std::count_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.state == Job::State::Waiting; }));
    const int simultaneous =
        SimultaneousConversions(m_c.simultaneous(), QThread::idealThreadCount(), waiting, AvailableMemoryBytes());
    // Exactly one at a time takes the sequential path, with its per-row progress; more takes the
    // polling path.
    if (simultaneous == 1) runOneAtATime(g, jobs, program, logFolder);
    else runSeveral(jobs, simultaneous, program, logFolder);

    std::vector<FailedRow> failed;  // in row order
    int converted = 0;
    for (const Job& job : jobs) {
        if (job.state == Job::State::Failed) failed.push_back({FileNamePart(job.source), job.reason});
        // Stopped and Skipped rows count neither as failed nor as converted.
        converted += job.state == Job::State::Converted;
    }
    // Removed only after every process has ended; the temporary files and logs go with it.
    g.run(164, [&] { folder.remove(); });
    g.run(166, [&] { m_c.setBusy(false); });
    g.run(168, [&] { m_c.bar.setValue(0); });
    g.run(170, [&] { m_c.bar.setCaption(QStringLiteral("Progress Bar")); });
    // The total is the row count at planning, skipped rows included.
    if (!m_quiet) g.run(172, [&] { Say(m_c, RunSummary(n, failed, m_stopRequested, converted)); });
}

}  // namespace qv
