#pragma once
#include <QPushButton>

namespace qv {

// A push button that reports pointer moves over it (for the hover pointer).
class HoverButton : public QPushButton {
    Q_OBJECT
public:
    HoverButton(const QString& caption, QWidget* parent);

signals:
    void pointerMoved();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
};

}  // namespace qv
