// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the chains through which the application reads and writes WAVE
// files. A chain is one Stream: the WAVE file stream at the bottom, one
// conversion link per step of the conversion path above it, and, with
// Threaded, a thread stream on top; more than one link makes a
// StreamChain. The caller owns every chain handed out; the factory
// keeps nothing of it, and each build reads the factory's fields as they are
// then. A factory and the chains it builds are used by one thread at a time
// (a threaded chain's links below its thread stream belong to the copy
// thread).
//
// The batch's use: a fresh factory opens the source with no target (the file
// stream alone); then Reset, TargetFormat().Assign(the MPEG Layer-3 target),
// RealTime from "Quick", and CreateWrite with the source chain's format.
// The write chain is finished with Chains::Finish, which says
// whether the file was completed.

#include <cstdint>
#include <memory>
#include <string>

#include "convert/CodecOptions.h"
#include "stream/LibraryObject.h"
#include "stream/Stream.h"

namespace ondrix::wave {
class WaveFormat;
class WaveStreamFormat;
}  // namespace ondrix::wave

namespace ondrix::convert {

class ConversionStream;
class ChainBuilder;

class WaveChainFactory : public stream::LibraryObject {
 public:
  std::string ClassName() const override { return "TDSWaveStreamFactory"; }
  WaveChainFactory();
  ~WaveChainFactory() override;

  // No target field, RealTime and Threaded false, VbrQuality -1, BufferTime 3000.
  void Reset();

  // The wanted format; it may set any of its fields or none.
  wave::WaveFormat& TargetFormat() { return *fTargetFormat; }
  // False: every conversion link works for quality (non-real-time).
  bool RealTime = false;
  // The quality of a variable bit rate target (0 best to 9 smallest); -1 none.
  int VbrQuality = -1;
  // A thread stream on top of every chain, with a FIFO of BufferTime
  // milliseconds of the top link's audio.
  bool Threaded = false;
  std::int32_t BufferTime = 3000;

  // A chain over the WAVE file FileName whose top link delivers audio that
  // agrees with the target in the fields the target sets (the file's own
  // audio when it sets none), or none when the file cannot be opened as a
  // WAVE file or no conversion leads to the target. *Why (when given) then
  // says what went wrong.
  std::unique_ptr<stream::Stream> OpenRead(const std::string& FileName, std::string* Why = nullptr);

  // A chain that accepts audio in StreamFormat's format and writes the new
  // WAVE file FileName in the target format (StreamFormat's when the target
  // sets no field), with StreamFormat's fact counted at the file's rate
  // (scaled by file rate / source rate, rounded, when the path resamples).
  // None when no conversion leads to the target (no file is then made), the
  // file cannot be created, or a conversion link cannot be made (the file
  // is then removed again).
  std::unique_ptr<stream::Stream> CreateWrite(const std::string& FileName, const wave::WaveStreamFormat& StreamFormat,
                                              std::string* Why = nullptr);

 private:
  std::unique_ptr<stream::Stream> BuildRead(ChainBuilder& Factory, const std::string& FileName, std::string* Why);
  std::unique_ptr<stream::Stream> BuildWrite(ChainBuilder& Factory, const std::string& FileName,
                                             const wave::WaveStreamFormat& StreamFormat, bool& FileMade,
                                             std::string* Why);
  // The options of every conversion link.
  CodecOptions Options() const;
  // Adds Link on top, or, when there is none, clears the chain and says why.
  static bool AddConversion(ChainBuilder& Factory, std::unique_ptr<ConversionStream> Link, const std::string& FileName,
                            std::string* Why);
  // The thread stream when asked for, then the chain.
  std::unique_ptr<stream::Stream> Complete(ChainBuilder& Factory);

  std::unique_ptr<wave::WaveFormat> fTargetFormat;
};

}  // namespace ondrix::convert
