// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message boxes. Each stands in the centre of the window it
// belongs to (on that window's screen when it is not shown), wholly on screen,
// and waits for its answer. Their texts show as plain text: the names of files
// and folders in them are never read as markup. User-interface thread only.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace ondrix::gui {

// An error box with OK and one of the program's fixed texts.
void ShowErrorBox(QWidget* parent, const QString& text);

// A run-time error (a bad number, a file or folder operation that failed),
// shown with the error's own text; the handler it broke off ends there.
void ShowRunTimeError(QWidget* parent, const char* what);

// A warning box with OK.
void ShowWarningBox(QWidget* parent, const QString& text);

// A warning box with the given buttons, details under the text; the one
// pressed (Escape: the last, a "no").
QMessageBox::StandardButton AskWarning(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                       const QString& details = {});

// A question box titled title with Yes and No; the one pressed (Escape: No).
QMessageBox::StandardButton AskQuestion(QWidget* parent, const QString& title, const QString& text);

// A warning box for files in the way of a batch's outputs, listed under the
// text: Yes reads "Replace", No "Skip those files", Cancel cancels the batch
// (and is what Escape gives).
QMessageBox::StandardButton AskReplaceOrSkip(QWidget* parent, const QString& text, const QString& details);

}  // namespace ondrix::gui
