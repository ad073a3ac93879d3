/*
 * Builds the one-line JSON requests sent to the book reader and turns each JSON line it answers
 * with into a ReaderAnswer. RequestLine writes the id, path and cover wanted compactly and ends
 * the line with a newline. ParseAnswer accepts only a JSON object: it recognises the ready line,
 * and a book line needs a whole positive id and a known problem name before FactsOf tidies its
 * texts. Any line failing a check comes back as Kind::Unusable.
 */
#include "metadata/reader_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qv {
namespace {

// The longest title or author kept: enough for any real book, and a bound on what a row holds.
constexpr qsizetype kLongestText = 1000;

const std::pair<const char*, FactsProblem> kProblems[] = {
    {"untitled", FactsProblem::Untitled},   {"locked", FactsProblem::Locked},
    {"broken", FactsProblem::Broken},       {"missing", FactsProblem::Missing},
    {"not-a-file", FactsProblem::NotAFile}, {"unreadable", FactsProblem::Unreadable},
    {"too-slow", FactsProblem::TooSlow},
};

// An absent "problem" means none. A value that is not a string, or names no listed problem, gives
// nullopt, and the whole answer is then unusable.
std::optional<FactsProblem> ProblemNamed(const QJsonValue& value) {
    if (value.isUndefined()) return FactsProblem::None;
    for (const auto& [name, problem] : kProblems)
        if (value.toString() == QLatin1String(name)) return problem;
    return std::nullopt;
}

// Embeddings and overrides would turn the rest of a row around.
bool IsBidiControl(char16_t c) { return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069); }

// A text shown on one line, cut to a sane length.
QString Tidied(const QString& text) {
    QString t = text;
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control || IsBidiControl(c.unicode())) c = QLatin1Char(' ');
    t = t.simplified();
    if (t.size() <= kLongestText) return t;
    // Index 999 holding a high surrogate would leave half a pair at the cut, so only 999 units are
    // kept.
    return t.left(t.at(kLongestText - 1).isHighSurrogate() ? kLongestText - 1 : kLongestText);
}

BookMeta FactsOf(const QJsonObject& o, FactsProblem problem) {
    BookMeta f;
    f.problem = problem;
    f.title = Tidied(o.value(QLatin1String("title")).toString());
    for (const QJsonValue& a : o.value(QLatin1String("authors")).toArray())
        if (const QString author = Tidied(a.toString()); !author.isEmpty()) f.authors << author;
    f.cover = QByteArray::fromBase64(o.value(QLatin1String("cover")).toString().toLatin1());
    f.detail = Tidied(o.value(QLatin1String("detail")).toString());
    // A book that could be read but has an empty tidied title becomes Untitled; any problem
    // already named stays as it is.
    if (f.problem == FactsProblem::None && f.title.isEmpty()) f.problem = FactsProblem::Untitled;
    return f;
}

}  // namespace

QByteArray RequestLine(quint64 id, const QString& path, CoverWanted cover) {
    static const char* const kCover[] = {"none", "small", "large"};
    const QJsonObject o{{QLatin1String("id"), qint64(id)},
                        {QLatin1String("path"), path},
                        {QLatin1String("cover"), QLatin1String(kCover[int(cover)])}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

ReaderAnswer ParseAnswer(QByteArrayView line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("ready")).toBool()) return {ReaderAnswer::Kind::Ready, 0, {}};
    const QJsonValue id = o.value(QLatin1String("id"));
    const std::optional<FactsProblem> problem = ProblemNamed(o.value(QLatin1String("problem")));
    // The id must be a JSON number, at least 1 and whole: a fractional id such as 2.5 fails the
    // comparison with its integer value.
    if (!id.isDouble() || id.toDouble() < 1 || id.toDouble() != double(id.toInteger()) || !problem) return {};
    return {ReaderAnswer::Kind::Book, quint64(id.toInteger()), FactsOf(o, *problem)};
}

}  // namespace qv
