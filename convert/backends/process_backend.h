#pragma once
// One converter process per book: started in a process group of its own,
// its output written to the book's log and read for progress lines, its end
// heard from the process's own signals; a failed book's reason is read from
// its log's tail. calibre says nothing while it renders pages, so a book
// whose processes use processor time is told to be alive, as is one whose
// progress line says it has come no further.
#include "convert/backends/converter.h"
#include "convert/backends/liveness.h"
#include "convert/backends/progress_lines.h"

#include <QFile>
#include <QProcess>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

namespace qv {

class ProcessConverter : public Converter {
    Q_OBJECT
public:
    explicit ProcessConverter(ConverterSetup setup, QObject* parent = nullptr);
    ~ProcessConverter() override;
    void start(const ConversionJob& job) override;
    void stop() override;
    void abandon(quint64 id) override;
    void setStallLimit(int seconds) override;
    // How often each book's process tree is looked at for processor time it used.
    void setLivenessInterval(int ms) { m_liveness.setInterval(ms); }

private:
    struct Book {
        ConversionJob job;
        QProcess process;
        QFile log;
        ProgressLines lines;
        QByteArray tail;  // the end of what it said
        int percent = -1;  // the furthest it said it came
        qint64 group = 0;
        bool stopping = false;  // asked to end, maybe before its group existed
        bool endedFirst = false;  // had ended on its own when asked
    };
    void readOutput(Book& book);
    void finish(quint64 id, ConversionEnd end);

    ConverterSetup m_setup;
    std::map<quint64, std::unique_ptr<Book>> m_books;
    std::vector<std::unique_ptr<Book>> m_ended;
    TreeLiveness m_liveness;
};

}  // namespace qv
