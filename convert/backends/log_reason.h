#pragma once
// Why a converter failed, in its own words: one rule, the same as the
// worker's (tests/data/log_reasons.txt holds the cases both must pass).
#include "common/reason.h"

#include <QByteArrayView>
#include <QString>

namespace qv {

// The last line of a log's tail worth showing: not empty, not a progress
// line ("NN% ..."), not a traceback frame ("File \"...", "Traceback (...");
// shortened. Empty when there is none.
QString ReasonFromLogTail(QByteArrayView tail);

}  // namespace qv
