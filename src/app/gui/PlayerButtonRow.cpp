// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/PlayerButtonRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

namespace ondrix::gui {

namespace {

// Builds a row of tool buttons from one table and turns their clicks into two signals. The
// PlayerButton value is the index everywhere: into the table, into fButtons and in the signals'
// argument. The buttons start disabled, and EnableOnly replaces the whole set of enabled ones. The
// icons are the style's own pictures, recoloured from the palette, so they are made again whenever
// the palette or the style changes.
struct ButtonLook {
  const char* name;
  QStyle::StandardPixmap icon;
  const char* key;
};

// The rows must stand in the order of PlayerButton, since the constructor casts the row number to
// that type: row 2 is Stop because btStop is 2.
constexpr std::array<ButtonLook, kPlayerButtonCount> kLooks{{
    {"Play", QStyle::SP_MediaPlay, "Ctrl+P"},
    {"Pause", QStyle::SP_MediaPause, "Ctrl+K"},
    {"Stop", QStyle::SP_MediaStop, "Ctrl+."},
    {"Step", QStyle::SP_MediaSeekForward, "Ctrl+Right"},
    {"Back", QStyle::SP_MediaSeekBackward, "Ctrl+Left"},
}};

// The shape of a picture in one colour.
QPixmap Tinted(const QPixmap& shape, const QColor& colour) {
  QPixmap tinted = shape;
  QPainter painter(&tinted);
  // SourceIn takes the colour from the fill and the opacity from the picture, so a
  // half-transparent edge pixel stays half transparent.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(tinted.rect(), colour);
  return tinted;
}

// The style's picture in the button text's colours of palette, so that it
// stands out on light and dark buttons alike, greyed as the text when disabled.
QIcon ButtonIcon(QStyle* style, QStyle::StandardPixmap picture, const QPalette& palette) {
  const QIcon standard = style->standardIcon(picture);
  QIcon icon;
  for (const QSize size : standard.availableSizes()) {
    const QPixmap shape = standard.pixmap(size);
    icon.addPixmap(Tinted(shape, palette.color(QPalette::Active, QPalette::ButtonText)), QIcon::Normal);
    icon.addPixmap(Tinted(shape, palette.color(QPalette::Disabled, QPalette::ButtonText)), QIcon::Disabled);
  }
  // A style that lists no sizes leaves the loop without a pass, and its untinted icon is used.
  return icon.isNull() ? standard : icon;
}

}  // namespace

PlayerButtonRow::PlayerButtonRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (int i = 0; i < kPlayerButtonCount; ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(kLooks[i].name);
    button->setAccessibleName(kLooks[i].name);
    // Reached with Tab, and each with its key.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setShortcut(QKeySequence(kLooks[i].key));
    button->setToolTip(
        QString("%1 (%2)").arg(kLooks[i].name, QKeySequence(kLooks[i].key).toString(QKeySequence::NativeText)));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setEnabled(false);
    row->addWidget(button);
    const auto type = static_cast<PlayerButton>(i);
    // type is captured by value because the handler runs long after the loop has ended.
    connect(button, &QToolButton::clicked, this, [this, type] {
      emit Click(type);
      emit Action(type);
    });
    fButtons[i] = button;
  }
  ShowIcons();
}

void PlayerButtonRow::ShowIcons() {
  for (int i = 0; i < kPlayerButtonCount; ++i) fButtons[i]->setIcon(ButtonIcon(style(), kLooks[i].icon, palette()));
}

void PlayerButtonRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ShowIcons();
}

void PlayerButtonRow::EnableOnly(std::initializer_list<PlayerButton> buttons) {
  // Everything goes off first, so a button missing from the list ends disabled, and an empty list
  // disables the whole row.
  for (QToolButton* button : fButtons) button->setEnabled(false);
  for (PlayerButton type : buttons) fButtons[type]->setEnabled(true);
}

bool PlayerButtonRow::IsEnabled(PlayerButton button) const { return fButtons[button]->isEnabled(); }

}  // namespace ondrix::gui
