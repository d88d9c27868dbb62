// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows of one run, created in the start-up order: the command-line help
// window first in a help-only start, then the main window, the progress window
// and the preferences dialog, whose creation carries the rest of the start-up. Ended is emitted
// when the run's main window closes (the help window in a help-only start);
// the program then ends with State.ExitStatus.
// Needs a QApplication; user-interface thread only.

#include <QObject>

#include <memory>
#include <string>

#include "app/gui/RunState.h"

namespace ondrix::gui {

class CommandLineHelpWindow;
class MainWindow;
class PreferencesDialog;
class ProgressWindow;

class DesktopRun : public QObject {
  Q_OBJECT
 public:
  DesktopRun(const app::CommandLine& commandLine, const std::string& settingsFileName);
  ~DesktopRun() override;

  // The program's start-up: the settings file (made with the defaults when
  // there is none), the settings or the command line, the dialog's controls
  // and the target format, and in an unattended start the core's unattended
  // run. False when a step failed: its message was shown and the later steps
  // were skipped (an unattended start has ended then).
  bool StartUp();
  // StartUp, then shows the run's main window (or the command line help).
  void Start();

  RunState State;
  std::unique_ptr<CommandLineHelpWindow> CommandLineHelp;  // only in a help-only start
  std::unique_ptr<MainWindow> Main;
  std::unique_ptr<ProgressWindow> Progress;  // shows the batch of Main
  PreferencesDialog* Preferences = nullptr;  // owned by Main

 signals:
  void Ended();

 private:
  bool fEnded = false;
};

}  // namespace ondrix::gui
