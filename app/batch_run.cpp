#include "convert/batch_run.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/converter_choice.h"
#include "convert/deployment.h"
#include "convert/parallelism.h"
#include "convert/process_control.h"
#include "resources/payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <sys/stat.h>

namespace qv {
namespace {

MsgAnswer Say(BatchContext& c, const QString& text, MsgButtons buttons = MsgButtons::Ok) {
    return c.dialogs.messageBox(text, c.shortTitle(), MsgIcon::None, buttons);
}

}  // namespace

QString CreateTemporaryOutput(const QString& output) {
    const QString folder = FolderPart(output);
    QString name = QLatin1Char('.') + FileNamePart(output) + QStringLiteral(".quorvane-XXXXXX.pdf");
    if (name.toUtf8().size() > 255) name = QStringLiteral(".quorvane-XXXXXX.pdf");  // the name bound
    return CreateUniqueFile(folder + name, 4);
}

QString LastMeaningfulLine(const QString& logFile) {
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const qint64 tail = 64 * 1024;
    if (f.size() > tail) f.seek(f.size() - tail);
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty()) return Shortened(line);
    }
    return {};
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

struct BatchRun::Job {
    enum class State { Waiting, Running, Converted, Failed, Skipped, Stopped };
    quint64 id = 0;  // the row's identity: it follows the row if rows are reordered
    int row = 0;     // 1-based, when the run started
    QString source;  // absolute
    QString output;  // absolute, claimed when the run started
    qint64 size = 0;
    QString temporary;
    QString log;
    double fraction = 0;       // what the converter reported
    bool reported = false;     // it reported progress at all
    int64_t ticksRunning = 0;  // for the creep of a converter that reports nothing
    QString reason;            // why it failed
    State state = State::Waiting;
};

BatchRun::BatchRun(BatchContext context, QObject* parent) : QObject(parent), m_c(std::move(context)) {
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &BatchRun::onTick);
}

BatchRun::~BatchRun() = default;

BatchRun::Job* BatchRun::jobById(quint64 id) {
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [id](const Job& j) { return j.id == id; });
    return it == m_jobs.end() ? nullptr : &*it;
}

bool BatchRun::checkPreconditions() {
    Guard& g = *m_guard;
    if (g.jumpIf(104, [&] { return m_c.rows.rowCount() == 0; })) {
        g.run(176, [&] { Say(m_c, QStringLiteral("No files added.")); });
        return false;
    }
    const OutputChoice choice = m_c.outputChoice();
    if (!choice) {
        Say(m_c, kNoOptionMessage);
        return false;
    }
    m_place = *choice;
    if (!g.when(106, [&] { return m_place.besideSource || IsFolder(m_place.folder); })) {
        g.run(174, [&] { Say(m_c, QStringLiteral("Folder does not exist. Please select another folder.")); });
        return false;
    }
    return true;
}

