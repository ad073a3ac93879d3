#pragma once
// Books a converter took ahead of need that nothing converts yet: they wait
// in order, and one taken back (Stop, or the watchdog) ends as never begun.
#include "convert/backends/converter.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace qv {

// Stopped before its conversion began: nothing of it was written.
inline ConversionEnd NeverBegun() { return ConversionEnd{false, 0, {}, true}; }

class BooksWaiting {
public:
    bool empty() const { return m_books.empty(); }
    void push_back(const ConversionJob& job) { m_books.push_back(job); }
    void push_front(const ConversionJob& job) { m_books.push_front(job); }
    ConversionJob take() {
        const ConversionJob job = m_books.front();
        m_books.pop_front();
        return job;
    }
    // False when the book is not waiting here.
    bool remove(quint64 id) {
        const auto it = std::find_if(m_books.begin(), m_books.end(), [id](const auto& j) { return j.id == id; });
        if (it == m_books.end()) return false;
        m_books.erase(it);
        return true;
    }
    // Every book, in order; none is left waiting.
    std::deque<ConversionJob> takeAll() { return std::exchange(m_books, {}); }

private:
    std::deque<ConversionJob> m_books;
};

}  // namespace qv
