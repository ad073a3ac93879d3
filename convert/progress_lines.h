#pragma once
// calibre reports its progress as lines "NN% what it does"; everything else
// it prints (and partial lines, "\r", garbage) must not move the bar.
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace qv {

// The percentage a whole line reports, if it is a progress line.
std::optional<int> PercentOfLine(QByteArrayView line);

// Splits output into lines at "\n" or "\r" as it arrives in pieces.
class ProgressLines {
public:
    // The last percentage among the lines completed by these bytes.
    std::optional<int> feed(QByteArrayView bytes);

private:
    QByteArray m_partial;
    bool m_overlong = false;  // the current line was too long to be progress
};

}  // namespace qv
