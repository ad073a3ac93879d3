/*
 * Probes the system for what the looks need. It tells whether calibre's hyphenation dictionaries
 * sit beside the resolved ebook-convert. It counts a written PDF's outline entries by running
 * pdftohtml and counting the item elements in the outline at the end of its XML.
 */
#include "convert/run/look_support.h"

#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace qv {

QString EbookConvertProgram() { return CalibreProgram(QStringLiteral("ebook-convert")); }

bool CalibreHasHyphenation(const QString& ebookConvert) {
    // Symlinks are resolved so a launcher on PATH leads to the real program's folder; a missing
    // file gives an empty path and no hyphenation.
    const QString program = QFileInfo(ebookConvert).canonicalFilePath();
    if (program.isEmpty()) return false;
    const QDir bin = QFileInfo(program).absoluteDir();
    const QString dictionaries = QStringLiteral("hyphenation/dictionaries.tar.xz");
    for (const QString& resources :
         {bin.filePath(QStringLiteral("../share/calibre")), bin.filePath(QStringLiteral("resources"))})
        if (QFileInfo(QDir(resources).filePath(dictionaries)).isFile()) return true;
    return false;
}

std::optional<int> CountOutlineItems(const QByteArray& pdftohtmlXml) {
    // The pages' text comes first and may hold what XML does not allow: only
    // the outline, which closes the document, is read.
    const qsizetype outline = pdftohtmlXml.indexOf("<outline>");
    const qsizetype end = pdftohtmlXml.lastIndexOf("</pdf2xml>");
    // Output without the closing tag was cut short, and output without the opening tag is not
    // pdftohtml's: neither is counted.
    if (end < 0 || !pdftohtmlXml.contains("<pdf2xml")) return std::nullopt;
    // A complete document with no outline element has an outline of 0 entries.
    if (outline < 0 || outline > end) return 0;
    QXmlStreamReader xml(pdftohtmlXml.mid(outline, end - outline));
    int items = 0, depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Depth tracks nesting so the loop returns when the outline element itself closes;
            // every item at any depth counts, so "<outline><item/><item/></outline>" gives 2.
            ++depth;
            items += xml.name() == QLatin1String("item");
        } else if (token == QXmlStreamReader::EndElement && --depth == 0) {
            return items;
        }
    }
    // The outline never closed, so no count is given.
    return std::nullopt;
}

std::optional<int> PdfOutlineEntries(const QString& pdf) {
    const QString pdftohtml = QStandardPaths::findExecutable(QStringLiteral("pdftohtml"));
    if (pdftohtml.isEmpty()) return std::nullopt;
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    // The first page's text is all it writes besides the outline.
    p.start(pdftohtml, {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-stdout"),
                        QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf});
    // A run that takes more than a minute, crashes or exits with an error is killed and waited for
    // before the QProcess goes, and gives no count.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    return CountOutlineItems(p.readAllStandardOutput());
}

}  // namespace qv
