// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/PcmConversion.h"

#include <algorithm>
#include <cmath>

#include "codecs/SampleCodec.h"

namespace ondrix::codecs {

namespace {
// Frames converted at a time, so that scratch buffers stay small.
constexpr size_t kSliceFrames = 4096;
}  // namespace

// Returns null only when the rates differ and soxr refuses them. The resampler is made for the
// destination's channel count, because process mixes channels before it resamples.
std::unique_ptr<PcmConversion> PcmConversion::create(const FormatRecord& source, const FormatRecord& destination,
                                                     bool highQuality) {
  std::unique_ptr<Resampler> resampler;
  if (source.wfx.nSamplesPerSec != destination.wfx.nSamplesPerSec) {
    resampler = Resampler::create(source.wfx.nSamplesPerSec, destination.wfx.nSamplesPerSec, destination.wfx.nChannels,
                                  highQuality);
    if (!resampler) return nullptr;
  }
  return std::unique_ptr<PcmConversion>(new PcmConversion(source, destination, std::move(resampler)));
}

// Members are initialised in the order the class declares them: fCopies reads both channel counts
// and tests resampler, so it must stay after the first two and before fResampler, which moves the
// pointer out.
PcmConversion::PcmConversion(const FormatRecord& source, const FormatRecord& destination,
                             std::unique_ptr<Resampler> resampler)
    : DriverStream(source.wfx.nBlockAlign),
      fSource(source),
      fOutType(destination.sample),
      fInChannels(source.wfx.nChannels),
      fOutChannels(destination.wfx.nChannels),
      fOutBlock(destination.wfx.nBlockAlign),
      fCopies(source.isPackedLittleEndian() && source.sample == destination.sample &&
              source.validBits == destination.validBits && fInChannels == fOutChannels && !resampler),
      fMixer(fInChannels, source.channelMask, fOutChannels),
      fResampler(std::move(resampler)) {}

uint64_t PcmConversion::destinationBytesFor(uint64_t sourceBytes) const {
  const uint64_t frames = sourceBytes / sourceBlockBytes();
  if (!fResampler) return frames * fOutBlock;
  // Rounded up with one frame to spare: 1000 frames from 44100 to 48000 Hz come to 1088.4, so room
  // for 1090 is stated.
  return (uint64_t(std::ceil(double(frames) * fResampler->ratio())) + 1) * fOutBlock;
}

uint64_t PcmConversion::sourceBytesFor(uint64_t destinationBytes) const {
  const uint64_t outFrames = destinationBytes / fOutBlock;
  if (!fResampler) return outFrames * sourceBlockBytes();
  // The subtraction below takes the spare frame back off; on zero frames it would wrap round to a
  // huge count.
  if (outFrames <= 1) return 0;
  // The inverse of destinationBytesFor, rounded down: 1090 frames of room give 1089 / 1.0884, so
  // 1000 source frames, which need just those 1090.
  return uint64_t(double(outFrames - 1) / fResampler->ratio()) * sourceBlockBytes();
}

// Room is counted in destination blocks but samples are written packed, so fOutBlock has to equal
// the channel count times the sample size.
void PcmConversion::emit(const float* samples, size_t frames, ByteQueue& out) {
  const size_t count = frames * fOutChannels;
  floatToSamples(fOutType, samples, count, out.reserve(frames * fOutBlock));
  out.commit(frames * fOutBlock);
}

bool PcmConversion::process(const uint8_t* source, size_t blocks, ByteQueue& out) {
  if (fCopies) {
    out.append(source, blocks * sourceBlockBytes());
    return true;
  }
  for (size_t done = 0; done < blocks;) {
    const size_t frames = std::min(kSliceFrames, blocks - done);
    fDecoded.resize(frames * fInChannels);
    framesToFloat(fSource, source + done * sourceBlockBytes(), frames, fDecoded.data());
    // mixed points at whichever buffer holds the current stage, which spares a copy when the mixer
    // has nothing to do.
    const float* mixed = fDecoded.data();
    if (!fMixer.passesThrough()) {
      fMixed.resize(frames * fOutChannels);
      fMixer.mix(fDecoded.data(), frames, fMixed.data());
      mixed = fMixed.data();
    }
    if (fResampler) {
      // The resampler appends to its output, so without this the slice before would be written
      // again.
      fResampled.clear();
      if (!fResampler->process(mixed, frames, fResampled)) return false;
      // The frame count comes from what was made, since soxr holds samples back and a slice may
      // yield few or none.
      emit(fResampled.data(), fResampled.size() / fOutChannels, out);
    } else {
      emit(mixed, frames, out);
    }
    done += frames;
  }
  return true;
}

// Only the resampler's held-back samples are left to write here; its flush also clears it for a
// new signal.
bool PcmConversion::finish(ByteQueue& out) {
  if (!fResampler) return true;
  fResampled.clear();
  if (!fResampler->flush(fResampled)) return false;
  emit(fResampled.data(), fResampled.size() / fOutChannels, out);
  return true;
}

bool PcmConversion::restart() { return !fResampler || fResampler->clear(); }

}  // namespace ondrix::codecs
