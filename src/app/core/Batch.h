#pragma once
// The batch: compresses the selected files of a folder one after the other.
//
// Threads: every method runs on the UI thread. For each file a worker
// (MP3Thds) pumps the source chain into the destination chain on its own
// thread; when it ends it asks the view to run FinThread on the UI thread
// (TBatchView::PostToUiThread), which completes the outputs and starts the next
// file. The chains belong to the worker meanwhile; the UI thread reads only
// the worker's position (Progress). The batch must outlive every call it
// posted: destroy it only when Busy() is false and the view's queue is drained.
//
// No audio is lost. Every output name of the selection is checked before
// anything is written (OutputNameCheck); each output is written under a
// temporary name and put in place only when complete (FileOutputs), so a
// failed or interrupted file leaves its earlier outputs as they were. A run
// locks each source while it works on it (SourceLock). A source is deleted,
// or moved to the trash, only when DeleteAfterCompress is on, its data was
// compressed to the end without a warning, and every wanted output was
// decoded whole, flushed to the disk and found still in place. A file that
// cannot be read, converted or written is reported to the view by name and
// the batch goes on with the next.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/Estimates.h"
#include "app/core/FileList.h"
#include "app/core/FileOutputs.h"
#include "app/core/MP3Thds.h"
#include "app/core/OutputNames.h"
#include "app/core/Settings.h"
#include "app/core/WavToMp3.h"
#include "app/core/SourceLock.h"

class TDSStream;
class TDSWaveFormat;
class TDSWaveStreamFactory;

inline constexpr const char* NoFileSelectedText = "No File selected !";
inline constexpr const char* NoOutputText = "You must choose at least one Output Format (WAV or MP3)";
inline constexpr const char* NoDestinationText =
    "No destination folder: name one, or write the outputs beside the sources";
inline constexpr const char* SaveAnywayText = "Compression Interupted.  Do you want to save anyway ?";
inline constexpr const char* CantDelText = "Can't Del ";

// What a front end does for the batch. UI thread, except PostToUiThread.
class TBatchView {
 public:
  virtual ~TBatchView() = default;
  // Any thread: run call on the UI thread soon, after what runs there now.
  virtual void PostToUiThread(std::function<void()> call) = 0;

  // A batch begins: gauges to 0 (the preview player is closed before).
  virtual void BatchStarted() {}
  // A file is handled: the captions of the progress display.
  virtual void FileStarted(const std::string& /*source*/, const std::string& /*destCaption*/) {}
  // A file is compressed as number fileNumber of fileCount ("Ondrix 2 of 5").
  virtual void FileCounted(int /*fileNumber*/, int /*fileCount*/) {}
  // The worker of the file runs: show the progress, start its refresh.
  virtual void WorkerStarted(MP3Thds& /*worker*/) {}
  // The worker of the file has ended: stop the refresh.
  virtual void WorkerEnded() {}
  // The system refused the worker the level of the Priority setting (Linux
  // lets a process lower a priority but not raise it without CAP_SYS_NICE);
  // it runs at has.
  virtual void PriorityRefused(TThreadLevel /*wanted*/, TThreadLevel /*has*/) {}

  // An error box ("No File selected !").
  virtual void Error(const std::string& text) = 0;
  // A warning box ("Can't Del name", a source kept after a warning).
  virtual void Warning(const std::string& text) = 0;
  // A file was not compressed (or its copy not made); its source stays.
  virtual void FileFailed(const std::string& fileName, const std::string& reason) = 0;
  // The batch was interrupted: hide the progress and ask SaveAnywayText;
  // true keeps the partial output.
  virtual bool AskSaveAnyway() = 0;
  // The batch is over (after the question, when interrupted).
  virtual void BatchEnded(bool /*interrupted*/) {}
};

// The batch's shared state, as the progress display reads it.
struct TBatchState {
  std::string SourceFileName;
  std::string DestFileName;
  std::int64_t TotalBytes = 0;   // data bytes of every file the batch will compress
  std::int64_t DoneBytes = 0;    // data bytes of the files already finished
  std::size_t FileIndex = 0;     // item being handled
  int FileCount = 0;             // files the batch will compress
  int FileNumber = 0;            // 1-based ordinal of the file being compressed
  std::chrono::steady_clock::time_point StartTime;
  std::int64_t CurrentSize = 0;  // data bytes of the current source, known at its start
  std::int64_t CurrentBytesPerSecond = 0;  // of the current source's format
  double DoneAudioSeconds = 0;   // audio duration of the files already finished
};

