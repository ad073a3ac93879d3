#include "convert/backends/worker_backend.h"

#include "convert/backends/converter_process.h"
#include "convert/backends/line_splitter.h"
#include "convert/backends/log_reason.h"
#include "convert/backends/proc_files.h"
#include "convert/backends/worker_protocol.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

namespace qv {
namespace {

// The probe looks for calibre and exits; far longer than that is a hang.
constexpr int kProbeTimeoutMs = 30000;
// How much of what a worker said is kept in a log.
constexpr qint64 kKeptWordsBytes = 16384;

// Adds to a log; a log that cannot be written is simply not kept.
void AppendToLog(const QString& path, const QByteArray& text) {
    QFile log(path);
    if (!path.isEmpty() && !text.isEmpty() && log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write(text);
}

QByteArray WordsOf(const QString& stderrFile) {
    QFile said(stderrFile);
    if (!said.open(QIODevice::ReadOnly)) return {};
    if (said.size() > kKeptWordsBytes) said.seek(said.size() - kKeptWordsBytes);
    QByteArray words = said.readAll();
    if (!words.isEmpty() && !words.endsWith('\n')) words += '\n';
    return words;
}

}  // namespace

// A worker's life, and what moves it from one state to the next. A worker
// in any state leaves the pool when its process has ended (workerGone()).
enum class WorkerState {
    // Started for the book it holds; calibre is loading.
    //   -> Converting: it says "ready" (the book's line is written)
    //   -> GivenUp: no "ready" within the time-out, or abandon() of its book
    //   -> Cancelled: stop()
    //   its process ends: it cannot start (cannotStart())
    Starting,
    // Ready, holding no book.
    //   -> Converting: start() or a queued book gives it one (hold())
    //   -> Retiring: the busy workers are granted its renderers (grantIdleCores())
    //   -> Stopping: stop()
    //   -> Exited: its process ends
    Idle,
    // Ready, its book's line written; it answers for that book alone.
    //   -> Idle: "done" or "failed" for its book (-> Converting again when a book is queued)
    //   -> Retiring: "done" or "failed", its tree past the memory or descriptor bound
    //   -> Stopping: stop(), or abandon() of its book
    //   -> Exited: its process ends (its book with it, unexpectedly)
    Converting,
    // Its input closed after a book: it takes no more and exits by itself
    // (its group is killed after the grace).
    //   -> Stopping: stop()
    //   -> Exited: its process ends
    Retiring,
    // Ended by stop() or abandon() once ready (TERM, KILL after the grace):
    // its book's end is no surprise; a "done" or "failed" before it went still counts.
    Stopping,
    // Ended by stop() before it said ready: its book never began.
    Cancelled,
    // Ended for never saying ready: it cannot start (cannotStart()).
    GivenUp,
    // Its process ended while it was ready and not asked to end; its last
    // lines are read, and a book it still holds ended unexpectedly.
    Exited,
};

struct WorkerConverter::Worker {
    QProcess* process = nullptr;  // a child of the converter until it has gone
    QString stderrFile;           // what it says there, kept for when it cannot start
    qint64 pid = 0;               // also its process group
    LineSplitter lines{kMaxWorkerLineBytes};
    WorkerState state = WorkerState::Starting;
    std::optional<ConversionJob> job;  // the book it holds
    int granted = 0;  // renderers granted to the book it converts; 0: its share

