#pragma once
// What the headless command prints, free of I/O: a line or a JSON object per
// book, the summary, the progress line, and the exit status.
#include "common/one_line.h"
#include "common/reason.h"
#include "convert/run/engine.h"

#include <QByteArray>
#include <QString>

namespace qv {


// "converted", "failed", "skipped" for a book a stop kept from converting, or
// "converted before" for one left out as unchanged since.
QString StatusName(RowEnd end);

// "converted: SRC -> PDF", "failed: SRC: reason", "skipped: SRC: reason" or
// "converted before: SRC -> PDF".
QString RowLine(const RowResult& row);
// {"source", "status", "output", "reason"} on one line, with "log" when the
// book's log was kept and "renamed_from" when the PDF's name had to differ
// from the one the book said; the names as they are.
QByteArray RowJson(const RowResult& row);

// A path given on the command line that is not valid UTF-8 cannot be handed on;
// it counts as a failed book, named with its bad bytes as "\xE9".
inline const Reason kUndecodableReason{ReasonCode::NotUtf8};
RowResult UndecodableRow(const QByteArray& rawPath);

struct Tally {
    int converted = 0;
    int failed = 0;
    int skipped = 0;
    qint64 elapsedMs = 0;
    int convertedBefore = 0;
    int total() const { return converted + failed + skipped + convertedBefore; }
};
// The run's counts with the books that failed before it started.
Tally TallyOf(const RunResult& result, int failedBefore, qint64 elapsedMs);
// "3 converted, 1 failed, 0 skipped in 12.4 s" (", 2 converted before" after
// the skipped ones when there are such).
QString SummaryLine(const Tally& tally);
// {"summary": true, "converted", "failed", "skipped", "converted_before", "seconds"} on one line.
QByteArray SummaryJson(const Tally& tally);

// " 42% 3 of 10 done; converting a.lit, b.lit", cut to fit a terminal of this
// many columns without wrapping.
QString ProgressLine(const RunProgress& progress, int columns);

// 0 when every book converted (now or before), 1 when any did not, 2 when there was none,
// 128 + the signal's number when a signal ended the run.
int ExitStatus(const Tally& tally, int signal);

}  // namespace qv
