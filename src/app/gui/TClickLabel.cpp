/*
 * Turns a left-button release into clicked(), unless the pointer has left the label by then.
 */
#include "app/gui/TClickLabel.h"

#include <QMouseEvent>

namespace ondrix::gui {

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace ondrix::gui
