// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch: compresses the selected files of a folder, up to FilesInFlight of
// them at once (one per processor unless the FilesAtOnce setting says
// otherwise), the largest first when more than one runs at a time.
//
// Threads: every method runs on the UI thread. Each file in flight has a job
// of its own (FileJob): its names, its chains, its outputs and its worker
// (FileWorker), which pumps the source chain into the destination chain on a
// thread of its own; when it ends it asks the view to run FileWorkerEnded for that
// job on the UI thread (BatchView::PostToUiThread), which completes the
// file's outputs and starts the next file; the outputs of a file whose source
// may go are checked on a thread of their own first (CheckThenComplete), and
// completed on the UI thread when that ends. The chains belong to their worker
// meanwhile; the UI thread reads only the workers' positions, through the
// batch's counters (BatchCounters), which a progress display may read from
// any thread. The batch must outlive every call it posted: destroy it only
// when Busy() is false and the view's queue is drained.
//
// No audio is lost, whatever runs at once. Every output name of the selection
// is checked before anything is written (OutputNameCheck), so no two files in
// flight share an output and no output replaces a source, nor a file that
// this same source did not make unless the user said so (--overwrite, or the
// view's answer; SourceStamp records in each output what it was made of);
// each output is
// written under a temporary name and put in place only when complete
// (FileOutputs), so a failed or interrupted file leaves its earlier outputs as
// they were. A run locks each source while it works on it (SourceLock). A
// source is deleted, or moved to the trash, only when DeleteAfterCompress is
// on, its data was compressed to the end without a warning, and every wanted
// output was verified (FileOutputs: its MP3 data decoded whole as it was
// written), flushed to the disk and found still in place, and the source,
// read again, still holds the audio its outputs were made of (its hash; a
// file system without change times, exFAT, cannot tell an edit otherwise). A
// file that cannot be read, converted or written is reported to the view by
// name and the batch goes on with the others.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core/BatchCounters.h"
#include "app/core/Estimates.h"
#include "app/core/ExtractRawMp3.h"
#include "app/core/FileList.h"
#include "app/core/FileOutputs.h"
#include "app/core/FileWorker.h"
#include "app/core/OutputNameCheck.h"
#include "app/core/OutputNames.h"
#include "app/core/Settings.h"
#include "app/core/SourceFacts.h"
#include "app/core/SourceLock.h"
#include "app/core/SourceStamp.h"

namespace ondrix::convert {
class WaveChainFactory;
}  // namespace ondrix::convert
namespace ondrix::stream {
class Stream;
}  // namespace ondrix::stream
namespace ondrix::wave {
class WaveFormat;
}  // namespace ondrix::wave

namespace ondrix::app {

inline constexpr const char* NoFileSelectedText = "No File selected !";
inline constexpr const char* NoOutputText = "You must choose at least one Output Format (WAV or MP3)";
inline constexpr const char* NoDestinationText =
    "No destination folder: name one, or write the outputs beside the sources";
inline constexpr const char* SaveAnywayText = "Compression Interupted.  Do you want to save anyway ?";
inline constexpr const char* CannotDeleteText = "Can't Del ";
inline constexpr const char* ReplaceQuestionText =
    "Files that these sources did not make are at the names of their outputs. Replace them, skip those files, "
    "or cancel?";

// How one file of a batch ended.
enum class FileStatus { Compressed, Copied, Skipped, Failed, Interrupted };
// "compressed", "copied", "skipped", "failed", "interrupted".
const char* FileStatusName(FileStatus status);

struct FileRecord {
  std::string Source;  // the source's path
  FileStatus Status = FileStatus::Failed;
  std::string Reason;                // why it was skipped or failed; the warning that kept a source
  std::vector<std::string> Outputs;  // the outputs it left behind
  SourceFacts Input{};               // the source's format and length, read when its turn came
  std::int64_t OutputBytes = 0;      // the sizes of its outputs when it ended
  double WorkSeconds = 0;            // from its turn to its end
};

// What a front end does for the batch. UI thread, except PostToUiThread.
class BatchView {
 public:
  virtual ~BatchView() = default;
  // Any thread: run call on the UI thread soon, after what runs there now.
  virtual void PostToUiThread(std::function<void()> call) = 0;

  // A batch begins: gauges to 0 (the preview player is closed before).
  virtual void BatchStarted() {}
  // The captions of the progress display: the file handled now, or with
  // several in flight the one of them that started first.
  virtual void FileStarted(const std::string& /*source*/, const std::string& /*destCaption*/) {}
  // One file at a time: a file is compressed as number fileNumber of
  // fileCount ("Ondrix 2 of 5").
  virtual void FileCounted(int /*fileNumber*/, int /*fileCount*/) {}
  // Several files at once: filesDone of fileCount have ended, at the start
  // and after each file.
  virtual void FilesDoneCounted(int /*filesDone*/, int /*fileCount*/) {}
  // A worker runs: show the progress, start its refresh.
  virtual void WorkerStarted(FileWorker& /*worker*/) {}
  // The last worker in flight has ended: stop the refresh.
  virtual void WorkerEnded() {}
  // A file has ended, however (record); filesDone of fileCount files to
  // compress have ended so far.
  virtual void FileEnded(const FileRecord& /*record*/, int /*filesDone*/, int /*fileCount*/) {}
  // The system refused a worker the level of the Priority setting (Linux
  // lets a process lower a priority but not raise it without CAP_SYS_NICE);
  // it runs at has.
  virtual void PriorityRefused(ThreadLevel /*wanted*/, ThreadLevel /*has*/) {}

