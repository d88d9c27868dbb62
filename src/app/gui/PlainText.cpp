// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/PlainText.h"

#include <QLabel>

namespace ondrix::gui {

QLabel* PlainTextLabel(QLabel* label) {
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString PlainToolTip(const QString& text) {
  // A tooltip has no format of its own: one that Qt would read as markup is
  // given as markup that says the text, the others stay as they are.
  if (!Qt::mightBeRichText(text)) return text;
  // Spaces kept, and no line broken inside a path, as a plain tooltip shows it.
  return "<p style='white-space:pre'>" + text.toHtmlEscaped().replace('\n', "<br>") + "</p>";
}

QString EscapedForMarkup(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace ondrix::gui
