#include "app/run_books.h"

namespace qv {
namespace {

// What a read book gives its PDF's name: its title and authors, or nothing
// (the file name) when it had no title or could not be read.
std::optional<BookFacts> NamingFacts(const BookMeta& meta) {
    if (!meta.titled()) return std::nullopt;
    return BookFacts{meta.title, meta.authors};
}

}  // namespace

RunBooks::RunBooks(QPointer<RowFacts> facts) : m_facts(std::move(facts)) {
    if (m_facts) connect(m_facts.data(), &RowFacts::rowShown, this, &RunBooks::onShown);
}

int RunBooks::waitFor(const RunPlan& plan) {
    cancel();
    if (!m_facts) return 0;  // no reader: every book keeps its file name
    const std::vector<quint64> ids = RowsToRead(plan, [this](quint64 id) { return m_facts->factsOf(id) != nullptr; });
    m_unread = QSet<quint64>(ids.begin(), ids.end());
    m_of = int(m_unread.size());
    return m_of;
}

void RunBooks::cancel() {
    m_unread.clear();
    m_of = 0;
}

BookFactsLookup RunBooks::lookup(const RunPlan& plan) const {
    std::vector<std::pair<QString, BookFacts>> titled;
    if (plan.naming == Naming::TitleAuthor && m_facts)
        for (const RunRow& row : plan.rows)
            if (const BookMeta* meta = m_facts->factsOf(row.id))
                if (const std::optional<BookFacts> facts = NamingFacts(*meta)) titled.emplace_back(row.source, *facts);
    return FactsByPath(titled);
}

void RunBooks::onShown(quint64 id) {
    if (!m_unread.remove(id)) return;
    if (!m_unread.isEmpty()) {
        emit progress(m_of - int(m_unread.size()), m_of);
        return;
    }
    cancel();
    emit ready();
}

}  // namespace qv
