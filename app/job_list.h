#pragma once
// The job list: one row per input file, in run order. Rows can be removed
// (Delete, double-click, Clear List) unless the window is busy, and reordered
// by dragging with the mouse, which exchanges texts step by step.
#include "common/job_rows.h"

#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QHash>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace qv {

// What a row shows of its book beside its path. Books are read in the
// background, so a row may have none yet: its file name stands for it.
struct ShownBook {
    QString title;    // empty: the file name stands for it
    QString authors;  // as one text
    QImage cover;     // fitted to kCoverBox at the list's pixel ratio; null: none
    QString note;     // why the file name stands for the title
};
inline constexpr QSize kCoverBox{24, 32};

// The roles a row keeps beside its text (the path) and its mark.
enum RowRole {
    kIdRole = Qt::UserRole + 1,
    kStatusRole,
    kReasonRole,
    kTitleRole,
    kAuthorsRole,
    kCoverRole,
    kNoteRole,
};

// The first line a row shows: "Title by Author", or the file name while no title is known.
QString BookLine(const QString& path, const QString& title, const QString& authors);

// A row's mark: its own shape for every status (a ring waiting, an open
// circle converting, a tick, a cross, a dash, a double tick), in a colour
// for light or dark lists; 12 × 12 at the given device pixel ratio.
QImage StatusMark(RowStatus status, qreal devicePixelRatio, bool dark);

class JobList : public QTreeWidget, public JobRows {
    Q_OBJECT
public:
    explicit JobList(QWidget* parent);

    // The window tells the list whether it is busy, and hears of pointer moves.
    void setBusyTest(std::function<bool()> isBusy) { m_isBusy = std::move(isBusy); }
    void setPointerMoveHandler(std::function<void()> h) { m_onPointerMove = std::move(h); }
    void setDragImageFile(const QString& path) { m_dragImageFile = path; }
    // Dropped local files and folders, in drop order; paths that are not valid
    // UTF-8 come apart, as raw bytes.
    using DropHandler = std::function<void(const QStringList&, const std::vector<QByteArray>&)>;
    void setDropHandler(DropHandler h) { m_onDrop = std::move(h); }
    static bool IsLocalFileList(const QMimeData* data);
    // A row's kept log (empty: none) and how to show it: a row with a log
    // offers "Show Log" in its menu, on a double-click and on Enter.
    void setLogs(std::function<QString(quint64)> logOf, std::function<void(const QString&)> show) {
        m_logOf = std::move(logOf);
        m_showLog = std::move(show);
    }
    // Rows added, with their identities, in order: their books are read from there.
    using AddedHandler = std::function<void(const std::vector<std::pair<quint64, QString>>&)>;
    void setRowsAddedHandler(AddedHandler h) { m_onAdded = std::move(h); }
    // What the row shows of its book (gone rows are ignored).
    void setRowBook(quint64 id, const ShownBook& book);
    // The selected row's menu; the caller owns it.
    QMenu* rowMenu();
    bool showSelectedLog();  // false when the selected row has no log

    // JobRows
    void appendRow(const QString& text) override;
    void appendRows(const QStringList& texts) override;
    int rowCount() const override { return topLevelItemCount(); }
    QString rowText(int row) const override;
    quint64 rowId(int row) const override;
    bool hasRowId(quint64 id) const override { return m_live.contains(id); }
    void setRowStatus(quint64 id, RowStatus status, const QString& reason = {}) override;
    void clearRowStatuses() override;
    RowStatus rowStatus(int row) const;  // 1-based

    // Handlers named after the events they answer.
    void ClearRows();  // the one step of "Clear List"
    void ListView1_DblClick();
    void ListView1_KeyDown(int key);
    void ListView1_ItemClick();
    void ListView1_MouseDown();
    void ListView1_MouseMove(const QPoint& listPos, const QPoint& screenPos);
    void ListView1_MouseUp();

    bool mouseHeld() const { return m_mouseHeld; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool busy() const { return m_isBusy && m_isBusy(); }
    void removeSelectedRow();
    QString selectedLog() const;
    QTreeWidgetItem* newItem(const QString& text);
    void tellAdded(const QList<QTreeWidgetItem*>& items);
    void refreshSaying(QTreeWidgetItem* item);
    QTreeWidgetItem* itemOf(quint64 id) const;
    void swapContents(QTreeWidgetItem* a, QTreeWidgetItem* b);

    std::function<bool()> m_isBusy;
    std::function<void()> m_onPointerMove;
    DropHandler m_onDrop;
    AddedHandler m_onAdded;
    std::function<QString(quint64)> m_logOf;
    std::function<void(const QString&)> m_showLog;
    QString m_dragImageFile;
    bool m_mouseHeld = false;
    QTreeWidgetItem* m_draggedRow = nullptr;
    quint64 m_lastId = 0;
    // The rows in the list by identity: a mark finds its row at once, whatever the list's length.
    QHash<quint64, QTreeWidgetItem*> m_live;
};

}  // namespace qv
