/*
 * Builds the texts the window shows about a run: the closing summary, the convert-again question,
 * the renamed-output note and the caption while books convert. Every phrase is looked up in the
 * qv::RunRules translation context. The QT_TRANSLATE_NOOP marks let the extraction tool find the
 * phrases, and the plural variants choose their wording from the %n count. Line breaks are written
 * as "\r\n", which ForDisplay turns into widget line breaks.
 */
#include "app/run_words.h"

#include "common/listing.h"
#include "convert/run/run_rules.h"

#include <QCoreApplication>

namespace qv {
namespace {

// The listing cap handed to AppendListed, along with the closing note about marked rows.
constexpr int kFailuresListed = 15;

// In the user's language (English when none is installed), under the
// context the translations file them in.
QString Tr(const char* text) { return QCoreApplication::translate("qv::RunRules", text); }
// The same for a text whose words follow the count n ("%n").
QString Tr(const char* text, int n) { return QCoreApplication::translate("qv::RunRules", text, nullptr, n); }

}  // namespace

QString RunSummary(int total, const std::vector<FailedRow>& failed, bool stopped, int converted, int convertedBefore) {
    // Example: stopped with 3 of 10 converted gives "Stopped.", a blank line, then "3 of 10 books
    // were converted.", where %n takes converted and %1 takes total.
    QString text = stopped ? Tr(QT_TRANSLATE_NOOP("qv::RunRules", "Stopped.")) + QStringLiteral("\r\n\r\n") +
                                 Tr(QT_TRANSLATE_N_NOOP("qv::RunRules", "%n of %1 books were converted."), converted).arg(total)
                           : Tr(QT_TRANSLATE_NOOP("qv::RunRules", "Done."));
    if (convertedBefore > 0)
        text += QStringLiteral("\r\n\r\n") +
                Tr(QT_TRANSLATE_N_NOOP("qv::RunRules", "%n of %1 books were converted before and left as they were."),
                   convertedBefore)
                    .arg(total);
    if (failed.empty()) return text;
    QStringList lines;
    // Each failure reads "file: reason" through a translatable pattern, so a language can reorder
    // the two parts.
    for (const FailedRow& f : failed) lines << Tr(QT_TRANSLATE_NOOP("qv::RunRules", "%1: %2")).arg(f.file, f.reason);
    return AppendListed(text + QStringLiteral("\r\n\r\n") +
                            Tr(QT_TRANSLATE_N_NOOP("qv::RunRules", "%n of %1 files could not be converted:"),
                               int(failed.size()))
                                .arg(total),
                        lines, kFailuresListed, Tr(QT_TRANSLATE_NOOP("qv::RunRules", "; every failed row is marked in the list.")));
}

QString ConvertAgainQuestion(int convertedBefore, int total) {
    return Tr(QT_TRANSLATE_N_NOOP("qv::RunRules",
                                  "%n of %1 books were converted before and have not changed. Convert them again?"),
              convertedBefore)
        .arg(total);
}

QString RenamedNote(const QString& output, const QString& renamedFrom) {
    if (renamedFrom.isEmpty()) return {};
    // Keeps only what follows the last '/'. With no '/', lastIndexOf gives -1 and the whole output
    // is kept.
    const QString name = output.mid(output.lastIndexOf(QLatin1Char('/')) + 1);
    return Tr(QT_TRANSLATE_NOOP("qv::RunRules", "saved as %1: %2 is not a name every drive takes")).arg(name, renamedFrom);
}

QString RunCaption(const QStringList& running, std::optional<int> percent, int ticksSinceMove,
                   const std::function<QString(const QString&, const QString&)>& fit, const QString& timeLeft) {
    QString suffix;
    // The percentage is added only when exactly one book is running.
    if (percent && running.size() == 1) suffix = QStringLiteral(" %1%").arg(*percent);
    if (!timeLeft.isEmpty()) suffix += QStringLiteral(", ") + timeLeft;
    // The counter starts at 0 when ticksSinceMove reaches kTicksBeforeCounter and then rises by
    // one per tick, so three ticks later it shows 3.
    if (ticksSinceMove >= kTicksBeforeCounter)
        suffix += QStringLiteral(", ") + Tr(QT_TRANSLATE_NOOP("qv::RunRules", "Please wait..")) + QLatin1Char(' ') +
                  QString::number(ticksSinceMove - kTicksBeforeCounter);
    // fit receives the names part and the suffix separately, so how the caption is shortened is
    // left to it.
    return fit(Tr(QT_TRANSLATE_NOOP("qv::RunRules", "Processing:")) + QLatin1Char(' ') + running.join(QStringLiteral(", ")),
               suffix);
}

}  // namespace qv
