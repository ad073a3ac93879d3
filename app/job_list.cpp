/*
 * A one-column tree list of job rows that gives each row a numeric id, kept in the item's kIdRole
 * and in m_live, so callers can reach a row by id after it has moved or when it is gone. Status,
 * reason and book details live in item data roles. After each change, refreshSaying rebuilds the
 * row's tooltip and spoken description from those roles. Rows are reordered by hand: mouse press
 * marks the dragged row, moves swap its contents with the row under the pointer, and release ends
 * it. Adding rows, dropping files, reading logs and pointer moves are passed to callbacks the
 * owner sets.
 */
#include "app/job_list.h"

#include "app/book_row_delegate.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <memory>

namespace qv {

namespace {
// Screen rows above and below which a drag scrolls the list (absolute pixels).
constexpr int kScrollUpBelowY = 305;
constexpr int kScrollDownFromY = 365;
}  // namespace


JobList::JobList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);  // rows are never dragged out as data
    setAcceptDrops(true);   // files and folders from outside; the handlers below decide
    setMouseTracking(true);
    // The list's mouse events arrive through the viewport, so it must track as well, or moves
    // without a held button would never reach ListView1_MouseMove and its pointer callback.
    viewport()->setMouseTracking(true);
    header()->setStretchLastSection(false);
    // The delegate is parented to the list and goes with it.
    setItemDelegate(new BookRowDelegate(this));
}

// Ids come from a counter that only grows, so a removed row's id is not handed out again;
// registering in m_live is what lets itemOf find the row.
QTreeWidgetItem* JobList::newItem(const QString& text) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kIdRole, ++m_lastId);
    m_live.insert(m_lastId, item);
    return item;
}

void JobList::appendRow(const QString& text) {
    QTreeWidgetItem* item = newItem(text);
    addTopLevelItem(item);
    tellAdded({item});
}

// Empty input returns before the callback, so m_onAdded never gets an empty batch from here;
// otherwise every row goes in with one call and one callback.
void JobList::appendRows(const QStringList& texts) {
    if (texts.isEmpty()) return;
    QList<QTreeWidgetItem*> items;
    items.reserve(texts.size());
    for (const QString& t : texts) items.append(newItem(t));
    addTopLevelItems(items);
    tellAdded(items);
}

// With no callback nothing is built; otherwise the callback gets each row's id and text in
// insertion order.
void JobList::tellAdded(const QList<QTreeWidgetItem*>& items) {
    if (!m_onAdded) return;
    std::vector<std::pair<quint64, QString>> added;
    added.reserve(items.size());
    for (const QTreeWidgetItem* item : items) added.emplace_back(item->data(0, kIdRole).toULongLong(), item->text(0));
    m_onAdded(added);
}

// Rows are counted from 1 here: row 1 is the first item, and row 0 or a row past the end gives an
// empty text.
QString JobList::rowText(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row - 1);
    return item ? item->text(0) : QString();
}

// Same 1-based count; a missing row gives 0.
quint64 JobList::rowId(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row - 1);
    return item ? item->data(0, kIdRole).toULongLong() : 0;
}

