// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outputs of one source, from the encoder's first byte until they are in
// place: the MPEG Layer-3 WAVE file is written under a temporary name
// (OutputFile), the raw ".mp3" copied from it under one of its own, and only
// Finish puts the wanted ones under their names. Destroying the outputs
// before then leaves every existing file as it was and removes the
// temporaries. One thread at a time: the UI thread, or the thread that
// checks the outputs before their source goes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/ExtractRawMp3.h"
#include "app/core/OutputFile.h"
#include "app/core/OutputNames.h"
#include "app/core/OutputVerifier.h"
#include "app/core/Settings.h"

namespace ondrix::wave {
class WaveFileStream;
}  // namespace ondrix::wave

namespace ondrix::app {

class FileOutputs {
 public:
  // Borrows both. Begin makes the WAVE file's temporary.
  FileOutputs(const OutputNames& names, const Settings& settings);
  ~FileOutputs();
  FileOutputs(const FileOutputs&) = delete;
  FileOutputs& operator=(const FileOutputs&) = delete;

  bool Begin(std::string* why);
  // Where the encoder writes the MPEG Layer-3 WAVE file.
  const std::string& WaveTempName() const { return fWave->TempName(); }

  // Starts decoding the WAVE file while the encoder writes it, so that a
  // Finish for the source's removal finds little left to decode. writer: the
  // file at the bottom of the encoder's chain, its tags already set.
  void CheckWhileWritten(wave::WaveFileStream& writer);

  // The WAVE file is complete: makes the raw copy when wanted, and puts the
  // wanted outputs in place. forSourceRemoval: the WAVE file is first decoded
  // whole (OutputVerifier; as it was written, after CheckWhileWritten), the
  // raw copy compared with it, each output flushed to the disk (every
  // flush's result counts) and read back from the device to the checksum of
  // what was checked, then put in place with its folder flushed, and found
  // still in place afterwards, so that the source may go. False with *why
  // naming the output and the reason; outputs put in place before a failure
  // stay.
  bool Finish(bool forSourceRemoval, std::string* why);
  // What the raw ".mp3" gets before the audio: the source's tags and the
  // encoder's settings for its header frame.
  void SetEncoded(EncodedMp3 encoded) { fEncoded = std::move(encoded); }
  // What the encoder stated of the whole encoding, once it has ended.
  void SetEncodingTag(std::vector<std::uint8_t> tag) { fEncoded.EncodingTag = std::move(tag); }
  // Before Finish: what identifies the source, recorded in the raw ".mp3"
  // (the WAVE file's writer records it in its own chunk).
  void SetStamp(const std::vector<std::uint8_t>& stamp) { fEncoded.sourceStamp = stamp; }
  // The outputs replace a file of their kind at their names whatever made it
  // (--overwrite, or the user said so); otherwise only this source's own.
  void SetReplaceAny(bool replaceAny) { fReplaceAny = replaceAny; }
  // Why the raw ".mp3" went without its header frame, naming it; or empty.
  const std::string& RawWarning() const { return fRawWarning; }

  // The outputs Finish put in place.
  const std::vector<std::string>& Placed() const { return fPlaced; }

  // The raw ".mp3" copy of an already compressed source, its tag recording
  // the source, put in place whole.
  static bool CopyOf(const std::string& source, const std::string& copyName, bool replaceAny, std::string* why);

 private:
  const OutputNames& fNames;
  const Settings& fSettings;
  std::unique_ptr<OutputFile> fWave;
  std::unique_ptr<OutputFile> fRaw;
  std::unique_ptr<GrowingWaveCheck> fGrowingCheck;  // after CheckWhileWritten
  std::vector<std::string> fPlaced;
  EncodedMp3 fEncoded;
  std::string fRawWarning;
  bool fReplaceAny = false;
};

}  // namespace ondrix::app
