// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ExistingOutputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "app/core/DestFormat.h"
#include "app/core/OutputNameCheck.h"
#include "app/core/OutputVerifier.h"
#include "app/core/SourceStamp.h"

namespace ondrix::app {

namespace {

// The resampler may round the length of a converted file by a frame or so.
constexpr std::int64_t kRoundingFrames = 2;

// Decides whether the outputs of a source can be kept instead of being made again.
// OutputsExistComplete works out the expected rate, channels and length and passes each wanted
// output to WaveOutputComplete or RawOutputComplete. Both test in the same order, existence,
// stamp, then the audio itself, and the first failure ends the check with its reason in *why. Fail
// returns false in every case, so a test can report and leave in one statement.
bool Fail(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return false;
}

// stat follows links, so a link to a regular file counts, while a folder, a device or a dangling
// link does not.
bool IsRegularFile(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Only an output made of the whole source as it is now counts.
bool MadeOfSource(const std::string& name, OutputKind kind, const std::string& source, std::string* why) {
  const std::optional<SourceStamp> stamp = ReadOutputStamp(name, kind);
  if (stamp && IsStampOf(*stamp, source, true)) return true;
  return Fail(why, name + " is not an output of " + source + " as it is now (" + MakerText(stamp) + ")");
}

bool WaveOutputComplete(const std::string& name, const std::string& source, const Mp3Audio& expected,
                        std::string* why) {
  if (!IsRegularFile(name)) return Fail(why, name + " does not exist");
  // The stamp is tested before the audio, so a sound file made from another source, or from an
  // earlier state of this one, is still refused.
  if (!MadeOfSource(name, OutputKind::Mp3Wave, source, why)) return false;
  Mp3Audio declared;
  std::string problem;
  if (!VerifyMp3WaveFile(name, &declared, &problem)) return Fail(why, name + ": " + problem);
  // Here the verifier reports what the file holds and the comparison follows; for raw files the
  // expected facts go into the verifier instead.
  if (declared.Rate != expected.Rate || declared.Channels != expected.Channels) {
    return Fail(why, name + " holds " + std::to_string(declared.Rate) + " Hz, " + std::to_string(declared.Channels) +
                         " channels, not the target's " + std::to_string(expected.Rate) + " Hz, " +
                         std::to_string(expected.Channels));
  }
  // The difference counts in both directions: where 441000 samples are expected, 440998 to 441002
  // pass.
  if (std::llabs(declared.Samples - expected.Samples) > kRoundingFrames) {
    return Fail(why, name + " holds " + std::to_string(declared.Samples) + " samples where its source gives " +
                         std::to_string(expected.Samples));
  }
  return true;
}

// expected is taken by value because its length is lowered before the verification: 441000 becomes
// 440998, and a length of 1 becomes 0 rather than negative.
bool RawOutputComplete(const std::string& name, const std::string& source, Mp3Audio expected, std::string* why) {
  if (!IsRegularFile(name)) return Fail(why, name + " does not exist");
  if (!MadeOfSource(name, OutputKind::RawMp3, source, why)) return false;
  // The decoded length may fall short of the exact one by the rounding only.
  expected.Samples = std::max<std::int64_t>(0, expected.Samples - kRoundingFrames);
  std::string problem;
  if (!VerifyRawMp3File(name, expected, &problem)) return Fail(why, name + ": " + problem);
  return true;
}

}  // namespace

bool OutputsExistComplete(const OutputNames& names, const Settings& settings, const SourceFacts& source,
                          std::string* why) {
  // Without a length there is nothing to measure an output against, so an unknown or empty source
  // is refused before any file is looked at.
  if (!source.Known || source.Samples <= 0) return Fail(why, "the length of the source cannot be told");
  // The target rate and channels of the settings play no part in this branch, and neither does
  // OutputWav: the copy under CopyMp3Name alone decides.
  if (source.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
    // An already compressed source: its raw copy, at the source's own rate.
    if (!settings.OutputMp3) return Fail(why, "no output is made of an already compressed file");
    const Mp3Audio audio{source.Samples, static_cast<long>(source.SamplesPerSec), source.Channels};
    return RawOutputComplete(names.CopyMp3Name, names.SourceFileName, audio, why);
  }
  const std::uint32_t rate = static_cast<std::uint32_t>(RateOf(settings.RateIndex));
  // The length is counted at the target rate, because the samples of the outputs are counted at
  // that rate too.
  const Mp3Audio expected{source.SamplesAt(rate), static_cast<long>(rate), settings.Stereo ? 2 : 1};
  // With neither output wanted both tests below would be skipped and the source would pass as
  // complete, so this case is refused first.
  if (!settings.OutputWav && !settings.OutputMp3) return Fail(why, "no output is wanted");
  // The wave output comes first, so when both outputs fail *why speaks of this one.
  if (settings.OutputWav && !WaveOutputComplete(names.DestFileName, names.SourceFileName, expected, why)) return false;
  if (settings.OutputMp3 && !RawOutputComplete(names.RawMp3Name, names.SourceFileName, expected, why)) return false;
  return true;
}

}  // namespace ondrix::app
