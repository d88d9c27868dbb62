// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Batch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/core/CarriedTags.h"
#include "app/core/DestFormat.h"
#include "app/core/DestinationFolder.h"
#include "app/core/ExistingOutputs.h"
#include "app/core/OutputNameCheck.h"
#include "app/core/Paths.h"
#include "app/core/Processors.h"
#include "app/core/Trash.h"
#include "codecs/SplitEncoding.h"
#include "convert/Chains.h"
#include "convert/WaveChainFactory.h"
#include "stream/Stream.h"
#include "wave/FourCC.h"
#include "wave/MetadataChunks.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::app {

namespace {

std::string ErrorText(const std::exception& e, const char* otherwise) {
  return *e.what() != '\0' ? e.what() : otherwise;
}

// "" once the file is gone; otherwise the system's reason.
std::string DeleteFileReason(const std::string& fileName) {
  return std::remove(fileName.c_str()) == 0 ? std::string() : std::strerror(errno);
}

}  // namespace

const char* FileStatusName(FileStatus status) {
  switch (status) {
    case FileStatus::Compressed:
      return "compressed";
    case FileStatus::Copied:
      return "copied";
    case FileStatus::Skipped:
      return "skipped";
    case FileStatus::Failed:
      return "failed";
    case FileStatus::Interrupted:
      return "interrupted";
  }
  return "failed";
}

Batch::Batch(const Settings& settings, const wave::WaveFormat& destFormat, BatchView& view)
    : fSettings(settings), fDestFormat(destFormat), fView(view) {}

Batch::~Batch() {
  for (const auto& job : fInFlight) job->CompressThread->RequestStop();
  for (const auto& job : fInFlight) job->CompressThread->WaitFor();
  for (const auto& job : fChecking) {
    if (job->Checks.joinable()) job->Checks.join();
  }
}

