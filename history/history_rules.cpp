#include "history/history_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace qv {

namespace {
// SQLite's primary result codes; an extended code carries one in its low byte.
constexpr int kCorrupt = 11;
constexpr int kCantOpen = 14;
constexpr int kNotADatabase = 26;
}  // namespace

bool InFolder(const QString& file, const QString& folder) {
    return QDir::cleanPath(QFileInfo(file).path()) == QDir::cleanPath(folder);
}

namespace {

bool SameFile(const FileStamp& then, const FileStamp& now) {
    return then.size == now.size && then.mtimeNs == now.mtimeNs && then.device == now.device &&
           then.inode == now.inode;
}

// The record's end is kept to the millisecond; the file's clock is coarser, never ahead.
bool UnchangedSince(const FileStamp& now, const QDateTime& end) {
    return end.isValid() && now.ctimeNs != 0 && now.ctimeNs <= end.toMSecsSinceEpoch() * 1000000 + 999999;
}

}  // namespace

bool ConvertedBefore(const BookRecord& last, const std::optional<FileStamp>& sourceNow,
                     const std::optional<FileStamp>& outputNow, const QStringList& options,
                     const QString& outputFolder) {
    if (!outputFolder.isEmpty() && !InFolder(last.output, outputFolder)) return false;
    if (last.outcome != BookOutcome::Converted || last.options != options || !sourceNow || !last.outputStamp ||
        !outputNow)
        return false;
    const bool sourceSame = SameFile(last.sourceStamp, *sourceNow) &&
                            (last.sourceStamp.ctimeNs != 0 ? sourceNow->ctimeNs == last.sourceStamp.ctimeNs
                                                           : UnchangedSince(*sourceNow, last.ended));
    // Its change time as it was once in place, taken from the file, not the clock: a file server's clock
    // may run ahead of ours. A record without one goes by its end.
    const bool outputSame = SameFile(*last.outputStamp, *outputNow) &&
                            (last.outputStamp->ctimeNs != 0 ? outputNow->ctimeNs == last.outputStamp->ctimeNs
                                                            : UnchangedSince(*outputNow, last.ended));
    return sourceSame && outputSame;
}

OpenFault JudgeOpenError(int sqliteCode, const FileFacts& facts) {
    switch (sqliteCode & 0xff) {
    case kCorrupt:
    case kNotADatabase:
        return OpenFault::Broken;
    case kCantOpen:
        // A good file we could not open (too many open files, no room for its journal) is kept.
        return facts.present && (!facts.regular || !facts.readable) ? OpenFault::Broken : OpenFault::Unavailable;
    default:
        return OpenFault::Unavailable;
    }
}

QString BrokenName(const QString& file, const QDateTime& at, int attempt) {
    QString name = file + QStringLiteral(".broken-") + at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (attempt > 1) name += QLatin1Char('-') + QString::number(attempt);
    return name;
}

QString OptionsText(const QStringList& options) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(options)).toJson(QJsonDocument::Compact));
}

QStringList OptionsFromText(const QString& text) {
    QStringList options;
    for (const QJsonValue& v : QJsonDocument::fromJson(text.toUtf8()).array()) options << v.toString();
    return options;
}

QString OutcomeText(BookOutcome outcome) {
    switch (outcome) {
    case BookOutcome::Converted:
        return QStringLiteral("converted");
    case BookOutcome::Failed:
        return QStringLiteral("failed");
    case BookOutcome::NotConverted:
        break;
    }
    return QStringLiteral("not converted");
}

std::optional<BookOutcome> OutcomeFromText(const QString& text) {
    for (BookOutcome o : {BookOutcome::Converted, BookOutcome::Failed, BookOutcome::NotConverted})
        if (OutcomeText(o) == text) return o;
    return std::nullopt;
}

}  // namespace qv
