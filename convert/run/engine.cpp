#include "convert/run/engine.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/run/deploy_run.h"
#include "convert/run/parallelism.h"
#include "convert/run/temporary_output.h"
#include "resources/payload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <sys/stat.h>

namespace qv {
namespace {

constexpr qint64 kNearlyFullBytes = 1024 * 1024;  // no PDF fits in less

std::optional<FileIdentity> IdentityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

// Reports made on the deployment's thread, shown on the event loop's.
class CollectedReports : public ErrorReporter {
public:
    void ShowErrorReport(const QString& tag, int line, const Reason& reason) override {
        reports.push_back({tag, line, reason});
    }
    struct Report {
        QString tag;
        int line;
        Reason reason;
    };
    std::vector<Report> reports;
};

}  // namespace

double RunProgress::barValue() const {
    std::vector<double> fractions;
    for (const RunningBook& b : running) fractions.push_back(b.fraction);
    return BarValue(finished, fractions, rows);
}

struct ConversionEngine::Job {
    enum class State { Waiting, Queued, Running, Settled };  // Queued: handed out, not begun
    quint64 id = 0;
    int row = 0;     // 1-based, in the plan's order
    QString source;  // absolute
    QString output;  // absolute, claimed when the run started
    QString renamedFrom;  // the name the book said, where output had to differ
    qint64 size = 0;
    QString temporary;
    bool apart = false;  // the temporary is in the run folder: others can change the output's
    QString place;       // the output's path as judged when the temporary was made
    std::optional<FileStamp> outputStamp;  // of the PDF this run wrote, from its own file once in place
    QString log;
    bool logKept = false;  // log is under the state folder, not the run folder
    double fraction = 0;       // what the converter reported
    bool reported = false;     // it reported progress at all
    int64_t ticksRunning = 0;  // for the creep of a converter that reports nothing
    QElapsedTimer sinceProgress;  // for the stall watchdog
    bool stalled = false;         // stopped by the watchdog
    bool ran = false;             // handed to the converter
    bool convertedBefore = false;
    QString pdfBefore;
    std::optional<FileStamp> sourceStamp;  // as the converter got it
    QDateTime started;
    State state = State::Waiting;
    RowEnd end = RowEnd::NotConverted;
    Reason reason;
};

// What the deployment thread hands back.
struct ConversionEngine::Setup {
    std::unique_ptr<RunFolder> folder = std::make_unique<RunFolder>();
    CollectedReports reports;
    bool deployed = false;
};

ConversionEngine::ConversionEngine(ErrorReporter& reporter, ConverterFactory factory, QObject* parent)
    : QObject(parent), m_reporter(reporter), m_factory(std::move(factory)) {
    qRegisterMetaType<qv::RowResult>();
    qRegisterMetaType<qv::RunProgress>();
    qRegisterMetaType<qv::RunResult>();
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &ConversionEngine::onTick);
}

ConversionEngine::~ConversionEngine() {
    // A deployment under way is short: let it end, so its folder can go too.
    if (m_deployThread) m_deployThread->wait();
    m_choosing.reset();
    m_converter.reset();  // and with it what is left of its converters' groups
    if (m_folder) {
        try {
            m_folder->remove();
        } catch (...) {
            // Left for the next run's clean-up.
        }
    }
}

ConversionEngine::Job* ConversionEngine::jobById(quint64 id) {
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [id](const Job& j) { return j.id == id; });
    return it == m_jobs.end() ? nullptr : &*it;
}

bool ConversionEngine::start(RunPlan plan) {
    if (m_phase != Phase::Idle) return false;
    m_plan = std::move(plan);
    // Before anything changes the working folder.
    if (!m_plan.place.besideSource && QDir::isRelativePath(m_plan.place.folder) && !m_plan.place.folder.isEmpty())
        m_plan.place.folder = QDir::current().absoluteFilePath(m_plan.place.folder);
    m_phase = Phase::SettingUp;
    m_stopRequested = m_deployed = false;
    m_next = 0;
    m_held = m_settled = m_ticksSinceMove = 0;
    m_converter.reset();
    m_clock.start();
    m_converting.invalidate();
    ++m_generation;
    m_guard = std::make_unique<Guard>(m_reporter, tags::StartConverting);
    m_logs = std::make_unique<RunLogs>();
    const QDateTime now = QDateTime::currentDateTime();
    m_logs->open(now);
    m_runName = QFileInfo(m_logs->folder()).fileName();
    if (m_runName.isEmpty()) m_runName = now.toString(Qt::ISODateWithMs) + QStringLiteral(" %1").arg(QCoreApplication::applicationPid());
    m_logsToRemove.clear();
    announceJobs();
    deploy();
    return true;
}

