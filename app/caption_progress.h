#pragma once
#include "common/progress.h"

#include <QProgressBar>

namespace qv {

// A 0-100 bar showing a caption text instead of a percentage.
class CaptionProgressBar : public QProgressBar, public ProgressDisplay {
public:
    explicit CaptionProgressBar(QWidget* parent);
    void setCaption(const QString& caption) override;
    QString caption() const override { return m_caption; }
    void setValue(double value) override;
    double value() const override { return m_value; }
    QString fitted(const QString& text, const QString& suffix) const override;
    // What the bar paints: the caption as it is. QProgressBar's format would
    // expand "%p" in a book's name and never turns "%%" back into "%".
    QString text() const override { return m_caption; }

private:
    QString m_caption;
    double m_value = 0;
};

}  // namespace qv
