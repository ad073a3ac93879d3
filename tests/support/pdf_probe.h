#pragma once
// What a written PDF holds, read with poppler's tools (pdfinfo, pdftotext,
// pdftohtml) as a user would check it: pages, paper, text, where the words
// are and how large the body text is set.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace qv::test {

// The poppler tools these read with are installed.
bool PopplerInstalled();

// A field of pdfinfo's, in UTF-8 ("Title", "Author"); empty when absent.
QString PdfInfoField(const QString& pdf, const QString& field);
int PdfPages(const QString& pdf);
QSizeF PdfPageSize(const QString& pdf);  // points, of the first page
// One page's text, laid out, its lines trimmed and blank ones left out.
QStringList PdfPageLines(const QString& pdf, int page);
QString PdfText(const QString& pdf);

struct PdfWord {
    double left, top, right, bottom;  // points from the page's top left corner
    QString text;
};
std::vector<PdfWord> PdfWords(const QString& pdf, int page);

// The size (to a third of a point) and family of the font most of the text is set in.
struct PdfBodyFont {
    double pt = 0;
    QString family;
};
PdfBodyFont BodyFontOf(const QString& pdf);

}  // namespace qv::test