void ConversionEngine::announceJobs() {
    m_jobs.assign(m_plan.rows.size(), Job{});
    for (size_t i = 0; i < m_plan.rows.size(); ++i) {
        m_jobs[i].id = m_plan.rows[i].id;
        m_jobs[i].row = int(i) + 1;
        m_jobs[i].convertedBefore = m_plan.rows[i].convertedBefore;
        m_jobs[i].pdfBefore = m_plan.rows[i].pdfBefore;
        m_jobs[i].source = QFileInfo(m_plan.rows[i].source).absoluteFilePath();
        emit rowWaiting(m_jobs[i].id);
    }
}

// After the deployment, as the rows' turn comes in the run's steps. A Stop may
// arrive while a report is open: rows it ended are left as they are.
void ConversionEngine::claimOutputs() {
    OutputNames names(IdentityOf, NameRulesFor(m_plan.naming));
    for (const Job& job : m_jobs) {
        names.protectInput(job.source);
        // A PDF converted before stays that row's: no other row may take its name.
        if (job.convertedBefore) names.protectInput(job.pdfBefore);
    }
    for (Job& job : m_jobs) {
        if (job.state != Job::State::Waiting) continue;
        if (job.convertedBefore) {
            job.output = job.pdfBefore;
            settle(job, RowEnd::ConvertedBefore);
            continue;
        }
        // Claimed in row order, whatever order the books start in.
        m_guard->run(148, [&] {
            try {
                const BookName name = PdfBaseName(m_plan.naming, job.source,
                                                  m_plan.facts ? m_plan.facts(job.source) : std::nullopt);
                job.renamedFrom = name.renamedFrom;
                job.output = QFileInfo(names.claim(job.source, OutputPathFor(job.source, m_plan.place, name.base)))
                                 .absoluteFilePath();
            } catch (const Failure& f) {
                settle(job, RowEnd::Failed, f.reason());  // before its report shows
                throw;
            }
        });
        if (job.state != Job::State::Waiting) continue;
        const QFileInfo fi(job.source);
        job.size = fi.size();
        const Reason refused = RefusedRow(job.source, job.output, fi.exists() && !fi.isFile());
        if (!refused.isEmpty()) settle(job, RowEnd::Failed, refused);
    }
}

void ConversionEngine::deploy() {
    auto setup = std::make_shared<Setup>();
    const QString programFolder = m_plan.programFolder;
    QThread* thread = QThread::create([setup, programFolder] {
        Guard g(setup->reports, tags::StartConverting);
        setup->deployed = DeployConverter(g, *setup->folder, PayloadBlock(), programFolder);
    });
    m_deployThread.reset(thread);
    connect(thread, &QThread::finished, this, [this, setup] {
        m_deployThread->deleteLater();
        m_deployThread.release();
        m_folder = std::move(setup->folder);
        m_deployed = setup->deployed;
        // Shown one after another; a Stop may arrive while one is open.
        for (const auto& r : setup->reports.reports) m_reporter.ShowErrorReport(r.tag, r.line, r.reason);
        deployed();
    });
    thread->start();
}

void ConversionEngine::deployed() {
    claimOutputs();
    if (m_stopRequested || !m_deployed) {
        // Without a converter every row that is left says it could not be started.
        converterReady(nullptr);
        return;
    }
    m_choosing = std::make_unique<ChoiceContext>();
    const quint64 generation = m_generation;
    ConverterPlace place = m_folder->converterPlace();
    place.runLog = m_logs->runLog();
    m_factory(place, m_plan.options, m_choosing.get(),
              [this, generation](std::unique_ptr<Converter> converter) {
                  if (generation != m_generation || m_phase != Phase::SettingUp) return;
                  converterReady(std::move(converter));
              });
}

