#pragma once
// The backend that keeps calibre warm: a pool of worker processes, each
// converting book after book over a line protocol (worker_protocol.h), so a
// run pays calibre's start-up once per worker instead of once per book.
#include "convert/converter.h"

#include <memory>
#include <vector>

class QProcess;

namespace qv {

struct WorkerMessage;

class WorkerConverter : public Converter {
    Q_OBJECT
public:
    // setup.program is the run folder's convert-worker launcher; the
    // options go with every book.
    explicit WorkerConverter(ConverterSetup setup, QObject* parent = nullptr);
    // Kills every worker's process group at once (SIGKILL): nothing can hear
    // a worker's end after this, and a destructor cannot wait for the grace
    // period. Idle workers lose nothing by it, and a book still held is
    // abandoned anyway (the scheduler removes its temporary output). The
    // killed leaders are reaped from the event loop afterwards, without
    // blocking here.
    ~WorkerConverter() override;

    // Hands the book to an idle worker, or starts a new one for it: the pool
    // grows to the number of books running at once.
    void start(const ConversionJob& job) override;
    // Ends every worker's process group (TERM, KILL after the grace); each
    // book held ends with status -1 when its worker has gone.
    void stop() override;

    // A worker whose process tree holds more than this after a book is
    // replaced before the next one; 0 never replaces.
    void setMemoryBound(qint64 bytes) { m_memoryBound = bytes; }

    // Whether `launcher --probe` says a worker can start here. It blocks (up
    // to a few seconds): the probe is a small shell script that only looks
    // for calibre, asked once per run before any book starts, when there is
    // nothing yet for the window to show.
    static bool Available(const QString& launcher,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

private:
    struct Worker;

    void spawnWorker(const ConversionJob& job);
    void readOutput(Worker* w);
    void handleMessage(Worker* w, const WorkerMessage& m);
    void sendJob(Worker* w);
    void finishBook(Worker* w, int32_t status, const QString& reason);
    void retire(Worker* w);
    void workerGone(QProcess* process, int32_t status);
    void startFailed(QProcess* process);
    static qint64 GroupOf(const Worker& w);
    Worker* find(const QProcess* process) const;
    std::unique_ptr<Worker> take(const QProcess* process);

    ConverterSetup m_setup;
    qint64 m_memoryBound;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

}  // namespace qv