  // An error box ("No File selected !").
  virtual void Error(const std::string& text) = 0;
  // A warning box ("Can't Del name", a source kept after a warning).
  virtual void Warning(const std::string& text) = 0;
  // A file was not compressed (or its copy not made); its source stays.
  virtual void FileFailed(const std::string& fileName, const std::string& reason) = 0;
  // The batch was interrupted with the files of sources in flight, each cut
  // short: hide the progress and ask SaveAnywayText once; true keeps the
  // partial output of every one of them.
  virtual bool AskSaveAnyway(const std::vector<std::string>& sources) = 0;
  // Before anything is written: files that these sources did not make are at
  // the names of their outputs (each named with what made it). Replace
  // replaces them all, Skip keeps them and skips their sources, Cancel starts
  // nothing. Asked once per batch; the terminal skips.
  enum class ReplaceAnswer { Replace, Skip, Cancel };
  virtual ReplaceAnswer AskReplace(const std::vector<std::string>& /*inTheWay*/) { return ReplaceAnswer::Skip; }
  // The batch is over (after the question, when interrupted).
  virtual void BatchEnded(bool /*interrupted*/) {}
};

// The batch as it goes, on the UI thread. The progress figures are the
// counters' (Snapshot, Progress).
struct BatchState {
  std::string SourceFileName;  // the file of the captions
  std::string DestFileName;
  std::int64_t TotalBytes = 0;  // data bytes of every file the batch will compress
  std::size_t FileIndex = 0;    // item handled last
  int FileCount = 0;            // files the batch will compress
  int FileNumber = 0;           // files whose worker was started so far
  int FilesAtOnce = 1;          // files the batch keeps in flight
  std::chrono::steady_clock::time_point StartTime;
};

struct BatchOutcome {
  bool Started = false;                 // false: refused, nothing was compressed
  int Compressed = 0;                   // files compressed to the end with every wanted output
  int Copied = 0;                       // raw copies of already compressed sources
  int Complete = 0;                     // not made again: every output already existed complete (SkipExisting)
  std::vector<std::string> Failed;      // sources that were not compressed or copied
  std::vector<std::string> NotRemoved;  // compressed sources that were to be deleted or trashed and are still there
  bool Interrupted = false;
  std::vector<FileRecord> Files;  // every file the batch handled, in the order each ended
};

class Batch {
 public:
  // Borrows all three; destFormat is read when each file starts.
  Batch(const Settings& settings, const wave::WaveFormat& destFormat, BatchView& view);
  ~Batch();  // stops and waits for every worker
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // Starts a batch over the selected items of the folder; returns at once.
  void StartBatch(std::vector<FileItem> items, const std::string& folder);

  // Every worker stops after its current block; each file cut short counts
  // as interrupted, and once every file in flight has ended the view is asked
  // once what to keep of them all. A file whose data was complete is kept
  // whole. The request is kept, so a close that comes between a worker's end
  // and its FileWorkerEnded still ends the batch there, and no file starts after it.
  void InterruptBatch();
  // A pause holds every worker between two blocks until ResumeBatch, also
  // the workers of files that start meanwhile (they wait before their first
  // write).
  void PauseBatch();
  void ResumeBatch();
  // Track bar positions 2..8 set every worker's level; false when any refused.
  bool SetWorkersPriority(int position);
  // The lowest level a worker in flight really has (each read back); normal
  // without a worker.
  ThreadLevel WorkersLevel() const;

  // How many workers in flight wait at their closed gate (after a pause).
  int WorkersHeld() const;

  bool Busy() const { return fBusy; }
  const BatchState& State() const { return fState; }
  const BatchOutcome& Outcome() const { return fOutcome; }
  // The batch's figures at the moment now, in one reading (a progress window
  // may keep a clock of its own). Any thread.
  BatchSnapshot Snapshot(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) const;
  ProgressInput Progress(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) const;

 private:
  // One file in flight, from its worker's start until its end is handled
  // (or, when it was interrupted, until the question is answered).
  struct FileJob {
    std::size_t Item = 0;
    int Number = 0;  // the order its worker started in, from 1
    OutputNames Names;
    std::unique_ptr<SourceLock> sourceLock;
    std::unique_ptr<FileOutputs> Outputs;
    std::unique_ptr<AudioHash> Hash;  // of the audio the worker wrote
    SourceStamp Stamp;                // what the outputs record of it, once the worker has ended
    std::unique_ptr<convert::WaveChainFactory> StreamFactory;
    std::unique_ptr<stream::Stream> SourceStream;
    std::unique_ptr<stream::Stream> DestStream;
    std::unique_ptr<FileWorker> CompressThread;
    std::int64_t Size = -1;           // data bytes of the source, known at its start
    std::int64_t BytesPerSecond = 0;  // of the source's format
    bool DestComplete = false;        // the destination chain was finished whole
    // The checks of the outputs before the source goes, run off the UI thread.
    std::thread Checks;
    bool ChecksPassed = false;
    std::string ChecksWhy;  // why they failed, naming the output
    // Read last by the checks: why the source's audio is no longer what its
    // outputs were made of, or empty.
    std::string SourceChange;
  };

