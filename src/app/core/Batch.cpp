#include "app/core/Batch.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "acm/HDSWaveStreamFactory.h"
#include "acm/TDSWaveStreamFactory.h"
#include "app/core/DestFormat.h"
#include "app/core/Paths.h"
#include "app/core/WavToMp3.h"
#include "stream/TDSStream.h"
#include "wave/MetadataChunks.h"
#include "wave/TDSMMIOWaveStream.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"

namespace {

std::string ErrorText(const std::exception& e, const char* otherwise) {
  return *e.what() != '\0' ? e.what() : otherwise;
}

bool DeleteFile(const std::string& fileName) { return std::remove(fileName.c_str()) == 0; }

// The identity of an existing file, whatever name or link reaches it.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const std::string& fileName) {
  struct stat info {};
  if (stat(fileName.c_str(), &info) != 0) return std::nullopt;
  return std::make_pair(info.st_dev, info.st_ino);
}

}  // namespace

const char* FileStatusName(TFileStatus status) {
  switch (status) {
    case TFileStatus::Compressed: return "compressed";
    case TFileStatus::Copied: return "copied";
    case TFileStatus::Skipped: return "skipped";
    case TFileStatus::Failed: return "failed";
    case TFileStatus::Interrupted: return "interrupted";
  }
  return "failed";
}

TBatch::TBatch(const TSettings& settings, const TDSWaveFormat& destFormat, TBatchView& view)
    : fSettings(settings), fDestFormat(destFormat), fView(view) {}

TBatch::~TBatch() {
  if (CompressThread) {
    CompressThread->RequestStop();
    CompressThread->WaitFor();
  }
}

void TBatch::Button2Click(std::vector<TFileItem> items, const std::string& folder) {
  if (fBusy) return;
  fItems = std::move(items);
  fFolder = folder;
  fOutcome = {};
  fState = {};
  fStopRequested = false;
  fPauseRequested = false;
  if (!fSettings.OutputWav && !fSettings.OutputMp3) {
    fView.Error(NoOutputText);  // no output wanted: nothing may be deleted either
    return;
  }
  if (!fSettings.SameDestinationDir && fSettings.OutDir.empty()) {
    fView.Error(NoDestinationText);  // an empty folder would put every output at the root
    return;
  }

  // The selected files are this batch's sources: no output may overwrite one.
  fSources.clear();
  for (const TFileItem& item : fItems) {
    if (!item.Selected) continue;
    const std::string fileName = AddDir(fFolder, item.Name);
    if (const auto identity = FileIdentity(fileName)) fSources[*identity] = fileName;
  }

  // Measure every selected file that is to be compressed.
  fSizes.assign(fItems.size(), 0);
  {
    TDSWaveStreamFactory factory;
    for (std::size_t i = 0; i < fItems.size(); ++i) {
      if (!fItems[i].Selected) continue;
      const std::string fileName = MakeOutputNames(fFolder, fItems[i].Name, fSettings).SourceFileName;
      const TFileInfo info = ReadFileInfo(fileName);
      if (!info.Readable || info.FormatTag == WAVE_FORMAT_MPEGLAYER3) continue;
      ++fState.FileCount;
      try {
        const std::unique_ptr<TDSStream> chain = factory.OpenRead(fileName);
        const std::int64_t size = chain ? chain->GetSize() : -1;
        if (size > 0) {
          fSizes[i] = size;
          fState.TotalBytes += size;
        }
      } catch (const std::exception&) {
        // Reported when the file's turn comes.
      }
    }
  }

  fState.FileIndex = 0;
  fState.DoneBytes = 0;
  fView.BatchStarted();
  fState.StartTime = std::chrono::steady_clock::now();
  if (fItems.empty() || fState.TotalBytes == 0) {
    fView.Error(NoFileSelectedText);
    return;
  }
  fOutcome.Started = true;
  fBusy = true;
  NextFile();
}

void TBatch::NextFile() {
  while (fState.FileIndex < fItems.size()) {
    if (HandleItem()) return;  // FinThread goes on when the worker ends
    ++fState.FileIndex;
  }
  EndBatch(false);
}

bool TBatch::HandleItem() {
  const TFileItem& item = fItems[fState.FileIndex];
  if (!item.Selected) return false;
  fNames = MakeOutputNames(fFolder, item.Name, fSettings);
  fState.SourceFileName = fNames.SourceFileName;
  fState.DestFileName = fNames.DestFileName;
  fView.FileStarted(fNames.SourceFileName, DestCaption(fNames, fSettings));

  const TFileInfo info = ReadFileInfo(fNames.SourceFileName);
  if (!info.Readable) {
    SkipFile(info.Why);
    return false;
  }
  if (info.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
    // Already compressed: never compressed again, never deleted.
    if (fSettings.OutputMp3) {
      std::string why;
      if (const std::string source = SourceAt(fNames.CopyMp3Name); !source.empty()) {
        FailFile(OverwriteText(source));
      } else if (WavToMp3(fNames.SourceFileName, fNames.CopyMp3Name, &why)) {
        ++fOutcome.Copied;
        Record(TFileStatus::Copied, "", {fNames.CopyMp3Name});
      } else {
        FailFile(why);
      }
    }
    return false;
  }
  ++fState.FileNumber;
  fView.FileCounted(fState.FileNumber, fState.FileCount);
  return StartWorker();
}

