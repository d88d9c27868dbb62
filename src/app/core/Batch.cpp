#include "app/core/Batch.h"

#include <cstdio>
#include <exception>

#include "acm/HDSWaveStreamFactory.h"
#include "acm/TDSWaveStreamFactory.h"
#include "app/core/DestFormat.h"
#include "app/core/OutputNameCheck.h"
#include "app/core/Paths.h"
#include "app/core/Trash.h"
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

  // Read every selected file's format, and measure those to be compressed.
  fSizes.assign(fItems.size(), 0);
  fInfos.assign(fItems.size(), {});
  bool copies = false;
  {
    TDSWaveStreamFactory factory;
    for (std::size_t i = 0; i < fItems.size(); ++i) {
      if (!fItems[i].Selected) continue;
      const std::string fileName = MakeOutputNames(fFolder, fItems[i].Name, fSettings).SourceFileName;
      const TFileInfo& info = fInfos[i] = ReadFileInfo(fileName);
      if (!info.Readable) continue;
      if (info.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
        copies = copies || fSettings.OutputMp3;
        continue;
      }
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
  // Already compressed files alone still have their raw copies to make.
  if (fItems.empty() || (fState.TotalBytes == 0 && !copies)) {
    fView.Error(NoFileSelectedText);
    return;
  }
  CheckSelection();
  fOutcome.Started = true;
  fBusy = true;
  NextFile();
}

void TBatch::CheckSelection() {
  std::vector<TPlannedFile> planned;
  std::vector<std::size_t> itemOf;
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    if (!fItems[i].Selected || !fInfos[i].Readable) continue;
    const TOutputNames names = MakeOutputNames(fFolder, fItems[i].Name, fSettings);
    TPlannedFile file{names.SourceFileName, {}};
    if (fInfos[i].FormatTag == WAVE_FORMAT_MPEGLAYER3) {
      if (fSettings.OutputMp3) file.Outputs.push_back({names.CopyMp3Name, TOutputKind::RawMp3});
    } else {
      if (fSettings.OutputWav) file.Outputs.push_back({names.DestFileName, TOutputKind::Mp3Wave});
      if (fSettings.OutputMp3) file.Outputs.push_back({names.RawMp3Name, TOutputKind::RawMp3});
    }
    planned.push_back(std::move(file));
    itemOf.push_back(i);
  }
  const std::vector<std::string> refusals = CheckOutputNames(planned);
  fRefusals.assign(fItems.size(), {});
  for (std::size_t k = 0; k < refusals.size(); ++k) fRefusals[itemOf[k]] = refusals[k];
}

