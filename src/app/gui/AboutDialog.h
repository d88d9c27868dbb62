// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: name, version, credits and a link to the web page.
// Created anew by the main window's "?" button and shown modally, in the
// centre of the screen its owner is on; Escape closes it. The owner deletes
// it. User-interface thread only.

#include <QDialog>

class QLabel;

namespace ondrix::gui {

class ClickableLabel;

// The product's web page; the link hands it to the browser unchanged.
inline constexpr char kWebPageAddress[] = "https://example.org/ondrix/";

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 8;

  explicit AboutDialog(QWidget* owner = nullptr);

  // Opens the web page in the user's browser; "Could not execute Web Browser."
  // when the desktop cannot open it.
  void OpenWebPage();

  QLabel* Picture;
  QLabel* TitleLabel;
  QLabel* TitleShadowLabel;
  QLabel* AuthorsLabel;
  QLabel* VersionLineLabel;
  QLabel* LicenceLabel;
  QLabel* CommentsLabel;
  QLabel* MailLabel;
  QLabel* BugMailLabel;
  ClickableLabel* WebPageLabel;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace ondrix::gui
