#include "app/core/FileOutputs.h"

#include <exception>

#include "app/core/OutputNameCheck.h"
#include "app/core/OutputVerifier.h"
#include "app/core/WavToMp3.h"
#include "wave/TDSMMIOWaveStream.h"

namespace {

// The output file put in place, unless its name took a file it may not replace since the batch began.
bool Place(TOutputFile& output, TOutputKind kind, bool durable, std::string* why) {
  if (const std::string problem = ExistingFileProblem(output.FinalName(), kind); !problem.empty()) {
    if (why != nullptr) *why = problem;
    return false;
  }
  return output.Commit(durable, why);
}

// The format and fact the WAVE file declares, without decoding it.
bool DeclaredAudio(const std::string& fileName, TMp3Audio& audio, std::string* why) {
  try {
    const std::unique_ptr<TDSWaveStreamFormat> format = TDSMMIOWaveStream::ReadFormat(fileName, why);
    if (!format) return false;
    audio = {format->Fact().SampleLength(), static_cast<long>(format->Format().SamplesPerSec()),
             format->Format().Channels()};
    return true;
  } catch (const std::exception& e) {
    if (why != nullptr) *why = e.what();
    return false;
  }
}

// A message of the copy names the temporaries; the user knows the outputs' names.
std::string WithFinalNames(std::string text, const TOutputFile& a, const TOutputFile* b = nullptr) {
  for (const TOutputFile* output : {&a, b}) {
    if (output == nullptr) continue;
    for (std::size_t at = text.find(output->TempName()); at != std::string::npos;
         at = text.find(output->TempName(), at + output->FinalName().size())) {
      text.replace(at, output->TempName().size(), output->FinalName());
    }
  }
  return text;
}

}  // namespace

TFileOutputs::TFileOutputs(const TOutputNames& names, const TSettings& settings)
    : fNames(names), fSettings(settings) {}

TFileOutputs::~TFileOutputs() = default;

bool TFileOutputs::Begin(std::string* why) {
  fWave = TOutputFile::Begin(fNames.DestFileName, why);
  return fWave != nullptr;
}

bool TFileOutputs::Finish(bool forSourceRemoval, std::string* why) {
  const auto fail = [&](const std::string& name, const std::string& reason) {
    if (why != nullptr) *why = name + ": " + reason;
    return false;
  };
  TMp3Audio audio;
  std::string reason;
  if (forSourceRemoval && fSettings.OutputWav) {
    if (!VerifyMp3WaveFile(fWave->TempName(), &audio, &reason)) return fail(fNames.DestFileName, reason);
  } else if (forSourceRemoval && !DeclaredAudio(fWave->TempName(), audio, &reason)) {
    return fail(fNames.DestFileName, reason);
  }
  if (fSettings.OutputMp3) {
    fRaw = TOutputFile::Begin(fNames.RawMp3Name, why);
    if (!fRaw) return false;
    std::string warning;
    if (!WavToMp3(fWave->TempName(), fRaw->TempName(), fEncoded, &reason, &warning)) {
      if (why != nullptr) *why = WithFinalNames(reason, *fWave, fRaw.get());
      return false;
    }
    if (!warning.empty()) fRawWarning = fNames.RawMp3Name + ": " + warning;
    if (forSourceRemoval && !VerifyRawMp3File(fRaw->TempName(), audio, &reason)) {
      return fail(fNames.RawMp3Name, reason);
    }
  }
  if (fSettings.OutputWav) {
    if (!Place(*fWave, TOutputKind::Mp3Wave, forSourceRemoval, why)) return false;
    fPlaced.push_back(fNames.DestFileName);
  }
  if (fSettings.OutputMp3) {
    if (!Place(*fRaw, TOutputKind::RawMp3, forSourceRemoval, why)) return false;
    fPlaced.push_back(fNames.RawMp3Name);
  }
  if (forSourceRemoval) {
    for (const TOutputFile* output : {fSettings.OutputWav ? fWave.get() : nullptr, fRaw.get()}) {
      if (output != nullptr && !output->StillInPlace(why)) return false;
    }
  }
  return true;
}

bool TFileOutputs::CopyOf(const std::string& source, const std::string& copyName, std::string* why) {
  const std::unique_ptr<TOutputFile> copy = TOutputFile::Begin(copyName, why);
  if (!copy) return false;
  std::string reason;
  if (!WavToMp3(source, copy->TempName(), &reason)) {
    if (why != nullptr) *why = WithFinalNames(reason, *copy);
    return false;
  }
  return Place(*copy, TOutputKind::RawMp3, false, why);
}
