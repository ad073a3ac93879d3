#pragma once
// How a row of the job list is drawn: its mark, its book's cover, the
// book's title and authors, and below them the path (the row's text).
#include <QStyledItemDelegate>

namespace qv {

class BookRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace qv