void ConversionEngine::converterReady(std::unique_ptr<Converter> converter) {
    m_choosing.reset();
    m_converter = std::move(converter);
    const int waiting = int(
        std::count_if(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return j.state == Job::State::Waiting; }));
    // The converter decides how many at once, and keeps to it.
    const ConverterShare share = m_converter ? m_converter->share(m_plan.simultaneous, waiting)
                                             : PerBookShare(m_plan.simultaneous, waiting);
    m_simultaneous = share.books;
    m_renderers = share.renderers;
    std::vector<qint64> sizes;
    for (const Job& job : m_jobs) sizes.push_back(job.size);
    m_order = StartOrder(sizes, m_simultaneous);
    if (m_converter) {
        m_converter->setStallLimit(m_plan.stallLimitSeconds);
        // Queued: the run never acts inside a converter's own signal, so a message
        // shown meanwhile cannot pull the process object out from under that signal.
        connect(m_converter.get(), &Converter::began, this, &ConversionEngine::onBegan, Qt::QueuedConnection);
        connect(m_converter.get(), &Converter::ended, this, &ConversionEngine::onEnded, Qt::QueuedConnection);
        connect(m_converter.get(), &Converter::progress, this, &ConversionEngine::onProgress, Qt::QueuedConnection);
        connect(m_converter.get(), &Converter::alive, this, &ConversionEngine::onAlive, Qt::QueuedConnection);
    }
    m_phase = m_stopRequested ? Phase::Stopping : Phase::Running;
    m_converting.start();
    m_tick.start(m_tickMs);
    pump();
}

void ConversionEngine::pump() {
    // A converter that queues ahead gets the next books before it needs them.
    const int held = m_simultaneous * (1 + (m_converter ? m_converter->queuesAhead() : 0));
    while (m_phase == Phase::Running && m_held < held && m_next < m_order.size()) {
        Job& job = m_jobs[m_order[m_next++]];
        if (job.state != Job::State::Waiting) continue;  // settled already
        if (m_plan.wanted && !m_plan.wanted(job.id)) settle(job, RowEnd::Skipped);
        else if (handOut(job)) ++m_held;
    }
    if (m_held == 0 && (m_phase == Phase::Running || m_phase == Phase::Stopping)) {
        finishRun();
        return;
    }
    reportProgress();
}

// The book's log under the state folder, else (that folder takes nothing) in the run folder.
QString ConversionEngine::openLog(const Job& job) {
    const QString kept = m_logs->begin(job.row, job.source);
    if (!kept.isEmpty()) return kept;
    return m_folder && m_folder->exists() ? m_folder->path() + QStringLiteral("/converter-%1.log").arg(job.id) : QString();
}

// The log says how the book ended; a converted book's goes with its run unless kept.
void ConversionEngine::closeLog(Job& job) {
    if (!job.logKept) return;
    const QString end = job.end == RowEnd::Converted ? QStringLiteral("Converted: ") + job.output
                                                     : RowEndName(job.end) + QStringLiteral(": ") + job.reason.english();
    RunLogs::finish(job.log, {job.source, job.output, m_plan.options, ConverterVersion(), job.started},
                    end.left(1).toUpper() + end.mid(1));
    // An empty log (the state folder was full) is no log to offer.
    if ((job.end == RowEnd::Converted && !m_plan.keepConvertedLogs) || QFileInfo(job.log).size() == 0)
        m_logsToRemove << job.log;
}

QString ConversionEngine::keptLog(const Job& job) const {
    return job.logKept && !m_logsToRemove.contains(job.log) ? job.log : QString();
}

// A row the run left out or lost its row is no news to the history.
void ConversionEngine::record(const Job& job) {
    if (!m_plan.history || job.end == RowEnd::Skipped || job.end == RowEnd::ConvertedBefore) return;
    BookRecord b;
    b.run = m_runName;
    b.source = job.source;
    b.sourceStamp = job.sourceStamp.value_or(StampOf(job.source).value_or(FileStamp{}));
    b.output = job.output;
    // What this run wrote: the output's path may hold another run's PDF by now.
    if (job.end == RowEnd::Converted) b.outputStamp = job.outputStamp;
    b.options = HistoryOptions(m_plan.options, m_plan.naming);
    b.outcome = job.end == RowEnd::Converted ? BookOutcome::Converted
                : job.end == RowEnd::Failed  ? BookOutcome::Failed
                                             : BookOutcome::NotConverted;
    b.reason = job.reason.english();
    b.log = keptLog(job);
    b.started = job.started.isValid() ? job.started : QDateTime::currentDateTime();
    b.ended = QDateTime::currentDateTime();
    m_plan.history->recordLater(b);  // written on its own thread; a history that cannot take it never fails the book
}