    // Said ready, neither asked to end nor gone.
    bool ready() const {
        return state == WorkerState::Idle || state == WorkerState::Converting || state == WorkerState::Retiring;
    }
    // Idle, Converting, Retiring -> Exited: its process ended on its own.
    void exited() {
        if (ready()) state = WorkerState::Exited;
    }
    bool takesBooks() const {
        return state == WorkerState::Starting || state == WorkerState::Idle || state == WorkerState::Converting;
    }
    // Its book is being worked on: processor time it uses is life.
    bool busy() const { return job && (state == WorkerState::Starting || state == WorkerState::Converting); }
    // What it says of its book is heard: it said ready and was given the book's line.
    bool answersForBook() const {
        return job && (state == WorkerState::Converting || state == WorkerState::Stopping || state == WorkerState::Exited);
    }
};

qint64 WorkerConverter::GroupOf(const Worker& w) {
    // Noted when it started; its output may be read before that news arrives.
    return w.pid > 0 ? w.pid : w.process->processId();
}

WorkerConverter::WorkerConverter(ConverterSetup setup, QObject* parent)
    : Converter(parent),
      m_setup(std::move(setup)),
      m_memoryBound(kDefaultWorkerMemoryBound),
      m_liveness([this] {
          // A worker still starting works for its book too.
          std::vector<std::pair<quint64, qint64>> books;
          for (const auto& w : m_workers)
              if (w->busy()) books.emplace_back(w->job->id, GroupOf(*w));
          return books;
      }, [this](quint64 id) { emit alive(id); }) {}

void WorkerConverter::setStallLimit(int seconds) { setLivenessInterval(LivenessIntervalMs(seconds)); }

WorkerConverter::~WorkerConverter() {
    for (const auto& w : m_workers) {
        QProcess* p = w->process;
        QObject::disconnect(p, nullptr, this, nullptr);
        p->closeWriteChannel();
        KillAndReap(*p, w->pid);  // its object then goes without a process left running
        keepWords(*w);
        delete p;
    }
    KillEndingGroups();  // what is left of workers asked to end
}

void WorkerConverter::start(const ConversionJob& job) {
    if (m_handedOver) return m_handOver(job);
    if (Worker* w = idleWorker()) return hold(w, job);
    if (working() < m_poolSize) return spawnWorker(job);
    m_pending.push_back(job);  // the first worker to finish a book takes it at once
}

ConverterShare WorkerConverter::share(int setting, int rows) {
    const int cores = QThread::idealThreadCount();
    const ConverterShare s = ShareOfWorkers(setting, cores, rows, AvailableMemoryBytes());
    setShare(s.books, s.renderers, cores);
    return s;
}

void WorkerConverter::setShare(int workers, int renderersEach, int cores) {
    m_poolSize = workers > 0 ? workers : INT_MAX;
    m_renderersEach = std::max(0, renderersEach);
    m_cores = std::max(0, cores);
    // Read by the worker as it starts; the per-book converters keep calibre's own number.
    if (renderersEach > 0) m_setup.environment.insert(QStringLiteral("QUORVANE_RENDERERS"), QString::number(renderersEach));
    else m_setup.environment.remove(QStringLiteral("QUORVANE_RENDERERS"));
}

WorkerConverter::Worker* WorkerConverter::idleWorker() const {
    for (const auto& w : m_workers)
        if (w->state == WorkerState::Idle) return w.get();
    return nullptr;
}

int WorkerConverter::working() const {
    return int(std::count_if(m_workers.begin(), m_workers.end(), [](const auto& w) { return w->takesBooks(); }));
}

// Idle -> Converting.
void WorkerConverter::hold(Worker* w, const ConversionJob& job) {
    w->job = job;
    m_liveness.wake();
    sendJob(w);
    emit began(job.id);
}

// Books waiting in the queue go to a worker that has room: after a worker
// was replaced or has gone.
void WorkerConverter::dispatchPending() {
    while (!m_pending.empty() && !m_stopping) {
        if (!idleWorker() && working() >= m_poolSize) return;
        start(m_pending.take());
    }
}

void WorkerConverter::stop() {
    m_stopping = true;
    for (const auto& w : m_workers) end(w.get());
    for (const ConversionJob& job : m_pending.takeAll()) emit ended(job.id, NeverBegun());
}

void WorkerConverter::abandon(quint64 id) {
    // A book waiting for a worker to be tried again has no converter to end.
    if (m_pending.remove(id)) return emit ended(id, NeverBegun());
    for (const auto& w : m_workers) {
        if (!w->job || w->job->id != id) continue;
        // Never ready: a worker that cannot start, not a book that stalled.
        if (w->state == WorkerState::Starting) return giveUp(w.get());
        if (w->state == WorkerState::Converting) return end(w.get());
    }
}

// Starting -> GivenUp.
void WorkerConverter::giveUp(Worker* w) {
    w->state = WorkerState::GivenUp;
    EndStartingProcess(*w->process, w->pid);
}

// Starting -> Cancelled; Idle, Converting, Retiring -> Stopping; an ending one stays as it is.
void WorkerConverter::end(Worker* w) {
    if (w->state == WorkerState::Starting) w->state = WorkerState::Cancelled;
    else if (w->ready()) w->state = WorkerState::Stopping;
    w->process->closeWriteChannel();
    EndStartingProcess(*w->process, w->pid);
}

void WorkerConverter::spawnWorker(const ConversionJob& job) {
    emit began(job.id);  // its worker's start is part of its conversion
    auto owned = std::make_unique<Worker>();
    owned->job = job;
    auto* p = new QProcess(this);
    owned->process = p;
    PrepareConverterProcess(*p, m_setup);
    // Its stderr is no part of the protocol; the book's log is the worker's to
    // write, and what it says there explains a worker that cannot start.
    owned->stderrFile = stderrFile();
    p->setStandardErrorFile(owned->stderrFile.isEmpty() ? QProcess::nullDevice() : owned->stderrFile);
    // Workers are looked up again in every slot: one may have gone meanwhile.
    connect(p, &QProcess::started, this, [this, p] {
        Worker* w = find(p);
        if (!w) return;
        w->pid = p->processId();
        // A Stop that came before the group existed reached at most the leader.
        if (w->state == WorkerState::Cancelled || w->state == WorkerState::GivenUp) EndProcessGroup(w->pid);
    });
    connect(p, &QProcess::readyReadStandardOutput, this, [this, p] {
        if (Worker* w = find(p)) readOutput(w);
    });
    connect(p, &QProcess::finished, this, [this, p] { workerGone(p, ExitStatusOf(*p)); });
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) startFailed(p);
    });
    // A worker that does not say ready in time cannot start.
    QTimer::singleShot(m_readyTimeoutMs, p, [this, p] {
        if (Worker* w = find(p); w && w->state == WorkerState::Starting) giveUp(w);
    });
    m_workers.push_back(std::move(owned));
    m_liveness.wake();
    p->start();  // a start failure may be reported, and the worker dropped, before this returns
}

