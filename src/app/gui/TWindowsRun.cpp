#include "app/gui/TWindowsRun.h"

#include "app/gui/TCLForm.h"
#include "app/gui/TForm1.h"
#include "app/gui/TPrefForm.h"
#include "app/gui/TProgressBatch.h"
#include "app/gui/TProgressForm.h"

namespace ondrix::gui {

TWindowsRun::TWindowsRun(const app::CommandLine& commandLine, const std::string& iniFileName) {
  State.commandLine = commandLine;
  State.IniFileName = iniFileName;
  if (commandLine.Kind == app::StartKind::HelpOnly) {
    CLForm = std::make_unique<TCLForm>();
    connect(CLForm.get(), &QDialog::finished, this, &TWindowsRun::Ended);
  }
  Form1 = std::make_unique<TForm1>(State);
  ProgressForm = std::make_unique<TProgressForm>(State, MakeBatchProgress(Form1->batch()), Form1.get());
  Form1->SetProgressForm(ProgressForm.get());
  PrefForm = new TPrefForm(State, *Form1);
  Form1->SetPrefForm(PrefForm);
  if (!CLForm) connect(Form1.get(), &TForm1::Closed, this, &TWindowsRun::Ended);
  connect(this, &TWindowsRun::Ended, this, [this] { fEnded = true; });
}

// Members go in reverse order, ProgressForm before Form1, so Form1 must drop its pointer first.
TWindowsRun::~TWindowsRun() {
  if (Form1) Form1->SetProgressForm(nullptr);
}

void TWindowsRun::Start() {
  PrefForm->FormCreate();
  if (fEnded) return;  // an unattended start that ended (or could not begin) during the start-up
  if (CLForm)
    CLForm->show();
  else
    Form1->show();
}

}  // namespace ondrix::gui
