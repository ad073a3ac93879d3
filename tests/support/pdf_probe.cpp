/*
 * Runs poppler's command-line tools on a written PDF and parses their text output. Run is the
 * common path: it discards the error stream and returns an empty string on a timeout or a nonzero
 * exit. Each reader therefore gives empty, zero or default results for a PDF it cannot read,
 * instead of failing.
 */
#include "tests/support/pdf_probe.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qv::test {
namespace {

QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    // Allows two minutes per run. A run longer than that, or a nonzero exit, yields an empty
    // string.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString PdfInfoField(const QString& pdf, const QString& field) {
    // MultilineOption anchors the pattern to each line, so the field matches only the line that
    // starts with its name and a colon. Escaping keeps any regex characters in the field name
    // literal.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::MultilineOption);
    const QString info = Run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    // No match gives an empty capture, so an absent field reads as empty.
    return line.match(info).captured(1).trimmed();
}

bool PopplerInstalled() {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftohtml"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

// A missing or unparsable page count converts to 0.
int PdfPages(const QString& pdf) { return PdfInfoField(pdf, QStringLiteral("Pages")).toInt(); }

QSizeF PdfPageSize(const QString& pdf) {
    // The field starts like "612 x 792 pts". Only the two numbers are taken; any other form gives
    // a null QSizeF.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts")).match(PdfInfoField(pdf, QStringLiteral("Page size")));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QStringList PdfPageLines(const QString& pdf, int page) {
    const QString p = QString::number(page);
    QStringList lines;
    for (const QString& l :
         Run(QStringLiteral("pdftotext"), {"-layout", "-f", p, "-l", p, pdf, "-"}).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    return lines;
}

QString PdfText(const QString& pdf) { return Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

std::vector<PdfWord> PdfWords(const QString& pdf, int page) {
    const QString p = QString::number(page);
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    const QString xml = Run(QStringLiteral("pdftotext"), {"-bbox", "-f", p, "-l", p, pdf, "-"});
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

PdfBodyFont BodyFontOf(const QString& pdf) {
    // pdftohtml gives font sizes in whole units of its zoom, at most 3.
    const QString xml = Run(QStringLiteral("pdftohtml"), {"-xml", "-i", "-q", "-stdout", "-zoom", "3", pdf});
    static const QRegularExpression fontspec(
        QStringLiteral(R"re(<fontspec id="(\d+)" size="(\d+)" family="([^"]*)")re"));
    static const QRegularExpression text(QStringLiteral(R"re(<text [^>]*font="(\d+)">(.*)</text>)re"));
    QMap<QString, PdfBodyFont> fonts;
    for (auto it = fontspec.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The family keeps only what follows the last '+', so "ABCDEF+Serif" becomes "Serif".
        fonts[m.captured(1)] = {m.captured(2).toDouble() / 3, m.captured(3).section(QLatin1Char('+'), -1)};
    }
    QMap<QString, qsizetype> characters;
    for (auto it = text.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Counts characters per font id from each text element's raw inner markup, so tags and
        // entities inside it add to the count.
        characters[m.captured(1)] += m.captured(2).size();
    }
    QString most;
    for (auto it = characters.cbegin(); it != characters.cend(); ++it)
        if (most.isEmpty() || it.value() > characters[most]) most = it.key();
    // With no text, or no fontspec for the winning id, value() returns a default font of 0 pt with
    // an empty family.
    return fonts.value(most);
}

}  // namespace qv::test
