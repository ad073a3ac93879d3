#pragma once
// What the looks learn from the system: whether calibre can hyphenate, and
// how many entries a written PDF's outline has (read with poppler's pdftohtml).
#include <QByteArray>
#include <QString>
#include <optional>

namespace qv {

// calibre's ebook-convert as the payload's launcher finds it: first on PATH,
// else in /opt/calibre; empty when there is none.
QString EbookConvertProgram();

// Whether the calibre of this ebook-convert has its hyphenation dictionaries:
// Debian's keeps its resources in ../share/calibre beside bin/, calibre's own
// build in resources/ beside the program.
bool CalibreHasHyphenation(const QString& ebookConvert);

// The entries, at every level, of the outline in pdftohtml's XML output; none
// when the output is cut short or is not pdftohtml's.
std::optional<int> CountOutlineItems(const QByteArray& pdftohtmlXml);

// The entries of a PDF's outline; none when poppler's pdftohtml is missing or
// cannot read the file.
std::optional<int> PdfOutlineEntries(const QString& pdf);

}  // namespace qv
