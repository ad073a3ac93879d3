#include "convert/backends/process_backend.h"

#include "convert/backends/converter_process.h"
#include "convert/backends/log_reason.h"
#include "convert/backends/proc_files.h"

#include <QTimer>

namespace qv {

namespace {
constexpr qsizetype kTailBytes = 64 * 1024;  // where a failure's reason is

// What it said last explains a failure it reported, read from what it said,
// not from its log (a full disk may have kept none). A converter killed or
// crashed was cut off mid-book: its last line is whatever it was doing, so
// its words stay in the log only.
Reason ReasonOfEnd(int32_t status, QByteArrayView tail) {
    if (status == 0) return {};
    return status == -1 ? kUnexpectedStop : Reason::Words(ReasonFromLogTail(tail));
}
}

ProcessConverter::ProcessConverter(ConverterSetup setup, QObject* parent)
    : Converter(parent),
      m_setup(std::move(setup)),
      m_liveness([this] {
          std::vector<std::pair<quint64, qint64>> books;
          for (const auto& [id, book] : m_books)
              if (!book->stopping) books.emplace_back(id, book->group);
          return books;
      }, [this](quint64 id) { emit alive(id); }) {}

ProcessConverter::~ProcessConverter() {
    // Nothing may outlive the run: what is still running is killed outright,
    // as is what is left of the groups already asked to end.
    for (auto& [id, book] : m_books) {
        book->process.disconnect(this);
        KillAndReap(book->process, book->group);
    }
    KillEndingGroups();
}

void ProcessConverter::setStallLimit(int seconds) { setLivenessInterval(LivenessIntervalMs(seconds)); }

void ProcessConverter::start(const ConversionJob& job) {
    auto owned = std::make_unique<Book>();
    Book& book = *owned;
    book.job = job;
    m_books[job.id] = std::move(owned);
    if (!job.log.isEmpty()) {
        book.log.setFileName(job.log);
        book.log.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    QProcess& p = book.process;
    PrepareConverterProcess(p, m_setup);
    p.setStandardInputFile(QProcess::nullDevice());
    // Absolute paths first: a name starting with "-" can never read as an option.
    p.setArguments(QStringList{job.input, job.temporary} + m_setup.options);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const quint64 id = job.id;
    connect(&p, &QProcess::started, this, [&book] {
        book.group = book.process.processId();
        // A Stop that came before the group existed reached at most the leader.
        if (book.stopping) EndProcessGroup(book.group);
    });
    connect(&p, &QProcess::readyReadStandardOutput, this, [this, &book] { readOutput(book); });
    connect(&p, &QProcess::errorOccurred, this, [this, id, &book](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) finish(id, {false, StartFailureCode(book.process.program()), {}});
    });
    connect(&p, &QProcess::finished, this, [this, id, &book](int, QProcess::ExitStatus) {
        readOutput(book);
        EndProcessGroup(book.group);  // helpers it left behind
        const int32_t status = ExitStatusOf(book.process);
        book.log.flush();
        // One that ended on its own before a Stop reached it keeps its end.
        finish(id, {true, status, ReasonOfEnd(status, book.tail), book.stopping && !book.endedFirst});
    });
    p.start();
    m_liveness.wake();
}

void ProcessConverter::readOutput(Book& book) {
    const QByteArray bytes = book.process.readAllStandardOutput();
    if (bytes.isEmpty()) return;
    if (book.log.isOpen()) book.log.write(bytes);
    book.tail.append(bytes);
    if (book.tail.size() > kTailBytes) book.tail.remove(0, book.tail.size() - kTailBytes);
    const auto percent = book.lines.feed(bytes);
    if (!percent) return;
    if (*percent <= book.percent) return emit alive(book.job.id);  // it says how far it is, though no further
    book.percent = *percent;
    emit progress(book.job.id, *percent / 100.0);
}

void ProcessConverter::finish(quint64 id, ConversionEnd end) {
    const auto it = m_books.find(id);
    if (it == m_books.end()) return;
    std::unique_ptr<Book> book = std::move(it->second);
    m_books.erase(it);
    book->log.close();
    book->process.disconnect(this);
    // The process object may still be inside its own signal; it goes later.
    m_ended.push_back(std::move(book));
    QTimer::singleShot(0, this, [this] { m_ended.clear(); });
    emit ended(id, end);
}

void ProcessConverter::stop() {
    for (auto& [id, book] : m_books) abandon(id);
}

void ProcessConverter::abandon(quint64 id) {
    const auto it = m_books.find(id);
    if (it == m_books.end()) return;
    // calibre answers TERM with an ordinary failure: whether the book ended
    // before the request is asked of the system, not read from its status.
    it->second->endedFirst = HasEnded(it->second->process);
    it->second->stopping = true;
    EndStartingProcess(it->second->process, it->second->group);
}

}  // namespace qv
