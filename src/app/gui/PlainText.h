// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that hold what a user or a file named (file and folder names, paths,
// tags, reasons that quote them) are shown as themselves. Qt reads a text
// that looks like markup ("<b>take.wav", "Tom &amp; Jerry") as markup in
// labels, tooltips and message boxes, and notification services may too:
// these helpers are the one place that keeps such texts plain.
// User-interface thread only.

#include <QString>

class QLabel;

namespace ondrix::gui {

// The label shows whatever text it is given as plain text; returns it.
QLabel* PlainTextLabel(QLabel* label);

// A tooltip that shows text as it is, markup characters and spaces included;
// an empty text stays empty (no tooltip).
QString PlainToolTip(const QString& text);

// text for a reader of markup that shows it as it is ("<" as "&lt;").
QString EscapedForMarkup(const QString& text);

}  // namespace ondrix::gui
