// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line help window of a "/?" start: every option of the option
// table with what it does, a word on the GNU spellings, and an OK button; its
// title bar has no buttons, and Escape closes it as OK does. The list is made
// from the option table itself, so it names each option the command line
// takes. As tall as its rows, at most the screen (the list then scrolls). In
// that start it is the application's main window, so closing it ends the
// program. User-interface thread only.

#include <QDialog>

#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace ondrix::gui {

class CommandLineHelpWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 10;

  explicit CommandLineHelpWindow(QWidget* parent = nullptr);

  void CloseHelp();

  QLabel* HeadingLabel;  // the heading
  QScrollArea* OptionList;
  // One row an option, in the table's order: its spelling ("/Freq=0...8") and what it does.
  std::vector<std::pair<QLabel*, QLabel*>> OptionRows;
  QLabel* SpellingNote;  // the GNU spellings
  QPushButton* OkButton;

 protected:
  // Escape: as OK.
  void reject() override { CloseHelp(); }
  void showEvent(QShowEvent* event) override;
};

}  // namespace ondrix::gui