bool ConversionEngine::handOut(Job& job) {
    job.log = openLog(job);
    job.logKept = !m_logs->folder().isEmpty() && job.log.startsWith(m_logs->folder() + QLatin1Char('/'));
    if (!m_converter) {
        settle(job, RowEnd::Failed, FailureReason({}));
        return false;
    }
    try {
        const TemporaryOutput t = CreateTemporaryOutput(job.output, m_folder->path());
        job.temporary = t.path;
        job.apart = t.apart;
        job.place = t.place;
    } catch (const Failure& f) {
        settle(job, RowEnd::Failed, CannotWriteReason(job.output, f.description()));  // the folder takes no new file
        return false;
    }
    if (!job.apart) m_folder->recordTemporary(job.temporary);  // one apart goes with the run folder
    job.state = Job::State::Queued;
    job.ran = true;
    if (m_converter->queuesAhead() == 0) begin(job);  // it begins each book as it gets it
    if (!m_guard->run(160, [&] { m_converter->start({job.id, job.source, job.temporary, job.log}); })) {
        DeleteFileQuietly(job.temporary);
        settle(job, RowEnd::Failed, FailureReason({}));
        return false;
    }
    return true;
}

// The row shows "converting" only from here: a book queued behind another is still waiting.
void ConversionEngine::begin(Job& job) {
    job.state = Job::State::Running;
    job.started = QDateTime::currentDateTime();
    job.sourceStamp = StampOf(job.source);
    job.sinceProgress.start();
    emit rowStarted(job.id);
}

void ConversionEngine::onBegan(quint64 id) {
    Job* job = jobById(id);
    if (job && job->state == Job::State::Queued && m_phase == Phase::Running) begin(*job);
}

void ConversionEngine::settle(Job& job, RowEnd end, const Reason& reason) {
    job.state = Job::State::Settled;
    job.end = end;
    job.reason = reason;
    ++m_settled;
    closeLog(job);
    record(job);
    emit rowEnded(RowResult{job.id, job.source, job.output, end, reason, keptLog(job), job.renamedFrom});
}

void ConversionEngine::judge(Job& job, const ConversionEnd& end) {
    if (job.state == Job::State::Queued && end.interrupted) {  // stopped before its turn came
        DeleteFileQuietly(job.temporary);
        return settle(job, RowEnd::NotConverted, Reason(ReasonCode::NotStarted));
    }
    // Asked of the disk only when the converter says a disk is full.
    const bool outputFull = SaysDiskFull(end.reason) &&
                            QStorageInfo(FolderPart(job.output)).bytesAvailable() < kNearlyFullBytes;
    const std::optional<FileStamp> written = WrittenStamp(job.temporary);  // never through a link
    const RowOutcome o{end.started, end.status, written && written->size > 0, PathExists(job.source),
                       InUsersWords(end.reason, job.temporary, job.output, outputFull)};
    Reason reason = FailureReason(o);
    if (reason.isEmpty()) {
        try {
            if (job.apart) {
                job.outputStamp = PlaceApart(job.temporary, job.output,
                                             [this](const QString& path) { m_folder->recordTemporary(path); });
            } else {
                job.outputStamp = PlaceBeside(job.temporary, job.place);
            }
        } catch (const Failure& f) {
            reason = CannotWriteReason(job.output, f.description());
        }
    }
    DeleteFileQuietly(job.temporary);  // gone already after a good rename
    // A book ended by Stop did not fail; one that finished or failed on its own
    // meanwhile keeps its end and its reason.
    if (job.stalled && !reason.isEmpty()) settle(job, RowEnd::Failed, StallReason(m_plan.stallLimitSeconds));
    else if (reason.isEmpty()) settle(job, RowEnd::Converted);
    else if (end.interrupted) settle(job, RowEnd::NotConverted, Reason(ReasonCode::Stopped));
    else settle(job, RowEnd::Failed, reason);
}

void ConversionEngine::onEnded(quint64 id, qv::ConversionEnd end) {
    Job* job = jobById(id);
    if (!job || (job->state != Job::State::Running && job->state != Job::State::Queued)) return;
    --m_held;
    m_ticksSinceMove = 0;
    judge(*job, end);
    pump();
}

