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

#include "app/gui/TAppState.h"

namespace ondrix::gui {

class TCLForm;
class TForm1;
class TPrefForm;
class TProgressForm;

class TWindowsRun : public QObject {
  Q_OBJECT
 public:
  TWindowsRun(const app::CommandLine& commandLine, const std::string& iniFileName);
  ~TWindowsRun() override;

  // The start-up sequence, then shows the run's main window.
  void Start();

  TAppState State;
  std::unique_ptr<TCLForm> CLForm;  // only in a help-only start
  std::unique_ptr<TForm1> Form1;
  std::unique_ptr<TProgressForm> ProgressForm;  // shows the batch of Form1
  TPrefForm* PrefForm = nullptr;  // owned by Form1

 signals:
  void Ended();

 private:
  bool fEnded = false;
};

}  // namespace ondrix::gui