  // Keeps up to FilesAtOnce files in flight, handling the items that start
  // no worker on the way; ends the batch when nothing is left.
  void NextFile();
  // The worker of job has ended.
  void FileWorkerEnded(FileJob& job);
  // Handles the item; a started file joins fInFlight.
  void HandleItem(std::size_t item);
  bool StartWorker(FileJob& job, std::string& why);
  void CompleteFile(FileJob& job, const std::string& sourceWarning);
  // A whole file whose source may go: its outputs are checked on a thread of
  // their own, so that the UI thread goes on with the others; ChecksEnded
  // completes it on the UI thread.
  void CheckThenComplete(std::unique_ptr<FileJob> job);
  void ChecksEnded(FileJob& job);
  // What follows the end of a file: the next files, or the end of the batch
  // once nothing is in flight or being checked.
  void AfterFile();
  // The outputs are in place (and checked when the source may go).
  void Completed(FileJob& job, bool sourceGoes, const std::string& sourceWarning);
  // The files cut short by an interruption: one question, one answer for all.
  void AnswerInterruption();
  // Reports an item as not compressed; SkipFile for one whose worker never ran.
  void FailFile(std::size_t item, const std::string& reason, FileStatus status = FileStatus::Failed);
  void SkipFile(std::size_t item, const std::string& reason, FileStatus status = FileStatus::Failed);
  // Checks every output name of the selection; fills fRefusals and asks the
  // view about files in the way. False when the view cancelled the batch.
  bool CheckSelection();
  // The plan of the selection's outputs, and the item of each planned file.
  std::vector<PlannedFile> PlannedFiles(std::vector<std::size_t>& itemOf) const;
  // The order the selected items are handled in: the list's with one file at
  // a time, the largest first with several.
  void PlanOrder();
  // Deletes the job's source, or moves it to the trash.
  void DisposeOfSource(const FileJob& job);
  // With SkipExisting: true when the item's outputs are all there and
  // complete, and it was recorded as skipped.
  bool SkipComplete(std::size_t item, const OutputNames& names);
  void EndBatch(bool interrupted);
  // The item's source, as its outputs name it.
  std::string SourceOf(std::size_t item) const;
  // The name under which the batch handled the item's file already (same
  // device and inode when the batch began), or empty, the item's source then
  // counting as handled.
  std::string FirstNameOfSameFile(std::size_t item);
  void Record(std::size_t item, FileStatus status, const std::string& reason, std::vector<std::string> outputs = {});
  static void CloseChains(FileJob& job);
  // The captions follow the file in flight that started first.
  void ShowFirstInFlight();
  bool SeveralAtOnce() const { return fState.FilesAtOnce > 1; }
  // The source's tags go into the WAVE output (a LIST chunk after its data)
  // and, with what the encoder was asked, to the raw MP3 file.
  void CarryTags(FileJob& job) const;

  const Settings& fSettings;
  const wave::WaveFormat& fDestFormat;
  BatchView& fView;

  std::vector<FileItem> fItems;
  std::vector<std::int64_t> fSizes;    // measured data bytes per item, 0 when not counted
  std::vector<FileInfo> fInfos;        // per item, read when the batch starts
  std::vector<bool> fCounted;          // per item: one of the FileCount files to compress
  std::vector<std::string> fRefusals;  // per item: why its outputs may not be written, or empty
  std::vector<bool> fReplaceAny;       // per item: its outputs replace any maker's (--overwrite, or asked)
  std::vector<std::size_t> fOrder;     // the selected items, in the order they are handled
  std::size_t fNextInOrder = 0;
  std::string fFolder;

  // Per item, read when its turn comes: what the report says of its source,
  // and when its turn came.
  std::vector<SourceFacts> fFacts;
  std::vector<std::chrono::steady_clock::time_point> fTurnTimes;

  // Per item, its file's device and inode when the batch began; the sources
  // handled so far by those, with the name each was handled under.
  std::vector<std::optional<std::pair<dev_t, ino_t>>> fSourceIds;
  std::map<std::pair<dev_t, ino_t>, std::string> fHandledSources;
  std::vector<std::unique_ptr<FileJob>> fInFlight;  // in the order they started
  std::vector<std::unique_ptr<FileJob>> fChecking;  // whole, their outputs being checked
  std::vector<std::unique_ptr<FileJob>> fCutShort;  // interrupted, awaiting the answer
  BatchCounters fCounters;

  BatchState fState;
  bool fBusy = false;
  bool fStopRequested = false;
  bool fPauseRequested = false;
  BatchOutcome fOutcome;
};

}  // namespace ondrix::app
