#pragma once
// The backend that keeps calibre warm: a pool of worker processes, each
// converting book after book over a line protocol (worker_protocol.h), so a
// run pays calibre's start-up once per worker instead of once per book.
#include "convert/backends/books_waiting.h"
#include "convert/backends/converter.h"
#include "convert/backends/liveness.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QProcess;

namespace qv {

struct WorkerMessage;

// A worker's process tree may grow to this before it is replaced between
// books: calibre keeps what it loaded, and a worker that converted a big book
// should not hold that memory for the rest of the run.
inline constexpr qint64 kDefaultWorkerMemoryBound = 1536LL * 1024 * 1024;
// True when a worker whose tree holds treeBytes (0: unknown) must be replaced.
// A bound of 0 or less never replaces.
inline bool WorkerNeedsReplacing(qint64 treeBytes, qint64 boundBytes) { return boundBytes > 0 && treeBytes > boundBytes; }

// The renderers each of busy workers may use once the others are idle: the
// pool's share of the cores (workers × renderersEach) split among them, at
// most the cores (0: unknown), never less than its own share; 0 when calibre
// decides (no share) or none is busy.
inline int RenderersGranted(int workers, int renderersEach, int busy, int cores) {
    if (workers <= 0 || workers == INT_MAX || renderersEach <= 0 || busy <= 0) return 0;
    long long each = 1LL * workers * renderersEach / busy;
    if (cores > 0) each = std::min<long long>(each, cores);
    return int(std::max<long long>(renderersEach, each));
}

// calibre's worker is ready within seconds; one still silent after this will not be.
inline constexpr int kWorkerReadyTimeoutMs = 120000;

// A worker killed before it said ready is followed by another this many
// times in a row, after a pause, before the run falls back to one converter
// per book; one that exits with a status of its own, or never says ready,
// cannot start and is not tried again.
inline constexpr int kWorkerStartRetries = 3;
inline constexpr int kWorkerRestartPauseMs = 1000;
inline bool ShouldTryAnotherWorker(int32_t status, bool neverReady, int triedAgain) {
    return status == -1 && !neverReady && triedAgain < kWorkerStartRetries;
}

class WorkerConverter : public Converter {
    Q_OBJECT
public:
    // setup.program is the run folder's convert-worker launcher; the
    // options go with every book.
    explicit WorkerConverter(ConverterSetup setup, QObject* parent = nullptr);
    // Kills every worker's process group at once (SIGKILL) and reaps the
    // leaders: nothing can hear a worker's end after this, and a destructor
    // cannot wait for the grace period. Idle workers lose nothing by it, and a
    // book still held is abandoned anyway (the engine removes its temporary
    // output).
    ~WorkerConverter() override;

    // Hands the book to an idle worker, else to a new one while the pool is
    // smaller than its size, else to the queue: the first worker to finish a
    // book gets the next one's line before the run hears of that end, so no
    // worker waits for the run's bookkeeping. began() says when each book's
    // conversion begins. Once nothing waits and workers fall idle, the books
    // still converting are granted the idle workers' renderers.
    void start(const ConversionJob& job) override;
    // Ends every worker's process group (TERM, KILL after the grace); each
    // book being converted ends with status -1 when its worker has gone, and
    // each book queued ends at once as never begun.
    void stop() override;
    // Ends the worker converting the book; the queue goes on with the others
    // and a new one.
    void abandon(quint64 id) override;
    int queuesAhead() const override { return kQueuedAhead; }
    // The workers' share (ShareOfWorkers), kept as setShare keeps it.
    ConverterShare share(int setting, int rows) override;
    // A worker's whole process tree counts, its renderers among it.
    void setStallLimit(int seconds) override;
    static constexpr int kQueuedAhead = 1;

    // At most workers at once (0: no bound), each starting renderersEach
    // renderers for a book's pages (0: calibre's own number), on cores cores
    // (0: unknown).
    void setShare(int workers, int renderersEach, int cores);
    int poolSize() const { return m_poolSize; }
    // How often each worker's process tree is looked at for processor time it used.
    void setLivenessInterval(int ms) { m_liveness.setInterval(ms); }
    // A worker whose process tree holds more than this after a book is
    // replaced before the next one; 0 never replaces.
    void setMemoryBound(qint64 bytes) { m_memoryBound = bytes; }
    // A worker that has not said ready this long after its start cannot
    // start: it is ended and its book goes on as after any failed start.
    void setReadyTimeout(int ms) { m_readyTimeoutMs = ms; }
    // The pause before a worker killed while it started is followed by another.
    void setRestartPause(int ms) { m_restartPauseMs = ms; }
    // Where books go when no worker can start: a worker that ends before it
    // is ready (and the tries after one killed so) hands its book, and every
    // later book of the run, to handOver; the book's log says why, once.
    // Without it the book fails, with the last line the worker wrote on stderr.
    using HandOver = std::function<void(const ConversionJob&)>;
    void setFallback(HandOver handOver) { m_handOver = std::move(handOver); }

    // Asks `launcher --probe` whether a worker can start here and calls
    // answer once, from the event loop: the probe is a process heard through
    // its signals, never waited for inside a call. The probe belongs to
    // context: deleting context ends it, and answer is then never called.
    static void Probe(const QString& launcher, const QProcessEnvironment& environment, QObject* context,
                      std::function<void(bool)> answer);

private:
    struct Worker;

    void spawnWorker(const ConversionJob& job);
    Worker* idleWorker() const;
    int working() const;  // workers that take books
    void hold(Worker* w, const ConversionJob& job);
    void dispatchPending();
    void postGrants();
    void grantIdleCores();
    void readOutput(Worker* w);
    void handleMessage(Worker* w, const WorkerMessage& m);
    void sendJob(Worker* w);
    void finishBook(Worker* w, int32_t status, const Reason& reason);
    void retire(Worker* w);
    void end(Worker* w);  // TERM, then KILL after the grace; it gets no more books
    void giveUp(Worker* w);
    void workerGone(QProcess* process, int32_t status);
    void startFailed(QProcess* process);
    void cannotStart(Worker& gone, int32_t status);
    void tryAgain(const ConversionJob& job, const QByteArray& words);
    void handOver(const ConversionJob& job, const QByteArray& words);
    void keepWords(const Worker& w);
    QString stderrFile();
    static qint64 GroupOf(const Worker& w);
    Worker* find(const QProcess* process) const;
    std::unique_ptr<Worker> take(const QProcess* process);

    ConverterSetup m_setup;
    qint64 m_memoryBound;
    int m_readyTimeoutMs = kWorkerReadyTimeoutMs;
    int m_restartPauseMs = kWorkerRestartPauseMs;
    int m_killedStarts = 0;  // workers killed while they started, since one last said ready
    HandOver m_handOver;
    bool m_handedOver = false;  // no worker could start: every book goes to m_handOver
    BooksWaiting m_pending;  // handed out ahead of need, waiting for a worker
    int m_poolSize = INT_MAX;
    int m_renderersEach = 0;  // 0: calibre's own number
    int m_cores = 0;          // 0: unknown
    bool m_grantPosted = false;
    bool m_stopping = false;
    int m_spawned = 0;
    std::vector<std::unique_ptr<Worker>> m_workers;
    TreeLiveness m_liveness;
};

}  // namespace qv
