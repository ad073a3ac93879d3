#pragma once
// The command's two streams: results on stdout, messages on stderr, and, when
// stderr is a terminal, one progress line on it that is redrawn in place and
// cleared before anything else is written.
#include "common/guard.h"
#include "convert/run/engine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <memory>

namespace qv {

// Writes go through a thread of their own, in order: a reader that stops
// reading (a pipe nobody empties) holds up that thread, never the run, so a
// quit signal is still heard and the converters still end.
class StreamWriter;

// The first write that failed for another reason than a reader gone away.
struct WriteFailure {
    int fd = -1;
    int error = 0;  // errno; 0: every write went through
};

class Console {
public:
    explicit Console(bool showProgress);
    // Waits until everything written has been taken, unless abandon() was called.
    ~Console();
    // After a quit signal: what the reader has not taken yet is left behind.
    void abandon();
    // Waits until everything written so far has been taken.
    WriteFailure flush();
    // One line on stdout (the newline is added), flushed at once for readers of a pipe.
    void out(const QByteArray& line);
    // "quorvane: " and the text on stderr; "\r\n" and "\r" become "\n".
    void error(const QString& text);
    // A line on stderr as it stands (the newline is added).
    void note(const QByteArray& line);
    // Redraws the progress line, at most ten times a second.
    void progress(const RunProgress& progress);
    void clearProgress();

private:
    void write(int fd, const QByteArray& bytes);

    std::unique_ptr<StreamWriter> m_writer;
    bool m_showProgress;
    bool m_drawn = false;
    QString m_line;
    QElapsedTimer m_lastDraw;
};

// Failed steps of the run: "quorvane: step N failed: description".
class ConsoleReporter : public ErrorReporter {
public:
    explicit ConsoleReporter(Console& console) : m_console(console) {}
    void ShowErrorReport(const QString& tag, int line, const Reason& reason) override;

private:
    Console& m_console;
};

}  // namespace qv