void BatchRun::PushButton2_Click() {
    if (m_isConverting) {  // 100: during a run the button stops it, once the user agrees
        if (!m_stopRequested && Say(m_c, kStopQuestion, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes) RequestStop();
        return;
    }
    m_guard.emplace(m_c.reporter, tags::StartConverting);
    m_isConverting = true;  // 102
    m_stopRequested = m_quiet = m_finishing = false;
    m_next = 0;
    m_running = m_settled = m_ticksSinceMove = 0;
    m_jobs.clear();  // a Stop during set-up must not mark the last run's rows
    m_converter.reset();
    m_c.rows.clearRowStatuses();
    if (!checkPreconditions()) {
        m_isConverting = false;  // 178
        return;
    }
    Guard& g = *m_guard;
    g.run(108, [&] {
        m_c.setBusy(true);
        m_c.setButtonCaption(kStopCaption);
    });
    g.run(110, [&] { YieldToEventLoop(); });
    g.run(112, [&] { m_c.bar.setCaption(QStringLiteral("Processing.. please wait patiently..")); });
    m_folder = std::make_unique<RunFolder>();
    m_deployed = DeployConverter(g, *m_folder, PayloadBlock(), m_c.programFolder);
    int n = 0;
    g.run(134, [&] { n = m_c.rows.rowCount(); });
    planJobs(n);
    startConverter();
    m_tick.start(m_c.tickMs);
    pump();
}

void BatchRun::planJobs(int n) {
    m_jobs.assign(size_t(std::max(n, 0)), Job{});
    OutputNames names(IdentityOf);
    for (int i = 1; i <= n; ++i) {
        Job& job = m_jobs[size_t(i - 1)];
        job.row = i;
        job.id = m_c.rows.rowId(i);
        job.source = QFileInfo(m_c.rows.rowText(i)).absoluteFilePath();
        names.protectInput(job.source);
    }
    for (Job& job : m_jobs) {
        // Claimed in row order, whatever order the books start in.
        m_guard->run(148, [&] { job.output = QFileInfo(names.claim(job.source, OutputPathFor(job.source, m_place))).absoluteFilePath(); });
        const QFileInfo fi(job.source);
        job.size = fi.size();
        m_c.rows.setRowStatus(job.id, m_stopRequested ? RowStatus::NotStarted : RowStatus::Waiting,
                              m_stopRequested ? QStringLiteral("not started: the run was stopped") : QString());
        const QString refused = RefusedRow(job.source, job.output, fi.exists() && !fi.isFile());
        if (!refused.isEmpty()) {
            job.state = Job::State::Failed;
            job.reason = refused;
            m_c.rows.setRowStatus(job.id, RowStatus::Failed, job.reason);
            ++m_settled;
        }
    }
}

void BatchRun::startConverter() {
    // Without a deployed converter every row reports that it could not be started.
    ChosenConverter chosen = m_deployed ? ChooseConverter(*m_folder, m_c.converterOptions()) : ChosenConverter{};
    m_converter = std::move(chosen.converter);
    const auto waiting = std::count_if(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return j.state == Job::State::Waiting; });
    const auto count = chosen.workers ? SimultaneousWorkers : SimultaneousConversions;
    m_simultaneous = count(m_c.simultaneous(), QThread::idealThreadCount(), int(waiting), AvailableMemoryBytes());
    std::vector<qint64> sizes;
    for (const Job& job : m_jobs) sizes.push_back(job.size);
    m_order = StartOrder(sizes, m_simultaneous);
    if (!m_converter) return;
    // Queued: the run never acts inside a converter's own signal, so a message
    // it shows cannot pull the process object out from under that signal.
    connect(m_converter.get(), &Converter::ended, this, &BatchRun::onEnded, Qt::QueuedConnection);
    connect(m_converter.get(), &Converter::progress, this, &BatchRun::onProgress, Qt::QueuedConnection);
}

void BatchRun::pump() {
    while (!m_stopRequested && m_running < m_simultaneous && m_next < m_order.size()) {
        Job& job = m_jobs[m_order[m_next++]];
        if (job.state != Job::State::Waiting) continue;  // counted as settled already
        if (!m_c.rows.hasRowId(job.id)) {
            job.state = Job::State::Skipped;  // removed while the run was going
            ++m_settled;
        } else if (beginJob(job)) {
            ++m_running;
        } else {
            m_c.rows.setRowStatus(job.id, RowStatus::Failed, job.reason);
            ++m_settled;
        }
    }
    if (m_running == 0 && !m_finishing) {
        finishRun();
        return;
    }
    showProgress();
}

bool BatchRun::beginJob(Job& job) {
    Guard& g = *m_guard;
    g.run(138, [&] { m_c.setBusy(true); });
    g.run(142, [&] { m_c.bar.setValue(BarValue(m_settled, {}, int(m_jobs.size()))); });
    g.run(144, [&] { m_c.bar.setCaption(QStringLiteral("Processing: ") + FileNamePart(job.source)); });
    job.log = m_folder->exists() ? m_folder->path() + QStringLiteral("/converter-%1.log").arg(job.row) : QString();
    job.state = Job::State::Failed;
    if (!m_converter || job.output.isEmpty()) {
        job.reason = FailureReason({});
        return false;
    }
    try {
        job.temporary = CreateTemporaryOutput(job.output);
    } catch (const Failure& f) {
        job.reason = Shortened(f.description());  // the output folder takes no new file
        return false;
    }
    m_folder->recordTemporary(job.temporary);
    job.state = Job::State::Running;
    m_c.rows.setRowStatus(job.id, RowStatus::Converting);
    if (!g.run(160, [&] { m_converter->start({job.id, job.source, job.temporary, job.log}); })) {
        DeleteFileQuietly(job.temporary);
        job.state = Job::State::Failed;
        job.reason = FailureReason({});
        return false;
    }
    return true;
}

