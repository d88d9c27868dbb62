// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/FileOutputs.h"

#include <sys/stat.h>

#include <exception>
#include <future>
#include <system_error>

#include "app/core/ExtractRawMp3.h"
#include "app/core/FileList.h"
#include "app/core/OutputNameCheck.h"
#include "app/core/OutputVerifier.h"
#include "app/core/Paths.h"
#include "app/core/SourceStamp.h"
#include "wave/Id3Tags.h"
#include "wave/WaveFileStream.h"

namespace ondrix::app {

namespace {

// The output file put in place, unless its name took a file it may not replace since the batch began.
bool Place(OutputFile& output, OutputKind kind, const ReplaceRule& rule, bool durable, std::string* why,
           bool syncFolder = true) {
  struct stat info {};
  const bool free = lstat(output.FinalName().c_str(), &info) != 0;
  if (const std::string problem = ExistingFileProblem(output.FinalName(), kind, rule); !problem.empty()) {
    if (why != nullptr) *why = problem;
    return false;
  }
  if (output.Commit(durable, why, syncFolder, free)) return true;
  // Another run put a file there since: it is named as any file in the way.
  if (output.NameWasTaken() && why != nullptr) {
    const std::string problem = ExistingFileProblem(output.FinalName(), kind, rule);
    if (!problem.empty()) *why = problem;
  }
  return false;
}

// The data of an output written to the disk on a thread of its own while it
// is checked; the wait is on every return.
std::future<void> FlushAhead(OutputFile& output) {
  try {
    return std::async(std::launch::async, [&output] { output.Flush(); });
  } catch (const std::system_error&) {
    return {};  // no thread to be had: ReadBack flushes in turn
  }
}

// A message of the copy names the temporaries; the user knows the outputs' names.
std::string WithFinalNames(std::string text, const OutputFile& a, const OutputFile* b = nullptr) {
  for (const OutputFile* output : {&a, b}) {
    if (output == nullptr) continue;
    for (std::size_t at = text.find(output->TempName()); at != std::string::npos;
         at = text.find(output->TempName(), at + output->FinalName().size())) {
      text.replace(at, output->TempName().size(), output->FinalName());
    }
  }
  return text;
}

}  // namespace

FileOutputs::FileOutputs(const OutputNames& names, const Settings& settings) : fNames(names), fSettings(settings) {}

FileOutputs::~FileOutputs() = default;

bool FileOutputs::Begin(std::string* why) {
  fWave = OutputFile::Begin(fNames.DestFileName, why);
  return fWave != nullptr;
}

void FileOutputs::CheckWhileWritten(wave::WaveFileStream& writer) {
  const GrowingWaveCheck::Layout layout{writer.DataOffset(), writer.MostBytesAfterData(),
                                        static_cast<long>(writer.GetFormat()->Format().SamplesPerSec())};
  if (layout.DataOffset >= 0) fGrowingCheck = std::make_unique<GrowingWaveCheck>(fWave->TempName(), layout);
}

namespace {

// The MPEG Layer-3 WAVE file holds no frame: its source held no audio.
bool HoldsNoFrames(const std::string& waveName) {
  try {
    const std::unique_ptr<wave::WaveFileStream> wave = wave::WaveFileStream::OpenRead(waveName, nullptr);
    return wave != nullptr && wave->GetSize() == 0;
  } catch (const std::exception&) {
    return false;  // the copy then says what is wrong
  }
}

}  // namespace

bool FileOutputs::Finish(bool forSourceRemoval, std::string* why) {
  // The reasons of the readers name the temporaries; the user knows the outputs.
  const auto fail = [&](const std::string& name, const std::string& reason) {
    if (why != nullptr) {
      const OutputFile& output = name == fNames.DestFileName ? *fWave : *fRaw;
      *why = name + ": " + WithFinalNames(ReasonWithoutName(reason, output.TempName()), *fWave, fRaw.get());
    }
    return false;
  };
  std::string reason;
  // The WAVE file is decoded (what is left of it, when it was followed as it
  // was written) while the raw copy is made; the copy is then compared with
  // it, frame for frame, instead of being decoded again. The futures wait on
  // every return.
  std::future<std::string> waveProblem;
  std::future<void> waveFlushed, rawFlushed;
  if (forSourceRemoval) {
    if (fSettings.OutputWav) waveFlushed = FlushAhead(*fWave);
    const auto check = [name = fWave->TempName(), growing = fGrowingCheck.get()] {
      std::string problem;
      const bool whole =
          growing != nullptr ? growing->Finish(nullptr, &problem) : VerifyMp3WaveFile(name, nullptr, &problem);
      return whole ? std::string() : problem;
    };
    try {
      waveProblem = std::async(std::launch::async, check);
    } catch (const std::system_error&) {
      waveProblem = std::async(std::launch::deferred, check);  // no thread to be had: in turn
    }
  }
  // Frames of silence would make a raw file that decoders refuse or read as
  // sound: a source without audio gets none, and the warning says so.
  const bool writeRaw = fSettings.OutputMp3 && !HoldsNoFrames(fWave->TempName());
  if (fSettings.OutputMp3 && !writeRaw) fRawWarning = fNames.RawMp3Name + ": not written, as the source holds no audio";
  if (writeRaw) {
    fRaw = OutputFile::Begin(fNames.RawMp3Name, why);
    if (!fRaw) return false;
    std::string warning;
    if (!ExtractRawMp3(fWave->TempName(), fRaw->TempName(), fEncoded, &reason, &warning)) {
      if (why != nullptr) *why = WithFinalNames(reason, *fWave, fRaw.get());
      return false;
    }
    if (!warning.empty()) fRawWarning = fNames.RawMp3Name + ": " + warning;
    if (forSourceRemoval) rawFlushed = FlushAhead(*fRaw);
  }
  if (waveProblem.valid()) {
    // Alone, the raw copy is what holds the WAVE file's frames.
    if (const std::string problem = waveProblem.get(); !problem.empty())
      return fail(fSettings.OutputWav ? fNames.DestFileName : fNames.RawMp3Name, problem);
  }
  if (forSourceRemoval && writeRaw && !VerifyRawMp3CopyOf(fRaw->TempName(), fWave->TempName(), &reason))
    return fail(fNames.RawMp3Name, reason);
  for (std::future<void>* flushed : {&waveFlushed, &rawFlushed}) {
    if (flushed->valid()) flushed->get();
  }
  // What the checks read came from the page cache: the device must hold it too.
  if (forSourceRemoval) {
    for (OutputFile* output : {fSettings.OutputWav ? fWave.get() : nullptr, fRaw.get()}) {
      if (output != nullptr && !output->ReadBack(&reason))
        return fail(output == fWave.get() ? fNames.DestFileName : fNames.RawMp3Name, reason);
    }
  }
  // Both outputs in one folder: its flush after the second rename covers the first.
  const bool oneFolder =
      fSettings.OutputWav && writeRaw &&
      SplitAfterLastSlash(fNames.DestFileName).Folder == SplitAfterLastSlash(fNames.RawMp3Name).Folder;
  const ReplaceRule rule{fNames.SourceFileName, fReplaceAny, false};
  if (fSettings.OutputWav) {
    if (!Place(*fWave, OutputKind::Mp3Wave, rule, forSourceRemoval, why, !oneFolder)) return false;
    fPlaced.push_back(fNames.DestFileName);
  }
  if (writeRaw) {
    if (!Place(*fRaw, OutputKind::RawMp3, rule, forSourceRemoval, why)) return false;
    fPlaced.push_back(fNames.RawMp3Name);
  }
  if (forSourceRemoval) {
    for (const OutputFile* output : {fSettings.OutputWav ? fWave.get() : nullptr, fRaw.get()}) {
      if (output != nullptr && !output->StillInPlace(why)) return false;
    }
  }
  return true;
}

bool FileOutputs::CopyOf(const std::string& source, const std::string& copyName, bool replaceAny, std::string* why) {
  const std::optional<SourceStamp> stamp = StampOfSource(source);
  if (!stamp) {
    if (why != nullptr) *why = source + ": its data cannot be read";
    return false;
  }
  const std::unique_ptr<OutputFile> copy = OutputFile::Begin(copyName, why);
  if (!copy) return false;
  std::string reason;
  const std::vector<std::uint8_t> tag = wave::RenderId3v24({}, {{StampOwner, RenderSourceStamp(*stamp)}});
  if (!ExtractRawMp3(source, copy->TempName(), &reason, tag)) {
    if (why != nullptr) *why = WithFinalNames(reason, *copy);
    return false;
  }
  return Place(*copy, OutputKind::RawMp3, {source, replaceAny, false}, false, why);
}

}  // namespace ondrix::app
