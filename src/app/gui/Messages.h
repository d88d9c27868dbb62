#pragma once
// The program's message boxes. User-interface thread only; each waits for its answer.

#include <QString>

class QWidget;

// An error box with OK and one of the program's fixed texts.
void ShowErrorBox(QWidget* parent, const QString& text);

// A run-time error (a bad number, a file or folder operation that failed),
// shown with the error's own text; the handler it broke off ends there.
void ShowRunTimeError(QWidget* parent, const char* what);
