#pragma once
// calibre reports its progress as lines "NN% what it does"; everything else
// it prints (and partial lines, "\r", garbage) must not move the bar.
#include "convert/backends/line_splitter.h"

#include <QByteArrayView>
#include <optional>

namespace qv {

// The percentage a whole line reports, if it is a progress line: one to three
// digits, at most 100, "%", then nothing or a space.
std::optional<int> PercentOfLine(QByteArrayView line);

// Splits output into lines at "\n" or "\r" as it arrives in pieces.
class ProgressLines {
public:
    // The last percentage among the lines completed by these bytes.
    std::optional<int> feed(QByteArrayView bytes);

private:
    LineSplitter m_lines{4096, "\r\n"};  // a longer line is no progress line
};

}  // namespace qv
