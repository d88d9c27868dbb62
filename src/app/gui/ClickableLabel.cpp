// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/ClickableLabel.h"

#include <QMouseEvent>

namespace ondrix::gui {

// Emits clicked when the left button is released inside the label; letting go after dragging off
// it does not count.
void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace ondrix::gui
