/*
 * Gathers titles and authors through one MetaReader: read() sends each book with its index plus
 * one as the id, onRead() maps each reply back by that id, and done() fires once no reply is
 * outstanding.
 */
#include "cli/book_titles.h"

#include <QTimer>

namespace qv {

BookTitles::BookTitles(ReaderLaunch launch, ReaderLimits limits) : m_reader(std::move(launch), CoverWanted::None, limits) {
    connect(&m_reader, &MetaReader::factsRead, this, &BookTitles::onRead);
}

void BookTitles::read(const QStringList& books) {
    m_books = books;
    m_left = books.size();
    for (qsizetype i = 0; i < books.size(); ++i) m_reader.read(quint64(i) + 1, books[i]);
    // An empty list gets no replies, so done() is queued on the event loop instead of emitted
    // inside read().
    if (m_left == 0) QTimer::singleShot(0, this, &BookTitles::done);
}

void BookTitles::onRead(quint64 id, const BookMeta& facts) {
    const QString& book = m_books.at(qsizetype(id) - 1);
    if (facts.titled()) m_titled.emplace_back(book, BookFacts{facts.title, facts.authors});
    m_noReader = m_noReader || facts.problem == FactsProblem::NoReader;
    if (--m_left == 0) emit done();
}

}  // namespace qv
