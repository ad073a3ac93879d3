#pragma once
// Cuts a byte stream into lines as the bytes arrive in any pieces. A line
// that grows past the cap is dropped whole, up to its end, so that garbage
// cannot grow the buffer without end.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace qv {

class LineSplitter {
public:
    // Lines end at any of the separators.
    explicit LineSplitter(qsizetype maxLine, QByteArrayView separators = "\n")
        : m_maxLine(maxLine), m_separators(separators.toByteArray()) {}
    // The complete lines the bytes finish, without their separator.
    QList<QByteArray> feed(QByteArrayView bytes);

private:
    qsizetype m_maxLine;
    QByteArray m_separators;
    QByteArray m_partial;
    bool m_dropping = false;  // inside a line that was too long
};

}  // namespace qv
