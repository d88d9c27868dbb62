// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/CommandLineHelpWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/OptionTable.h"
#include "app/gui/ManualWindow.h"
#include "app/gui/PlainText.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

// The width of the descriptions; the window is as wide as the longest option and this.
constexpr int kHelpWidth = 380;

}  // namespace

// Builds a help dialog from the option table, with one pair of labels for each option in a
// scrolling grid. The grid is filled before the scroll area takes it, because its size hint then
// sets the list's least width and the window's opening height. The OK button and reject both end
// in CloseHelp. Centring is left to showEvent.
CommandLineHelpWindow::CommandLineHelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("CLForm");
  setWindowTitle("Ondrix");
  setFont(WindowFont());

  HeadingLabel = new QLabel("Command line options:", this);
  HeadingLabel->setObjectName("Label9");
  QFont heading = WindowFont(16);
  heading.setUnderline(true);
  HeadingLabel->setFont(heading);

  // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
  auto* rows = new QWidget;
  rows->setObjectName("OptionRows");
  auto* grid = new QGridLayout(rows);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);
  QFont bold = WindowFont();
  bold.setBold(true);
  for (const app::OptionSpec& option : app::OptionTable()) {
    auto* name = PlainTextLabel(new QLabel(ToQString(option.Listed)));
    name->setFont(bold);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The table's help is laid out for a terminal: here its lines flow as one.
    auto* help = PlainTextLabel(new QLabel(ToQString(option.Help).simplified()));
    help->setWordWrap(true);
    // The height of wrapped text depends on its width, so a fixed width settles the row heights
    // that the size hints below rely on.
    help->setFixedWidth(kHelpWidth);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The number of pairs stored so far is the new row's index, starting at 0, so the grid row,
    // the place in OptionRows and the numbers in both object names agree.
    const int row = static_cast<int>(OptionRows.size());
    name->setObjectName(QString("Option%1").arg(row));
    help->setObjectName(QString("Help%1").arg(row));
    grid->addWidget(name, row, 0);
    grid->addWidget(help, row, 1);
    OptionRows.emplace_back(name, help);
  }
  OptionList = new QScrollArea(this);
  OptionList->setObjectName("OptionList");
  // QScrollArea needs the widget's layout in place before it is handed over.
  OptionList->setWidget(rows);
  OptionList->setWidgetResizable(true);
  OptionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OptionList->setFrameShape(QFrame::NoFrame);
  // There is no horizontal scroll bar, so the list must be wide enough for the widest row plus the
  // vertical bar; anything narrower would cut off text that cannot be scrolled to.
  OptionList->setMinimumWidth(rows->sizeHint().width() + OptionList->verticalScrollBar()->sizeHint().width());
  // A low minimum lets the window shrink on a short screen; a list shorter than 120 pixels asks
  // only for its own height.
  OptionList->setMinimumHeight(std::min(rows->sizeHint().height(), 120));

  SpellingNote = new QLabel(
      "Each option is also written --name (--freq=2, --mono, --dest=DIR); "
      "-h or --help shows this list.",
      this);
  SpellingNote->setObjectName("SpellingNote");
  SpellingNote->setWordWrap(true);

  OkButton = new QPushButton("&OK", this);
  OkButton->setObjectName("Button1");
  OkButton->setFixedSize(75, 25);
  OkButton->setDefault(true);
  connect(OkButton, &QPushButton::clicked, this, &CommandLineHelpWindow::CloseHelp);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(OkButton);
  buttonRow->addStretch();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 4, 8, 8);
  column->addWidget(HeadingLabel);
  column->addWidget(OptionList, 1);
  column->addWidget(SpellingNote);
  column->addLayout(buttonRow);
  // As tall as every row; on a shorter screen the placing shrinks it, and the list scrolls.
  const int besideTheList = sizeHint().height() - OptionList->sizeHint().height();
  // If the window's hint is 400 high and the list's 250, the other parts take 150; rows 900 high
  // then open the window at 1050.
  resize(sizeHint().width(), besideTheList + rows->sizeHint().height());

  InstallHelpKey(this, kHelpContext);
}

// This must stay accept(): reject() is overridden to call CloseHelp, so calling it here would
// recurse without end.
void CommandLineHelpWindow::CloseHelp() { accept(); }

void CommandLineHelpWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace ondrix::gui
