/*
 * Sends books to the worker converter until the workers hand one back through the fallback
 * callback. That book and every later one then run in a per-book ProcessConverter created at that
 * moment. The workers' signals are forwarded unchanged, while per-book ends pass through
 * perBookEnded, which lowers m_running and lets dispatch start waiting books while fewer than the
 * pool's size run. Once stop has set m_stopping, no per-book book starts and the waiting ones end
 * as never begun.
 */
#include "convert/backends/fallback_converter.h"

#include "convert/backends/process_backend.h"
#include "convert/backends/worker_backend.h"

namespace qv {

FallbackConverter::FallbackConverter(std::unique_ptr<WorkerConverter> workers, ConverterSetup perBook, QObject* parent)
    : Converter(parent), m_workers(std::move(workers)), m_perBookSetup(std::move(perBook)) {
    connect(m_workers.get(), &Converter::began, this, &Converter::began);
    connect(m_workers.get(), &Converter::progress, this, &Converter::progress);
    connect(m_workers.get(), &Converter::alive, this, &Converter::alive);
    connect(m_workers.get(), &Converter::ended, this, &Converter::ended);
    m_workers->setFallback([this](const ConversionJob& job) { startPerBook(job); });
}

FallbackConverter::~FallbackConverter() = default;

void FallbackConverter::start(const ConversionJob& job) {
    // Once fallen back, later books skip the workers entirely.
    if (m_perBook) return startPerBook(job);
    m_workers->start(job);
}

void FallbackConverter::stop() {
    m_stopping = true;
    m_workers->stop();
    if (m_perBook) m_perBook->stop();
    for (const ConversionJob& job : m_waiting.takeAll()) emit ended(job.id, NeverBegun());
}

void FallbackConverter::abandon(quint64 id) {
    // A book still waiting never reached a converter, so only its end is reported.
    if (m_waiting.remove(id)) return emit ended(id, NeverBegun());
    if (m_perBook) m_perBook->abandon(id);
    m_workers->abandon(id);
}

int FallbackConverter::queuesAhead() const { return m_workers->queuesAhead(); }

ConverterShare FallbackConverter::share(int setting, int rows) { return m_workers->share(setting, rows); }

void FallbackConverter::setStallLimit(int seconds) {
    m_stallLimit = seconds;
    m_workers->setStallLimit(seconds);
    if (m_perBook) m_perBook->setStallLimit(seconds);
}

// Per-book converters run no more at once than the pool's size; books handed
// out ahead wait for one.
void FallbackConverter::startPerBook(const ConversionJob& job) {
    // A book the workers hand back after a stop ends without starting.
    if (m_stopping) return emit ended(job.id, NeverBegun());
    if (!m_perBook) {
        m_perBook = std::make_unique<ProcessConverter>(m_perBookSetup);
        m_perBook->setStallLimit(m_stallLimit);
        connect(m_perBook.get(), &Converter::progress, this, &Converter::progress);
        connect(m_perBook.get(), &Converter::alive, this, &Converter::alive);
        // Ends go through perBookEnded rather than straight to ended, so that the running count
        // drops and waiting books can start.
        connect(m_perBook.get(), &Converter::ended, this, &FallbackConverter::perBookEnded);
    }
    // With a pool of 4 and 4 running, a fifth book waits until one of them ends.
    if (m_running >= m_workers->poolSize()) return m_waiting.push_back(job);
    ++m_running;
    // The per-book converter's began is not connected, so began is emitted here, only when a book
    // actually starts.
    emit began(job.id);
    m_perBook->start(job);
}

void FallbackConverter::perBookEnded(quint64 id, const ConversionEnd& end) {
    --m_running;
    // Listeners hear this end before the next waiting book begins.
    emit ended(id, end);
    dispatch();
}

void FallbackConverter::dispatch() {
    while (!m_waiting.empty() && !m_stopping && m_running < m_workers->poolSize()) {
        startPerBook(m_waiting.take());
    }
}

}  // namespace qv
