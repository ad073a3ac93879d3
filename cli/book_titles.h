#pragma once
// The books' titles and authors, read before a run names its PDFs after
// them: one reader process for every book of the run, started only when the
// names need it.
#include "convert/run/book_names.h"
#include "metadata/meta_reader.h"

#include <QObject>
#include <QStringList>

namespace qv {

class BookTitles : public QObject {
    Q_OBJECT
public:
    explicit BookTitles(ReaderLaunch launch, ReaderLimits limits = {});

    // Reads each book; done() follows once every one is read, never from inside this call.
    void read(const QStringList& books);
    // The titled books' facts by path; a book that has no title or could not be read keeps its file name.
    BookFactsLookup lookup() const { return FactsByPath(m_titled); }
    // No reader could be started for some book.
    bool noReader() const { return m_noReader; }

signals:
    void done();

private:
    void onRead(quint64 id, const BookMeta& facts);

    MetaReader m_reader;
    QStringList m_books;
    std::vector<std::pair<QString, BookFacts>> m_titled;
    qsizetype m_left = 0;
    bool m_noReader = false;
};

}  // namespace qv
