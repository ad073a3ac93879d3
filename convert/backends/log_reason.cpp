/*
 * Cuts a log tail into lines and walks them from the end, skipping blanks, progress lines and
 * traceback frames, so the reason is the last line that says something else.
 */
#include "convert/backends/log_reason.h"

#include "convert/backends/progress_lines.h"

#include <QList>

namespace qv {
namespace {

bool IsTracebackFrame(const QString& line) {
    return line.startsWith(QLatin1String("File \"")) || line.startsWith(QLatin1String("Traceback ("));
}
}  // namespace

QString ReasonFromLogTail(QByteArrayView tail) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    // Running to i == size takes the last piece even when no line break ends it.
    for (qsizetype i = 0; i <= tail.size(); ++i) {
        if (i < tail.size() && tail[i] != '\n' && tail[i] != '\r') continue;
        // "\r\n" yields an empty piece between the two bytes; the backward walk skips it.
        lines.append(tail.sliced(start, i - start));
        start = i + 1;
    }
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromUtf8(*it).trimmed();
        if (line.isEmpty() || PercentOfLine(it->toByteArray()) || IsTracebackFrame(line)) continue;
        return Shortened(line);
    }
    return {};
}

}  // namespace qv
