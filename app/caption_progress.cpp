/*
 * Keeps the caption and the exact value, while QProgressBar holds only the rounded, clamped
 * integer it paints.
 */
#include "app/caption_progress.h"

#include <QFontMetrics>
#include <cmath>

namespace qv {

CaptionProgressBar::CaptionProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    QProgressBar::setValue(0);
}

void CaptionProgressBar::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void CaptionProgressBar::setValue(double value) {
    m_value = value;
    // NaN or infinity paints 0; 37.6 paints 38 and 120 paints 100, yet value() returns what was
    // set.
    const double shown = std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 0.0;
    QProgressBar::setValue(static_cast<int>(std::lround(shown)));
}

QString CaptionProgressBar::fitted(const QString& text, const QString& suffix) const {
    const QFontMetrics fm(font());
    // Two average characters of margin and the suffix's width are kept; only the text is cut.
    const int room = width() - 2 * fm.averageCharWidth() - fm.horizontalAdvance(suffix);
    return fm.elidedText(text, Qt::ElideRight, std::max(room, 0)) + suffix;
}

}  // namespace qv
