// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A percentage gauge from 0 to 100 with its figure in the middle. A value
// outside is held at the nearer limit (a plain progress bar would ignore it).

#include <QProgressBar>

#include <algorithm>

namespace ondrix::gui {

class PercentBar : public QProgressBar {
 public:
  explicit PercentBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setAlignment(Qt::AlignCenter);
    setFormat("%p%");
  }

  void SetProgress(int percent) { setValue(std::clamp(percent, 0, 100)); }
  int Progress() const { return value(); }
};

}  // namespace ondrix::gui
