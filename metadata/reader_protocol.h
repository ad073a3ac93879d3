#pragma once
// The book reader's lines, free of I/O: a request for one book, and what an
// answer line says. The reader is ours, but its lines are read as untrusted:
// a book's words travel in them.
#include "metadata/book_meta.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qv {

// Which of a book's pictures the reader sends: none, the smallest cover
// (a row's thumbnail), or the largest (a file manager's).
enum class CoverWanted { None, Small, Large };

QByteArray RequestLine(quint64 id, const QString& path, CoverWanted cover);

struct ReaderAnswer {
    enum class Kind { Unusable, Ready, Book } kind = Kind::Unusable;
    quint64 id = 0;
    BookMeta facts;
};
ReaderAnswer ParseAnswer(QByteArrayView line);

}  // namespace qv