void WorkerConverter::readOutput(Worker* w) {
    QProcess* p = w->process;
    const QList<QByteArray> lines = w->lines.feed(p->readAllStandardOutput());
    for (const QByteArray& line : lines) {
        Worker* still = find(p);
        if (!still) return;
        handleMessage(still, ParseWorkerLine(line));
    }
}

void WorkerConverter::handleMessage(Worker* w, const WorkerMessage& m) {
    using Kind = WorkerMessage::Kind;
    if (m.kind == Kind::Ready) {
        if (w->state != WorkerState::Starting) return;  // one that is ending is ended whatever it says
        m_killedStarts = 0;
        return sendJob(w);  // Starting -> Converting
    }
    // Only the book this worker converts; stray and stale ids are ignored.
    if (!w->answersForBook() || w->job->id != m.id) return;
    if (m.kind == Kind::Progress) emit progress(m.id, m.fraction);
    if (m.kind == Kind::Alive) emit alive(m.id);
    if (m.kind == Kind::Done) finishBook(w, 0, {});
    if (m.kind == Kind::Failed) finishBook(w, 1, m.reason);
}

// Starting or Idle -> Converting.
void WorkerConverter::sendJob(Worker* w) {
    const ConversionJob& j = *w->job;
    w->process->write(WorkerJobLine(j.id, j.input, j.temporary, j.log, m_setup.options));
    w->state = WorkerState::Converting;
    m_liveness.wake();
    w->granted = 0;  // grants go only to books whose line is out
    postGrants();  // a worker slow to start may get the last book after the others finished theirs
}

