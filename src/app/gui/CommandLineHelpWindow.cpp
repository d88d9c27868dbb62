#include "app/gui/CommandLineHelpWindow.h"

#include <QLabel>
#include <QPushButton>

#include "app/gui/ManualWindow.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

QLabel* OptionLabel(QWidget* parent, const char* name, const char* text, int column, int row) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(column == 0 ? 12 : 100, 28 + row * 16, column == 0 ? 84 : 96, 13);
  return label;
}

}  // namespace

CommandLineHelpWindow::CommandLineHelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("CLForm");
  setWindowTitle("Ondrix");
  SetFixedClientArea(this, 200, 146);

  HeadingLabel = new QLabel("Command line options:", this);
  HeadingLabel->setObjectName("Label9");
  QFont heading = WindowFont(16);
  heading.setUnderline(true);
  HeadingLabel->setFont(heading);
  HeadingLabel->setGeometry(8, 4, 184, 20);

  FreqOptionLabel = OptionLabel(this, "Label1", "/Freq=0...8", 0, 0);
  MonoOptionLabel = OptionLabel(this, "Label2", "/mono", 0, 1);
  NoQuickOptionLabel = OptionLabel(this, "Label3", "/NoQuick", 0, 2);
  OutputMp3OptionLabel = OptionLabel(this, "Label4", "/OutputMP3", 0, 3);
  OutputBothOptionLabel = OptionLabel(this, "Label5", "/OutputBoth", 0, 4);
  DeleteOptionLabel = OptionLabel(this, "Label6", "/Delete", 1, 0);
  PriorityOptionLabel = OptionLabel(this, "Label7", "/Priority=2...8", 1, 1);
  DestOptionLabel = OptionLabel(this, "Label10", "/Dest=dest_path", 1, 2);
  NoMinimizeOptionLabel = OptionLabel(this, "Label11", "/noMinimize", 1, 3);

  OkButton = new QPushButton("&OK", this);
  OkButton->setObjectName("Button1");
  OkButton->setGeometry(62, 112, 75, 25);
  OkButton->setDefault(true);
  connect(OkButton, &QPushButton::clicked, this, &CommandLineHelpWindow::CloseHelp);

  InstallHelpKey(this, kHelpContext);
}

void CommandLineHelpWindow::CloseHelp() { accept(); }

void CommandLineHelpWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace ondrix::gui
