#include "app/caption_progress.h"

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
    QString escaped = caption;
    escaped.replace(QLatin1Char('%'), QLatin1String("%%"));
    setFormat(escaped);
}

void CaptionProgressBar::setValue(double value) {
    m_value = value;
    const double shown = std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 0.0;
    QProgressBar::setValue(static_cast<int>(std::lround(shown)));
}

}  // namespace qv
