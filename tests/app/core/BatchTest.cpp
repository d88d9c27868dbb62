// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Batch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../cli/Mp3Check.h"
#include "TempFolder.h"
#include "WithoutCapabilities.h"
#include "app/cli/DemoAudio.h"
#include "app/core/DestFormat.h"
#include "app/core/OutputFile.h"
#include "wave/WaveFormat.h"

using namespace ondrix::app;
using namespace ondrix::cli;
using namespace ondrix::wave;

namespace {

// A front end whose UI thread is the test: posted calls wait in a queue
// until the test runs them, so the test decides what happens in between.
class QueuedView : public BatchView {
 public:
  void PostToUiThread(std::function<void()> call) override {
    std::lock_guard<std::mutex> lock(fMutex);
    fQueue.push_back(std::move(call));
    fPosted.notify_all();
  }
  // Waits for the next posted call (the worker's end) without running it.
  bool WaitForPost(std::chrono::milliseconds patience = std::chrono::minutes(2)) {
    std::unique_lock<std::mutex> lock(fMutex);
    return fPosted.wait_for(lock, patience, [&] { return !fQueue.empty(); });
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
  bool AskSaveAnyway(const std::vector<std::string>& sources) override {
    ++Questions;
    Asked = sources;
    return false;
  }
  void PriorityRefused(ThreadLevel wanted, ThreadLevel has) override { Refused.push_back({wanted, has}); }
  void BatchEnded(bool interrupted) override {
    Ended = true;
    EndedInterrupted = interrupted;
  }

  std::vector<std::string> Messages;
  std::vector<std::pair<ThreadLevel, ThreadLevel>> Refused;
  int Questions = 0;
  std::vector<std::string> Asked;  // the files the last question named
  bool Ended = false;
  bool EndedInterrupted = false;

 private:
  std::mutex fMutex;
  std::condition_variable fPosted;
  std::deque<std::function<void()>> fQueue;
};

// Two half-second files of CD audio beside the test's batch, one at a time.
struct TwoFiles {
  TwoFiles() {
    for (const char* name : {"one.wav", "two.wav"}) {
      std::string why;
      if (!WriteToneFile(Folder / name, ToneLayout{}, 0.5, &why)) ADD_FAILURE() << why;
    }
    SetDefaults(settings);
    settings.FilesAtOnce = 1;
    BuiltDestFormat(settings, DestFormat);
  }
  void Start() { batch.StartBatch({{"one.wav", true}, {"two.wav", true}}, Folder.Path().string()); }

