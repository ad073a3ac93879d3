/*
 * Builds a PDF's base name from a book's title and authors, or keeps the source file's name when
 * asked. PortableText replaces refused characters and trims the ends, Fitted cuts the text to the
 * byte room at grapheme boundaries, and WithoutDeviceName breaks Windows device names. PdfBaseName
 * also returns the name as given, with ".pdf", whenever the portable name differs from it.
 */
#include "convert/run/book_names.h"

#include "common/paths.h"
#include "convert/run/temporary_output.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace qv {
namespace {

const QString kPdf = QStringLiteral(".pdf");
const QString kBetween = QStringLiteral(" - ");

qsizetype Utf8Bytes(QStringView text) { return text.toUtf8().size(); }

// Refuses C0 controls, DEL, C1 controls and the nine listed characters.
bool Refused(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || QStringView(u"\"*:<>?\\|/").contains(QChar(c));
}

// Refused characters and lone surrogate halves (no UTF-8 for them) as "_".
QString Replaced(const QString& text) {
    QString r;
    r.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high half followed by a low half is one character and is kept whole.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            r += c;
            r += text[++i];
        } else if (c.isSurrogate() || Refused(c.unicode())) {
            r += QLatin1Char('_');
        } else {
            r += c;
        }
    }
    return r;
}

bool TrimmedAway(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('.') || c.isSpace(); }

// Both ends lose spaces, dots and other whitespace: " ..Title. " becomes "Title".
QString TrimmedEnds(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && TrimmedAway(text[from])) ++from;
    while (to > from && TrimmedAway(text[to - 1])) --to;
    return text.mid(from, to - from);
}

const QRegularExpression& DevicePattern() {
    // Windows takes "CON .txt" for CON too.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    return device;
}

// "CON" and "con.txt" become "CON_" and "con_.txt": Windows refuses them with any extension.
QString WithoutDeviceName(const QString& name) {
    const QRegularExpressionMatch m = DevicePattern().match(name);
    if (!m.hasMatch()) return name;
    // The "_" goes right after the device name, so "nul .txt" becomes "nul_ .txt".
    return QString(name).insert(m.capturedEnd(1), QLatin1Char('_'));
}

// "Title - Authors" within bytes: the title is cut first while the authors
// take no more than half of the room, else the whole.
QString Fitted(const QString& title, const QString& authors, qsizetype bytes) {
    const QString tail = authors.isEmpty() ? QString() : kBetween + authors;
    if (Utf8Bytes(title) + Utf8Bytes(tail) <= bytes) return title + tail;
    // With 20 bytes, a 30-byte title and authors "A B" make the 6-byte tail " - A B", within 10,
    // so the title is cut to 14 bytes; a cut title that trims to nothing falls through to cutting
    // the whole.
    if (!tail.isEmpty() && Utf8Bytes(tail) <= bytes / 2) {
        const QString cut = TrimmedEnds(CutToBytes(title, bytes - Utf8Bytes(tail)));
        if (!cut.isEmpty()) return cut + tail;
    }
    return TrimmedEnds(CutToBytes(title + tail, bytes));
}

// The portable name of a title and its authors, or empty when the title leaves nothing.
QString PortableTitleName(const BookFacts& facts) {
    const QString title = PortableText(facts.title);
    if (title.isEmpty()) return {};
    QStringList authors;
    for (const QString& a : facts.authors)
        if (const QString portable = PortableText(a); !portable.isEmpty()) authors << portable;
    const QString fitted = Fitted(title, AuthorsText(authors), PortableNameBytes() - Utf8Bytes(kPdf) - 1);
    return WithoutDeviceName(fitted);  // the byte kept free above takes its "_"
}

}  // namespace

QString AuthorsText(const QStringList& authors) {
    const QString two = authors.mid(0, 2).join(QStringLiteral(" & "));
    // ["A", "B", "C"] gives "A & B et al."; no authors give an empty text.
    return authors.size() > 2 ? two + QStringLiteral(" et al.") : two;
}

BookName PdfBaseName(Naming naming, const QString& source, const std::optional<BookFacts>& facts) {
    const QString fileBase = StripExtension(FileNamePart(source));
    if (naming == Naming::FileName) return {fileBase, {}};
    // A title with nothing portable falls back to the file's base name, put through the same
    // rules.
    const bool titled = facts && !PortableText(facts->title).isEmpty();
    const QString said = titled ? facts->title + (facts->authors.isEmpty() ? QString() : kBetween + AuthorsText(facts->authors))
                                : fileBase;
    QString base = titled ? PortableTitleName(*facts) : PortableTitleName({fileBase, {}});
    if (base.isEmpty()) base = QStringLiteral("_");  // a name of dots alone
    // The second part is empty when the portable name equals the name as given, else it holds the
    // given name with ".pdf".
    return {base, base == said ? QString() : said + kPdf};
}

int PortableNameBytes() {
    const QString name = QStringLiteral("n.pdf");
    // The room is kLongestName less what the temporary-output template adds to a file name, so the
    // temporary name built from the PDF's name fits too.
    const qsizetype extra = Utf8Bytes(FileNamePart(TemporaryOutputTemplate(kSep + name))) - Utf8Bytes(name);
    return int(kLongestName - extra);
}

NameRules NameRulesFor(Naming naming) {
    if (naming == Naming::FileName) return {};
    return {true, PortableNameBytes()};
}

QString PortableText(const QString& text) { return TrimmedEnds(Replaced(text)); }

QString CutToBytes(const QString& text, qsizetype bytes) {
    if (Utf8Bytes(text) <= bytes) return text;
    // Cuts only between graphemes, so a letter and its combining marks go together, keeping the
    // longest run of whole graphemes within bytes.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0, used = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        used += Utf8Bytes(QStringView(text).mid(kept, next - kept));
        if (used > bytes) break;
        kept = next;
    }
    return text.left(kept);
}

bool IsDeviceName(const QString& name) { return DevicePattern().match(name).hasMatch(); }

QString RefusedCharacters(const QString& name) {
    QString found;
    for (const QChar c : name)
        if (Refused(c.unicode()) && !found.contains(c)) found += c;
    return found;
}

QStringList HistoryOptions(const QStringList& converterOptions, Naming naming) {
    if (naming == Naming::FileName) return converterOptions;  // as every record before the choice existed
    // Other namings add "--name=" with the naming's name to the recorded options.
    return converterOptions + QStringList{QStringLiteral("--name=") + NamingName(naming)};
}

}  // namespace qv
