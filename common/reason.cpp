/*
 * Turns a Reason, a code with its arguments, into one line of text in English or in the user's
 * language. A table indexed by the code supplies each code's English wording, marked for
 * translation, and a compile-time check keeps it in the enum's order and size. Words reasons pass
 * through as they came; every other code is filled with its arguments in one pass and then
 * shortened. For the user's language, the argument a code marks as the system's words is
 * translated first when it is one of the known English phrases.
 */
#include "common/reason.h"

#include <QCoreApplication>
#include <iterator>

namespace qv {
namespace {

// The translation context; it must equal the literal given to each QT_TRANSLATE_NOOP below, or
// translate() finds no entry.
constexpr const char* kContext = "qv::Reasons";

struct Text {
    ReasonCode code;
    const char* english;
    // An index into the reason's arguments, -1 for none: CannotWrite's 2 is its third argument
    // (%3), LogNotWritten's 0 its first.
    int systemWords = -1;  // the argument that holds the system's words, if any
};

// In the enum's order.
constexpr Text kTexts[] = {
    {ReasonCode::Words, "%1"},  // one argument, shown as it is
    {ReasonCode::NotAFile, QT_TRANSLATE_NOOP("qv::Reasons", "not a regular file")},
    {ReasonCode::Recipe, QT_TRANSLATE_NOOP("qv::Reasons", "a calibre recipe is a program, not a book; it is not run")},
    {ReasonCode::NameTooLong,
     QT_TRANSLATE_NOOP("qv::Reasons", "the PDF's name would be longer than the file system allows; rename the book")},
    {ReasonCode::PathTooLong,
     QT_TRANSLATE_NOOP("qv::Reasons", "the PDF's path would be longer than the system allows (%1 bytes)")},
    {ReasonCode::CannotStart, QT_TRANSLATE_NOOP("qv::Reasons", "the converter could not be started")},
    {ReasonCode::NotFound, QT_TRANSLATE_NOOP("qv::Reasons", "the file was not found")},
    {ReasonCode::NoPdf, QT_TRANSLATE_NOOP("qv::Reasons", "no PDF was written")},
    {ReasonCode::UnexpectedStop, QT_TRANSLATE_NOOP("qv::Reasons", "the converter stopped unexpectedly")},
    {ReasonCode::Damaged, QT_TRANSLATE_NOOP("qv::Reasons", "the file is damaged or cut short")},
    {ReasonCode::Status, QT_TRANSLATE_NOOP("qv::Reasons", "the converter stopped with status %1")},
    {ReasonCode::CannotWrite, QT_TRANSLATE_NOOP("qv::Reasons", "cannot write %1 in %2: %3"), 2},
    {ReasonCode::StalledMinute, QT_TRANSLATE_NOOP("qv::Reasons", "no progress for 1 minute; the conversion was stopped")},
    {ReasonCode::StalledMinutes,
     QT_TRANSLATE_NOOP("qv::Reasons", "no progress for %1 minutes; the conversion was stopped")},
    {ReasonCode::StalledSecond, QT_TRANSLATE_NOOP("qv::Reasons", "no progress for 1 second; the conversion was stopped")},
    {ReasonCode::StalledSeconds,
     QT_TRANSLATE_NOOP("qv::Reasons", "no progress for %1 seconds; the conversion was stopped")},
    {ReasonCode::NotStarted, QT_TRANSLATE_NOOP("qv::Reasons", "not started: the run was stopped")},
    {ReasonCode::Stopped, QT_TRANSLATE_NOOP("qv::Reasons", "stopped before it was converted")},
    {ReasonCode::NotUtf8,
     QT_TRANSLATE_NOOP("qv::Reasons", "the name is not valid UTF-8; rename it, for example with convmv")},
    {ReasonCode::Drm, QT_TRANSLATE_NOOP("qv::Reasons", "the book is protected by DRM; it cannot be converted")},
    {ReasonCode::LogNotWritten, QT_TRANSLATE_NOOP("qv::Reasons", "the log file could not be written: %1"), 0},
    {ReasonCode::UnusableJob, QT_TRANSLATE_NOOP("qv::Reasons", "the worker received an unusable job (%1)")},
    {ReasonCode::NameRefused,
     QT_TRANSLATE_NOOP("qv::Reasons", "cannot write %1 in %2: the folder's file system does not allow %3 in a name")},
    {ReasonCode::NameTooLongThere,
     QT_TRANSLATE_NOOP("qv::Reasons", "cannot write %1 in %2: the name (%3 bytes) is too long for the folder's file system")},
};
// Holds when each entry's code equals its index and there is one entry per enumerator, so TextOf
// can index the table by the code directly.
constexpr bool InEnumOrder() {
    for (int i = 0; i < int(std::size(kTexts)); ++i)
        if (int(kTexts[i].code) != i) return false;
    return std::size(kTexts) == kReasonCodes;
}
static_assert(InEnumOrder());

// The system's words as they come in English (strerror's, and ours in their form).
const char* const kSystemWords[] = {
    QT_TRANSLATE_NOOP("qv::Reasons", "No space left on device"),
    QT_TRANSLATE_NOOP("qv::Reasons", "Permission denied"),
    QT_TRANSLATE_NOOP("qv::Reasons", "Read-only file system"),
    QT_TRANSLATE_NOOP("qv::Reasons", "Disk quota exceeded"),
    QT_TRANSLATE_NOOP("qv::Reasons", "No such file or directory"),
    QT_TRANSLATE_NOOP("qv::Reasons", "The file was replaced while it was put in place"),
};

// The code must be one of the enum's values; the table is read at int(code) without a bounds
// check.
const Text& TextOf(ReasonCode code) { return kTexts[int(code)]; }

// Only an exact, case-sensitive match with a whole known phrase is translated: "Permission denied"
// is, but "permission denied" or "Permission denied (13)" is returned unchanged.
QString SystemWordsInUsersLanguage(const QString& words) {
    for (const char* w : kSystemWords)
        if (words == QLatin1String(w)) return QCoreApplication::translate(kContext, w);
    return words;
}

// All at once, so an argument holding "%2" stays as it is.
QString Filled(const QString& text, const QStringList& a) {
    // Multi-argument arg() replaces every placeholder in a single pass, so an argument that
    // contains "%2" is not filled again. With no arguments the text keeps its placeholders, and
    // past three arguments only the first three are used.
    switch (a.size()) {
        case 0: return text;
        case 1: return text.arg(a[0]);
        case 2: return text.arg(a[0], a[1]);
        default: return text.arg(a[0], a[1], a[2]);
    }
}

}  // namespace

// simplified() trims the ends and turns each run of white space, newlines included, into one
// space. A longer line keeps length - 1 characters plus the ellipsis, so a 305-character line at
// length 300 becomes 299 characters and "…", 300 in all.
QString Shortened(const QString& text, int length) {
    const QString line = text.simplified();
    return line.size() <= length ? line : line.left(length - 1) + QChar(0x2026);
}

// Counts %1, %2, and so on in the English text, stopping at the first number that is missing:
// CannotWrite's text gives 3, Words' "%1" gives 1.
int ArgumentCount(ReasonCode code) {
    const QString text = QString::fromLatin1(TextOf(code).english);
    int count = 0;
    while (text.contains(QLatin1Char('%') + QString::number(count + 1))) ++count;
    return count;
}

QString Reason::english() const {
    // Words are returned without shortening, unlike every other code.
    if (m_code == ReasonCode::Words) return m_args.value(0);
    return Shortened(Filled(QString::fromLatin1(TextOf(m_code).english), m_args));
}

QString Reason::inUsersLanguage() const {
    if (m_code == ReasonCode::Words) return m_args.value(0);
    const Text& t = TextOf(m_code);
    // A copy, so translating the system's words leaves the reason's own arguments as they are.
    QStringList args = m_args;
    // The size check covers a reason built with fewer arguments than its text names.
    if (t.systemWords >= 0 && t.systemWords < args.size())
        args[t.systemWords] = SystemWordsInUsersLanguage(args[t.systemWords]);
    return Shortened(Filled(QCoreApplication::translate(kContext, t.english), args));
}

}  // namespace qv
