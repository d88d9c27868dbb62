#pragma once
// The windows are laid out in pixels, as fixed-size dialogs; these helpers give
// them a font of a known size so that every text fits on any desktop.

#include <QFont>
#include <QRect>

class QWidget;

// Height of one row in the file list and the marker column beside it.
inline constexpr int kRowHeight = 13;

// The windows' normal text: the desktop's family at 11 pixels.
QFont WindowFont(int pixelSize = 11);

// Gives a top-level window the window font and a fixed client area.
void SetFixedClientArea(QWidget* window, int width, int height);

// Places a top-level window in the centre of its screen.
void CentreOnScreen(QWidget* window);

// Names a control, puts it in its place and gives it its hint (none when null).
template <typename Widget>
Widget* Place(Widget* widget, const char* name, QRect place, const char* hint = nullptr) {
  widget->setObjectName(name);
  widget->setGeometry(place);
  if (hint != nullptr) widget->setToolTip(hint);
  return widget;
}
