// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/Messages.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "app/gui/PlainText.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

// A message box that places itself on its owner once its size is known.
class PlacedMessageBox : public QMessageBox {
 public:
  PlacedMessageBox(QWidget* owner, Icon icon, const QString& title, const QString& text, StandardButtons buttons)
      : QMessageBox(icon, title, text, buttons, owner), fOwner(owner) {
    setTextFormat(Qt::PlainText);  // the texts name files and folders
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // Must follow the base handler, which settles the box's size and does its own positioning;
    // placed earlier, the box would be centred by a stale size or moved again.
    PlaceOn(this, fOwner);
  }

 private:
  QWidget* fOwner;
};

// The box lives on the stack and exec blocks, so it is gone once the answer is returned.
QMessageBox::StandardButton Ask(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, const QString& details = {}) {
  PlacedMessageBox box(owner, icon, title, text, buttons);
  // Qt creates the informative label only for a non-empty text, so the search below has to come
  // after this call and finds nothing when details is empty.
  box.setInformativeText(details);
  // The details name files too: shown as plain text as the text is.
  if (auto* label = box.findChild<QLabel*>("qt_msgbox_informativelabel")) PlainTextLabel(label);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowErrorBox(QWidget* parent, const QString& text) {
  Ask(parent, QMessageBox::Critical, "Error", text, QMessageBox::Ok);
}

void ShowRunTimeError(QWidget* parent, const char* what) {
  // what is read as UTF-8, which keeps non-ASCII file names in it legible.
  Ask(parent, QMessageBox::Critical, "Ondrix", QString::fromUtf8(what), QMessageBox::Ok);
}

void ShowWarningBox(QWidget* parent, const QString& text) {
  Ask(parent, QMessageBox::Warning, "Warning", text, QMessageBox::Ok);
}

QMessageBox::StandardButton AskWarning(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                       const QString& details) {
  return Ask(parent, QMessageBox::Warning, "Warning", text, buttons, details);
}

QMessageBox::StandardButton AskQuestion(QWidget* parent, const QString& title, const QString& text) {
  // With no Cancel button, Qt takes the single button of the No role for Escape.
  return Ask(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
}

// Builds its own box instead of calling Ask, because the buttons must be renamed before exec shows
// them.
QMessageBox::StandardButton AskReplaceOrSkip(QWidget* parent, const QString& text, const QString& details) {
  PlacedMessageBox box(parent, QMessageBox::Warning, "Warning", text,
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Only the caption changes: exec still returns Yes for "Replace" and No for "Skip those files",
  // and callers compare against those values.
  box.button(QMessageBox::Yes)->setText("Replace");
  box.button(QMessageBox::No)->setText("Skip those files");
  // Dismissing the box thus never counts as a choice to replace or skip.
  box.setEscapeButton(QMessageBox::Cancel);
  box.setInformativeText(details);
  // The details name files too: shown as plain text as the text is.
  if (auto* label = box.findChild<QLabel*>("qt_msgbox_informativelabel")) PlainTextLabel(label);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace ondrix::gui