  TempFolder Folder;
  Settings settings;
  WaveFormat DestFormat;
  QueuedView View;
  Batch batch{settings, DestFormat, View};
};

// The record of a source; files are recorded as they end, and a file whose
// outputs are checked before its source goes may end after the next one.
const FileRecord& RecordOf(const Batch& batch, const std::string& source) {
  static const FileRecord none;
  for (const FileRecord& record : batch.Outcome().Files) {
    if (record.Source == source) return record;
  }
  ADD_FAILURE() << "no record of " << source;
  return none;
}

}  // namespace

// The progress window may be closed after the worker has read the whole file
// but before its end is handled: that file is kept whole, and the batch still
// stops there instead of going on with the next file.
TEST(Batch, AnInterruptionBetweenTheWorkersEndAndItsHandlingEndsTheBatch) {
  TwoFiles run;
  run.Start();
  ASSERT_TRUE(run.View.WaitForPost());  // the first worker has ended
  run.batch.InterruptBatch();
  run.View.RunPosted();

  EXPECT_FALSE(run.batch.Busy());
  EXPECT_TRUE(run.View.Ended);
  EXPECT_TRUE(run.View.EndedInterrupted);
  EXPECT_TRUE(run.batch.Outcome().Interrupted);
  EXPECT_EQ(run.batch.Outcome().Compressed, 1);
  EXPECT_EQ(run.View.Questions, 0);  // nothing partial to ask about
  EXPECT_TRUE(std::filesystem::exists(run.Folder / "one!.wav"));
  EXPECT_FALSE(std::filesystem::exists(run.Folder / "two!.wav"));
  EXPECT_TRUE(std::filesystem::exists(run.Folder / "one.wav"));
  EXPECT_TRUE(std::filesystem::exists(run.Folder / "two.wav"));
  EXPECT_TRUE(run.View.Messages.empty());
}

// A pause that comes as one file ends holds the next file's worker before it
// writes anything, until the resume.
TEST(Batch, APauseHoldsTheNextFilesWorkerUntilTheResume) {
  TwoFiles run;
  run.Start();
  ASSERT_TRUE(run.View.WaitForPost());
  run.batch.PauseBatch();
  run.View.RunPosted();  // the second file's worker starts, paused
  ASSERT_TRUE(run.batch.Busy());
  EXPECT_FALSE(run.View.WaitForPost(std::chrono::milliseconds(300)));
  EXPECT_LE(run.batch.Progress().Position, 8000);  // at most the first block read, none written

  run.batch.ResumeBatch();
  ASSERT_TRUE(run.View.WaitForPost());
  run.View.RunPosted();
  EXPECT_FALSE(run.batch.Busy());
  EXPECT_EQ(run.batch.Outcome().Compressed, 2);
}

// Without the right to raise a priority, a worker asked for "highest" or
// "time critical" is told to the front end with the level it really has; a
// lowered one is granted.
TEST(Batch, ARefusedPriorityIsReportedWithTheLevelTheWorkerHas) {
  for (const int position : {2, 3, 7}) {
    WithoutCapabilities unprivileged({CAP_SYS_NICE});
    ASSERT_TRUE(unprivileged.Ok());
    TwoFiles run;
    run.settings.PriorityPosition = position;
    run.Start();
    for (int file = 0; file < 2; ++file) {
      ASSERT_TRUE(run.View.WaitForPost());
      run.View.RunPosted();
    }
    EXPECT_EQ(run.batch.Outcome().Compressed, 2);
    if (position <= 3) {
      ASSERT_EQ(run.View.Refused.size(), 2u) << position;  // once for each file's worker
      EXPECT_EQ(run.View.Refused[0].first, LevelOfPosition(position));
      EXPECT_EQ(run.View.Refused[0].second, ThreadLevel::Normal);
    } else {
      EXPECT_TRUE(run.View.Refused.empty());
    }
  }
}

// Every file's end is recorded with its status, its reason and the outputs it
// left, so that a summary or a report can tell what the batch did.
TEST(Batch, RecordsHowEachFileEnded) {
  TwoFiles run;
  std::filesystem::resize_file(run.Folder / "two.wav", 10);  // no longer a WAVE file
  run.settings.OutputMp3 = true;
  run.Start();
  ASSERT_TRUE(run.View.WaitForPost());
  run.View.RunPosted();
  ASSERT_FALSE(run.batch.Busy());

  const std::vector<FileRecord>& files = run.batch.Outcome().Files;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Source, (run.Folder / "one.wav"));
  EXPECT_EQ(files[0].Status, FileStatus::Compressed);
  EXPECT_EQ(files[0].Outputs, (std::vector<std::string>{(run.Folder / "one!.wav"), (run.Folder / "one!!s.mp3")}));
  EXPECT_EQ(files[1].Source, (run.Folder / "two.wav"));
  EXPECT_EQ(files[1].Status, FileStatus::Failed);
  EXPECT_FALSE(files[1].Reason.empty());
  EXPECT_TRUE(files[1].Outputs.empty());
  EXPECT_STREQ(FileStatusName(files[1].Status), "failed");
}

namespace {

// The temporaries of outputs in a folder: the outputs being written.
std::vector<std::filesystem::path> TemporariesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsTemporaryOutputName(it->path().filename().string())) found.push_back(it->path());
  }
  return found;
}

}  // namespace