void Batch::StartBatch(std::vector<FileItem> items, const std::string& folder) {
  if (fBusy) return;
  fItems = std::move(items);
  fFolder = folder;
  fOutcome = {};
  fState = {};
  fHandledSources.clear();
  fStopRequested = false;
  fPauseRequested = false;
  if (!fSettings.OutputWav && !fSettings.OutputMp3) {
    fView.Error(NoOutputText);  // no output wanted: nothing may be deleted either
    return;
  }
  if (!fSettings.OutputsBesideSources && fSettings.OutputFolder.empty()) {
    fView.Error(NoDestinationText);  // an empty folder would put every output at the root
    return;
  }

  // Read every selected file's format, and measure those to be compressed.
  fSizes.assign(fItems.size(), 0);
  fInfos.assign(fItems.size(), {});
  fCounted.assign(fItems.size(), false);
  fFacts.assign(fItems.size(), {});
  fTurnTimes.assign(fItems.size(), {});
  fSourceIds.assign(fItems.size(), std::nullopt);
  bool copies = false;
  {
    convert::WaveChainFactory factory;
    for (std::size_t i = 0; i < fItems.size(); ++i) {
      if (!fItems[i].Selected) continue;
      const std::string fileName = MakeOutputNames(fFolder, fItems[i].Name, fSettings).SourceFileName;
      // Taken while every name still stands: a source deleted on the way
      // leaves its other names, and a link to it, without it.
      if (struct stat id{}; stat(fileName.c_str(), &id) == 0) fSourceIds[i] = std::make_pair(id.st_dev, id.st_ino);
      const FileInfo& info = fInfos[i] = ReadFileInfo(fileName);
      if (!info.Readable) continue;
      if (info.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
        copies = copies || fSettings.OutputMp3;
        continue;
      }
      ++fState.FileCount;
      fCounted[i] = true;
      try {
        const std::unique_ptr<stream::Stream> chain = factory.OpenRead(fileName);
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

  fState.FilesAtOnce = FilesInFlight(fSettings.FilesAtOnce, fState.FileCount);
  // Processors that no file in flight needs go to segments of the others.
  codecs::SplitEncoding::shared().setProcessors(
      fSettings.WholeFiles ? 0 : unsigned(FilesInFlight(fSettings.FilesAtOnce, MaxFilesAtOnce)));
  fView.BatchStarted();
  fState.StartTime = std::chrono::steady_clock::now();
  fCounters.Begin(fState.TotalBytes, fState.FileCount, fState.StartTime);
  // Already compressed files alone still have their raw copies to make; a
  // file without audio starts the batch too: it gets an output of no samples.
  if (fItems.empty() || (fState.FileCount == 0 && !copies)) {
    fView.Error(NoFileSelectedText);
    return;
  }
  if (!CheckSelection()) return;  // cancelled: nothing starts
  PlanOrder();
  fOutcome.Started = true;
  fBusy = true;
  if (SeveralAtOnce()) fView.FilesDoneCounted(0, fState.FileCount);
  NextFile();
}

std::vector<PlannedFile> Batch::PlannedFiles(std::vector<std::size_t>& itemOf) const {
  std::vector<PlannedFile> planned;
  itemOf.clear();
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    if (!fItems[i].Selected || !fInfos[i].Readable) continue;
    const OutputNames names = MakeOutputNames(fFolder, fItems[i].Name, fSettings);
    PlannedFile file{names.SourceFileName, {}, fReplaceAny[i]};
    if (fInfos[i].FormatTag == WAVE_FORMAT_MPEGLAYER3) {
      if (fSettings.OutputMp3) file.Outputs.push_back({names.CopyMp3Name, OutputKind::RawMp3});
    } else {
      if (fSettings.OutputWav) file.Outputs.push_back({names.DestFileName, OutputKind::Mp3Wave});
      if (fSettings.OutputMp3) file.Outputs.push_back({names.RawMp3Name, OutputKind::RawMp3});
    }
    planned.push_back(std::move(file));
    itemOf.push_back(i);
  }
  return planned;
}

bool Batch::CheckSelection() {
  fReplaceAny.assign(fItems.size(), fSettings.Overwrite);
  std::vector<std::size_t> itemOf;
  std::vector<NameCheck> checks = CheckOutputNames(PlannedFiles(itemOf));
  std::vector<std::string> inTheWay;
  for (const NameCheck& check : checks) inTheWay.insert(inTheWay.end(), check.InTheWay.begin(), check.InTheWay.end());
  if (!inTheWay.empty()) {
    switch (fView.AskReplace(inTheWay)) {
      case BatchView::ReplaceAnswer::Cancel:
        return false;
      case BatchView::ReplaceAnswer::Skip:
        break;
      case BatchView::ReplaceAnswer::Replace:
        for (std::size_t k = 0; k < checks.size(); ++k) {
          if (!checks[k].InTheWay.empty()) fReplaceAny[itemOf[k]] = true;
        }
        checks = CheckOutputNames(PlannedFiles(itemOf));
        break;
    }
  }
  fRefusals.assign(fItems.size(), {});
  for (std::size_t k = 0; k < checks.size(); ++k) fRefusals[itemOf[k]] = checks[k].Refusal;
  return true;
}

void Batch::PlanOrder() {
  fOrder.clear();
  fNextInOrder = 0;
  for (std::size_t i = 0; i < fItems.size(); ++i) {
    if (fItems[i].Selected) fOrder.push_back(i);
  }
  // With several workers the longest files start first, so that the batch
  // does not end with one long file on one processor while the others idle.
  if (SeveralAtOnce()) {
    // Files of one size keep the list's order.
    std::sort(fOrder.begin(), fOrder.end(),
              [this](std::size_t a, std::size_t b) { return fSizes[a] != fSizes[b] ? fSizes[a] > fSizes[b] : a < b; });
  }
}

void Batch::NextFile() {
  // Every file in flight or still to start holds a processor; only those
  // left over encode segments of the files in flight.
  const std::size_t holding = fInFlight.size() + (fOrder.size() - fNextInOrder);
  codecs::SplitEncoding::shared().setFilesInFlight(
      unsigned(std::min<std::size_t>(static_cast<std::size_t>(fState.FilesAtOnce), holding)));
  while (!fStopRequested && fInFlight.size() < static_cast<std::size_t>(fState.FilesAtOnce) &&
         fNextInOrder < fOrder.size()) {
    HandleItem(fOrder[fNextInOrder++]);
  }
  if (fInFlight.empty() && fChecking.empty()) EndBatch(fStopRequested);
}

void Batch::HandleItem(std::size_t item) {
  fState.FileIndex = item;
  auto job = std::make_unique<FileJob>();
  job->Item = item;
  job->Names = MakeOutputNames(fFolder, fItems[item].Name, fSettings);
  const OutputNames& names = job->Names;
  if (fInFlight.empty()) {
    // This file comes first: the captions show it.
    fState.SourceFileName = names.SourceFileName;
    fState.DestFileName = names.DestFileName;
    fView.FileStarted(names.SourceFileName, DestCaption(names, fSettings));
  }
  fTurnTimes[item] = std::chrono::steady_clock::now();
  fFacts[item] = ReadSourceFacts(names.SourceFileName);
  // What a killed run left of this file's outputs goes, also when it is skipped now.
  for (const std::string& output : {names.DestFileName, names.RawMp3Name, names.CopyMp3Name})
    RemoveLeftTemporaries(output);

  const FileInfo& info = fInfos[item];
  if (!info.Readable) {
    SkipFile(item, info.Why);
    return;
  }
  const bool copy = info.FormatTag == WAVE_FORMAT_MPEGLAYER3;
  if (copy && !fSettings.OutputMp3) return;  // never compressed again, never deleted
  if (!fRefusals[item].empty()) {
    SkipFile(item, fRefusals[item], FileStatus::Skipped);
    return;
  }
  // Two names of one file (hard links, a link to it) are one source: the
  // first compresses it, and a lock of its own would keep out the second.
  if (const std::string first = FirstNameOfSameFile(item); !first.empty()) {
    SkipFile(item, "it is the same file as " + first + ", which this batch compresses once", FileStatus::Skipped);
    return;
  }
  std::string why;
  job->sourceLock = SourceLock::Take(names.SourceFileName, &why);
  if (!job->sourceLock) {
    SkipFile(item, why, FileStatus::Skipped);
    return;
  }
  if (SkipComplete(item, names)) return;
  // A recursive batch makes the source's subfolder again under the destination.
  if (!fSettings.OutputsBesideSources && !CreateFolderOf(names.DestFileName, &why)) {
    SkipFile(item, why);
    return;
  }
  if (copy) {
    // Already compressed: only copied into a raw .mp3, never deleted.
    if (FileOutputs::CopyOf(names.SourceFileName, names.CopyMp3Name, fReplaceAny[item], &why)) {
      ++fOutcome.Copied;
      Record(item, FileStatus::Copied, "", {names.CopyMp3Name});
    } else {
      FailFile(item, why);
    }
    return;
  }
  job->Number = ++fState.FileNumber;
  if (!SeveralAtOnce()) fView.FileCounted(fState.FileNumber, fState.FileCount);
  if (!StartWorker(*job, why)) {
    SkipFile(item, why);
    return;
  }
  FileJob& started = *job;
  fInFlight.push_back(std::move(job));
  fCounters.FileStarted(static_cast<int>(item), started.Names.SourceFileName, started.Size, started.BytesPerSecond,
                        [worker = started.CompressThread.get()] { return worker->Position(); });
  fView.WorkerStarted(*started.CompressThread);
  if (started.CompressThread->StartLevelRefused())
    fView.PriorityRefused(LevelOfPosition(fSettings.PriorityPosition), started.CompressThread->StartLevel());
}

bool Batch::StartWorker(FileJob& job, std::string& why) {
  const OutputNames& names = job.Names;
  job.Outputs = std::make_unique<FileOutputs>(job.Names, fSettings);
  job.Outputs->SetReplaceAny(fReplaceAny[job.Item]);
  job.Hash = std::make_unique<AudioHash>();
  if (!job.Outputs->Begin(&why)) return false;
  try {
    job.StreamFactory = std::make_unique<convert::WaveChainFactory>();
    job.SourceStream = job.StreamFactory->OpenRead(names.SourceFileName, &why);
    why = ReasonWithoutName(why, names.SourceFileName);
    auto* format = job.SourceStream ? dynamic_cast<wave::WaveStreamFormat*>(job.SourceStream->GetFormat()) : nullptr;
    if (format != nullptr) {
      job.Size = job.SourceStream->GetSize();
      job.BytesPerSecond = format->Format().AvgBytesPerSec();
      job.StreamFactory->Reset();
      job.StreamFactory->TargetFormat().Assign(&fDestFormat);
      job.StreamFactory->RealTime = fSettings.Quick;
      job.StreamFactory->VbrQuality = EffectiveVbrQuality(fSettings);
      job.StreamFactory->Threaded = false;
      {
        // A long file's encoder cuts it into pieces that end together.
        const codecs::SplitEncoding::Expecting length(
            job.BytesPerSecond > 0 ? double(job.Size) / double(job.BytesPerSecond) : 0);
        job.DestStream = job.StreamFactory->CreateWrite(job.Outputs->WaveTempName(), *format, &why);
      }
      why = ReasonWithoutName(why, job.Outputs->WaveTempName());
      if (!job.DestStream && why.empty()) why = "cannot be converted to the target format";
      if (job.DestStream) CarryTags(job);
      // Room for the stamp of the source after the data; FileWorkerEnded writes it.
      if (wave::WaveFileStream* file = job.DestStream ? wave::WaveFileStream::FileOf(*job.DestStream) : nullptr) {
        const std::string path = StampPath(names.SourceFileName);
        file->SetTrailingChunk(wave::StringToFourCC(StampChunkId),
                               std::vector<std::uint8_t>(RenderedStampRoom(path), ' '));
      }
      // A source that may go has its output decoded as it is written.
      if (wave::WaveFileStream* file = job.DestStream ? wave::WaveFileStream::FileOf(*job.DestStream) : nullptr;
          file != nullptr && fSettings.DeleteAfterCompress)
        job.Outputs->CheckWhileWritten(*file);
    } else if (why.empty()) {
      why = "cannot be opened as a WAVE file";
    }
  } catch (const std::exception& e) {
    why = ErrorText(e, "the conversion could not be set up");
    job.DestStream.reset();
  }
  if (!job.DestStream || job.Size < 0) {
    job.DestStream.reset();
    job.SourceStream.reset();
    job.StreamFactory.reset();
    if (why.empty()) why = "the size of its data is unknown";
    return false;
  }

  FileJob* const handled = &job;
  job.CompressThread = std::make_unique<FileWorker>(*job.SourceStream, *job.DestStream, [this, handled] {
    fView.PostToUiThread([this, handled] { FileWorkerEnded(*handled); });
  });
  job.CompressThread->HashWritten(*job.Hash);
  if (fPauseRequested) job.CompressThread->Pause();
  // Every position is applied, 2 (time critical) too; the progress window
  // has moved a 2 to 3 by now unless its warning was accepted. The worker
  // takes it before its first block, so a worker that is already done is
  // never reported as refused.
  std::optional<ThreadLevel> level;
  if (fSettings.PriorityPosition >= 2) level = LevelOfPosition(fSettings.PriorityPosition);
  if (!job.CompressThread->Start(level)) {
    // Out of threads, say with many files at once: this file is not started.
    why = "its worker could not be started: " + job.CompressThread->ErrorText();
    job.CompressThread.reset();
    job.DestStream.reset();
    job.SourceStream.reset();
    job.StreamFactory.reset();
    return false;
  }
  return true;
}

void Batch::CarryTags(FileJob& job) const {
  EncodedMp3 encoded;
  encoded.VbrQuality = EffectiveVbrQuality(fSettings);
  encoded.EncoderQuality = fSettings.Quick ? 5 : 2;
  if (wave::WaveFileStream* source = wave::WaveFileStream::FileOf(*job.SourceStream)) {
    encoded.Tags = source->Tags();
    encoded.SourceRate = source->GetFormat()->Format().SamplesPerSec();
  }
  CarryEncoderTags(encoded.Tags);
  if (wave::WaveFileStream* dest = wave::WaveFileStream::FileOf(*job.DestStream)) {
    const unsigned kbit = encoded.VbrQuality >= 0 ? 0 : dest->GetFormat()->Format().AvgBytesPerSec() * 8 / 1000;
    CarrySourceChunks(encoded.Tags, *dest, kbit);
  }
  job.Outputs->SetEncoded(std::move(encoded));
}

void Batch::CloseChains(FileJob& job) {
  job.DestComplete = false;
  job.SourceStream.reset();
  try {
    std::vector<std::uint8_t> tag;
    job.DestComplete = convert::Chains::Finish(std::move(job.DestStream), &tag);
    if (job.Outputs) job.Outputs->SetEncodingTag(std::move(tag));
  } catch (const std::exception&) {
    job.DestComplete = false;
  }
  job.DestStream.reset();
  job.StreamFactory.reset();
}

void Batch::FileWorkerEnded(FileJob& handled) {
  const auto found =
      std::find_if(fInFlight.begin(), fInFlight.end(), [&handled](const auto& job) { return job.get() == &handled; });
  if (found == fInFlight.end()) return;
  std::unique_ptr<FileJob> job = std::move(*found);
  const bool wasFirst = found == fInFlight.begin();
  fInFlight.erase(found);
  if (fInFlight.empty()) fView.WorkerEnded();

  FileWorker& worker = *job->CompressThread;
  worker.WaitFor();
  const WorkerEnd end = worker.End();
  std::string errorText = worker.ErrorText();
  fCounters.FileEnded(static_cast<int>(job->Item));
  job->CompressThread.reset();
  if (wasFirst && !fInFlight.empty()) ShowFirstInFlight();

  const OutputNames& names = job->Names;
  std::string sourceWarning;
  if (wave::WaveFileStream* file = wave::WaveFileStream::FileOf(*job->SourceStream); file != nullptr) {
    sourceWarning = file->Warning();
    if (sourceWarning.empty() && file->IsDataShort()) sourceWarning = "its data chunk is shorter than it declares";
    if (sourceWarning.empty() && job->Size < file->GetFormat()->Format().BlockAlign())
      sourceWarning = "it holds no audio, so its output holds no samples";
  }
  // Both outputs record what they were made of: the audio the worker wrote.
  job->Stamp = {StampPath(names.SourceFileName), job->Hash->Bytes(), job->Hash->Hex()};
  const std::vector<std::uint8_t> stamp = RenderSourceStamp(job->Stamp);
  job->Outputs->SetStamp(stamp);
  if (wave::WaveFileStream* file = wave::WaveFileStream::FileOf(*job->DestStream); file != nullptr) {
    file->SetTrailingChunk(wave::StringToFourCC(StampChunkId), stamp);
    if (file->LimitReached() && end == WorkerEnd::WriteFailed)
      errorText = "it would pass the 4 GiB limit of a WAVE file";
  }
  CloseChains(*job);

  if (end == WorkerEnd::Stopped) {
    // Its question waits until every file in flight has ended.
    fCutShort.push_back(std::move(job));
  } else if (end == WorkerEnd::ReadFailed) {
    FailFile(job->Item, "reading it failed" + (errorText.empty() ? "" : ": " + errorText));
  } else if (end == WorkerEnd::WriteFailed) {
    FailFile(job->Item,
             "writing " + names.DestFileName + " failed" +
                 (errorText.empty() ? "" : ": " + ReasonWithoutName(errorText, job->Outputs->WaveTempName())));
  } else if (!job->DestComplete) {
    FailFile(job->Item, names.DestFileName + " could not be completed");
  } else if (fSettings.DeleteAfterCompress && sourceWarning.empty()) {
    CheckThenComplete(std::move(job));
  } else {
    CompleteFile(*job, sourceWarning);
  }
  job.reset();  // its outputs' temporaries and its source's lock go with it
  AfterFile();
}

void Batch::AfterFile() {
  if (fStopRequested) {
    // Nothing starts after an interruption; a file whose data was read whole
    // before it came was kept whole, and one being checked ends its checks.
    if (!fInFlight.empty() || !fChecking.empty()) return;  // they end soon
    AnswerInterruption();
    fOutcome.Interrupted = true;
    EndBatch(true);
    return;
  }
  NextFile();
}

void Batch::CheckThenComplete(std::unique_ptr<FileJob> job) {
  FileJob* const checked = job.get();
  fChecking.push_back(std::move(job));
  const auto check = [checked] {
    checked->ChecksPassed = checked->Outputs->Finish(true, &checked->ChecksWhy);
    // Last before the source may go, so that an edit during the checks counts too.
    if (checked->ChecksPassed) checked->SourceChange = AudioChangeSince(checked->Stamp, checked->Names.SourceFileName);
  };
  try {
    checked->Checks = std::thread([this, checked, check] {
      check();
      fView.PostToUiThread([this, checked] { ChecksEnded(*checked); });
    });
  } catch (const std::system_error&) {
    check();  // no thread to be had: here, then completed in turn
    fView.PostToUiThread([this, checked] { ChecksEnded(*checked); });
  }
}

void Batch::ChecksEnded(FileJob& checked) {
  const auto found =
      std::find_if(fChecking.begin(), fChecking.end(), [&checked](const auto& job) { return job.get() == &checked; });
  if (found == fChecking.end()) return;
  std::unique_ptr<FileJob> job = std::move(*found);
  fChecking.erase(found);
  if (job->Checks.joinable()) job->Checks.join();
  if (job->ChecksPassed) {
    Completed(*job, true, {});
  } else {
    FailFile(job->Item, job->ChecksWhy);
  }
  job.reset();
  AfterFile();
}

void Batch::AnswerInterruption() {
  if (fCutShort.empty()) return;
  // Named in the order they started.
  std::sort(fCutShort.begin(), fCutShort.end(), [](const auto& a, const auto& b) { return a->Number < b->Number; });
  std::vector<std::string> sources;
  for (const auto& job : fCutShort) sources.push_back(job->Names.SourceFileName);
  const bool keep = fView.AskSaveAnyway(sources);
  for (const auto& job : fCutShort) {
    std::vector<std::string> kept;
    if (keep && job->DestComplete) {
      // The partial output is finished like a whole one; only the source stays.
      std::string why;
      if (!job->Outputs->Finish(false, &why)) fView.FileFailed(job->Names.SourceFileName, why);
      if (!job->Outputs->RawWarning().empty()) fView.Warning(job->Outputs->RawWarning());
      kept = job->Outputs->Placed();
    }
    job->Outputs.reset();  // whatever was not put in place goes; earlier outputs stay
    Record(job->Item, FileStatus::Interrupted, "interrupted", std::move(kept));
  }
  fCutShort.clear();
}

void Batch::CompleteFile(FileJob& job, const std::string& sourceWarning) {
  std::string why;
  if (!job.Outputs->Finish(false, &why)) {
    FailFile(job.Item, why);
    return;
  }
  Completed(job, false, sourceWarning);
}

void Batch::Completed(FileJob& job, bool sourceGoes, const std::string& sourceWarning) {
  const std::string& source = job.Names.SourceFileName;
  ++fOutcome.Compressed;
  if (!job.Outputs->RawWarning().empty()) fView.Warning(job.Outputs->RawWarning());
  // Last, once the outputs are verified: a source replaced or rewritten since
  // it was locked, or whose audio reads otherwise now, is not the audio its
  // outputs hold.
  std::string warning = sourceGoes ? job.sourceLock->ChangeSinceTaken(source) : sourceWarning;
  if (sourceGoes && warning.empty()) warning = job.SourceChange;
  Record(job.Item, FileStatus::Compressed, warning, job.Outputs->Placed());
  if (!warning.empty()) {
    fView.Warning(source + ": " + warning + "; the source is kept");
  } else if (sourceGoes) {
    DisposeOfSource(job);
  }
}

void Batch::DisposeOfSource(const FileJob& job) {
  const std::string& source = job.Names.SourceFileName;
  std::string why;
  if (!fSettings.MoveToTrash) {
    why = DeleteFileReason(source);
  } else if (MoveToTrash(source, &why)) {
    why.clear();
  }
  if (why.empty()) return;
  // Its outputs are complete, but the file did not go as asked: the batch says so.
  fOutcome.NotRemoved.push_back(source);
  fOutcome.Files.back().Reason =
      (fSettings.MoveToTrash ? "it could not be moved to the trash: " : "it could not be deleted: ") + why;
  fView.Warning(CannotDeleteText + source + ": " + why);
}

void Batch::ShowFirstInFlight() {
  const OutputNames& names = fInFlight.front()->Names;
  fState.SourceFileName = names.SourceFileName;
  fState.DestFileName = names.DestFileName;
  fView.FileStarted(names.SourceFileName, DestCaption(names, fSettings));
}

bool Batch::SkipComplete(std::size_t item, const OutputNames& names) {
  if (!fSettings.SkipExisting) return false;
  const SourceFacts& facts = fFacts[item];
  const bool alreadyCompressed = facts.FormatTag == WAVE_FORMAT_MPEGLAYER3;
  if (alreadyCompressed && !fSettings.OutputMp3) return false;
  if (!OutputsExistComplete(names, fSettings, facts, nullptr)) return false;
  if (fCounted[item]) fCounters.FileSkipped(fSizes[item]);
  ++fOutcome.Complete;
  std::vector<std::string> outputs;
  if (alreadyCompressed) {
    outputs.push_back(names.CopyMp3Name);
  } else {
    if (fSettings.OutputWav) outputs.push_back(names.DestFileName);
    if (fSettings.OutputMp3) outputs.push_back(names.RawMp3Name);
  }
  Record(item, FileStatus::Skipped, "its outputs already exist complete", std::move(outputs));
  return true;
}

std::string Batch::FirstNameOfSameFile(std::size_t item) {
  if (!fSourceIds[item]) return {};  // its reading fails with the reason
  const auto [known, added] = fHandledSources.emplace(*fSourceIds[item], SourceOf(item));
  return added ? std::string() : known->second;
}

std::string Batch::SourceOf(std::size_t item) const { return AddDir(fFolder, fItems[item].Name); }

void Batch::Record(std::size_t item, FileStatus status, const std::string& reason, std::vector<std::string> outputs) {
  FileRecord record{SourceOf(item), status, reason, std::move(outputs)};
  record.Input = fFacts[item];
  for (const std::string& output : record.Outputs) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(output, error);
    if (!error) record.OutputBytes += static_cast<std::int64_t>(bytes);
  }
  record.WorkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - fTurnTimes[item]).count();
  fOutcome.Files.push_back(std::move(record));
  // Files whose outputs are still being checked have ended their work, but
  // are not done until they are recorded.
  const BatchSnapshot counted = fCounters.Snapshot();
  const int done = counted.FilesDone - static_cast<int>(fChecking.size());
  fView.FileEnded(fOutcome.Files.back(), done, counted.FileCount);
  if (SeveralAtOnce()) fView.FilesDoneCounted(done, counted.FileCount);
}

