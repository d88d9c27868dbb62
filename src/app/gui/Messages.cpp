#include "app/gui/Messages.h"

#include <QMessageBox>

void ShowErrorBox(QWidget* parent, const QString& text) { QMessageBox::critical(parent, "Error", text); }

void ShowRunTimeError(QWidget* parent, const char* what) {
  QMessageBox::critical(parent, "Ondrix", QString::fromUtf8(what));
}