// Converting -> Idle, Retiring, or Converting with the next book; an ending
// worker only lets go of its book.
void WorkerConverter::finishBook(Worker* w, int32_t status, const Reason& reason) {
    const quint64 id = w->job->id;
    w->job.reset();
    // Decided before the book's end is told: the engine may hand out the next book from its slot.
    if (w->state == WorkerState::Converting) {
        w->state = WorkerState::Idle;
        const auto [open, limit] = DescriptorUse(GroupOf(*w));
        if (WorkerNeedsReplacing(ProcessTreeRssBytes(GroupOf(*w)), m_memoryBound) || NearDescriptorLimit(open, limit))
            retire(w);
    }
    // The next book's line goes out before the run does its bookkeeping for this one.
    std::optional<quint64> next;
    if (w->state == WorkerState::Idle && !m_pending.empty()) {
        w->job = m_pending.take();
        sendJob(w);
        next = w->job->id;
    }
    emit ended(id, ConversionEnd{true, status, reason});
    if (next) return emit began(*next);
    dispatchPending();  // to the worker that replaces this one
    postGrants();
}

// Weighed once the events now waiting have run.
void WorkerConverter::postGrants() {
    if (m_grantPosted) return;
    m_grantPosted = true;
    QTimer::singleShot(0, this, &WorkerConverter::grantIdleCores);
}

// The run's last books get the cores of the workers that have nothing left
// to convert: those go, with their renderers and memory, and each busy
// worker may start more renderers for its book. Only while no book is queued:
// the run hands out its next book as it hears an end, before this runs.
void WorkerConverter::grantIdleCores() {
    m_grantPosted = false;
    if (m_stopping || m_handedOver || !m_pending.empty()) return;
    const int busy = int(std::count_if(m_workers.begin(), m_workers.end(), [](const auto& w) { return w->busy(); }));
    const int each = RenderersGranted(m_poolSize, m_renderersEach, busy, m_cores);
    if (each <= m_renderersEach) return;
    for (const auto& w : m_workers)
        if (w->state == WorkerState::Idle) retire(w.get());
    for (const auto& w : m_workers) {
        if (w->state != WorkerState::Converting || each <= w->granted) continue;
        w->granted = each;
        w->process->write(WorkerGrantLine(w->job->id, each));
    }
}

// Idle -> Retiring.
void WorkerConverter::retire(Worker* w) {
    w->state = WorkerState::Retiring;
    w->process->closeWriteChannel();  // a worker exits when its input ends
    const qint64 group = GroupOf(*w);
    // Dropped with the process when the worker exits in time.
    QTimer::singleShot(kStopGraceMs, w->process, [group] { EndProcessGroup(group); });
}

void WorkerConverter::workerGone(QProcess* process, int32_t status) {
    Worker* w = find(process);
    if (!w) return;
    w->exited();  // before its last lines: a book they end leaves no room for the next
    readOutput(w);  // its last lines may end its book
    w->exited();    // one that said ready only in its last lines
    const std::unique_ptr<Worker> gone = take(process);
    if (!gone) return;
    EndProcessGroup(gone->pid);  // helpers it left behind
    process->deleteLater();
    keepWords(*gone);
    if (gone->state == WorkerState::Starting || gone->state == WorkerState::GivenUp) return cannotStart(*gone, status);
    if (!gone->job) return dispatchPending();
    const ConversionJob& current = *gone->job;
    const bool ready = gone->state != WorkerState::Cancelled;
    ConversionEnd end{ready, ready ? -1 : status, {}, gone->state != WorkerState::Exited};
    if (gone->state == WorkerState::Exited) {
        end.reason = kUnexpectedStop;
        // What it said as it went may say why.
        const QByteArray words = WordsOf(gone->stderrFile);
        if (!words.isEmpty()) AppendToLog(current.log, "\nThe conversion worker stopped. What it said:\n" + words);
    }
    emit ended(current.id, end);
    dispatchPending();  // a new worker for the books waiting
    postGrants();
}

void WorkerConverter::startFailed(QProcess* process) {
    const std::unique_ptr<Worker> gone = take(process);
    if (!gone) return;
    process->deleteLater();
    keepWords(*gone);
    cannotStart(*gone, StartFailureCode(m_setup.program));
}

