/*
 * Picks progress percentages out of a converter's output: feed splits bytes into lines across
 * calls, and PercentOfLine accepts only 1 to 3 digits, "%", then the line's end or a space.
 */
#include "convert/progress_lines.h"

namespace qv {
namespace {
constexpr qsizetype kLongestProgressLine = 4096;
}

std::optional<int> PercentOfLine(QByteArrayView line) {
    line = line.trimmed();
    qsizetype digits = 0;
    while (digits < line.size() && digits < 4 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // "45% Reading" gives 45; "1000%", "45%x" and "%" give nothing, and 101 is refused below.
    if (digits == 0 || digits > 3 || digits >= line.size() || line[digits] != '%') return std::nullopt;
    if (digits + 1 < line.size() && line[digits + 1] != ' ') return std::nullopt;
    const int percent = line.first(digits).toInt();
    if (percent > 100) return std::nullopt;
    return percent;
}

std::optional<int> ProgressLines::feed(QByteArrayView bytes) {
    std::optional<int> last;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            if (!m_overlong)
                if (const auto p = PercentOfLine(m_partial)) last = p;
            m_partial.clear();
            m_overlong = false;
        } else if (!m_overlong) {
            m_partial.append(c);
            // A line past 4096 bytes is dropped up to its end, so output without line ends cannot
            // grow the buffer.
            if (m_partial.size() > kLongestProgressLine) {
                m_partial.clear();
                m_overlong = true;
            }
        }
    }
    return last;
}

}  // namespace qv
