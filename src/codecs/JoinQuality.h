// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a stretch of an MP3 stream decodes from the audio it was made of,
// through libmpg123: where two encoders' frames are joined, the frames after
// the join were coded for a reservoir and an encoder state that the joined
// stream does not quite have, and a join is kept only where that costs no
// quality that one encoder's frames would have kept. Any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct mpg123_handle_struct;

namespace ondrix::codecs {

class JoinQuality {
 public:
  JoinQuality(unsigned channels, uint32_t samplesPerSec);
  ~JoinQuality();
  JoinQuality(const JoinQuality&) = delete;
  JoinQuality& operator=(const JoinQuality&) = delete;

  // The squared error, summed over samples and channels, between `source`
  // and the decoded sample frames [from, from + count) of `stream`: bare
  // frames of one stream whose first is the stream's frame `firstFrame`,
  // decoded sample 0 being the first of the stream's frame 0. source[i]
  // (interleaved) stands for decoded sample frame from + i. None when
  // libmpg123 cannot start or decodes less than those samples.
  std::optional<double> decodingError(const std::vector<uint8_t>& stream, uint64_t firstFrame, uint64_t from,
                                      size_t count, const int16_t* source);

 private:
  const unsigned fChannels;
  const uint32_t fRate;
  // One decoder for every stretch: a new one costs more than a stretch (it
  // works out its tables).
  mpg123_handle_struct* fDecoder = nullptr;
};

}  // namespace ondrix::codecs
