#pragma once
// The books a window's run names its PDFs after: what the list has read of
// each row. Under "Title - Author" a run whose rows are not all read yet
// waits for the list's reader before the engine names any PDF, so that a
// name never depends on how far the reader had got when Start was pressed.
// The reader answers for every row it was given (a book it could not read
// too, which keeps its file name), and the list keeps its rows while a run
// goes; a list without a reader is not waited for.
#include "app/row_facts.h"
#include "convert/run/engine.h"

#include <QPointer>
#include <QSet>

namespace qv {

class RunBooks : public QObject {
    Q_OBJECT
public:
    explicit RunBooks(QPointer<RowFacts> facts);

    // Starts waiting for the plan's unread rows; returns how many there are
    // (0: nothing to wait for, and nothing follows).
    int waitFor(const RunPlan& plan);
    void cancel();
    // The plan's titled books by their absolute paths, as read so far.
    BookFactsLookup lookup(const RunPlan& plan) const;

signals:
    void progress(int read, int of);
    void ready();  // every row waited for is read

private:
    void onShown(quint64 id);

    QPointer<RowFacts> m_facts;
    QSet<quint64> m_unread;
    int m_of = 0;
};

}  // namespace qv
