/*
 * Turns a run's results into what the command prints. There are per-book lines and a summary, as
 * text or compact JSON, plus the live progress line and the exit status. Row and summary text
 * stays in English for scripts, while the progress line is translated.
 */
#include "cli/run_report.h"

#include "intake/left_out.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Rounds to tenths of a second: 1234 ms gives round(12.34) = 12, then 1.2.
double Seconds(qint64 ms) { return std::round(double(ms) / 100.0) / 10.0; }

}  // namespace

// NotConverted and Skipped both read "skipped", so scripts see one word for a book that was not
// attempted.
QString StatusName(RowEnd end) {
    switch (end) {
        case RowEnd::Converted: return QStringLiteral("converted");
        case RowEnd::Failed: return QStringLiteral("failed");
        case RowEnd::NotConverted:
        case RowEnd::Skipped: return QStringLiteral("skipped");
        case RowEnd::ConvertedBefore: return QStringLiteral("converted before");
    }
    return {};
}

// A converted book shows its PDF, as in "converted: a.lit -> a.pdf". Any other ending shows its
// English reason when there is one.
QString RowLine(const RowResult& row) {
    QString line = StatusName(row.end) + QStringLiteral(": ") + OneLine(row.source);
    if (row.end == RowEnd::Converted || row.end == RowEnd::ConvertedBefore)
        return line + QStringLiteral(" -> ") + OneLine(row.output);
    if (!row.reason.isEmpty()) line += QStringLiteral(": ") + OneLine(row.reason.english());
    return line;
}

// "output" and "reason" are always present, even when empty. "log" and "renamed_from" appear only
// when they have a value.
QByteArray RowJson(const RowResult& row) {
    QJsonObject o{{QStringLiteral("source"), row.source},
                  {QStringLiteral("status"), StatusName(row.end)},
                  {QStringLiteral("output"), row.output},
                  {QStringLiteral("reason"), row.reason.english()}};
    if (!row.log.isEmpty()) o.insert(QStringLiteral("log"), row.log);
    if (!row.renamedFrom.isEmpty()) o.insert(QStringLiteral("renamed_from"), row.renamedFrom);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The row's id is 0 and its name is shown with the undecodable bytes escaped.
RowResult UndecodableRow(const QByteArray& rawPath) {
    return RowResult{0, ShowableName(rawPath), QString(), RowEnd::Failed, kUndecodableReason, QString()};
}

// failedBefore adds the books that were counted as failed before the run began, such as
// undecodable names, to the engine's failures.
Tally TallyOf(const RunResult& result, int failedBefore, qint64 elapsedMs) {
    return Tally{result.converted, result.failed + failedBefore, result.notConverted, elapsedMs, result.convertedBefore};
}

// For example: "3 converted, 1 failed, 0 skipped, 2 converted before in 12.3 s". The "converted
// before" part appears only when its count is above zero.
QString SummaryLine(const Tally& tally) {
    const QString before =
        tally.convertedBefore > 0 ? QStringLiteral(", %1 converted before").arg(tally.convertedBefore) : QString();
    return QStringLiteral("%1 converted, %2 failed, %3 skipped%4 in %5 s")
        .arg(tally.converted)
        .arg(tally.failed)
        .arg(tally.skipped)
        .arg(before)
        .arg(Seconds(tally.elapsedMs), 0, 'f', 1);
}

QByteArray SummaryJson(const Tally& tally) {
    const QJsonObject o{{QStringLiteral("summary"), true},
                        {QStringLiteral("converted"), tally.converted},
                        {QStringLiteral("failed"), tally.failed},
                        {QStringLiteral("skipped"), tally.skipped},
                        {QStringLiteral("converted_before"), tally.convertedBefore},
                        {QStringLiteral("seconds"), Seconds(tally.elapsedMs)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString ProgressLine(const RunProgress& progress, int columns) {
    // Whole percents, rounded down: 100% only once every book is done (a
    // converter may say 100% while it still writes its book).
    const int percent = std::clamp(int(progress.barValue()), 0, progress.finished < progress.rows ? 99 : 100);
    // Read by a person at a terminal: in the user's language, as the window is.
    QString line = QStringLiteral("%1% ").arg(percent, 3) +
                   QCoreApplication::translate("qv::Headless", "%n of %1 done", nullptr, progress.finished).arg(progress.rows);
    QStringList names;
    for (const RunningBook& b : progress.running) names << OneLine(b.name);
    if (progress.secondsLeft) line += QStringLiteral(", ") + TimeLeftText(*progress.secondsLeft);
    if (!names.isEmpty())
        line += QCoreApplication::translate("qv::Headless", "; converting %1").arg(names.join(QStringLiteral(", ")));
    // The last column is left free: writing into it wraps on some terminals.
    const int room = std::max(columns - 1, 20);
    // With 80 columns, room is 79, so a longer line keeps 76 characters and "..." is added. Room
    // never drops below 20.
    if (line.size() > room) line = line.left(room - 3) + QStringLiteral("...");
    return line;
}

// A signal gives 128 plus its number, so 2 gives 130. An empty tally gives 2. Otherwise the status
// is 0 only when every book was converted now or before, and 1 in any other case.
int ExitStatus(const Tally& tally, int signal) {
    if (signal > 0) return 128 + signal;
    if (tally.total() == 0) return 2;
    return tally.converted + tally.convertedBefore == tally.total() ? 0 : 1;
}

}  // namespace qv
