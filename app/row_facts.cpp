/*
 * Reads each row's book facts through a MetaReader as the job list adds rows, stores them by row
 * id, and shows title, authors and a file-name note at once, with the cover later. Covers are
 * scaled on a one-thread pool and handed back to this object's thread by a queued call.
 * m_waitingPictures counts covers not yet handed back, which idle() checks.
 */
#include "app/row_facts.h"

#include "metadata/cover_picture.h"

namespace qv {

RowFacts::RowFacts(JobList& list, ReaderLaunch launch, ReaderLimits limits)
    : m_list(list), m_reader(std::move(launch), CoverWanted::Small, limits) {
    m_pictures.setMaxThreadCount(1);
    // The reader only goes on with ids the list still holds.
    m_reader.setStillWanted([this](quint64 id) { return m_list.hasRowId(id); });
    connect(&m_reader, &MetaReader::factsRead, this, &RowFacts::onRead);
    m_list.setRowsAddedHandler([this](const std::vector<std::pair<quint64, QString>>& rows) { add(rows); });
}

RowFacts::~RowFacts() {
    m_list.setRowsAddedHandler({});
    // Queued cover jobs capture this, so they are dropped and a running one is awaited before the
    // members go.
    m_pictures.clear();
    m_pictures.waitForDone();
}

const BookMeta* RowFacts::factsOf(quint64 id) const {
    const auto it = m_facts.constFind(id);
    return it == m_facts.constEnd() ? nullptr : &*it;
}

void RowFacts::add(const std::vector<std::pair<quint64, QString>>& rows) {
    for (const auto& [id, path] : rows) m_reader.read(id, path);
}

void RowFacts::onRead(quint64 id, BookMeta facts) {
    if (!m_list.hasRowId(id)) return;
    // The cover bytes are moved out, so the stored facts never hold them.
    const QByteArray cover = std::exchange(facts.cover, QByteArray());
    m_facts.insert(id, facts);
    show(id, {});
    if (cover.isEmpty()) return;
    const qreal ratio = m_list.devicePixelRatioF();
    ++m_waitingPictures;
    // Runs before this object's members go: the pool is waited for in the destructor.
    m_pictures.start([this, id, cover, ratio] {
        QImage picture = CoverPicture(cover, (QSizeF(kCoverBox) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        QMetaObject::invokeMethod(this, [this, id, picture] {
            --m_waitingPictures;
            // The id may have been pruned while the cover decoded; a null picture leaves the row
            // without a cover.
            if (m_facts.contains(id) && !picture.isNull()) show(id, picture);
        }, Qt::QueuedConnection);
    });
}

void RowFacts::show(quint64 id, const QImage& cover) {
    const BookMeta& facts = m_facts[id];
    m_list.setRowBook(id, ShownBook{facts.titled() ? facts.title : QString(), AuthorsLine(facts.authors), cover,
                                    FileNameNote(facts)});
    // Prunes only when the map outgrows the list. For example, 500 rows allow 2000 stored facts,
    // and the 2001st triggers a sweep of ids no longer in the list.
    if (m_facts.size() > 2 * m_list.rowCount() + 1000) forgetGoneRows();
    emit rowShown(id);
}

void RowFacts::forgetGoneRows() {
    for (auto it = m_facts.begin(); it != m_facts.end();) it = m_list.hasRowId(it.key()) ? std::next(it) : m_facts.erase(it);
}

}  // namespace qv
