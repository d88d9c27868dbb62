#pragma once
// The preview player's button bar: Play, Pause, Stop, Step and Back. The
// player never enables a button by itself; its owner decides (EnabledButtons).
// A press emits Click(button) first, so the owner can act before the player
// carries out the button's own action. User-interface thread only.

#include <QWidget>

#include <array>

class QToolButton;

namespace ondrix::gui {

enum TMPBtnType { btPlay, btPause, btStop, btStep, btBack };
inline constexpr int kPlayerButtonCount = 5;

class TMediaPlayer : public QWidget {
  Q_OBJECT
 public:
  explicit TMediaPlayer(QWidget* parent = nullptr);

  void EnableOnly(std::initializer_list<TMPBtnType> buttons);
  void DisableAll() { EnableOnly({}); }
  bool IsEnabled(TMPBtnType button) const;
  QToolButton* Button(TMPBtnType button) const { return fButtons[button]; }

 signals:
  // Before the button's own action.
  void Click(TMPBtnType button);
  // The button's own action, after Click.
  void Action(TMPBtnType button);

 private:
  std::array<QToolButton*, kPlayerButtonCount> fButtons{};
};

}  // namespace ondrix::gui