void BatchRun::judge(Job& job, const ConversionEnd& end) {
    RowOutcome o{end.started, end.status, QFileInfo(job.temporary).size() > 0, PathExists(job.source), end.reason, {}};
    if (!o.started || o.status != 0 || !o.outputWritten) o.lastLine = LastMeaningfulLine(job.log);
    QString reason = FailureReason(o);
    if (reason.isEmpty()) {
        try {
            ReplaceFile(job.temporary, job.output);
        } catch (const Failure& f) {
            reason = Shortened(f.description());
        }
    }
    DeleteFileQuietly(job.temporary);  // gone already after a good rename
    job.reason = reason;
    // A book ended by Stop did not fail; a book that finished meanwhile is kept.
    job.state = reason.isEmpty() ? Job::State::Converted : m_stopRequested ? Job::State::Stopped : Job::State::Failed;
    if (job.state == Job::State::Converted) m_c.rows.setRowStatus(job.id, RowStatus::Converted);
    else if (job.state == Job::State::Failed) m_c.rows.setRowStatus(job.id, RowStatus::Failed, reason);
    else m_c.rows.setRowStatus(job.id, RowStatus::NotStarted, QStringLiteral("stopped before it was converted"));
}

void BatchRun::onEnded(quint64 id, qv::ConversionEnd end) {
    Job* job = jobById(id);
    if (!job || job->state != Job::State::Running) return;
    judge(*job, end);
    --m_running;
    ++m_settled;
    m_ticksSinceMove = 0;
    pump();
}

void BatchRun::onProgress(quint64 id, double fraction) {
    Job* job = jobById(id);
    if (!job || job->state != Job::State::Running) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (int(fraction * 100) > int(job->fraction * 100)) m_ticksSinceMove = 0;
    job->fraction = std::max(job->fraction, fraction);
    job->reported = true;
    showProgress();
}

void BatchRun::onTick() {
    ++m_ticksSinceMove;
    for (Job& job : m_jobs)
        if (job.state == Job::State::Running) ++job.ticksRunning;
    showProgress();
}

void BatchRun::showProgress() {
    std::vector<double> fractions;
    QStringList names;
    std::optional<int> percent;
    for (const Job& job : m_jobs) {
        if (job.state != Job::State::Running) continue;
        fractions.push_back(job.reported ? job.fraction : CreepFraction(job.ticksRunning));
        names << FileNamePart(job.source);
        percent = job.reported ? std::optional<int>(int(job.fraction * 100)) : std::nullopt;
    }
    m_c.bar.setValue(BarValue(m_settled, fractions, int(m_jobs.size())));
    if (names.isEmpty()) return;
    m_c.bar.setCaption(RunCaption(names, percent, m_ticksSinceMove,
                                  [this](const QString& text, const QString& suffix) { return m_c.bar.fitted(text, suffix); }));
}

void BatchRun::RequestStop(bool quiet) {
    if (!m_isConverting || m_finishing) return;
    m_quiet = m_quiet || quiet;
    if (m_stopRequested) return;
    m_stopRequested = true;
    for (Job& job : m_jobs)
        if (job.state == Job::State::Waiting) m_c.rows.setRowStatus(job.id, RowStatus::NotStarted, QStringLiteral("not started: the run was stopped"));
    if (m_converter) m_converter->stop();
    if (m_running == 0) QTimer::singleShot(0, this, &BatchRun::pump);
}

void BatchRun::finishRun() {
    m_finishing = true;
    m_tick.stop();
    m_converter.reset();  // workers and what is left of converters' groups end here
    KillEndingGroups();
    Guard& g = *m_guard;
    g.run(164, [&] { m_folder->remove(); });
    g.run(166, [&] { m_c.setBusy(false); });
    g.run(168, [&] { m_c.bar.setValue(0); });
    g.run(170, [&] { m_c.bar.setCaption(QStringLiteral("Progress Bar")); });
    m_isConverting = false;  // 178: over before its closing message shows
    m_c.setButtonCaption(kStartCaption);
    if (!m_quiet) g.run(172, [&] { closingMessage(); });
    m_stopRequested = m_quiet = false;
    emit finished();
}

void BatchRun::closingMessage() {
    std::vector<FailedRow> failed;  // in row order
    int converted = 0;
    for (const Job& job : m_jobs) {
        if (job.state == Job::State::Failed) failed.push_back({FileNamePart(job.source), job.reason});
        converted += job.state == Job::State::Converted;
    }
    const QString text = RunSummary(int(m_jobs.size()), failed, m_stopRequested, converted);
    const bool offerFolder = !m_place.besideSource && converted > 0 && m_c.shell;
    if (Say(m_c, text, offerFolder ? MsgButtons::OkOpenFolder : MsgButtons::Ok) == MsgAnswer::OpenFolder)
        m_c.shell->openUrl(QUrl::fromLocalFile(QDir(m_place.folder).absolutePath()));
}

}  // namespace qv
