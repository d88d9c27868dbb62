#pragma once
// The about box: name, version, credits and a link to the web page.
// Created anew by the main window's "?" button and shown modally, in the
// centre of the screen its owner is on; Escape closes it. The owner deletes
// it. User-interface thread only.

#include <QDialog>

class QLabel;

namespace ondrix::gui {

class TClickLabel;

// The product's web page; the link hands it to the browser unchanged.
inline constexpr char kWebPageAddress[] = "https://example.org/ondrix/";

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 8;

  explicit TAboutBox(QWidget* owner = nullptr);

  // Opens the web page in the user's browser; "Could not execute Web Browser."
  // when the desktop cannot open it.
  void Label7Click();

  QLabel* Image1;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label1;
  QLabel* Label3;
  QLabel* Label5;
  QLabel* Label8;
  QLabel* Label4;
  QLabel* Label6;
  TClickLabel* Label7;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace ondrix::gui
