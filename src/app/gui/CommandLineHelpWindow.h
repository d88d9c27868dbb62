#pragma once
// The command-line help window of a "/?" start: the list of options and an OK
// button; its title bar has no buttons, and Escape closes it as OK does. In
// that start it is the application's main window, so closing it ends the program.
// User-interface thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ondrix::gui {

class CommandLineHelpWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 10;

  explicit CommandLineHelpWindow(QWidget* parent = nullptr);

  void CloseHelp();

  QLabel* HeadingLabel;
  QLabel* FreqOptionLabel;
  QLabel* MonoOptionLabel;
  QLabel* NoQuickOptionLabel;
  QLabel* OutputMp3OptionLabel;
  QLabel* OutputBothOptionLabel;
  QLabel* DeleteOptionLabel;
  QLabel* PriorityOptionLabel;
  QLabel* DestOptionLabel;
  QLabel* NoMinimizeOptionLabel;
  QPushButton* OkButton;

 protected:
  // Escape: as OK.
  void reject() override { CloseHelp(); }
  void showEvent(QShowEvent* event) override;
};

}  // namespace ondrix::gui
