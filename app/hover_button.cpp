/*
 * Turns on pointer tracking so moves arrive without a held button, then signals each one.
 */
#include "app/hover_button.h"

namespace qv {

HoverButton::HoverButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setMouseTracking(true);
}

void HoverButton::mouseMoveEvent(QMouseEvent* e) {
    emit pointerMoved();
    QPushButton::mouseMoveEvent(e);
}

}  // namespace qv