// An output whose folder or temporary file goes while its file is compressed
// (a folder removed, a file unlinked or damaged by hand) is not complete: the
// source is kept, and the batch says why.
TEST(Batch, AnOutputRemovedBeforeItIsInPlaceKeepsTheSource) {
  const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> cases = {
      {"the destination folder removed", [](const std::filesystem::path& out) { std::filesystem::remove_all(out); }},
      {"the output unlinked",
       [](const std::filesystem::path& out) {
         for (const auto& name : TemporariesIn(out)) std::filesystem::remove(name);
       }},
      // The writer goes on past the cut: the file gets a hole where audio was.
      {"the output damaged",
       [](const std::filesystem::path& out) {
         for (const auto& name : TemporariesIn(out)) {
           std::filesystem::resize_file(name, std::filesystem::file_size(name) / 2);
         }
       }},
  };
  for (const auto& [what, act] : cases) {
    SCOPED_TRACE(what);
    TwoFiles run;
    const std::filesystem::path out = run.Folder.Path() / "out";
    std::filesystem::create_directories(out);
    run.settings.OutputsBesideSources = false;
    run.settings.OutputFolder = out.string();
    run.settings.DeleteAfterCompress = true;
    run.Start();
    ASSERT_TRUE(run.View.WaitForPost());  // the first file is written, not yet handled
    ASSERT_EQ(TemporariesIn(out).size(), 1u);
    act(out);
    run.View.RunPosted();
    while (run.batch.Busy()) {
      ASSERT_TRUE(run.View.WaitForPost());
      run.View.RunPosted();
    }
    EXPECT_TRUE(std::filesystem::exists(run.Folder / "one.wav"));
    const FileRecord& one = RecordOf(run.batch, run.Folder / "one.wav");
    EXPECT_EQ(one.Status, FileStatus::Failed);
    EXPECT_NE(one.Reason.find(out.string() + "/one.wav"), std::string::npos) << one.Reason;
    EXPECT_FALSE(std::filesystem::exists(out / "one.wav"));
  }
}

