// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label with a click event, for labels that act as links or switches.

#include <QLabel>

namespace ondrix::gui {

class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace ondrix::gui