namespace {
// The lighter shades are for a dark base and the darker ones for a light base; None gives an
// invalid colour, which StatusIcon never asks for.
QColor StatusColour(RowStatus status, bool dark) {
    switch (status) {
        case RowStatus::Waiting: return dark ? QColor(0xc8, 0xc8, 0xc8) : QColor(0x80, 0x80, 0x80);
        case RowStatus::Converting: return dark ? QColor(0x6c, 0xa8, 0xf0) : QColor(0x2a, 0x6a, 0xc8);
        case RowStatus::Converted:
        case RowStatus::ConvertedBefore: return dark ? QColor(0x6c, 0xd0, 0x7c) : QColor(0x1e, 0x80, 0x30);
        case RowStatus::Failed: return dark ? QColor(0xff, 0x70, 0x70) : QColor(0xc0, 0x1c, 0x1c);
        case RowStatus::NotStarted: return dark ? QColor(0xf0, 0xc0, 0x50) : QColor(0xa8, 0x70, 0x00);
        case RowStatus::None: break;
    }
    return {};
}

// Drawn on a 12-unit grid: each status its own shape, so no mark relies on colour.
void DrawMark(QPainter& p, RowStatus status) {
    switch (status) {
        case RowStatus::Waiting: p.drawEllipse(QRectF(2, 2, 8, 8)); break;
        // Arc angles are in sixteenths of a degree: it starts at the top and sweeps 270 degrees
        // clockwise, with a short stroke at its start.
        case RowStatus::Converting: p.drawArc(QRectF(1.5, 1.5, 9, 9), 90 * 16, -270 * 16); p.drawLine(QPointF(6, 1.5), QPointF(8.5, 3.5)); break;
        case RowStatus::Converted: p.drawPolyline(QPolygonF({{2, 6.5}, {5, 9.5}, {10.5, 2.5}})); break;
        case RowStatus::Failed: p.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5)); p.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5)); break;
        case RowStatus::NotStarted: p.drawLine(QPointF(2, 6), QPointF(10, 6)); break;
        case RowStatus::ConvertedBefore:
            // Two ticks, the second shifted right, set this apart from a plain Converted.
            p.drawPolyline(QPolygonF({{0.5, 6.5}, {3, 9.5}, {7.5, 2.5}}));
            p.drawPolyline(QPolygonF({{5, 8}, {6.5, 9.5}, {11.5, 2.5}}));
            break;
        case RowStatus::None: break;
    }
}

// Drawn once per status and palette: a long list is marked many times.
QIcon StatusIcon(RowStatus status, bool dark) {
    if (status == RowStatus::None) return {};
    // The cache is function-static, so every list shares it. Each status and palette pair gets its
    // own key: a status value of 2 on a dark base is keyed 2*2+1 = 5.
    static QHash<int, QIcon> drawn;
    const int key = int(status) * 2 + int(dark);
    if (!drawn.contains(key)) {
        QIcon icon;
        // Pixmaps at ratios 1 and 2 (12 and 24 pixels) let the icon pick the sharper one on a
        // high-density screen.
        for (const qreal ratio : {1.0, 2.0}) icon.addPixmap(QPixmap::fromImage(StatusMark(status, ratio, dark)));
        drawn.insert(key, icon);
    }
    return drawn.value(key);
}

// Only Converted drops the colon when there is no reason; the other statuses show it even when the
// reason is empty. None gives an empty text, which refreshSaying reads as no status.
QString StatusText(RowStatus status, const QString& reason) {
    switch (status) {
        case RowStatus::Waiting: return JobList::tr("Waiting");
        case RowStatus::Converting: return JobList::tr("Converting");
        case RowStatus::Converted: return reason.isEmpty() ? JobList::tr("Converted") : JobList::tr("Converted: %1").arg(reason);
        case RowStatus::Failed: return JobList::tr("Failed: %1").arg(reason);
        case RowStatus::NotStarted: return JobList::tr("Not converted: %1").arg(reason);
        case RowStatus::ConvertedBefore: return JobList::tr("Converted before: %1").arg(reason);
        case RowStatus::None: break;
    }
    return {};
}