void Batch::FailFile(std::size_t item, const std::string& reason, FileStatus status) {
  const std::string source = SourceOf(item);
  fOutcome.Failed.push_back(source);
  Record(item, status, reason);
  fView.FileFailed(source, reason);
}

void Batch::SkipFile(std::size_t item, const std::string& reason, FileStatus status) {
  // Its bytes count as done, so the estimates of the other files stay right.
  if (fCounted[item]) fCounters.FileSkipped(fSizes[item]);
  FailFile(item, reason, status);
}

void Batch::EndBatch(bool interrupted) {
  fBusy = false;
  codecs::SplitEncoding::shared().setProcessors(0);
  fView.BatchEnded(interrupted);
}

void Batch::InterruptBatch() {
  if (!fBusy) return;
  fStopRequested = true;
  for (const auto& job : fInFlight) job->CompressThread->RequestStop();
}

void Batch::PauseBatch() {
  fPauseRequested = true;
  for (const auto& job : fInFlight) job->CompressThread->Pause();
}

void Batch::ResumeBatch() {
  fPauseRequested = false;
  for (const auto& job : fInFlight) job->CompressThread->Resume();
}

bool Batch::SetWorkersPriority(int position) {
  bool granted = !fInFlight.empty();
  for (const auto& job : fInFlight) granted = job->CompressThread->SetLevel(LevelOfPosition(position)) && granted;
  return granted;
}

ThreadLevel Batch::WorkersLevel() const {
  if (fInFlight.empty()) return ThreadLevel::Normal;
  ThreadLevel lowest = ThreadLevel::TimeCritical;
  for (const auto& job : fInFlight) lowest = std::min(lowest, job->CompressThread->Level());
  return lowest;
}

int Batch::WorkersHeld() const {
  return static_cast<int>(
      std::count_if(fInFlight.begin(), fInFlight.end(), [](const auto& job) { return job->CompressThread->Held(); }));
}

BatchSnapshot Batch::Snapshot(std::chrono::steady_clock::time_point now) const { return fCounters.Snapshot(now); }

ProgressInput Batch::Progress(std::chrono::steady_clock::time_point now) const { return Snapshot(now).Progress; }

}  // namespace ondrix::app
