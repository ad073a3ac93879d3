#pragma once
// What a book says about itself, as its reader found it: its title and
// authors, the bytes of its cover, or why its file name is shown instead.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv {

enum class FactsProblem {
    None,
    Untitled,       // the book has no title
    Locked,         // locked to its owner (DRM)
    Broken,         // not readable as a LIT book; detail has the reader's words
    Missing,
    NotAFile,
    Unreadable,     // the system's words in detail
    TooSlow,        // detail: the seconds it was given
    ReaderStopped,  // the reader ended while reading it
    NoReader,       // no reader could be started
};

struct BookMeta {
    QString title;
    QStringList authors;
    QByteArray cover;  // the picture's bytes as the book holds them; empty: none
    FactsProblem problem = FactsProblem::None;
    QString detail;
    // The book is shown by its title (else by its file name).
    bool titled() const { return problem == FactsProblem::None && !title.isEmpty(); }
};

// Authors as one text: "A", "A & B", "A, B & C".
QString AuthorsLine(const QStringList& authors);
// Why the book's title is not known, in the user's language; empty when it is.
QString NoTitleReason(const BookMeta& facts);
// The same as a row says it: "Shown by its file name: ...".
QString FileNameNote(const BookMeta& facts);

}  // namespace qv
