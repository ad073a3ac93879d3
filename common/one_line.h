#pragma once
#include <QString>

namespace qv {

// Text on one line: control characters shown escaped ("\n", "\r", "\t",
// else "\x1B"), so that one book stays one line whatever its name holds.
QString OneLine(const QString& text);

}  // namespace qv