// Qt takes a tooltip that looks like markup for markup (and loads the images
// it names): a book's name and a converter's words go in escaped, in rich
// text that keeps their spaces and line breaks.
QString TipShowing(const QString& text) {
    // An empty text gives an empty tooltip, which clears the row's tip.
    if (text.isEmpty()) return {};
    return QStringLiteral("<qt style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

// Only the first character is lowered, so a sentence can follow a colon: "Failed: bad file"
// becomes "failed: bad file".
QString LowerFirst(const QString& text) { return text.left(1).toLower() + text.mid(1); }

// The book as a person is told of it: "Title by Author" once its title is known.
QString TitleSaying(const QTreeWidgetItem* item) {
    // The path is left empty because a known title always wins over the file name in BookLine.
    const QString title = item->data(0, kTitleRole).toString();
    return title.isEmpty() ? QString() : BookLine(QString(), title, item->data(0, kAuthorsRole).toString());
}
}  // namespace

// Without a title, the path's file name stands in: path "/a/b.lit", no title and authors "X" give
// "b.lit by X".
QString BookLine(const QString& path, const QString& title, const QString& authors) {
    const QString shown = title.isEmpty() ? QFileInfo(path).fileName() : title;
    return authors.isEmpty() ? shown : JobList::tr("%1 by %2").arg(shown, authors);
}

// An unknown or removed id gives null, which makes the setters below do nothing.
QTreeWidgetItem* JobList::itemOf(quint64 id) const { return m_live.value(id, nullptr); }

QImage StatusMark(RowStatus status, qreal devicePixelRatio, bool dark) {
    // The image is side pixels square but reports 12 device-independent units, so the 12-unit
    // drawing fills it: at ratio 2, 24 by 24 pixels.
    const int side = qRound(12 * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(StatusColour(status, dark), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    DrawMark(p, status);
    return image;
}

void JobList::setRowStatus(quint64 id, RowStatus status, const QString& reason) {
    QTreeWidgetItem* item = itemOf(id);
    // Rows removed since the status was sent are skipped quietly.
    if (!item) return;
    item->setData(0, kStatusRole, int(status));
    item->setData(0, kReasonRole, reason.isEmpty() ? QVariant() : QVariant(reason));
    // The palette is read when the status is set: a base lightness under 128 counts as dark.
    item->setIcon(0, StatusIcon(status, palette().color(QPalette::Base).lightness() < 128));
    refreshSaying(item);
}

void JobList::setRowBook(quint64 id, const ShownBook& book) {
    QTreeWidgetItem* item = itemOf(id);
    if (!item) return;
    // Empty strings and a null cover are stored as no value, so a field that is no longer known is
    // dropped rather than kept.
    const auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    item->setData(0, kTitleRole, text(book.title));
    item->setData(0, kAuthorsRole, text(book.authors));
    item->setData(0, kCoverRole, book.cover.isNull() ? QVariant() : QVariant(book.cover));
    item->setData(0, kNoteRole, text(book.note));
    refreshSaying(item);
}

// The tooltip and what a screen reader hears (as plain text: nothing renders
// it): the mark with its reason, the book's title once known, and why the
// file name stands for it when it does.
void JobList::refreshSaying(QTreeWidgetItem* item) {
    const QString said = StatusText(RowStatus(item->data(0, kStatusRole).toInt()), item->data(0, kReasonRole).toString());
    const QString title = TitleSaying(item);
    const QString note = item->data(0, kNoteRole).toString();
    QStringList tip;
    // A title alone gives no tooltip; a status or a note has to be there first. With Failed,
    // reason "bad file" and title "T by A", the tip reads "T by A", then "Failed: bad file" on the
    // next line, and the spoken text is "failed: bad file: T by A".
    if (!said.isEmpty() || !note.isEmpty()) {
        for (const QString& line : {title, said, note})
            if (!line.isEmpty()) tip << line;
    }
    item->setToolTip(0, TipShowing(tip.join(QLatin1Char('\n'))));
    QStringList heard;
    // Without a title, the row's own text names the book in the spoken line.
    if (!said.isEmpty()) heard << tr("%1: %2").arg(LowerFirst(said), title.isEmpty() ? item->text(0) : title);
    else if (!title.isEmpty()) heard << title;
    if (!note.isEmpty()) heard << (heard.isEmpty() ? note : LowerFirst(note));
    item->setData(0, Qt::AccessibleDescriptionRole, heard.isEmpty() ? QVariant() : QVariant(heard.join(QStringLiteral("; "))));
}

// Every row goes back to None with no reason or mark, but keeps its id and book details.
void JobList::clearRowStatuses() {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        item->setData(0, kStatusRole, int(RowStatus::None));
        item->setData(0, kReasonRole, QVariant());
        item->setIcon(0, QIcon());
        refreshSaying(item);
    }
}

// Same 1-based count; a missing row reads as None.
RowStatus JobList::rowStatus(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row - 1);
    return item ? RowStatus(item->data(0, kStatusRole).toInt()) : RowStatus::None;
}

void JobList::swapContents(QTreeWidgetItem* a, QTreeWidgetItem* b) {
    // The items stay where they are and only their roles are swapped. A role left out of this list
    // would stay with the position instead of following the book.
    for (const int role : {int(Qt::DisplayRole), int(kIdRole), int(kStatusRole), int(kReasonRole), int(kTitleRole),
                           int(kAuthorsRole), int(kCoverRole), int(kNoteRole), int(Qt::DecorationRole),
                           int(Qt::ToolTipRole), int(Qt::AccessibleDescriptionRole)}) {
        const QVariant held = a->data(0, role);
        a->setData(0, role, b->data(0, role));
        b->setData(0, role, held);
    }
    // The identities changed items.
    m_live.insert(a->data(0, kIdRole).toULongLong(), a);
    m_live.insert(b->data(0, kIdRole).toULongLong(), b);
}

void JobList::ClearRows() {
    // Nothing happens while busy() is true.
    if (busy()) return;
    // The dragged row is forgotten before clear deletes the items, so no stale pointer is left;
    // the id counter goes on, so later rows get fresh ids.
    m_draggedRow = nullptr;
    clear();
    m_live.clear();
}

void JobList::removeSelectedRow() {
    // With single selection, the first selected item is the only one.
    if (busy() || topLevelItemCount() == 0) return;
    const QList<QTreeWidgetItem*> sel = selectedItems();
    if (sel.isEmpty()) return;
    if (m_draggedRow == sel.first()) m_draggedRow = nullptr;
    // The id leaves m_live before the item is deleted, so itemOf can never return a deleted item.
    m_live.remove(sel.first()->data(0, kIdRole).toULongLong());
    delete takeTopLevelItem(indexOfTopLevelItem(sel.first()));
}

// A row with a log opens it; any other row goes, as it always did.
void JobList::ListView1_DblClick() {
    if (!showSelectedLog()) removeSelectedRow();
}

void JobList::ListView1_KeyDown(int key) {
    if (key == Qt::Key_Delete) removeSelectedRow();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) showSelectedLog();
}

