// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help window: the manual compiled into the program, opened at the topic of
// a window's help context number (1 main window, 4 preferences, 6 progress,
// 8 about box, 10 command-line help).
//
// Each window that has F1 owns at most one help window, created on the first
// F1 and reused; being a child of that window, it stays usable while that
// window is modal. It opens on its owner, never larger than the screen, and
// Escape closes it. User-interface thread only.

#include <QWidget>

class QTextBrowser;

namespace ondrix::gui {

class ManualWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ManualWindow(QWidget* owner);

  // Shows the window with the manual scrolled to the topic of helpContext.
  void ShowTopic(int helpContext);

  QTextBrowser* Browser() const { return fBrowser; }

  // The address of a topic inside the manual, e.g. qrc:/ondrix/manual.html#context-4.
  static QUrl TopicUrl(int helpContext);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTextBrowser* fBrowser;
};

// Makes F1 in window (and its children) open the manual at helpContext.
void InstallHelpKey(QWidget* window, int helpContext);

// The help window that window's F1 opened, or nullptr before the first F1.
ManualWindow* ManualWindowOf(QWidget* window);

}  // namespace ondrix::gui
