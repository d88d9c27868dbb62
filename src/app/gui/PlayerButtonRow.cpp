#include "app/gui/PlayerButtonRow.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace ondrix::gui {

namespace {

struct ButtonLook {
  const char* name;
  QStyle::StandardPixmap icon;
};

constexpr std::array<ButtonLook, kPlayerButtonCount> kLooks{{
    {"Play", QStyle::SP_MediaPlay},
    {"Pause", QStyle::SP_MediaPause},
    {"Stop", QStyle::SP_MediaStop},
    {"Step", QStyle::SP_MediaSeekForward},
    {"Back", QStyle::SP_MediaSeekBackward},
}};

}  // namespace

PlayerButtonRow::PlayerButtonRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (int i = 0; i < kPlayerButtonCount; ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(kLooks[i].name);
    button->setIcon(style()->standardIcon(kLooks[i].icon));
    button->setAccessibleName(kLooks[i].name);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setEnabled(false);
    row->addWidget(button);
    const auto type = static_cast<PlayerButton>(i);
    connect(button, &QToolButton::clicked, this, [this, type] {
      emit Click(type);
      emit Action(type);
    });
    fButtons[i] = button;
  }
}

void PlayerButtonRow::EnableOnly(std::initializer_list<PlayerButton> buttons) {
  for (QToolButton* button : fButtons) button->setEnabled(false);
  for (PlayerButton type : buttons) fButtons[type]->setEnabled(true);
}

bool PlayerButtonRow::IsEnabled(PlayerButton button) const { return fButtons[button]->isEnabled(); }

}  // namespace ondrix::gui
