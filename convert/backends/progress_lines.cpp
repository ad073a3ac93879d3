/*
 * Parses a line as a progress report and keeps, for each feed, the last percentage among the lines
 * those bytes complete.
 */
#include "convert/backends/progress_lines.h"

namespace qv {

std::optional<int> PercentOfLine(QByteArrayView line) {
    line = line.trimmed();
    qsizetype digits = 0;
    while (digits < line.size() && digits < 4 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || digits > 3 || digits >= line.size() || line[digits] != '%') return std::nullopt;
    // "45% Converting" and "45%" pass; "45%x" does not.
    if (digits + 1 < line.size() && line[digits + 1] != ' ') return std::nullopt;
    const int percent = line.first(digits).toInt();
    if (percent > 100) return std::nullopt;
    return percent;
}

std::optional<int> ProgressLines::feed(QByteArrayView bytes) {
    std::optional<int> last;
    for (const QByteArray& line : m_lines.feed(bytes))
        if (const auto p = PercentOfLine(line)) last = p;
    return last;
}

}  // namespace qv
