#pragma once
// One converter process per book: started in a process group of its own,
// its output written to the book's log and read for progress lines, its end
// heard from the process's own signals.
#include "convert/converter.h"
#include "convert/progress_lines.h"

#include <QFile>
#include <QProcess>
#include <map>
#include <memory>
#include <vector>

namespace qv {

// Why a program could not be started, as a start-failure code.
int32_t StartFailureCode(const QString& program);
// The exit status of an ended process, -1 when it crashed or was killed.
int32_t ExitStatusOf(const QProcess& process);
// The process setup every converter and worker shares: the run's program,
// environment and folder, a group of its own that dies with the program.
void PrepareConverterProcess(QProcess& process, const ConverterSetup& setup);

class ProcessConverter : public Converter {
    Q_OBJECT
public:
    explicit ProcessConverter(ConverterSetup setup, QObject* parent = nullptr);
    ~ProcessConverter() override;
    void start(const ConversionJob& job) override;
    void stop() override;

private:
    struct Book {
        ConversionJob job;
        QProcess process;
        QFile log;
        ProgressLines lines;
        qint64 group = 0;
        bool stopping = false;  // asked to end, maybe before its group existed
    };
    void readOutput(Book& book);
    void finish(quint64 id, ConversionEnd end);

    ConverterSetup m_setup;
    std::map<quint64, std::unique_ptr<Book>> m_books;
    std::vector<std::unique_ptr<Book>> m_ended;
};

}  // namespace qv
