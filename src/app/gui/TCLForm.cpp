/*
 * Lays out the window that lists the command-line options, in two columns under an underlined
 * heading, with an OK button below. The button's click ends in Button1Click, which accepts the
 * dialog; Escape takes the same way, so both give the same result.
 */
#include "app/gui/TCLForm.h"

#include <QLabel>
#include <QPushButton>

#include "app/gui/THelpForm.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

// Places one option by column and row: rows are 16 pixels apart from y = 28. Label11, column 1 and
// row 3, thus gets x = 100, y = 28 + 3 * 16 = 76 and a width of 96. Row 4 ends at y = 105, just
// above the button at 112, so a sixth row needs a taller window.
QLabel* OptionLabel(QWidget* parent, const char* name, const char* text, int column, int row) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(column == 0 ? 12 : 100, 28 + row * 16, column == 0 ? 84 : 96, 13);
  return label;
}

}  // namespace

TCLForm::TCLForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("CLForm");
  setWindowTitle("Ondrix");
  SetFixedClientArea(this, 200, 146);

  Label9 = new QLabel("Command line options:", this);
  Label9->setObjectName("Label9");
  QFont heading = WindowFont(16);
  heading.setUnderline(true);
  Label9->setFont(heading);
  Label9->setGeometry(8, 4, 184, 20);

  Label1 = OptionLabel(this, "Label1", "/Freq=0...8", 0, 0);
  Label2 = OptionLabel(this, "Label2", "/mono", 0, 1);
  Label3 = OptionLabel(this, "Label3", "/NoQuick", 0, 2);
  Label4 = OptionLabel(this, "Label4", "/OutputMP3", 0, 3);
  Label5 = OptionLabel(this, "Label5", "/OutputBoth", 0, 4);
  Label6 = OptionLabel(this, "Label6", "/Delete", 1, 0);
  Label7 = OptionLabel(this, "Label7", "/Priority=2...8", 1, 1);
  Label10 = OptionLabel(this, "Label10", "/Dest=dest_path", 1, 2);
  Label11 = OptionLabel(this, "Label11", "/noMinimize", 1, 3);

  Button1 = new QPushButton("&OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(62, 112, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TCLForm::Button1Click);

  InstallHelpKey(this, kHelpContext);
}

void TCLForm::Button1Click() { accept(); }

void TCLForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace ondrix::gui
