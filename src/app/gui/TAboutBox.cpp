/*
 * Builds the about box from a picture with text labels laid over it, at fixed pixel positions in a
 * client area of fixed size. The constructor does the building and PlaceLabel gives the text
 * labels their common look. Label7 is the one label that reacts to the mouse: its clicked signal
 * leads to Label7Click, which opens the web page. Centring waits for showEvent, so it is done
 * again each time the box is shown.
 */
#include "app/gui/TAboutBox.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/gui/Messages.h"
#include "app/gui/TClickLabel.h"
#include "app/gui/THelpForm.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

// Takes a label made without a parent and gives it to parent, which then owns and deletes it. The
// colour goes into the label's own palette, so its siblings keep theirs. Call it before the window
// is shown: a child added to a visible window stays hidden until it is shown itself.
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

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("AboutBox");
  setWindowTitle("About Ondrix");
  SetFixedClientArea(this, 284, 189);
  QPalette background = palette();
  background.setColor(QPalette::Window, background.color(QPalette::Dark));
  setPalette(background);
  setAutoFillBackground(true);

  // Joins the box before the labels do: overlapping siblings are drawn in the order they joined,
  // so made later it would cover them.
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 284, 189);
  Image1->setPixmap(QPixmap(":/ondrix/about.png"));
  Image1->setScaledContents(true);

  const QColor white(Qt::white);
  // The title's shadow: the same text in black, 4 pixels right of and below the white Label9. It
  // has to be placed first so that the white copy is drawn over it.
  Label10 = PlaceLabel(new QLabel, this, "Label10", "Ondrix", QRect(20, 12, 140, 26), Qt::black, TitleFont());
  Label9 = PlaceLabel(new QLabel, this, "Label9", "Ondrix", QRect(16, 8, 140, 26), white, TitleFont());
  Label3 = PlaceLabel(new QLabel, this, "Label3", QString("Version %1 - 2026").arg(ONDRIX_VERSION_TEXT),
                      QRect(140, 4, 138, 13), white);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1 = PlaceLabel(new QLabel, this, "Label1", "Written by the Ondrix developers", QRect(16, 44, 260, 13),
                      white);
  Label5 = PlaceLabel(new QLabel, this, "Label5", "Ondrix is free: use it and give it away.",
                      QRect(16, 72, 260, 13), white);
  Label8 = PlaceLabel(new QLabel, this, "Label8", "Comments and bug reports are welcome:", QRect(16, 100, 260, 13),
                      white);
  Label4 = PlaceLabel(new QLabel, this, "Label4", "ondrix@example.org", QRect(32, 116, 240, 13), white);
  Label6 = PlaceLabel(new QLabel, this, "Label6", "ondrix-bugs@example.org", QRect(32, 132, 240, 13), white);
  Label7 = new TClickLabel;
  PlaceLabel(Label7, this, "Label7", QString("Latest version at %1").arg(kWebPageAddress), QRect(8, 170, 268, 13),
             white);
  Label7->setCursor(Qt::DragMoveCursor);
  connect(Label7, &TClickLabel::clicked, this, &TAboutBox::Label7Click);

  InstallHelpKey(this, kHelpContext);
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreenOf(this, parentWidget());
}

void TAboutBox::Label7Click() {
  if (!QDesktopServices::openUrl(QUrl(kWebPageAddress)))
    ShowErrorBox(this, "Could not execute Web Browser.");
}

}  // namespace ondrix::gui
