#include "app/gui/TWindowsRun.h"

#include "app/gui/TCLForm.h"
#include "app/gui/TForm1.h"
#include "app/gui/TPrefForm.h"

TWindowsRun::TWindowsRun(const TCommandLine& commandLine, const std::string& iniFileName) {
  State.CommandLine = commandLine;
  State.IniFileName = iniFileName;
  if (commandLine.Kind == TStartKind::HelpOnly) {
    CLForm = std::make_unique<TCLForm>();
    connect(CLForm.get(), &QDialog::finished, this, &TWindowsRun::Ended);
  }
  Form1 = std::make_unique<TForm1>(State);
  PrefForm = new TPrefForm(State, *Form1);
  Form1->SetPrefForm(PrefForm);
  if (!CLForm) connect(Form1.get(), &TForm1::Closed, this, &TWindowsRun::Ended);
}

TWindowsRun::~TWindowsRun() = default;

void TWindowsRun::Start() {
  PrefForm->FormCreate();
  if (CLForm)
    CLForm->show();
  else
    Form1->show();
}
