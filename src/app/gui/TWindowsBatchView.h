#pragma once
// What the batch asks of the desktop: its calls brought back to the
// user-interface thread, its messages as message boxes, and the main window
// disabled while a worker runs. At the batch's end the folder is read again;
// an unattended start then closes the main window, which ends the program.
// Borrows the main window. User-interface thread, except PostToUiThread.

#include "app/core/Batch.h"

class TForm1;

class TWindowsBatchView : public TBatchView {
 public:
  explicit TWindowsBatchView(TForm1& form1) : fForm1(form1) {}

  void PostToUiThread(std::function<void()> call) override;
  void WorkerStarted(MP3Thds& worker) override;
  void Error(const std::string& text) override;
  void Warning(const std::string& text) override;
  void FileFailed(const std::string& fileName, const std::string& reason) override;
  bool AskSaveAnyway() override;
  void BatchEnded(bool interrupted) override;

 private:
  TForm1& fForm1;
};
