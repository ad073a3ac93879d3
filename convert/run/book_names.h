#pragma once
// The name a book's PDF takes, free of I/O: after the book's file, as it
// always was, or after its title and authors. Metadata holds anything ("Who?",
// "AC/DC", a title of 400 bytes), so a name made from it is made fit for any
// drive the PDF may be copied to: FAT, exFAT and NTFS mounted with Windows'
// rules refuse characters, trailing dots and spaces, device names, and
// compare names without case.
#include "common/settings.h"
#include "convert/run/run_rules.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// What a book says of itself; either may be empty.
struct BookFacts {
    QString title;
    QStringList authors;
};
// A book's facts by its absolute path; nullopt when they are not known.
using BookFactsLookup = std::function<std::optional<BookFacts>(const QString& source)>;

// "A", "A & B", "A & B et al." beyond two.
QString AuthorsText(const QStringList& authors);

struct BookName {
    QString base;         // the PDF's name without ".pdf"
    QString renamedFrom;  // the name as the book said it ("Who? - AC/DC.pdf") when base differs; else empty
};
// The file name choice: the source's name without its extension, as it is.
// "Title - Author": the book's title and authors, or its file name when it
// says no title, made portable.
BookName PdfBaseName(Naming naming, const QString& source, const std::optional<BookFacts>& facts);

// The longest portable PDF name in bytes of UTF-8, ".pdf" included: the
// hidden temporary name made from it stays within 255 bytes too.
int PortableNameBytes();
// How a run compares and bounds its names under a naming choice: the file
// name choice as it always did.
NameRules NameRulesFor(Naming naming);

// A name fit for FAT, exFAT and NTFS: refused and control characters become
// "_", the ends lose their spaces and dots, a device name ("CON", "con.txt")
// gets "_" after its device part; empty stays empty.
QString PortableText(const QString& text);
// The longest start of text within bytes of UTF-8, cut between characters a
// reader sees as one (a letter and its accent, an emoji and its modifiers).
QString CutToBytes(const QString& text, qsizetype bytes);
// CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9 before the name's first dot, in any case.
bool IsDeviceName(const QString& name);
// The characters of name that FAT, exFAT and NTFS refuse, each once, in order.
QString RefusedCharacters(const QString& name);

// The options a book is recorded with in the history: the converter's, and
// the naming choice where it is not the file name, so that a book converted
// under one choice counts as not converted under the other.
QStringList HistoryOptions(const QStringList& converterOptions, Naming naming);

}  // namespace qv