// A worker that ended before it was ready: its book, and the run's later
// ones, are handed over; the book's log says why, once.
void WorkerConverter::cannotStart(Worker& gone, int32_t status) {
    const QByteArray words = WordsOf(gone.stderrFile);
    if (!gone.job) return;
    const ConversionJob job = *gone.job;
    if (ShouldTryAnotherWorker(status, gone.state == WorkerState::GivenUp, m_killedStarts) && !m_stopping)
        return tryAgain(job, words);
    if (!m_handOver) {
        emit ended(job.id, ConversionEnd{false, status, Reason::Words(ReasonFromLogTail(words.right(4096)))});
        return dispatchPending();  // the next book tries a new worker
    }
    handOver(job, words);
}

// A worker killed while it started (the system short of memory, a user's
// kill) says nothing of the next one: the book waits a moment at the head of
// the queue for a new worker, or for the first one that falls idle.
void WorkerConverter::tryAgain(const ConversionJob& job, const QByteArray& words) {
    ++m_killedStarts;
    AppendToLog(m_setup.runLog, QStringLiteral("A conversion worker was killed while it started; another one is tried "
                                               "(%1 of %2).\n").arg(m_killedStarts).arg(kWorkerStartRetries).toUtf8() + words);
    m_pending.push_front(job);
    QTimer::singleShot(m_restartPauseMs, this, &WorkerConverter::dispatchPending);
}

// The book, then those waiting, go where the run converts without workers.
void WorkerConverter::handOver(const ConversionJob& job, const QByteArray& words) {
    if (!m_handedOver) {
        m_handedOver = true;
        const QByteArray note = "The conversion worker could not start; from this book on, each book gets a "
                                "converter process of its own.\n";
        AppendToLog(m_setup.runLog, note);
        AppendToLog(job.log, note + "What the worker said:\n" + words);
    }
    const std::deque<ConversionJob> waiting = m_pending.takeAll();
    m_handOver(job);
    for (const ConversionJob& later : waiting) m_handOver(later);
}

// Whatever a worker said on stderr goes to the run's log as it ends.
void WorkerConverter::keepWords(const Worker& w) {
    const QByteArray words = WordsOf(w.stderrFile);
    if (words.isEmpty()) return;
    AppendToLog(m_setup.runLog, QStringLiteral("The conversion worker (process %1) said:\n").arg(w.pid).toUtf8() + words);
}

QString WorkerConverter::stderrFile() {
    const QString folder = m_setup.environment.value(QStringLiteral("TMPDIR"));
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/worker-%1.stderr").arg(++m_spawned);
}

WorkerConverter::Worker* WorkerConverter::find(const QProcess* process) const {
    for (const auto& w : m_workers)
        if (w->process == process) return w.get();
    return nullptr;
}

std::unique_ptr<WorkerConverter::Worker> WorkerConverter::take(const QProcess* process) {
    for (auto it = m_workers.begin(); it != m_workers.end(); ++it) {
        if ((*it)->process != process) continue;
        std::unique_ptr<Worker> w = std::move(*it);
        m_workers.erase(it);
        return w;
    }
    return nullptr;
}

void WorkerConverter::Probe(const QString& launcher, const QProcessEnvironment& environment, QObject* context,
                            std::function<void(bool)> answer) {
    auto* probe = new QProcess(context);
    probe->setProgram(launcher);
    probe->setArguments({QStringLiteral("--probe")});
    probe->setProcessEnvironment(environment);
    probe->setStandardInputFile(QProcess::nullDevice());
    probe->setStandardOutputFile(QProcess::nullDevice());
    probe->setStandardErrorFile(QProcess::nullDevice());
    RunInOwnProcessGroup(*probe);
    auto told = std::make_shared<bool>(false);
    const auto tell = [probe, told, answer](bool yes) {
        if (*told) return;
        *told = true;
        probe->disconnect();
        probe->deleteLater();
        answer(yes);
    };
    QObject::connect(probe, &QProcess::finished, probe, [probe, tell] {
        tell(probe->exitStatus() == QProcess::NormalExit && probe->exitCode() == 0);
    });
    QObject::connect(probe, &QProcess::errorOccurred, probe, [tell](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) tell(false);
    });
    // A probe that hangs is a worker that cannot start.
    QTimer::singleShot(kProbeTimeoutMs, probe, [probe, tell] {
        probe->disconnect();
        KillAndReap(*probe);
        tell(false);
    });
    probe->start();
}

}  // namespace qv
