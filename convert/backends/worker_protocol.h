#pragma once
// The line protocol between the run and a warm conversion worker: one UTF-8
// JSON object per line on the worker's stdin and stdout. Nothing here does
// I/O; the worker backend feeds it bytes and sends what it builds.
#include "common/reason.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace qv {

// A worker line longer than this is not the protocol (a stray dump): the
// backend's LineSplitter drops it whole.
inline constexpr qsizetype kMaxWorkerLineBytes = 1024 * 1024;

struct WorkerMessage {
    // Alive: still working on the book, though it came no further.
    enum class Kind { Ignored, Ready, Progress, Alive, Done, Failed };
    Kind kind = Kind::Ignored;
    quint64 id = 0;        // Progress, Alive, Done, Failed
    double fraction = 0;   // Progress, within 0..1
    Reason reason;         // Failed: one of ours by its code, or calibre's words
};

// What one line from a worker says; anything that is not a message of the
// protocol is Ignored. A trailing "\r" is allowed. A failure is calibre's
// words (a string) or one of the program's own reasons as {"code", "args"},
// which the program words in the user's language.
WorkerMessage ParseWorkerLine(QByteArrayView line);

// The line (ending in "\n") that hands a worker one book.
QByteArray WorkerJobLine(quint64 id, const QString& input, const QString& output, const QString& log,
                         const QStringList& options);

// The line (ending in "\n") that lets a worker's book use renderers
// renderers: sent while it converts, once other workers' cores are idle.
QByteArray WorkerGrantLine(quint64 id, int renderers);

}  // namespace qv
