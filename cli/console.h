#pragma once
// The command's two streams: results on stdout, messages on stderr, and, when
// stderr is a terminal, one progress line on it that is redrawn in place and
// cleared before anything else is written.
#include "common/guard.h"
#include "convert/run/engine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace qv {

class Console {
public:
    explicit Console(bool showProgress);
    // One line on stdout (the newline is added), flushed at once for readers of a pipe.
    void out(const QByteArray& line);
    // "quorvane: " and the text on stderr; "\r\n" and "\r" become "\n".
    void error(const QString& text);
    // Redraws the progress line, at most ten times a second.
    void progress(const RunProgress& progress);
    void clearProgress();

private:
    bool m_showProgress;
    bool m_drawn = false;
    QString m_line;
    QElapsedTimer m_lastDraw;
};

// Failed steps of the run: "quorvane: step N failed: description".
class ConsoleReporter : public ErrorReporter {
public:
    explicit ConsoleReporter(Console& console) : m_console(console) {}
    void ShowErrorReport(const QString& tag, int line, const QString& description) override;

private:
    Console& m_console;
};

}  // namespace qv