void TBatch::NextFile() {
  while (fState.FileIndex < fItems.size()) {
    fOutputs.reset();
    fSourceLock.reset();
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

  const TFileInfo& info = fInfos[fState.FileIndex];
  if (!info.Readable) {
    SkipFile(info.Why);
    return false;
  }
  const bool copy = info.FormatTag == WAVE_FORMAT_MPEGLAYER3;
  if (copy && !fSettings.OutputMp3) return false;  // never compressed again, never deleted
  if (!fRefusals[fState.FileIndex].empty()) {
    SkipFile(fRefusals[fState.FileIndex], TFileStatus::Skipped);
    return false;
  }
  std::string why;
  fSourceLock = TSourceLock::Take(fNames.SourceFileName, &why);
  if (!fSourceLock) {
    SkipFile(why, TFileStatus::Skipped);
    return false;
  }
  if (copy) {
    // Already compressed: only copied into a raw .mp3, never deleted.
    if (TFileOutputs::CopyOf(fNames.SourceFileName, fNames.CopyMp3Name, &why)) {
      ++fOutcome.Copied;
      Record(TFileStatus::Copied, "", {fNames.CopyMp3Name});
    } else {
      FailFile(why);
    }
    return false;
  }
  ++fState.FileNumber;
  fView.FileCounted(fState.FileNumber, fState.FileCount);
  return StartWorker();
}

bool TBatch::StartWorker() {
  std::string why;
  fOutputs = std::make_unique<TFileOutputs>(fNames, fSettings);
  if (!fOutputs->Begin(&why)) {
    SkipFile(why);
    return false;
  }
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
      DestStream = StreamFactory->CreateWrite(fOutputs->WaveTempName(), *format, &why);
      why = ReasonWithoutName(why, fOutputs->WaveTempName());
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
  // Every position is applied, 2 (time critical) too; the progress window
  // has moved a 2 to 3 by now unless its warning was accepted.
  if (fSettings.Priority >= 2) {
    const TThreadLevel wanted = LevelOfPosition(fSettings.Priority);
    if (!CompressThread->SetLevel(wanted)) fView.PriorityRefused(wanted, CompressThread->Level());
  }
  return true;
}

void TBatch::CarryTags() {
  TEncodedMp3 encoded;
  encoded.VbrQuality = EffectiveVbrQuality(fSettings);
  encoded.EncoderQuality = fSettings.Quick ? 5 : 2;
  if (TDSMMIOWaveStream* source = TDSMMIOWaveStream::FileOf(*SourceStream)) encoded.Tags = source->Tags();
  if (TDSMMIOWaveStream* dest = TDSMMIOWaveStream::FileOf(*DestStream)) {
    dest->SetTrailingList(InfoListBody(encoded.Tags));
  }
  fOutputs->SetEncoded(std::move(encoded));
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
    if (fView.AskSaveAnyway() && destComplete) {
      // The partial output is finished like a whole one; only the source stays.
      std::string why;
      if (!fOutputs->Finish(false, &why)) fView.FileFailed(fNames.SourceFileName, why);
      if (!fOutputs->RawWarning().empty()) fView.Warning(fOutputs->RawWarning());
      kept = fOutputs->Placed();
    }
    fOutputs.reset();  // whatever was not put in place goes; earlier outputs stay
    Record(TFileStatus::Interrupted, "interrupted", std::move(kept));
    EndBatch(true);
    return;
  }

  if (end == TWorkerEnd::ReadFailed) {
    FailFile("reading it failed" + (errorText.empty() ? "" : ": " + errorText));
  } else if (end == TWorkerEnd::WriteFailed) {
    FailFile("writing " + fNames.DestFileName + " failed" +
             (errorText.empty() ? "" : ": " + ReasonWithoutName(errorText, fOutputs->WaveTempName())));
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
  const bool sourceGoes = fSettings.DeleteAfterCompress && sourceWarning.empty();
  std::string why;
  if (!fOutputs->Finish(sourceGoes, &why)) {
    FailFile(why);
    return;
  }
  ++fOutcome.Compressed;
  if (!fOutputs->RawWarning().empty()) fView.Warning(fOutputs->RawWarning());
  Record(TFileStatus::Compressed, sourceWarning, fOutputs->Placed());
  if (!sourceWarning.empty()) {
    fView.Warning(fNames.SourceFileName + ": " + sourceWarning + "; the source is kept");
  } else if (sourceGoes) {
    DisposeOfSource();
  }
}

void TBatch::DisposeOfSource() {
  std::string why;
  if (!fSettings.MoveToTrash) {
    if (!DeleteFile(fNames.SourceFileName)) fView.Warning(CantDelText + fNames.SourceFileName);
  } else if (!MoveToTrash(fNames.SourceFileName, &why)) {
    fView.Warning(CantDelText + fNames.SourceFileName + ": " + why);
  }
}

void TBatch::Record(TFileStatus status, const std::string& reason, std::vector<std::string> outputs) {
  fOutcome.Files.push_back({fNames.SourceFileName, status, reason, std::move(outputs)});
}

void TBatch::FailFile(const std::string& reason, TFileStatus status) {
  fOutcome.Failed.push_back(fNames.SourceFileName);
  Record(status, reason);
  fView.FileFailed(fNames.SourceFileName, reason);
}

void TBatch::SkipFile(const std::string& reason, TFileStatus status) {
  // Its bytes count as done, so the estimates of the other files stay right.
  fState.DoneBytes += fSizes[fState.FileIndex];
  FailFile(reason, status);
}

void TBatch::EndBatch(bool interrupted) {
  fOutputs.reset();
  fSourceLock.reset();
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
