// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/AboutDialog.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/gui/ClickableLabel.h"
#include "app/gui/ManualWindow.h"
#include "app/gui/Messages.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

// Builds a fixed-size dialog of labels laid over one picture, and opens a web page when the link
// label is clicked. The constructor gives every label the dialog as parent, so Qt deletes them
// along with it; PlaceLabel sets each text label's place, font and colour. Later siblings are
// drawn on top, so the picture has to be made before the texts. Centring waits for showEvent. A
// click goes from the label's clicked signal to OpenWebPage, which reports a failure in a box.
QLabel* PlaceLabel(QLabel* label, QWidget* parent, const char* name, const QString& text, QRect place,
                   const QColor& colour, QFont font = WindowFont()) {
  label->setParent(parent);
  label->setObjectName(name);
  label->setText(text);
  label->setGeometry(place);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

QFont TitleFont() {
  QFont font = WindowFont(19);
  font.setBold(true);
  return font;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("AboutBox");
  setWindowTitle("About Ondrix");
  SetFixedClientArea(this, 284, 189);
  QPalette background = palette();
  // The window background shows only where the picture is transparent or did not load.
  background.setColor(QPalette::Window, background.color(QPalette::Dark));
  setPalette(background);
  setAutoFillBackground(true);

  Picture = new QLabel(this);
  Picture->setObjectName("Image1");
  Picture->setGeometry(0, 0, 284, 189);
  Picture->setPixmap(QPixmap(":/ondrix/about.png"));
  Picture->setScaledContents(true);

  const QColor white(Qt::white);
  // The shadow is the same text in black, 4 pixels further right and down, and is made first so
  // that the white title lies over it.
  TitleShadowLabel = PlaceLabel(new QLabel, this, "Label10", "Ondrix", QRect(20, 12, 140, 26), Qt::black, TitleFont());
  TitleLabel = PlaceLabel(new QLabel, this, "Label9", "Ondrix", QRect(16, 8, 140, 26), white, TitleFont());
  VersionLineLabel = PlaceLabel(new QLabel, this, "Label3", QString("Version %1 - 2026").arg(ONDRIX_VERSION_TEXT),
                                QRect(140, 4, 138, 13), white);
  VersionLineLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AuthorsLabel =
      PlaceLabel(new QLabel, this, "Label1", "Written by the Ondrix developers", QRect(16, 44, 260, 13), white);
  LicenceLabel =
      PlaceLabel(new QLabel, this, "Label5", "Ondrix is free: use it and give it away.", QRect(16, 72, 260, 13), white);
  CommentsLabel =
      PlaceLabel(new QLabel, this, "Label8", "Comments and bug reports are welcome:", QRect(16, 100, 260, 13), white);
  MailLabel = PlaceLabel(new QLabel, this, "Label4", "ondrix@example.org", QRect(32, 116, 240, 13), white);
  BugMailLabel = PlaceLabel(new QLabel, this, "Label6", "ondrix-bugs@example.org", QRect(32, 132, 240, 13), white);
  WebPageLabel = new ClickableLabel;
  // PlaceLabel returns a plain QLabel pointer, so the ClickableLabel is stored beforehand and the
  // result is not used.
  PlaceLabel(WebPageLabel, this, "Label7", QString("Latest version at %1").arg(kWebPageAddress), QRect(8, 170, 268, 13),
             white);
  WebPageLabel->setCursor(Qt::DragMoveCursor);
  connect(WebPageLabel, &ClickableLabel::clicked, this, &AboutDialog::OpenWebPage);

  InstallHelpKey(this, kHelpContext);
}

// Centres at show time, so the owner's screen at that moment counts; parentWidget() is null when
// the dialog has no owner.
void AboutDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreenOf(this, parentWidget());
}

void AboutDialog::OpenWebPage() {
  if (!QDesktopServices::openUrl(QUrl(kWebPageAddress))) ShowErrorBox(this, "Could not execute Web Browser.");
}

}  // namespace ondrix::gui
