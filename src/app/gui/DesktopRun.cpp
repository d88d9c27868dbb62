// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/DesktopRun.h"

#include "app/core/ExitStatus.h"
#include "app/core/StartUp.h"
#include "app/gui/BatchControl.h"
#include "app/gui/CommandLineHelpWindow.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Messages.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/ProgressWindow.h"

namespace ondrix::gui {

// Builds the windows of one run around a shared State and carries them through the start-up.
// Creation follows the dependencies: the progress window needs the main window's batch, and the
// preferences dialog needs the main window. Start calls StartUp, which reads the settings and
// options before it fills the controls from them, and then shows a window unless Ended has come
// meanwhile.
DesktopRun::DesktopRun(const app::CommandLine& commandLine, const std::string& settingsFileName) {
  State.commandLine = commandLine;
  State.SettingsFileName = settingsFileName;
  if (commandLine.Kind == app::StartKind::HelpOnly) {
    CommandLineHelp = std::make_unique<CommandLineHelpWindow>();
    connect(CommandLineHelp.get(), &QDialog::finished, this, &DesktopRun::Ended);
  }
  Main = std::make_unique<MainWindow>(State);
  Progress = std::make_unique<ProgressWindow>(State, MakeBatchControl(Main->batch()), Main.get());
  Main->SetProgressWindow(Progress.get());
  Preferences = new PreferencesDialog(State, *Main);
  Main->SetPreferencesDialog(Preferences);
  if (!CommandLineHelp) connect(Main.get(), &MainWindow::Closed, this, &DesktopRun::Ended);
  // Ended can come while StartUp is still running; the flag keeps that for Start, which must not
  // show a closed window again.
  connect(this, &DesktopRun::Ended, this, [this] { fEnded = true; });
}

// Progress is declared after Main and so destroyed before it. The main window gives up its pointer
// first, or it would be left with a dangling one.
DesktopRun::~DesktopRun() {
  if (Main) Main->SetProgressWindow(nullptr);
}

bool DesktopRun::StartUp() {
  try {
    // Comes before the settings, so that the command line's mask is in place when MoveFolder has
    // the names read.
    if (State.Unattended()) Main->ReduceForUnattendedStart();
    State.Options = app::StartUpSettings(State.settings, State.commandLine, State.SettingsFileName,
                                         [this](const std::string& folder) { Main->MoveFolder(folder); });
    if (!State.Options.ExtraNames.empty()) Main->AddNamesToFileList(State.Options.ExtraNames);
    Preferences->ShowSettings();
    Main->ShowTargetFormat();
  } catch (const std::exception& error) {
    Preferences->ShowSettings();
    // An unattended start that cannot read its command line (a folder that
    // cannot be entered, a bad number) has nothing to show: it ends.
    if (State.Unattended())
      Main->EndUnattendedStart(QString::fromUtf8(error.what()), app::ExitBadStart);
    else
      ShowRunTimeError(Main.get(), error.what());
    return false;
  }
  // An interactive start is complete here; an unattended one succeeds only if its batch starts.
  return !State.Unattended() || Main->RunUnattended();
}

void DesktopRun::Start() {
  StartUp();
  if (fEnded) return;  // an unattended start that ended (or could not begin) during the start-up
  if (CommandLineHelp)
    CommandLineHelp->show();
  else
    Main->show();
}

}  // namespace ondrix::gui
