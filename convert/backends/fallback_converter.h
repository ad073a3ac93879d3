#pragma once
// Warm workers, else one converter process per book: the run's books go to
// the workers until none can start; from that book on, each gets a process
// of its own, no more at once than the workers would have been.
#include "convert/backends/books_waiting.h"
#include "convert/backends/converter.h"

#include <memory>

namespace qv {

class ProcessConverter;
class WorkerConverter;

class FallbackConverter : public Converter {
    Q_OBJECT
public:
    FallbackConverter(std::unique_ptr<WorkerConverter> workers, ConverterSetup perBook, QObject* parent = nullptr);
    ~FallbackConverter() override;

    void start(const ConversionJob& job) override;
    void stop() override;
    void abandon(quint64 id) override;
    int queuesAhead() const override;
    ConverterShare share(int setting, int rows) override;
    void setStallLimit(int seconds) override;

    bool fellBack() const { return m_perBook != nullptr; }

private:
    void startPerBook(const ConversionJob& job);
    void perBookEnded(quint64 id, const ConversionEnd& end);
    void dispatch();

    std::unique_ptr<WorkerConverter> m_workers;
    ConverterSetup m_perBookSetup;
    std::unique_ptr<ProcessConverter> m_perBook;  // once no worker could start
    BooksWaiting m_waiting;                       // handed out ahead, waiting for a process
    int m_running = 0;
    int m_stallLimit = 0;
    bool m_stopping = false;
};

}  // namespace qv
