#pragma once
// The line protocol between the run and a warm conversion worker: one UTF-8
// JSON object per line on the worker's stdin and stdout. Nothing here does
// I/O; the worker backend feeds it bytes and sends what it builds.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// A worker line longer than this is not the protocol (a stray dump): it is
// dropped whole, so that garbage cannot grow the buffer without end.
inline constexpr qsizetype kMaxWorkerLineBytes = 1024 * 1024;

struct WorkerMessage {
    enum class Kind { Ignored, Ready, Progress, Done, Failed };
    Kind kind = Kind::Ignored;
    quint64 id = 0;        // Progress, Done, Failed
    bool fast = false;     // Ready: the worker skipped calibre's slow start
    double fraction = 0;   // Progress, within 0..1
    QString reason;        // Failed, in the worker's words
};

// What one line from a worker says; anything that is not a message of the
// protocol is Ignored. A trailing "\r" is allowed.
WorkerMessage ParseWorkerLine(QByteArrayView line);

// The line (ending in "\n") that hands a worker one book.
QByteArray WorkerJobLine(quint64 id, const QString& input, const QString& output, const QString& log,
                         const QStringList& options);

// Cuts a byte stream into lines as the bytes arrive in any pieces. A line
// that grows past the cap is dropped up to its "\n".
class WorkerLineSplitter {
public:
    explicit WorkerLineSplitter(qsizetype maxLine = kMaxWorkerLineBytes) : m_maxLine(maxLine) {}
    // The complete lines the bytes finish, without their "\n".
    QList<QByteArray> feed(QByteArrayView bytes);

private:
    QByteArray m_partial;
    bool m_dropping = false;  // inside a line that was too long
    qsizetype m_maxLine;
};

// A worker's process tree may grow to this before it is replaced between
// books: calibre keeps what it loaded, and a worker that converted a big book
// should not hold that memory for the rest of the run.
inline constexpr qint64 kDefaultWorkerMemoryBound = 1536LL * 1024 * 1024;

// True when a worker whose tree holds treeBytes (0: unknown) must be replaced.
// A bound of 0 or less never replaces.
bool WorkerNeedsReplacing(qint64 treeBytes, qint64 boundBytes);

}  // namespace qv