void ConversionEngine::onProgress(quint64 id, double fraction) {
    Job* job = jobById(id);
    if (!job || job->state != Job::State::Running) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (int(fraction * 100) > int(job->fraction * 100)) m_ticksSinceMove = 0;
    // A share that came no further is no news; a converter still working says alive().
    if (!job->reported || fraction > job->fraction) job->sinceProgress.start();
    job->fraction = std::max(job->fraction, fraction);
    job->reported = true;
    reportProgress();
}

void ConversionEngine::onAlive(quint64 id) {
    Job* job = jobById(id);
    if (job && job->state == Job::State::Running) job->sinceProgress.start();  // working, if quietly
}

void ConversionEngine::onTick() {
    ++m_ticksSinceMove;
    for (Job& job : m_jobs) {
        if (job.state != Job::State::Running) continue;
        ++job.ticksRunning;
        if (!job.stalled && m_phase == Phase::Running && Stalled(job.sinceProgress.elapsed(), m_plan.stallLimitSeconds)) {
            job.stalled = true;  // its end comes from the converter, as any end does
            m_converter->abandon(job.id);
        }
    }
    reportProgress();
}

void ConversionEngine::reportProgress() {
    RunProgress p;
    p.rows = int(m_jobs.size());
    p.finished = m_settled;
    p.ticksSinceMove = m_ticksSinceMove;
    p.secondsLeft = secondsLeft();
    for (const Job& job : m_jobs) {
        if (job.state != Job::State::Running) continue;
        p.running.push_back({job.id, FileNamePart(job.source),
                             job.reported ? job.fraction : CreepFraction(job.ticksRunning, p.rows), job.reported});
    }
    emit progressChanged(p);
}

std::optional<qint64> ConversionEngine::secondsLeft() const {
    int finished = 0;
    qint64 done = 0, left = 0;
    for (const Job& job : m_jobs) {
        if (job.state == Job::State::Settled && job.ran) {
            ++finished;
            done += job.size;
        }
        if (job.state == Job::State::Waiting || job.state == Job::State::Queued) left += job.size;
        if (job.state == Job::State::Running) left += qint64(double(job.size) * (1.0 - job.fraction));
    }
    return m_converting.isValid() ? SecondsLeft(finished, done, left, m_converting.elapsed()) : std::nullopt;
}

void ConversionEngine::stop() {
    if (m_stopRequested || (m_phase != Phase::SettingUp && m_phase != Phase::Running)) return;
    m_stopRequested = true;
    for (Job& job : m_jobs)
        if (job.state == Job::State::Waiting) settle(job, RowEnd::NotConverted, Reason(ReasonCode::NotStarted));
    if (m_phase == Phase::SettingUp) {
        // The choice is abandoned with what it started; nothing is left to wait for.
        if (m_choosing) converterReady(nullptr);
        return;  // a deployment under way ends by itself, then the run closes
    }
    m_phase = Phase::Stopping;
    if (m_converter) m_converter->stop();
    if (m_held == 0) QTimer::singleShot(0, this, &ConversionEngine::pump);
}

void ConversionEngine::finishRun() {
    m_phase = Phase::Closing;
    m_tick.stop();
    m_converter.reset();  // workers and what is left of converters' groups end here
    m_guard->run(164, [&] {
        if (m_folder) m_folder->remove();
    });
    m_folder.reset();
    m_logs->close(m_logsToRemove, m_plan.keepConvertedLogs);
    const RunResult r = result();
    m_phase = Phase::Idle;
    emit finished(r);
}

RunResult ConversionEngine::result() const {
    RunResult r;
    r.stopped = m_stopRequested;
    r.deployed = m_deployed;
    r.place = m_plan.place;
    r.simultaneous = m_simultaneous;
    r.renderers = m_renderers;
    r.elapsedMs = m_clock.elapsed();
    for (const Job& job : m_jobs) {
        r.rows.push_back({job.id, job.source, job.output, job.end, job.reason, keptLog(job), job.renamedFrom});
        r.converted += job.end == RowEnd::Converted;
        r.failed += job.end == RowEnd::Failed;
        r.notConverted += job.end == RowEnd::NotConverted || job.end == RowEnd::Skipped;
        r.convertedBefore += job.end == RowEnd::ConvertedBefore;
    }
    return r;
}

}  // namespace qv
