#pragma once
// The command-line help window of a "/?" start: the list of options and an OK
// button; its title bar has no buttons, and Escape closes it as OK does. In
// that start it is the application's main window, so closing it ends the program.
// User-interface thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ondrix::gui {

class TCLForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 10;

  explicit TCLForm(QWidget* parent = nullptr);

  void Button1Click();

  QLabel* Label9;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label10;
  QLabel* Label11;
  QPushButton* Button1;

 protected:
  // Escape: as OK.
  void reject() override { Button1Click(); }
  void showEvent(QShowEvent* event) override;
};

}  // namespace ondrix::gui