// A source replaced or rewritten while it is compressed (a recorder's next
// take moved in under its name, an editor saving in place) is not the audio
// its outputs hold: with Delete after Compress it is kept, with a warning that
// says why, while the unchanged file after it still goes.
TEST(Batch, ASourceThatChangesWhileItIsCompressedIsKept) {
  const std::vector<std::pair<const char*, std::function<void(const TempFolder&)>>> cases = {
      {"replaced by another file",
       [](const TempFolder& folder) {
         std::string why;
         ASSERT_TRUE(WriteToneFile(folder / "next.wav", ToneLayout{}, 0.2, &why)) << why;
         std::filesystem::rename(folder / "next.wav", folder / "one.wav");
       }},
      {"grown", [](const TempFolder& folder) { std::ofstream(folder / "one.wav", std::ios::app) << "more"; }},
      {"rewritten in place to the same size",
       [](const TempFolder& folder) {
         // Past the coarse clock that stamps a file's modification time.
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
         std::fstream file(folder / "one.wav", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(-4, std::ios::end);
         file << "edit";
       }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    TwoFiles run;
    run.settings.DeleteAfterCompress = true;
    run.Start();
    ASSERT_TRUE(run.View.WaitForPost());  // one.wav is compressed, not yet handled
    change(run.Folder);
    const std::string changed = run.Folder.Read("one.wav");
    run.View.RunPosted();
    while (run.batch.Busy()) {
      ASSERT_TRUE(run.View.WaitForPost());
      run.View.RunPosted();
    }
    EXPECT_TRUE(run.Folder.Read("one.wav") == changed) << "one.wav is gone or not the changed file";
    EXPECT_FALSE(std::filesystem::exists(run.Folder / "two.wav"));
    ASSERT_EQ(run.batch.Outcome().Files.size(), 2u);
    const FileRecord& one = RecordOf(run.batch, run.Folder / "one.wav");
    EXPECT_EQ(one.Status, FileStatus::Compressed);
    EXPECT_NE(one.Reason.find("while it was compressed"), std::string::npos) << one.Reason;
    ASSERT_EQ(run.View.Messages.size(), 1u);
    EXPECT_EQ(run.View.Messages[0], run.Folder / "one.wav" + ": " + one.Reason + "; the source is kept");
  }
}

// Files that are not compressed because of what another holds (a run that
// locked the source, a FIFO at the output's name) are recorded as skipped,
// with the reason, and never wait for it.
TEST(Batch, SkipsALockedSourceAndARefusedOutputName) {
  TwoFiles run;
  const int held = open((run.Folder / "one.wav").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(mkfifo((run.Folder / "two!.wav").c_str(), 0600), 0);
  run.settings.DeleteAfterCompress = true;
  run.Start();
  close(held);
  EXPECT_FALSE(run.batch.Busy());
  const std::vector<FileRecord>& files = run.batch.Outcome().Files;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Status, FileStatus::Skipped);
  EXPECT_NE(files[0].Reason.find("another run of Ondrix is working on it"), std::string::npos) << files[0].Reason;
  EXPECT_EQ(files[1].Status, FileStatus::Skipped);
  EXPECT_NE(files[1].Reason.find("two!.wav is a FIFO"), std::string::npos) << files[1].Reason;
  EXPECT_TRUE(std::filesystem::exists(run.Folder / "one.wav"));
  EXPECT_TRUE(std::filesystem::exists(run.Folder / "two.wav"));
  EXPECT_FALSE(std::filesystem::exists(run.Folder / "one!.wav"));
}

namespace {

// Files of CD audio of the given lengths, compressed several at once.
struct ManyFiles {
  ManyFiles(const std::vector<double>& seconds, int filesAtOnce) {
    for (std::size_t i = 0; i < seconds.size(); ++i) {
      const std::string name = "take" + std::to_string(i) + ".wav";
      std::string why;
      if (!WriteToneFile(Folder / name, ToneLayout{}, seconds[i], &why)) ADD_FAILURE() << why;
      Items.push_back({name, true});
      Seconds.push_back(seconds[i]);
    }
    SetDefaults(settings);
    settings.FilesAtOnce = filesAtOnce;
    BuiltDestFormat(settings, DestFormat);
  }
  void Start() { batch.StartBatch(Items, Folder.Path().string()); }
  // Runs the workers' ends as they come until the batch is over.
  void RunToTheEnd(const std::function<void()>& afterEach = {}) {
    while (batch.Busy()) {
      ASSERT_TRUE(View.WaitForPost());
      View.RunPosted();
      if (afterEach) afterEach();
    }
  }
  std::vector<std::string> FolderContents() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder Folder;
  std::vector<FileItem> Items;
  std::vector<double> Seconds;
  Settings settings;
  WaveFormat DestFormat;
  QueuedView View;
  Batch batch{settings, DestFormat, View};
};

// Decodes to at least the frames of seconds of 44.1 kHz audio.
bool DecodesWhole(const std::string& mp3Wave, const std::string& rawMp3, double seconds) {
  std::vector<std::uint8_t> data;
  if (!ReadDataChunk(mp3Wave, data)) return false;
  std::ifstream in(rawMp3, std::ios::binary);
  const std::vector<std::uint8_t> raw((std::istreambuf_iterator<char>(in)), {});
  const Decoded fromWave = DecodeMp3(data);
  const Decoded fromRaw = DecodeMp3(raw);
  const double frames = seconds * 44100;
  return fromWave.ok && fromRaw.ok && static_cast<double>(fromWave.Frames()) >= frames &&
         static_cast<double>(fromRaw.Frames()) >= frames;
}

}  // namespace

// A pause holds every worker in flight between two blocks, the files not yet
// started included; the resume releases them all and every file completes.
TEST(BatchAtOnce, APauseHoldsEveryWorkerAndTheResumeReleasesThemAll) {
  ManyFiles run({10, 10, 10, 10}, 3);
  run.Start();
  run.batch.PauseBatch();
  const BatchSnapshot atPause = run.batch.Snapshot();
  ASSERT_TRUE(run.batch.Busy());
  EXPECT_EQ(run.batch.State().FilesAtOnce, 3);
  EXPECT_EQ(atPause.FilesInFlight, 3);
  // A worker busy with a block when the pause came reads one more and then
  // waits at its gate: none goes further, and none ends.
  EXPECT_FALSE(run.View.WaitForPost(std::chrono::milliseconds(500)));
  const BatchSnapshot held = run.batch.Snapshot();
  EXPECT_EQ(held.FilesInFlight, 3);
  EXPECT_EQ(held.FilesDone, 0);
  EXPECT_LE(held.Progress.Position - atPause.Progress.Position, FileWorker::BlockSize);
  EXPECT_LE(held.Progress.OtherFilesBytes - atPause.Progress.OtherFilesBytes, 2 * FileWorker::BlockSize);
  EXPECT_LT(held.Progress.Position + held.Progress.OtherFilesBytes, 3 * held.Progress.CurrentSize);

  run.batch.ResumeBatch();
  run.RunToTheEnd();
  EXPECT_EQ(run.batch.Outcome().Compressed, 4);
  EXPECT_FALSE(run.batch.Outcome().Interrupted);
}

// An interruption stops every worker in flight; the question comes once,
// when the last of them has ended, names each, and its answer holds for all.
// No file starts after it.
TEST(BatchAtOnce, AnInterruptionStopsEveryWorkerAndAsksOnceForAll) {
  ManyFiles run({10, 10, 10, 10}, 3);
  run.settings.DeleteAfterCompress = true;
  run.settings.OutputMp3 = true;
  run.Start();
  run.batch.PauseBatch();
  run.batch.InterruptBatch();
  run.RunToTheEnd([&] {
    if (run.batch.Busy()) {
      EXPECT_EQ(run.View.Questions, 0);  // not before the last has ended
    }
  });
  EXPECT_EQ(run.View.Questions, 1);
  ASSERT_EQ(run.View.Asked.size(), 3u);
  for (const char* name : {"take0.wav", "take1.wav", "take2.wav"}) {
    EXPECT_NE(std::find(run.View.Asked.begin(), run.View.Asked.end(), run.Folder / name), run.View.Asked.end()) << name;
  }
  EXPECT_TRUE(run.View.EndedInterrupted);
  EXPECT_TRUE(run.batch.Outcome().Interrupted);
  ASSERT_EQ(run.batch.Outcome().Files.size(), 3u);
  for (const FileRecord& file : run.batch.Outcome().Files) {
    EXPECT_EQ(file.Status, FileStatus::Interrupted);
    EXPECT_TRUE(file.Outputs.empty());
  }
  // Answered No: every source stays, and nothing of the outputs, temporaries included.
  EXPECT_EQ(run.FolderContents(), (std::vector<std::string>{"take0.wav", "take1.wav", "take2.wav", "take3.wav"}));
}

// With the sources deleted as they are done, four at once: the longest files
// start first; whenever a source is gone, both its outputs are in place and
// decode whole; at the end only the outputs are left.
TEST(BatchAtOnce, NoSourceGoesBeforeItsOutputsAreComplete) {
  ManyFiles run({0.5, 3, 1, 2.5, 0.7, 2, 1.5}, 4);
  run.settings.DeleteAfterCompress = true;
  run.settings.OutputMp3 = true;
  std::vector<bool> checked(run.Items.size(), false);
  const auto everyMissingSourceHasItsOutputs = [&] {
    for (std::size_t i = 0; i < run.Items.size(); ++i) {
      const std::string base = run.Folder / ("take" + std::to_string(i));
      if (checked[i] || std::filesystem::exists(base + ".wav")) continue;
      EXPECT_TRUE(DecodesWhole(base + "!.wav", base + "!!s.mp3", run.Seconds[i])) << base;
      checked[i] = true;
    }
  };
  run.Start();
  // The four longest files are the first in flight: their outputs' temporaries are there.
  std::vector<std::string> started;
  for (const std::string& name : run.FolderContents()) {
    if (name.front() == '.') started.push_back(name.substr(1, name.find('!') - 1));
  }
  EXPECT_EQ(started, (std::vector<std::string>{"take1", "take3", "take5", "take6"}));
  run.RunToTheEnd(everyMissingSourceHasItsOutputs);

  EXPECT_EQ(run.batch.Outcome().Compressed, 7);
  EXPECT_TRUE(run.View.Messages.empty());
  EXPECT_EQ(std::count(checked.begin(), checked.end(), true), 7);
  std::vector<std::string> outputs;
  for (int i = 0; i < 7; ++i) {
    outputs.push_back("take" + std::to_string(i) + "!!s.mp3");
    outputs.push_back("take" + std::to_string(i) + "!.wav");
  }
  std::sort(outputs.begin(), outputs.end());
  EXPECT_EQ(run.FolderContents(), outputs);
}
