// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows are laid out in pixels, as fixed-size dialogs; these helpers give
// them a font of a known size so that every text fits on any desktop, and put
// each window where its user looks: on the window it belongs to, whole on screen.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QFontMetrics;
class QWidget;

namespace ondrix::gui {

// Height of one row in the file list and the marker column beside it.
inline constexpr int kRowHeight = 13;

// The windows' normal text: the desktop's family at 11 pixels.
QFont WindowFont(int pixelSize = 11);

// Gives a top-level window the window font and a fixed client area.
void SetFixedClientArea(QWidget* window, int width, int height);

// Places a top-level window in the centre of its screen.
void CentreOnScreen(QWidget* window);

// Places a top-level window in the centre of owner when owner is shown,
// otherwise in the centre of owner's screen (its own screen without an owner);
// either way wholly inside that screen's available area, shrunk to it first
// when it is larger (and resizable).
void PlaceOn(QWidget* window, const QWidget* owner);

// The size a window manager's frame adds to window's client area, as far as
// it can be known before window is framed (see the .cpp).
QSize ExpectedFrameExtra(const QWidget* window, const QWidget* owner = nullptr);

// A shown top-level window whose frame, once the window manager has drawn it
// (looked at every kFramingMs, tries times), crosses its screen's available
// area is moved (and a resizable one shrunk) to lie wholly inside it. PlaceOn
// asks for it itself.
inline constexpr int kFramingMs = 200;
void KeepOnScreenOnceFramed(QWidget* window, int tries = 5);

// Places a top-level window in the centre of the screen its owner is on.
void CentreOnScreenOf(QWidget* window, const QWidget* owner);

// rect moved (and cut down when larger) so that it lies wholly inside area.
QRect KeptInside(QRect rect, const QRect& area);

// What a user reads on a button: its text without the mnemonic's "&".
QString ShownText(const QString& text);

// A path that fits width: the file name stays whole and the folder loses its
// middle ("/home/…/Music/song.wav"); only a name too long by itself is cut in
// its middle.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

// Names a control, puts it in its place and gives it its hint (none when null).
template <typename Widget>
Widget* Place(Widget* widget, const char* name, QRect place, const char* hint = nullptr) {
  widget->setObjectName(name);
  widget->setGeometry(place);
  if (hint != nullptr) widget->setToolTip(hint);
  return widget;
}

}  // namespace ondrix::gui
