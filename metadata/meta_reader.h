#pragma once
// One long-lived reader process for many books: books are read one at a
// time, in the order asked, in the background. A book the reader cannot
// finish in time, or that ends the reader, is given up and the reader
// started again for the rest; the reader's memory is bounded by the system.
#include "metadata/reader_launch.h"
#include "metadata/reader_protocol.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

namespace qv {

struct ReaderLimits {
    int msPerBook = 10000;
    int msToStart = 60000;  // calibre's start on a busy machine
    qint64 memoryBytes = qint64(768) << 20;  // the reader's address space
    qsizetype longestAnswer = qsizetype(32) << 20;
    int startsBeforeGivingUp = 2;  // starts in a row that read no book
    int idleMs = 30000;
};

class MetaReader : public QObject {
    Q_OBJECT
public:
    MetaReader(ReaderLaunch launch, CoverWanted cover, ReaderLimits limits = {}, QObject* parent = nullptr);
    ~MetaReader() override;

    // Books no longer wanted (rows removed) are passed over when their turn comes.
    void setStillWanted(std::function<bool(quint64)> wanted) { m_wanted = std::move(wanted); }
    // Queues a book; its facts come with factsRead, later, never from inside this call.
    void read(quint64 id, const QString& path);
    bool idle() const { return m_queue.empty() && !m_current; }
    qint64 processId() const;  // 0 when no reader runs

signals:
    void factsRead(quint64 id, const qv::BookMeta& facts);

private:
    struct Book {
        quint64 id;
        QString path;
    };
    void pump();
    void start();
    void sendNext();
    void onOutput();
    void onAnswer(QByteArrayView line);
    void onEnded();
    void onDeadline();
    void endProcess();
    void giveUpCurrent(FactsProblem problem, const QString& detail = {});
    void startAgainOrGiveUp();

    ReaderLaunch m_launch;
    CoverWanted m_cover;
    ReaderLimits m_limits;
    std::function<bool(quint64)> m_wanted;
    std::deque<Book> m_queue;
    std::optional<Book> m_current;
    QProcess* m_process = nullptr;
    bool m_ready = false;
    int m_failedStarts = 0;
    QByteArray m_partial;
    QTimer m_deadline;
    QTimer m_idle;  // a reader with nothing to do ends, giving its memory back
    bool m_pumpQueued = false;
    // calibre writes its settings and makes a temporary folder as it starts:
    // both go in a folder of the reader's own, removed when the reader ends.
    std::unique_ptr<QTemporaryDir> m_own;
};

}  // namespace qv
