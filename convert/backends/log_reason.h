#pragma once
// Why a converter failed, in its own words: one rule, the same as the
// worker's (tests/data/log_reasons.tsv holds the cases both must pass).
#include <QByteArrayView>
#include <QString>

namespace qv {

inline constexpr int kReasonLength = 300;
// A reason on one line: runs of white space become one space, and a text
// longer than kReasonLength is cut with "…".
QString Shortened(const QString& text, int length = kReasonLength);

// The last line of a log's tail worth showing: not empty, not a progress
// line ("NN% ..."), not a traceback frame ("File \"...", "Traceback (...");
// shortened. Empty when there is none.
QString ReasonFromLogTail(QByteArrayView tail);

}  // namespace qv
