#include "app/core/Batch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/cli/DemoAudio.h"
#include "app/core/DestFormat.h"
#include "TempFolder.h"
#include "wave/TDSWaveFormat.h"

namespace {

// A front end whose UI thread is the test: posted calls wait in a queue
// until the test runs them, so the test decides what happens in between.
class TQueuedView : public TBatchView {
 public:
  void PostToUiThread(std::function<void()> call) override {
    std::lock_guard<std::mutex> lock(fMutex);
    fQueue.push_back(std::move(call));
    fPosted.notify_all();
  }
  // Waits for the next posted call (the worker's end) without running it.
  bool WaitForPost() {
    std::unique_lock<std::mutex> lock(fMutex);
    return fPosted.wait_for(lock, std::chrono::minutes(2), [&] { return !fQueue.empty(); });
  }
  void RunPosted() {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(fMutex);
      call = std::move(fQueue.front());
      fQueue.pop_front();
    }
    call();
  }

  void Error(const std::string& text) override { Messages.push_back(text); }
  void Warning(const std::string& text) override { Messages.push_back(text); }
  void FileFailed(const std::string& fileName, const std::string& reason) override {
    Messages.push_back(fileName + ": " + reason);
  }
  bool AskSaveAnyway() override {
    ++Questions;
    return false;
  }
  void BatchEnded(bool interrupted) override {
    Ended = true;
    EndedInterrupted = interrupted;
  }

  std::vector<std::string> Messages;
  int Questions = 0;
  bool Ended = false;
  bool EndedInterrupted = false;

 private:
  std::mutex fMutex;
  std::condition_variable fPosted;
  std::deque<std::function<void()>> fQueue;
};

}  // namespace

// The progress window may be closed after the worker has read the whole file
// but before its end is handled: that file is kept whole, and the batch still
// stops there instead of going on with the next file.
TEST(Batch, AnInterruptionBetweenTheWorkersEndAndItsHandlingEndsTheBatch) {
  TTempFolder folder;
  for (const char* name : {"one.wav", "two.wav"}) {
    std::string why;
    ASSERT_TRUE(WriteToneFile(folder / name, TToneLayout{}, 0.5, &why)) << why;
  }
  TSettings settings;
  SetDefaults(settings);
  TDSWaveFormat destFormat;
  BuiltDestFormat(settings, destFormat);
  TQueuedView view;
  TBatch batch(settings, destFormat, view);

  batch.Button2Click({{"one.wav", true}, {"two.wav", true}}, folder.Path().string());
  ASSERT_TRUE(view.WaitForPost());  // the first worker has ended
  batch.Interrupt();
  view.RunPosted();

  EXPECT_FALSE(batch.Busy());
  EXPECT_TRUE(view.Ended);
  EXPECT_TRUE(view.EndedInterrupted);
  EXPECT_TRUE(batch.Outcome().Interrupted);
  EXPECT_EQ(batch.Outcome().Compressed, 1);
  EXPECT_EQ(view.Questions, 0);  // nothing partial to ask about
  EXPECT_TRUE(std::filesystem::exists(folder / "one!.wav"));
  EXPECT_FALSE(std::filesystem::exists(folder / "two!.wav"));
  EXPECT_TRUE(std::filesystem::exists(folder / "one.wav"));
  EXPECT_TRUE(std::filesystem::exists(folder / "two.wav"));
  EXPECT_TRUE(view.Messages.empty());
}
