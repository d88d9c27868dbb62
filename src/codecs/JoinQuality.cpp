// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/JoinQuality.h"

#include <mpg123.h>

#include <algorithm>

#include "codecs/Mp3Decoder.h"
#include "codecs/Mp3Frames.h"

namespace ondrix::codecs {

// Decodes a stretch of frames and sums the squared differences from the source over the samples
// asked for. The decoder is opened on first use and reopened for each later stretch, so one object
// must not serve two threads at once.
JoinQuality::JoinQuality(unsigned channels, uint32_t samplesPerSec) : fChannels(channels), fRate(samplesPerSec) {}

JoinQuality::~JoinQuality() {
  if (fDecoder != nullptr) mpg123_delete(fDecoder);
}

std::optional<double> JoinQuality::decodingError(const std::vector<uint8_t>& stream, uint64_t firstFrame, uint64_t from,
                                                 size_t count, const int16_t* source) {
  if (fDecoder == nullptr) {
    fDecoder = openFeedDecoder(fChannels, fRate);
  } else {
    // A stream of its own: nothing of the last one's reservoir or overlap.
    mpg123_close(fDecoder);
    // A handle that will not reopen is dropped, and the next call tries a new one.
    if (mpg123_open_feed(fDecoder) != MPG123_OK) {
      mpg123_delete(fDecoder);
      fDecoder = nullptr;
    }
  }
  if (fDecoder == nullptr) return std::nullopt;
  mpg123_handle* decoder = fDecoder;
  const unsigned channels = fChannels;
  const uint64_t spf = samplesPerFrame(fRate);
  double error = 0;
  size_t covered = 0;
  if (mpg123_feed(decoder, stream.data(), stream.size()) == MPG123_OK) {
    for (;;) {
      off_t frame = 0;
      unsigned char* audio = nullptr;
      size_t bytes = 0;
      const int result = mpg123_decode_frame(decoder, &frame, &audio, &bytes);
      // This result announces the format and carries no audio to compare.
      if (result == MPG123_NEW_FORMAT) continue;
      // The whole stream was fed at once, so running out of input ends the loop here, as an error
      // does.
      if (result != MPG123_OK) break;
      const auto* pcm = reinterpret_cast<const int16_t*>(audio);
      // Frame numbers restart at 0 in each stretch: with firstFrame 10 and 1152 samples a frame,
      // the first one starts at sample 11520.
      const uint64_t start = (firstFrame + uint64_t(frame)) * spf;
      const uint64_t end = start + bytes / (2 * channels);
      // Frames wholly outside the range give hi <= lo and add nothing.
      const uint64_t lo = std::max(start, from), hi = std::min(end, from + count);
      for (uint64_t sample = lo; sample < hi; ++sample) {
        for (unsigned c = 0; c < channels; ++c) {
          const double d = double(pcm[(sample - start) * channels + c]) - source[(sample - from) * channels + c];
          error += d * d;
        }
      }
      if (hi > lo) covered += size_t(hi - lo);
    }
  }
  // A partial sum would look like a better match than it is, so it is withheld.
  if (covered < count) return std::nullopt;
  return error;
}

}  // namespace ondrix::codecs
