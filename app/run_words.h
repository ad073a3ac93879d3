#pragma once
// What the window says about a run: the closing message, the question before
// converting books again, and the caption while books convert.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

struct FailedRow {
    QString file;
    QString reason;  // in the user's language
};

// "Done." alone, or followed by how many of how many failed and why; a
// stopped run starts with "Stopped." and how many books were converted.
// Books left out as converted before are counted after the first line.
QString RunSummary(int total, const std::vector<FailedRow>& failed, bool stopped = false, int converted = 0,
                   int convertedBefore = 0);
// The question before a run that would convert books again.
QString ConvertAgainQuestion(int convertedBefore, int total);
// A converted row's note when its PDF could not take the name the book said:
// "saved as NAME.pdf: SAID.pdf is not a name every drive takes"; empty otherwise.
QString RenamedNote(const QString& output, const QString& renamedFrom);

// The caption while books convert: "Processing: " and their names (with the
// percentage when one book runs and has said it), cut to fit, then the
// "Please wait.. " counter once nothing has moved for kTicksBeforeCounter
// ticks. The time left, when known, follows the names and the percentage.
QString RunCaption(const QStringList& running, std::optional<int> percent, int ticksSinceMove,
                   const std::function<QString(const QString&, const QString&)>& fit, const QString& timeLeft = {});

}  // namespace qv
