// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview player's button bar: Play, Pause, Stop, Step and Back, each
// reached with Tab and pressed with its key (Ctrl+P, Ctrl+K, Ctrl+., Ctrl+Right,
// Ctrl+Left), drawn in the palette's button text colour. The player never
// enables a button by itself; its owner decides (EnabledButtons).
// A press emits Click(button) first, so the owner can act before the player
// carries out the button's own action. User-interface thread only.

#include <QWidget>

#include <array>

class QToolButton;

namespace ondrix::gui {

enum PlayerButton { btPlay, btPause, btStop, btStep, btBack };
inline constexpr int kPlayerButtonCount = 5;

class PlayerButtonRow : public QWidget {
  Q_OBJECT
 public:
  explicit PlayerButtonRow(QWidget* parent = nullptr);

  void EnableOnly(std::initializer_list<PlayerButton> buttons);
  void DisableAll() { EnableOnly({}); }
  bool IsEnabled(PlayerButton button) const;
  QToolButton* Button(PlayerButton button) const { return fButtons[button]; }

 signals:
  // Before the button's own action.
  void Click(PlayerButton button);
  // The button's own action, after Click.
  void Action(PlayerButton button);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ShowIcons();
  std::array<QToolButton*, kPlayerButtonCount> fButtons{};
};

}  // namespace ondrix::gui