bool TBatch::StartWorker() {
  std::string overwritten = SourceAt(fNames.DestFileName);
  if (overwritten.empty() && fSettings.OutputMp3) overwritten = SourceAt(fNames.RawMp3Name);
  if (!overwritten.empty()) {
    SkipFile(OverwriteText(overwritten));
    return false;
  }
  std::string why;
  try {
    StreamFactory = std::make_unique<TDSWaveStreamFactory>();
    SourceStream = StreamFactory->OpenRead(fNames.SourceFileName, &why);
    why = ReasonWithoutName(why, fNames.SourceFileName);
    auto* format = SourceStream ? dynamic_cast<TDSWaveStreamFormat*>(SourceStream->GetFormat()) : nullptr;
    if (format != nullptr) {
      fState.CurrentSize = SourceStream->GetSize();
      fState.CurrentBytesPerSecond = format->Format().AvgBytesPerSec();
      StreamFactory->Reset();
      StreamFactory->TargetFormat().Assign(&fDestFormat);
      StreamFactory->RealTime = fSettings.Quick;
      StreamFactory->VbrQuality = EffectiveVbrQuality(fSettings);
      StreamFactory->Threaded = false;
      DestStream = StreamFactory->CreateWrite(fNames.DestFileName, *format, &why);
      if (!DestStream && why.empty()) why = "cannot be converted to the target format";
      if (DestStream) CarryTags();
    } else if (why.empty()) {
      why = "cannot be opened as a WAVE file";
    }
  } catch (const std::exception& e) {
    why = ErrorText(e, "the conversion could not be set up");
    DestStream.reset();
  }
  if (!DestStream || fState.CurrentSize < 0) {
    DestStream.reset();
    SourceStream.reset();
    StreamFactory.reset();
    SkipFile(why.empty() ? "the size of its data is unknown" : why);
    return false;
  }

  CompressThread = std::make_unique<MP3Thds>(*SourceStream, *DestStream, [this] {
    fView.PostToUiThread([this] { FinThread(); });
  });
  if (fPauseRequested) CompressThread->Pause();
  CompressThread->Start();
  fView.WorkerStarted(*CompressThread);
  if (fSettings.Priority >= 3) {
    const TThreadLevel wanted = LevelOfPosition(fSettings.Priority);
    if (!CompressThread->SetLevel(wanted)) fView.PriorityRefused(wanted, CompressThread->Level());
  }
  return true;
}

void TBatch::CarryTags() {
  fEncoded = {};
  fEncoded.VbrQuality = EffectiveVbrQuality(fSettings);
  fEncoded.EncoderQuality = fSettings.Quick ? 5 : 2;
  if (TDSMMIOWaveStream* source = TDSMMIOWaveStream::FileOf(*SourceStream)) fEncoded.Tags = source->Tags();
  if (TDSMMIOWaveStream* dest = TDSMMIOWaveStream::FileOf(*DestStream)) {
    dest->SetTrailingList(InfoListBody(fEncoded.Tags));
  }
}

bool TBatch::WriteRawMp3(std::string* why) {
  std::string warning;
  const bool written = WavToMp3(fNames.DestFileName, fNames.RawMp3Name, fEncoded, why, &warning);
  if (written && !warning.empty()) fView.Warning(fNames.RawMp3Name + ": " + warning);
  return written;
}

void TBatch::CloseChains(bool& destComplete) {
  destComplete = false;
  SourceStream.reset();
  try {
    destComplete = HDSWaveStreamFactory::Finish(std::move(DestStream));
  } catch (const std::exception&) {
    destComplete = false;
  }
  DestStream.reset();
  StreamFactory.reset();
}

