#pragma once
// The books behind the list's rows: read in the background as rows are
// added (adding never waits for it), each row then showing its book's title,
// authors and cover, or saying why its file name stands for them.
#include "app/job_list.h"
#include "metadata/meta_reader.h"

#include <QHash>
#include <QThreadPool>

namespace qv {

class RowFacts : public QObject {
    Q_OBJECT
public:
    RowFacts(JobList& list, ReaderLaunch launch, ReaderLimits limits = {});
    ~RowFacts() override;

    // What the row's book says of itself (its cover aside); null while it is unread.
    const BookMeta* factsOf(quint64 id) const;
    // Every row added so far has been read and shown, its cover included.
    bool idle() const { return m_reader.idle() && m_pictures.activeThreadCount() == 0 && m_waitingPictures == 0; }
    qint64 readerProcessId() const { return m_reader.processId(); }

signals:
    void rowShown(quint64 id);

private:
    void add(const std::vector<std::pair<quint64, QString>>& rows);
    void onRead(quint64 id, BookMeta facts);
    void show(quint64 id, const QImage& cover);
    void forgetGoneRows();

    JobList& m_list;
    MetaReader m_reader;
    QThreadPool m_pictures;  // covers are decoded away from the window
    int m_waitingPictures = 0;
    QHash<quint64, BookMeta> m_facts;
};

}  // namespace qv
