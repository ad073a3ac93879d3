/*
 * Splits at any separator byte and keeps the unfinished tail in m_partial across calls. With a cap
 * of 4, "abcdef\nxy" yields no line: "abcdef" is dropped whole and "xy" waits for its end.
 */
#include "convert/backends/line_splitter.h"

namespace qv {

QList<QByteArray> LineSplitter::feed(QByteArrayView bytes) {
    QList<QByteArray> lines;
    while (!bytes.isEmpty()) {
        qsizetype end = 0;
        while (end < bytes.size() && !m_separators.contains(bytes[end])) ++end;
        const QByteArrayView piece = bytes.first(end);
        // The cap is crossed only above m_maxLine, so a line of exactly that length is kept.
        if (!m_dropping && m_partial.size() + piece.size() > m_maxLine) {
            m_partial.clear();
            m_dropping = true;
        }
        if (!m_dropping) m_partial += piece;
        if (end == bytes.size()) break;
        if (!m_dropping) lines.append(m_partial);
        m_partial.clear();
        m_dropping = false;
        bytes = bytes.sliced(end + 1);
    }
    return lines;
}

}  // namespace qv
