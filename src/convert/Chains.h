// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Class functions around the chains of WaveChainFactory. No instances.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ondrix::stream {
class Stream;
}  // namespace ondrix::stream
namespace ondrix::wave {
class WaveStreamFormat;
}  // namespace ondrix::wave

namespace ondrix::convert {

class Chains {
 public:
  Chains() = delete;

  // A copy of the format and fact of the WAVE file FileName, or none when it
  // cannot be opened as a WAVE file (*Why, when given, says why). The file
  // is closed again.
  static std::unique_ptr<wave::WaveStreamFormat> FileFormat(const std::string& FileName, std::string* Why = nullptr);

  // Finishes a chain from its top link down and destroys it: a thread
  // stream hands on every byte it holds, each writing conversion link
  // converts what it holds and pushes it with all the codec held back, and
  // the WAVE file stream writes its sizes and closes the file. True when
  // every link finished cleanly, so that a written file is complete; false
  // when any byte was lost or a size could not be written. Errors that a
  // link raises while finishing count as failure. No chain gives false.
  // EncodingTag, when given, receives what the codec writing the file
  // states of the whole encoding (empty when it states nothing).
  static bool Finish(std::unique_ptr<stream::Stream> Chain, std::vector<std::uint8_t>* EncodingTag = nullptr);

  // The part of Finish that writes audio: every link above the WAVE file
  // hands on all it holds, on the caller's thread (the file's worker, so that
  // an encoder still busy with the file's last audio is waited for there).
  // False when a link failed; Finish later reports the same.
  static bool Drain(stream::Stream& Chain);
};

}  // namespace ondrix::convert