QString JobList::selectedLog() const {
    const QTreeWidgetItem* item = currentItem();
    // A log needs a current item that is also selected and a log callback; an empty answer means
    // the row has none.
    if (!item || !m_logOf || !item->isSelected()) return {};
    return m_logOf(item->data(0, kIdRole).toULongLong());
}

// The result tells whether a log was shown; the double-click handler falls back to removing the
// row when it is false.
bool JobList::showSelectedLog() {
    const QString log = selectedLog();
    if (log.isEmpty() || !m_showLog) return false;
    m_showLog(log);
    return true;
}

// The caller owns the returned menu. "Show Log" is greyed out when the selected row has no log.
QMenu* JobList::rowMenu() {
    auto* menu = new QMenu(this);
    QAction* show = menu->addAction(tr("Show Log"), this, [this] { showSelectedLog(); });
    show->setEnabled(!selectedLog().isEmpty());
    return menu;
}

void JobList::contextMenuEvent(QContextMenuEvent* e) {
    // From the menu key: the current row's menu, beside that row.
    QPoint at = e->globalPos();
    if (e->reason() == QContextMenuEvent::Keyboard) {
        // With no current row, the menu key shows nothing.
        if (!currentItem()) return;
        at = viewport()->mapToGlobal(visualItemRect(currentItem()).bottomLeft());
    } else if (QTreeWidgetItem* item = itemAt(e->pos())) {
        // A right click on a row makes it current first, so the menu's log check reads that row; a
        // click on empty space leaves the current row as it was.
        setCurrentItem(item);
    }
    // exec blocks until the menu closes, and then the menu is deleted here.
    std::unique_ptr<QMenu> menu(rowMenu());
    menu->exec(at);
}

void JobList::ListView1_ItemClick() {
    // When a drag image file loads, it becomes the viewport's pointer until mouse up puts the
    // arrow back.
    if (!m_dragImageFile.isEmpty() && QFileInfo(m_dragImageFile).isFile()) {
        const QPixmap pm(m_dragImageFile);
        if (!pm.isNull()) viewport()->setCursor(QCursor(pm));
    }
    const QList<QTreeWidgetItem*> sel = selectedItems();
    m_draggedRow = sel.isEmpty() ? nullptr : sel.first();
}

