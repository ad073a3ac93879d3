#include "convert/run/reasons.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace qv {
namespace {

constexpr const char* kContext = "qv::Reasons";

// The system's words that end a "cannot write" reason when they come in English.
const char* const kSystemWords[] = {
    QT_TRANSLATE_NOOP("qv::Reasons", "No space left on device"),
    QT_TRANSLATE_NOOP("qv::Reasons", "Permission denied"),
    QT_TRANSLATE_NOOP("qv::Reasons", "Read-only file system"),
    QT_TRANSLATE_NOOP("qv::Reasons", "Disk quota exceeded"),
    QT_TRANSLATE_NOOP("qv::Reasons", "No such file or directory"),
    QT_TRANSLATE_NOOP("qv::Reasons", "The file was replaced while it was put in place"),  // ours, in their form
};

struct Pattern {
    const char* text;
    QRegularExpression match;
};

// A reason's text as a pattern: its %N parts taken from the reason. A first
// part is a name or a number, never holding "/", and a later one the longest
// that fits: "cannot write A in /B: C" splits before the folder and at the
// last ": " whatever the name and the folder hold.
QRegularExpression PatternOf(const QString& text) {
    QString pattern = QRegularExpression::escape(text);
    static const QRegularExpression placeholder(QStringLiteral(R"(\\%\d)"));
    bool first = true;
    for (auto m = placeholder.match(pattern); m.hasMatch(); m = placeholder.match(pattern, m.capturedStart() + 1)) {
        pattern.replace(m.capturedStart(), m.capturedLength(), first ? QStringLiteral("([^/]*)") : QStringLiteral("(.*)"));
        first = false;
    }
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                              QRegularExpression::DotMatchesEverythingOption);
}

const std::vector<Pattern>& Patterns() {
    static const std::vector<Pattern> patterns = [] {
        std::vector<Pattern> all;
        using namespace reasons;
        for (const char* t : {kNotAFile, kRecipe, kNameTooLong, kPathTooLong, kCannotStart, kNotFound, kNoPdf,
                              kUnexpectedStop, kDamaged, kStatus, kCannotWrite, kStalledMinute, kStalledMinutes,
                              kStalledSecond, kStalledSeconds, kNotStarted, kStopped, kNotUtf8})
            all.push_back({t, PatternOf(QString::fromLatin1(t))});
        return all;
    }();
    return patterns;
}

QString SystemWords(const QString& words) {
    for (const char* w : kSystemWords)
        if (words == QLatin1String(w)) return QCoreApplication::translate(kContext, w);
    return words;
}

}  // namespace

QString ReasonInUsersLanguage(const QString& reason) {
    if (reason.endsWith(QChar(0x2026))) return reason;  // cut short: its parts cannot be told apart
    for (const Pattern& p : Patterns()) {
        const QRegularExpressionMatch m = p.match.match(reason);
        if (!m.hasMatch()) continue;
        const QString said = QCoreApplication::translate(kContext, p.text);
        QStringList parts = m.capturedTexts().mid(1);
        if (p.text == reasons::kCannotWrite) parts[2] = SystemWords(parts[2]);
        // All at once, so a name holding "%2" stays as it is.
        switch (parts.size()) {
            case 0: return said;
            case 1: return said.arg(parts[0]);
            case 2: return said.arg(parts[0], parts[1]);
            default: return said.arg(parts[0], parts[1], parts[2]);
        }
    }
    return reason;
}

}  // namespace qv
