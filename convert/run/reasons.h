#pragma once
// Why a row was not converted, as the run records it: in English, for logs,
// the history and scripts that read the headless command. The window says the
// same reasons in the user's language through ReasonInUsersLanguage.
#include <QString>
#include <QtGlobal>

namespace qv::reasons {

inline constexpr const char* kNotAFile = QT_TRANSLATE_NOOP("qv::Reasons", "not a regular file");
inline constexpr const char* kRecipe =
    QT_TRANSLATE_NOOP("qv::Reasons", "a calibre recipe is a program, not a book; it is not run");
inline constexpr const char* kNameTooLong =
    QT_TRANSLATE_NOOP("qv::Reasons", "the PDF's name would be longer than the file system allows; rename the book");
inline constexpr const char* kPathTooLong =
    QT_TRANSLATE_NOOP("qv::Reasons", "the PDF's path would be longer than the system allows (%1 bytes)");
inline constexpr const char* kCannotStart = QT_TRANSLATE_NOOP("qv::Reasons", "the converter could not be started");
inline constexpr const char* kNotFound = QT_TRANSLATE_NOOP("qv::Reasons", "the file was not found");
inline constexpr const char* kNoPdf = QT_TRANSLATE_NOOP("qv::Reasons", "no PDF was written");
inline constexpr const char* kUnexpectedStop = QT_TRANSLATE_NOOP("qv::Reasons", "the converter stopped unexpectedly");
inline constexpr const char* kDamaged = QT_TRANSLATE_NOOP("qv::Reasons", "the file is damaged or cut short");
inline constexpr const char* kStatus = QT_TRANSLATE_NOOP("qv::Reasons", "the converter stopped with status %1");
inline constexpr const char* kCannotWrite = QT_TRANSLATE_NOOP("qv::Reasons", "cannot write %1 in %2: %3");
inline constexpr const char* kStalledMinute =
    QT_TRANSLATE_NOOP("qv::Reasons", "no progress for 1 minute; the conversion was stopped");
inline constexpr const char* kStalledMinutes =
    QT_TRANSLATE_NOOP("qv::Reasons", "no progress for %1 minutes; the conversion was stopped");
inline constexpr const char* kStalledSecond =
    QT_TRANSLATE_NOOP("qv::Reasons", "no progress for 1 second; the conversion was stopped");
inline constexpr const char* kStalledSeconds =
    QT_TRANSLATE_NOOP("qv::Reasons", "no progress for %1 seconds; the conversion was stopped");
inline constexpr const char* kNotStarted = QT_TRANSLATE_NOOP("qv::Reasons", "not started: the run was stopped");
inline constexpr const char* kStopped = QT_TRANSLATE_NOOP("qv::Reasons", "stopped before it was converted");
inline constexpr const char* kNotUtf8 =
    QT_TRANSLATE_NOOP("qv::Reasons", "the name is not valid UTF-8; rename it, for example with convmv");

}  // namespace qv::reasons

namespace qv {

// One of the run's reasons as the code gives it.
inline QString Reason(const char* text) { return QString::fromLatin1(text); }

// A reason the run recorded, in the user's language where it is one of the
// run's own (the system's words after "cannot write" too); anything else, such
// as calibre's own message or a reason cut short, as it stands.
QString ReasonInUsersLanguage(const QString& reason);

}  // namespace qv
