#pragma once
// Why a book was not converted, or why a step failed, as a value: one of the
// program's own reasons with its arguments, or words that came from elsewhere
// (calibre's, the system's) kept as they came. Each face words it: logs, the
// history and scripts in English, the window and a person at a terminal in
// the user's language.
#include <QString>
#include <QStringList>

namespace qv {

enum class ReasonCode {
    Words,  // not one of ours: the words themselves
    NotAFile,
    Recipe,
    NameTooLong,
    PathTooLong,     // the longest path in bytes
    CannotStart,
    NotFound,
    NoPdf,
    UnexpectedStop,
    Damaged,
    Status,          // the exit status
    CannotWrite,     // the PDF's name, its folder, the system's words
    StalledMinute,
    StalledMinutes,  // minutes
    StalledSecond,
    StalledSeconds,  // seconds
    NotStarted,
    Stopped,
    NotUtf8,
    Drm,
    LogNotWritten,   // the system's words
    UnusableJob,     // what was wrong with the job's line
    NameRefused,     // the PDF's name, its folder, the characters refused
    NameTooLongThere,  // the PDF's name, its folder, the name's bytes
};
inline constexpr int kReasonCodes = int(ReasonCode::NameTooLongThere) + 1;

inline constexpr int kReasonLength = 300;
// A reason on one line: runs of white space become one space, and a text
// longer than length is cut with "…".
QString Shortened(const QString& text, int length = kReasonLength);

class Reason {
public:
    Reason() = default;  // none
    explicit Reason(ReasonCode code, QStringList args = {}) : m_code(code), m_args(std::move(args)) {}
    static Reason Words(const QString& words) { return Reason(ReasonCode::Words, {words}); }

    ReasonCode code() const { return m_code; }
    const QStringList& args() const { return m_args; }  // the words themselves for Words
    bool isEmpty() const { return m_code == ReasonCode::Words && m_args.value(0).isEmpty(); }

    // Our own reasons are cut to kReasonLength in either language; words are
    // as they came (the row's reason was shortened where it was made).
    QString english() const;
    QString inUsersLanguage() const;

    friend bool operator==(const Reason&, const Reason&) = default;

private:
    ReasonCode m_code = ReasonCode::Words;
    QStringList m_args;
};

// How many arguments a code's text takes.
int ArgumentCount(ReasonCode code);

}  // namespace qv
