/*
 * Paints a job list row in columns: the status icon, a cover box, then two text lines. The first
 * is the book line that BookLine builds from the row's text, title and authors, elided at the
 * right. Below it is the row's path in a smaller, lighter font, elided in the middle. sizeHint
 * adds up the same columns and line heights, so the constants and PathFont serve both methods.
 */
#include "app/book_row_delegate.h"

#include "app/job_list.h"

#include <QApplication>
#include <QPainter>

namespace qv {
namespace {

// Horizontal padding, icon square and column gap, shared by paint and sizeHint.
constexpr int kPad = 2;
constexpr int kMarkSide = 12;
constexpr int kGap = 5;

// The path is said in the list's face, lighter and smaller than the title.
QFont PathFont(const QFont& rowFont) {
    QFont f = rowFont;
    f.setBold(false);
    // A 9 pt row font gives an 8.1 pt path.
    f.setPointSizeF(rowFont.pointSizeF() * 0.9);
    return f;
}

// A cover keeps its shape in the box; a book without one gets the box's outline.
void DrawCover(QPainter* p, const QRect& box, const QModelIndex& index, const QColor& ink) {
    const QImage cover = index.data(kCoverRole).value<QImage>();
    // Without a cover image, an outline at 25% opacity marks the box.
    if (cover.isNull()) {
        QColor faint = ink;
        faint.setAlphaF(0.25);
        p->setPen(QPen(faint, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(box).adjusted(3.5, 1.5, -3.5, -1.5));
        return;
    }
    // Dividing by devicePixelRatio gives the logical size; a 200×300 cover in a 40×40 box shows as
    // 26.7×40, centred with 6.7 px on each side.
    const QSizeF shown = (QSizeF(cover.size()) / cover.devicePixelRatio()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF at(box.x() + (box.width() - shown.width()) / 2, box.y() + (box.height() - shown.height()) / 2,
                    shown.width(), shown.height());
    p->drawImage(at, cover);
}

}  // namespace

void BookRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, widget);
    const bool selected = opt.state & QStyle::State_Selected;
    // The ink follows the enabled state and the selection, so the text stays readable on the
    // highlight.
    const QColor ink = opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                         selected ? QPalette::HighlightedText : QPalette::Text);
    // save and restore keep the pen and font changes away from the focus frame drawn afterwards.
    p->save();
    const QRect r = opt.rect.adjusted(kPad, 1, -kPad, -1);
    if (!opt.icon.isNull())
        opt.icon.paint(p, QRect(r.x(), r.center().y() - kMarkSide / 2, kMarkSide, kMarkSide));
    // The cover starts after the icon's square even when there is no icon, so the covers line up.
    const QRect cover(r.x() + kMarkSide + kGap, r.center().y() - kCoverBox.height() / 2, kCoverBox.width(), kCoverBox.height());
    DrawCover(p, cover, index, ink);
    const int textX = cover.right() + 1 + kGap;
    const QRect text(textX, r.y(), r.right() - textX, r.height());
    const QFont pathFont = PathFont(opt.font);
    const int titleHeight = QFontMetrics(opt.font).height();
    const int pathHeight = QFontMetrics(pathFont).height();
    // Both lines are centred as one block in the row.
    const int top = text.y() + (text.height() - titleHeight - pathHeight) / 2;
    const QString line = BookLine(index.data(Qt::DisplayRole).toString(), index.data(kTitleRole).toString(),
                                  index.data(kAuthorsRole).toString());
    p->setPen(ink);
    p->setFont(opt.font);
    p->drawText(QRect(text.x(), top, text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(opt.font).elidedText(line, Qt::ElideRight, text.width()));
    QColor lighter = ink;
    lighter.setAlphaF(selected ? 0.85 : 0.7);
    p->setPen(lighter);
    p->setFont(pathFont);
    p->drawText(QRect(text.x(), top + titleHeight, text.width(), pathHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(pathFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width()));
    p->restore();
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = opt.rect;
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, widget);
    }
}

QSize BookRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int lines = QFontMetrics(opt.font).height() + QFontMetrics(PathFont(opt.font)).height();
    // The height is the taller of the cover and the two lines, plus 2 above and 2 below; the width
    // counts the path, not the book line.
    const int height = std::max(kCoverBox.height(), lines) + 2 + 2;
    const int width = kPad * 2 + kMarkSide + kGap + kCoverBox.width() + kGap +
                      QFontMetrics(PathFont(opt.font)).horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return {width, height};
}

}  // namespace qv