// How one file of a batch ended.
enum class TFileStatus { Compressed, Copied, Skipped, Failed, Interrupted };
// "compressed", "copied", "skipped", "failed", "interrupted".
const char* FileStatusName(TFileStatus status);

struct TFileRecord {
  std::string Source;                // the source's path
  TFileStatus Status = TFileStatus::Failed;
  std::string Reason;                // why it was skipped or failed; the warning that kept a source
  std::vector<std::string> Outputs;  // the outputs it left behind
};

struct TBatchOutcome {
  bool Started = false;  // false: refused, nothing was compressed
  int Compressed = 0;    // files compressed to the end with every wanted output
  int Copied = 0;        // raw copies of already compressed sources
  std::vector<std::string> Failed;  // sources that were not compressed or copied
  bool Interrupted = false;
  std::vector<TFileRecord> Files;   // every file the batch handled, in the order each ended
};

class TBatch {
 public:
  // Borrows all three; destFormat is read when each file starts.
  TBatch(const TSettings& settings, const TDSWaveFormat& destFormat, TBatchView& view);
  ~TBatch();
  TBatch(const TBatch&) = delete;
  TBatch& operator=(const TBatch&) = delete;

  // Starts a batch over the selected items of the folder; returns at once.
  void Button2Click(std::vector<TFileItem> items, const std::string& folder);

  // The progress display was closed: the worker stops after its current block
  // and the file counts as interrupted unless its data was complete. The
  // request is kept, so a close that comes between the worker's end and
  // FinThread still ends the batch after the current file.
  void Interrupt();
  // A pause holds until Resume, also for the workers of the following files;
  // a new worker then waits before its first write.
  void Pause();
  void Resume();
  // Track bar positions 3..8 set the worker's level; false when refused or idle.
  bool SetPriority(int position);
  // The worker's level as read back; normal without a worker.
  TThreadLevel WorkerLevel() const;

  bool Busy() const { return fBusy; }
  const TBatchState& State() const { return fState; }
  const TBatchOutcome& Outcome() const { return fOutcome; }
  // The inputs of the progress figures at the moment now (a progress window
  // may keep a clock of its own).
  TProgressInput Progress(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) const;

 private:
  void NextFile();
  void FinThread();
  // Handles the item at FileIndex; true when its worker was started.
  bool HandleItem();
  bool StartWorker();
  void CompleteFile(const std::string& sourceWarning);
  // Reports the current file as not compressed; SkipFile for one whose worker never ran.
  void FailFile(const std::string& reason, TFileStatus status = TFileStatus::Failed);
  void SkipFile(const std::string& reason, TFileStatus status = TFileStatus::Failed);
  // Checks every output name of the selection; fills fRefusals.
  void CheckSelection();
  // Deletes the current source, or moves it to the trash.
  void DisposeOfSource();
  void EndBatch(bool interrupted);
  void Record(TFileStatus status, const std::string& reason, std::vector<std::string> outputs = {});
  void CloseChains(bool& destComplete);
  // The source's tags go into the WAVE output (a LIST chunk after its data)
  // and, with what the encoder was asked, to the raw MP3 file.
  void CarryTags();

  const TSettings& fSettings;
  const TDSWaveFormat& fDestFormat;
  TBatchView& fView;

  std::vector<TFileItem> fItems;
  std::vector<std::int64_t> fSizes;  // measured data bytes per item, 0 when not counted
  std::vector<TFileInfo> fInfos;     // per item, read when the batch starts
  std::vector<std::string> fRefusals;  // per item: why its outputs may not be written, or empty
  std::string fFolder;
  TOutputNames fNames;
  // The current file's: held from its start until the next file starts.
  std::unique_ptr<TSourceLock> fSourceLock;
  std::unique_ptr<TFileOutputs> fOutputs;

  std::unique_ptr<TDSWaveStreamFactory> StreamFactory;
  std::unique_ptr<TDSStream> SourceStream;
  std::unique_ptr<TDSStream> DestStream;
  std::unique_ptr<MP3Thds> CompressThread;

  TBatchState fState;
  bool fBusy = false;
  bool fStopRequested = false;
  bool fPauseRequested = false;
  TBatchOutcome fOutcome;
};
