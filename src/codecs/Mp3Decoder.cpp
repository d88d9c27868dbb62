// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

#include "codecs/Mp3Frames.h"

namespace ondrix::codecs {

namespace {

// When the format does not say: 128 kbit/s.
constexpr uint32_t kUsualBytesPerSec = 16000;

// call_once makes threads that arrive together wait until the library is ready, not just skip the
// call.
void initialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// Average bytes of one frame as the byte rate says, bounded by the frames a
// stream at this rate can have (8 or 32 to 160 or 320 kbit/s): a record's
// byte rate of 1 or of 0xFFFFFFFF sizes no buffer of 2 bytes or of 199 MB.
uint64_t boundedFrameBytes(uint32_t samplesPerSec, uint32_t avgBytesPerSec) {
  // At 44100 Hz, 16000 bytes per second give 1152 * 16000 / 44100 = 417 bytes. A byte rate of 1
  // gives 0 and is raised to the 104 bytes of a 32 kbit/s frame. The product is 64 bits wide, so
  // the largest byte rate does not overflow it.
  const bool mpeg1 = samplesPerFrame(samplesPerSec) == 1152;
  const uint64_t smallest = frameBytes(samplesPerSec, mpeg1 ? 32 : 8);
  // One byte more for a padded frame.
  const uint64_t largest = frameBytes(samplesPerSec, mpeg1 ? 320 : 160) + 1;
  const uint64_t bytesPerSec = avgBytesPerSec != 0 ? avgBytesPerSec : kUsualBytesPerSec;
  const uint64_t frame = uint64_t(samplesPerFrame(samplesPerSec)) * bytesPerSec / samplesPerSec;
  return std::clamp(frame, smallest, largest);
}

}  // namespace

// Opening the library handle can fail, which a constructor could only report by throwing, so it is
// done here and a failure gives null.
std::unique_ptr<Mp3Decoder> Mp3Decoder::create(unsigned channels, uint32_t samplesPerSec, uint32_t avgBytesPerSec) {
  std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(channels, samplesPerSec, avgBytesPerSec));
  if (!decoder->start()) return nullptr;
  return decoder;
}

// The block size is one byte, so the block count process receives is a byte count. A stereo MPEG-1
// frame gives 1152 * 2 * 2 = 4608 bytes of PCM.
Mp3Decoder::Mp3Decoder(unsigned channels, uint32_t samplesPerSec, uint32_t avgBytesPerSec)
    : DriverStream(1),
      fChannels(channels),
      fRate(samplesPerSec),
      fFrameBytes(boundedFrameBytes(samplesPerSec, avgBytesPerSec)),
      fFrameOutput(uint64_t(samplesPerFrame(samplesPerSec)) * 2 * channels) {}

Mp3Decoder::~Mp3Decoder() {
  if (fHandle != nullptr) mpg123_delete(fHandle);
}

mpg123_handle_struct* openFeedDecoder(unsigned channels, uint32_t samplesPerSec) {
  initialiseLibrary();
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (handle == nullptr) return nullptr;
  // Makes the output follow the requested channel count even where a frame's differs: stereo is
  // mixed down, mono is doubled.
  const long channelFlag = channels == 1 ? MPG123_MONO_MIX : MPG123_FORCE_STEREO;
  const bool ready = mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | channelFlag, 0) == MPG123_OK &&
                     mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0) == MPG123_OK &&
                     mpg123_format_none(handle) == MPG123_OK &&
                     mpg123_format(handle, long(samplesPerSec), channels == 1 ? MPG123_MONO : MPG123_STEREO,
                                   MPG123_ENC_SIGNED_16) == MPG123_OK &&
                     mpg123_open_feed(handle) == MPG123_OK;
  if (!ready) {
    mpg123_delete(handle);
    return nullptr;
  }
  return handle;
}

// Serves both the first start and restart. A new handle drops the old one's buffered bytes and bit
// reservoir. The pointer is nulled before opening, so a failure leaves nothing for the destructor
// to delete twice.
bool Mp3Decoder::start() {
  if (fHandle != nullptr) {
    mpg123_delete(fHandle);
    fHandle = nullptr;
  }
  fHandle = openFeedDecoder(fChannels, fRate);
  return fHandle != nullptr;
}

// With 417-byte stereo frames, 1000 bytes round up to 3 frames, plus one is 4, so 4 * 4608 = 18432
// bytes.
uint64_t Mp3Decoder::destinationBytesFor(uint64_t sourceBytes) const {
  // The frames these bytes complete, and the one they may finish.
  return ((sourceBytes + fFrameBytes - 1) / fFrameBytes + 1) * fFrameOutput;
}

// Multiplied before dividing to keep the fraction: 2304 bytes, half a stereo frame's output, give
// 208 and not 0.
uint64_t Mp3Decoder::sourceBytesFor(uint64_t destinationBytes) const {
  return destinationBytes * fFrameBytes / fFrameOutput;
}

// Decodes frame by frame until the library asks for more input. An unfinished frame stays inside
// the handle for the next feed.
bool Mp3Decoder::drain(ByteQueue& out) {
  for (;;) {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int result = mpg123_decode_frame(fHandle, &frame, &audio, &bytes);
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) return true;
    // A new format is a notice, not a failure: the loop goes on to the audio after it.
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) return false;
    // The audio lies in the handle's own buffer, which the next decode call reuses, so it must be
    // taken here.
    out.append(audio, bytes);
  }
}

bool Mp3Decoder::process(const uint8_t* source, size_t blocks, ByteQueue& out) {
  if (mpg123_feed(fHandle, source, blocks) != MPG123_OK) return false;
  return drain(out);
}

bool Mp3Decoder::finish(ByteQueue& out) { return drain(out); }

bool Mp3Decoder::restart() { return start(); }

}  // namespace ondrix::codecs
