#pragma once
#include <QString>

namespace qv {

// Text on one line: control characters shown escaped ("\n", "\r", "\t",
// else "\x1B"), and the bidirectional controls too ("\u202E"), so that one
// book stays one line, in its order, whatever its name holds.
QString OneLine(const QString& text);

}  // namespace qv
