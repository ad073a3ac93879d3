#pragma once
// What the run does again when a look's options meet a book calibre 6.13
// cannot give them to, free of I/O: the engine asks after a conversion.
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// calibre 6.13 fails a book holding content after its body as soon as page
// numbers or a header or footer are asked for (fixed only in calibre 7.0).
// Its message, as calibre writes it.
bool IsPageNumberFault(const QString& converterOutput);

// The options to convert the book again with, once, without page numbers and
// without header and footer, when the conversion failed with that fault and
// asked for them; else nothing.
std::optional<QStringList> RetryWithoutPageNumbers(const QStringList& options, const QString& converterOutput);

// What the book's row and log line say after such a retry converted it.
inline const char* const kConvertedWithoutPageNumbers =
    QT_TRANSLATE_NOOP("qv::Looks", "converted without page numbers");

// calibre keeps a book's own table of contents, even an empty one, for the
// PDF's outline; these make it from the book's h1 and h2 headings instead.
QStringList OutlineFromHeadingsOptions();

// The options to convert the book again with, once, when its PDF came out
// with an empty outline and the headings were not tried yet; else nothing.
std::optional<QStringList> RetryWithOutlineFromHeadings(const QStringList& options, int outlineEntries);

}  // namespace qv
