#include "history/history_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace qv {

namespace {
// SQLite's primary result codes; an extended code carries one in its low byte.
constexpr int kReadOnly = 8;
constexpr int kCorrupt = 11;
constexpr int kCantOpen = 14;
constexpr int kNotADatabase = 26;
}  // namespace

bool InFolder(const QString& file, const QString& folder) {
    return QDir::cleanPath(QFileInfo(file).path()) == QDir::cleanPath(folder);
}

bool ConvertedBefore(const BookRecord& last, const std::optional<FileStamp>& sourceNow,
                     const std::optional<FileStamp>& outputNow, const QStringList& options,
                     const QString& outputFolder) {
    if (!outputFolder.isEmpty() && !InFolder(last.output, outputFolder)) return false;
    return last.outcome == BookOutcome::Converted && last.options == options && sourceNow &&
           *sourceNow == last.sourceStamp && last.outputStamp && outputNow && *outputNow == *last.outputStamp;
}

OpenFault JudgeOpenError(int sqliteCode, const FileFacts& facts) {
    switch (sqliteCode & 0xff) {
    case kCorrupt:
    case kNotADatabase:
        return OpenFault::Broken;
    case kReadOnly:
        return facts.present ? OpenFault::Broken : OpenFault::Unavailable;
    case kCantOpen:
        // A good file we could not open (too many open files) is kept.
        return facts.present && (!facts.regular || !facts.readWrite) ? OpenFault::Broken : OpenFault::Unavailable;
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