void TBatch::FinThread() {
  fView.WorkerEnded();
  CompressThread->WaitFor();
  const TWorkerEnd end = CompressThread->End();
  const std::string errorText = CompressThread->ErrorText();
  CompressThread.reset();

  fState.DoneBytes += fState.CurrentSize;
  if (fState.CurrentBytesPerSecond > 0) {
    fState.DoneAudioSeconds +=
        static_cast<double>(fState.CurrentSize) / static_cast<double>(fState.CurrentBytesPerSecond);
  }
  std::string sourceWarning;
  if (TDSMMIOWaveStream* file = TDSMMIOWaveStream::FileOf(*SourceStream); file != nullptr) {
    sourceWarning = file->Warning();
    if (sourceWarning.empty() && file->IsDataShort()) sourceWarning = "its data chunk is shorter than it declares";
  }
  bool destComplete = false;
  CloseChains(destComplete);

  if (end == TWorkerEnd::Stopped) {
    fOutcome.Interrupted = true;
    std::vector<std::string> kept;
    if (!fView.AskSaveAnyway()) {
      DeleteFile(fNames.DestFileName);
    } else {
      bool copied = true;
      if (fSettings.OutputMp3) {
        std::string why;
        copied = WriteRawMp3(&why);
        if (!copied) fView.FileFailed(fNames.SourceFileName, why);
        if (copied) kept.push_back(fNames.RawMp3Name);
      }
      if (copied && !fSettings.OutputWav) DeleteFile(fNames.DestFileName);
      if (!copied || fSettings.OutputWav) kept.insert(kept.begin(), fNames.DestFileName);
    }
    Record(TFileStatus::Interrupted, "interrupted", std::move(kept));
    EndBatch(true);
    return;
  }

  if (end == TWorkerEnd::ReadFailed) {
    FailFile("reading it failed" + (errorText.empty() ? "" : ": " + errorText));
  } else if (end == TWorkerEnd::WriteFailed) {
    FailFile("writing " + fNames.DestFileName + " failed" +
             (errorText.empty() ? "" : ": " + errorText));
  } else if (!destComplete) {
    FailFile(fNames.DestFileName + " could not be completed");
  } else {
    CompleteFile(sourceWarning);
  }
  ++fState.FileIndex;
  if (fStopRequested) {
    // Closed after the worker had read the whole file: that file is kept, the
    // rest of the batch is not handled.
    fOutcome.Interrupted = true;
    EndBatch(true);
    return;
  }
  NextFile();
}

void TBatch::CompleteFile(const std::string& sourceWarning) {
  // The raw copy and the removal of an unwanted WAVE output come before the
  // source may go, so that a failure on the way leaves the source in place.
  if (fSettings.OutputMp3) {
    std::string why;
    if (!WriteRawMp3(&why)) {
      FailFile(why);
      return;
    }
  }
  if (!fSettings.OutputWav) DeleteFile(fNames.DestFileName);  // a failure only leaves a file more
  ++fOutcome.Compressed;
  std::vector<std::string> outputs;
  if (fSettings.OutputWav) outputs.push_back(fNames.DestFileName);
  if (fSettings.OutputMp3) outputs.push_back(fNames.RawMp3Name);
  Record(TFileStatus::Compressed, sourceWarning, std::move(outputs));
  if (!sourceWarning.empty()) {
    fView.Warning(fNames.SourceFileName + ": " + sourceWarning + "; the source is kept");
  } else if (fSettings.DeleteAfterCompress && !DeleteFile(fNames.SourceFileName)) {
    fView.Warning(CantDelText + fNames.SourceFileName);
  }
}

std::string TBatch::SourceAt(const std::string& output) const {
  const auto identity = FileIdentity(output);
  if (!identity) return {};
  const auto found = fSources.find(*identity);
  // The source may be gone (deleted after its compression) and its file
  // number taken by another file since.
  if (found == fSources.end() || FileIdentity(found->second) != identity) return {};
  return found->second;
}

std::string TBatch::OverwriteText(const std::string& source) {
  return "its output would overwrite " + source + ", a source of this batch";
}

void TBatch::Record(TFileStatus status, const std::string& reason, std::vector<std::string> outputs) {
  fOutcome.Files.push_back({fNames.SourceFileName, status, reason, std::move(outputs)});
}

void TBatch::FailFile(const std::string& reason) {
  fOutcome.Failed.push_back(fNames.SourceFileName);
  Record(TFileStatus::Failed, reason);
  fView.FileFailed(fNames.SourceFileName, reason);
}

void TBatch::SkipFile(const std::string& reason) {
  // Its bytes count as done, so the estimates of the other files stay right.
  fState.DoneBytes += fSizes[fState.FileIndex];
  FailFile(reason);
}

void TBatch::EndBatch(bool interrupted) {
  fBusy = false;
  fView.BatchEnded(interrupted);
}

void TBatch::Interrupt() {
  if (!fBusy) return;
  fStopRequested = true;
  if (CompressThread) CompressThread->RequestStop();
}

void TBatch::Pause() {
  fPauseRequested = true;
  if (CompressThread) CompressThread->Pause();
}

void TBatch::Resume() {
  fPauseRequested = false;
  if (CompressThread) CompressThread->Resume();
}

bool TBatch::SetPriority(int position) {
  return CompressThread && CompressThread->SetLevel(LevelOfPosition(position));
}

TThreadLevel TBatch::WorkerLevel() const {
  return CompressThread ? CompressThread->Level() : TThreadLevel::Normal;
}

TProgressInput TBatch::Progress(std::chrono::steady_clock::time_point now) const {
  TProgressInput input;
  input.Position = CompressThread ? CompressThread->Position() : 0;
  input.CurrentSize = fState.CurrentSize;
  input.DoneBytes = fState.DoneBytes;
  input.TotalBytes = fState.TotalBytes;
  input.ElapsedSeconds =
      std::chrono::duration<double>(now - fState.StartTime).count();
  input.DoneAudioSeconds = fState.DoneAudioSeconds;
  input.CurrentBytesPerSecond = fState.CurrentBytesPerSecond;
  return input;
}
