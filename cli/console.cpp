#include "cli/console.h"

#include "cli/run_report.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qv {
namespace {

constexpr qint64 kRedrawMs = 100;
constexpr char kClearLine[] = "\r\033[K";

int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void Write(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

Console::Console(bool showProgress) : m_showProgress(showProgress) {}

void Console::out(const QByteArray& line) {
    clearProgress();
    Write(stdout, line + '\n');
}

void Console::error(const QString& text) {
    clearProgress();
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Write(stderr, QStringLiteral("quorvane: %1\n").arg(lines).toUtf8());
}

void Console::progress(const RunProgress& progress) {
    if (!m_showProgress) return;
    if (m_lastDraw.isValid() && m_lastDraw.elapsed() < kRedrawMs) return;
    const QString line = ProgressLine(progress, TerminalColumns());
    if (m_drawn && line == m_line) return;  // every tick reports; a slow link need not see the same line again
    m_lastDraw.start();
    m_line = line;
    Write(stderr, kClearLine + line.toUtf8());
    m_drawn = true;
}

void Console::clearProgress() {
    if (!m_drawn) return;
    Write(stderr, kClearLine);
    m_drawn = false;
}

void ConsoleReporter::ShowErrorReport(const QString&, int line, const QString& description) {
    m_console.error(QStringLiteral("step %1 failed: %2").arg(line).arg(description));
}

}  // namespace qv
