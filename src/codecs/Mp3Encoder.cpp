#include "codecs/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "codecs/Mp3Frames.h"

namespace ondrix::codecs {

namespace {

void silent(const char*, va_list) {}

// LAME fills tables shared by all encoders while it sets one up.
std::mutex& lameSetupLock() {
  static std::mutex lock;
  return lock;
}

// Samples handed to LAME per call, bounding the output buffer it needs.
constexpr size_t kSliceSamples = 1152 * 32;

// LAME's stated worst case for n samples.
size_t outputRoom(size_t samples) { return samples + samples / 4 + 7200; }

}  // namespace

std::string mp3EncoderName() { return std::string("LAME") + get_lame_short_version(); }

std::unique_ptr<Mp3Encoder> Mp3Encoder::create(unsigned channels, uint32_t samplesPerSec, unsigned kbitPerSec,
                                               int vbrQuality, int quality) {
  std::unique_ptr<Mp3Encoder> encoder(new Mp3Encoder(channels, samplesPerSec, kbitPerSec, vbrQuality, quality));
  if (!encoder->start()) return nullptr;
  return encoder;
}

Mp3Encoder::Mp3Encoder(unsigned channels, uint32_t samplesPerSec, unsigned kbitPerSec, int vbrQuality, int quality)
    : DriverStream(2 * channels),
      fChannels(channels),
      fRate(samplesPerSec),
      fKbit(kbitPerSec),
      fVbrQuality(vbrQuality),
      fQuality(quality) {}

Mp3Encoder::~Mp3Encoder() {
  if (fLame != nullptr) lame_close(fLame);
}

bool Mp3Encoder::start() {
  std::lock_guard<std::mutex> guard(lameSetupLock());
  if (fLame != nullptr) lame_close(fLame);
  fLame = lame_init();
  if (fLame == nullptr) return false;
  lame_set_errorf(fLame, silent);
  lame_set_debugf(fLame, silent);
  lame_set_msgf(fLame, silent);
  lame_set_num_channels(fLame, int(fChannels));
  lame_set_in_samplerate(fLame, int(fRate));
  lame_set_out_samplerate(fLame, int(fRate));
  lame_set_mode(fLame, fChannels == 1 ? MONO : JOINT_STEREO);
  if (fKbit != 0) {
    lame_set_VBR(fLame, vbr_off);
    lame_set_brate(fLame, int(fKbit));
  } else {
    lame_set_VBR(fLame, vbr_mtrh);
    lame_set_VBR_quality(fLame, float(fVbrQuality));
  }
  lame_set_quality(fLame, fQuality);
  lame_set_bWriteVbrTag(fLame, 0);
  lame_set_write_id3tag_automatic(fLame, 0);
  return lame_init_params(fLame) >= 0;
}

uint64_t Mp3Encoder::destinationBytesFor(uint64_t sourceBytes) const {
  // Every frame the samples complete, one frame LAME still held, and what the
  // bit reservoir held back before.
  const uint64_t samples = sourceBytes / sourceBlockBytes();
  const unsigned spf = samplesPerFrame(fRate);
  const uint64_t frames = (samples + spf - 1) / spf + 1;
  return frames * (largestFrameBytes() + 1) + reservoirBytes(fRate);
}

unsigned Mp3Encoder::largestFrameBytes() const { return frameBytes(fRate, fKbit != 0 ? fKbit : highestBitrate(fRate)); }

uint64_t Mp3Encoder::sourceBytesFor(uint64_t destinationBytes) const {
  const uint64_t reserve = reservoirBytes(fRate);
  if (destinationBytes <= reserve) return 0;
  const uint64_t frames = (destinationBytes - reserve) / (largestFrameBytes() + 1);
  if (frames < 2) return 0;
  return (frames - 1) * samplesPerFrame(fRate) * sourceBlockBytes();
}

bool Mp3Encoder::process(const uint8_t* source, size_t blocks, ByteQueue& out) {
  for (size_t done = 0; done < blocks;) {
    const size_t samples = std::min(kSliceSamples, blocks - done);
    fPcm.resize(samples * fChannels);
    std::memcpy(fPcm.data(), source + done * sourceBlockBytes(), samples * sourceBlockBytes());
    const size_t room = outputRoom(samples);
    unsigned char* buffer = out.reserve(room);
    const int made = fChannels == 2
                         ? lame_encode_buffer_interleaved(fLame, fPcm.data(), int(samples), buffer, int(room))
                         : lame_encode_buffer(fLame, fPcm.data(), fPcm.data(), int(samples), buffer, int(room));
    if (made < 0) return false;
    out.commit(size_t(made));
    done += samples;
  }
  return true;
}

bool Mp3Encoder::finish(ByteQueue& out) {
  const size_t room = outputRoom(2 * 1152) * 2;
  const int made = lame_encode_flush(fLame, out.reserve(room), int(room));
  if (made < 0) return false;
  out.commit(size_t(made));
  return true;
}

bool Mp3Encoder::restart() { return start(); }

}  // namespace ondrix::codecs