void JobList::ListView1_MouseDown() { m_mouseHeld = true; }

void JobList::ListView1_MouseMove(const QPoint& listPos, const QPoint& screenPos) {
    // The pointer callback runs on every move, with or without a held button.
    if (m_onPointerMove) m_onPointerMove();
    if (!m_mouseHeld) return;
    QTreeWidgetItem* under = itemAt(listPos);
    // A swap needs a dragged row still in the list and a row under the pointer whose text differs;
    // rows with the same text never trade places.
    if (under && m_draggedRow && indexOfTopLevelItem(m_draggedRow) >= 0 &&
        under->text(0) != m_draggedRow->text(0)) {
        // The texts change places, and their identities and marks with them.
        swapContents(m_draggedRow, under);
        setCurrentItem(under);
        under->setSelected(true);
        m_draggedRow = under;
        const int index = indexOfTopLevelItem(under);  // 0-based
        // The limits are screen coordinates, not list ones. With the pointer at screen y 300 over
        // the row at index 4, the list scrolls to index 3; at y 370 it scrolls to index 5 when
        // there is one.
        if (screenPos.y() < kScrollUpBelowY && index >= 1) {
            scrollToItem(topLevelItem(index - 1));
        } else if (screenPos.y() >= kScrollDownFromY && index + 1 < topLevelItemCount()) {
            scrollToItem(topLevelItem(index + 1));
        }
    }
}

void JobList::ListView1_MouseUp() {
    m_mouseHeld = false;
    viewport()->setCursor(Qt::ArrowCursor);
}

void JobList::mousePressEvent(QMouseEvent* e) {
    // The base class runs first, so the selection is up to date when ListView1_ItemClick reads it.
    QTreeWidget::mousePressEvent(e);
    ListView1_MouseDown();
    if (itemAt(e->position().toPoint())) ListView1_ItemClick();
}

void JobList::mouseMoveEvent(QMouseEvent* e) {
    // The base class would start a rubber band or a data drag; moving rows is ours.
    ListView1_MouseMove(e->position().toPoint(), e->globalPosition().toPoint());
}

void JobList::mouseReleaseEvent(QMouseEvent* e) {
    QTreeWidget::mouseReleaseEvent(e);
    ListView1_MouseUp();
}

void JobList::mouseDoubleClickEvent(QMouseEvent* e) {
    QTreeWidget::mouseDoubleClickEvent(e);
    ListView1_DblClick();
}

void JobList::keyPressEvent(QKeyEvent* e) {
    // Delete is always taken here. Return and Enter are taken only when the selected row has a
    // log; otherwise the base class gets them.
    if (e->key() == Qt::Key_Delete || ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !selectedLog().isEmpty())) {
        ListView1_KeyDown(e->key());
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

bool JobList::IsLocalFileList(const QMimeData* data) {
    // Every URL has to be a local file: one remote URL in a mix refuses the whole drop.
    if (!data || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

void JobList::dragEnterEvent(QDragEnterEvent* e) {
    if (IsLocalFileList(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void JobList::dragMoveEvent(QDragMoveEvent* e) {
    // The move has to be accepted as well, or Qt refuses the drop over the list.
    if (IsLocalFileList(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void JobList::dropEvent(QDropEvent* e) {
    if (!IsLocalFileList(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    QStringList paths;
    std::vector<QByteArray> undecodable;
    for (const QUrl& u : e->mimeData()->urls()) {
        // The URL keeps the name's bytes percent-encoded; Qt's text form would turn bad ones into U+FFFD.
        const QByteArray raw = QByteArray::fromPercentEncoding(u.path(QUrl::FullyEncoded).toLatin1());
        // A name whose bytes survive a round trip through the local file name encoding goes in as
        // a path. Any other name goes to the callback as raw bytes, so the owner can report it.
        if (QFile::encodeName(QFile::decodeName(raw)) == raw) paths.append(u.toLocalFile());
        else undecodable.push_back(raw);
    }
    // The callback gets both lists, and either one may be empty.
    if (m_onDrop) m_onDrop(paths, undecodable);
}

}  // namespace qv
