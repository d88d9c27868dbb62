// SPDX-License-Identifier: GPL-3.0-or-later
#include "AcmTestSupport.h"

#include <algorithm>

#include <lame/lame.h>
#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "codecs/WaveFormatRecord.h"

// Returns a copy, so changing the result doesn't touch the buffer. Use record() to write into it.
WAVEFORMATEX FormatBuffer::fields() const {
  WAVEFORMATEX f;
  std::memcpy(&f, bytes.data(), sizeof f);
  return f;
}

namespace {

// Only the fixed record is filled. The bytes after it stay zero from FormatBuffer's initializer.
FormatBuffer fromFields(const WAVEFORMATEX& f) {
  FormatBuffer b;
  std::memcpy(b.bytes.data(), &f, sizeof f);
  return b;
}

}  // namespace

FormatBuffer pcm(uint16_t bits, uint16_t channels, uint32_t rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  // Bytes per frame: 16 bits and 2 channels give 4, 24 bits and 6 channels give 18. The average
  // rate follows from it, 176400 bytes per second for 44100 Hz 16-bit stereo. cbSize stays 0, as
  // PCM has no extra part.
  f.nBlockAlign = uint16_t(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  f.wBitsPerSample = bits;
  return fromFields(f);
}

// Sizes are worked out as for PCM of the same width, so 32 bits in stereo gives 8 bytes per frame;
// the tag alone tells the two apart.
FormatBuffer ieeeFloat(uint16_t bits, uint16_t channels, uint32_t rate) {
  FormatBuffer b = pcm(bits, channels, rate);
  b.record()->wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  return b;
}

FormatBuffer coded(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                   const std::vector<uint8_t>& extra) {
  FormatBuffer f;
  // The average rate is a rough figure, not the codec's own: 8000 Hz with 256-byte blocks gives
  // 8001. The added 1 keeps it above zero even for a block alignment of 0, which a
  // malformed-format test passes in.
  const WAVEFORMATEX w{tag, channels, rate, rate * blockAlign / 256 + 1, blockAlign, bits, uint16_t(extra.size())};
  std::memcpy(f.bytes.data(), &w, sizeof w);
  // The copy is capped at the 46 bytes left after the 18-byte record, so a longer extra part can't
  // run past the 64-byte buffer.
  std::copy(extra.begin(), extra.begin() + std::min(extra.size(), f.bytes.size() - sizeof w),
            f.bytes.begin() + sizeof w);
  return f;
}

FormatBuffer extensible(uint16_t subTag, uint16_t bits, uint16_t channels, uint32_t rate, uint32_t channelMask,
                        uint16_t validBits) {
  WAVEFORMATEXTENSIBLE e{};
  e.Format = pcm(bits, channels, rate).fields();
  e.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  e.Format.cbSize = WAVEFORMATEXTENSIBLE_EXTRA_BYTES;
  // A validBits of 0 means that the whole container is used. With bits 24 and validBits 20, the
  // samples take 3 bytes each but count as 20-bit.
  e.wValidBitsPerSample = validBits == 0 ? bits : validBits;
  e.dwChannelMask = channelMask;
  // The sub-format GUID starts with the tag, low byte first, so 0x1234 is stored as 0x34, 0x12.
  // The fixed tail completes it.
  e.SubFormat[0] = uint8_t(subTag);
  e.SubFormat[1] = uint8_t(subTag >> 8);
  std::memcpy(e.SubFormat + 2, WAVE_SUBFORMAT_TAIL, sizeof WAVE_SUBFORMAT_TAIL);
  FormatBuffer b;
  std::memcpy(b.bytes.data(), &e, sizeof e);
  return b;
}

// Gives back an all-zero buffer when no driver suggests a format, so callers see tag 0 instead of
// a half-filled record.
FormatBuffer suggestedMp3(uint16_t channels, uint32_t rate, unsigned kbit) {
  FormatBuffer source = pcm(16, channels, rate);
  FormatBuffer wanted;
  WAVEFORMATEX w{};
  w.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  w.nChannels = channels;
  w.nSamplesPerSec = rate;
  w.nAvgBytesPerSec = kbit * 1000 / 8;
  std::memcpy(wanted.bytes.data(), &w, sizeof w);
  // The bits field is flagged although it is left at 0, because the MP3 record carries 0 bits per
  // sample. The average rate is binding only when a bit rate was asked for: 128 kbit becomes 16000
  // bytes per second, while 0 leaves the choice to the codec.
  const uint32_t flags = ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS |
                         ACM_FORMATSUGGESTF_NSAMPLESPERSEC | ACM_FORMATSUGGESTF_WBITSPERSAMPLE |
                         (kbit != 0 ? ACM_FORMATSUGGESTF_NAVGBYTESPERSEC : 0);
  if (acmFormatSuggest(source.record(), wanted.record(), uint32_t(wanted.bytes.size()), flags) != 0) {
    return FormatBuffer{};
  }
  return wanted;
}

// The first failure ends the conversion and stays in status, with the output made so far kept.
// Once the stream is open, each way out closes it.
Converted convertAll(const FormatBuffer& source, const FormatBuffer& destination, std::span<const uint8_t> input,
                     bool nonRealTime) {
  Converted result;
  HACMSTREAM stream = nullptr;
  result.status =
      acmStreamOpen(&stream, source.record(), destination.record(), nonRealTime ? ACM_STREAMOPENF_NONREALTIME : 0);
  if (result.status != 0) return result;

  // The conversion link's sizing.
  const uint32_t sourceAlign = source.fields().nBlockAlign;
  const uint32_t destinationAlign = destination.fields().nBlockAlign;
  uint32_t s = 8192, d = 0;
  acmStreamSize(stream, s, &d, ACM_STREAMSIZEF_SOURCE);
  // Keeps the destination at 8192 bytes and asks back how much source fits. A driver that doubles
  // its input would answer 16384 for 8192 bytes; with d cut to 8192, s comes down to 4096.
  if (d > 8192) {
    d = 8192;
    acmStreamSize(stream, d, &s, ACM_STREAMSIZEF_DESTINATION);
  }
  // Small figures are raised to two blocks on each side. Raising d asks for s anew, which may drop
  // it below two blocks again, hence the last check.
  if (s < 2 * sourceAlign) {
    s = 2 * sourceAlign;
    acmStreamSize(stream, s, &d, ACM_STREAMSIZEF_SOURCE);
  }
  if (d < 2 * destinationAlign) {
    d = 2 * destinationAlign;
    acmStreamSize(stream, d, &s, ACM_STREAMSIZEF_DESTINATION);
    if (s < 2 * sourceAlign) s = 2 * sourceAlign;
  }
  result.sourceBufferBytes = s;
  result.destinationBufferBytes = d;

  std::vector<uint8_t> src(s), dst(d);
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = src.data();
  header.cbSrcLength = s;
  header.pbDst = dst.data();
  header.cbDstLength = d;
  result.status = acmStreamPrepareHeader(stream, &header, 0);
  if (result.status != 0) {
    acmStreamClose(stream, 0);
    return result;
  }

  // Appends just the bytes the last call reported, not the whole destination buffer.
  auto take = [&] { result.output.insert(result.output.end(), dst.begin(), dst.begin() + header.cbDstLengthUsed); };
  size_t next = 0, held = 0;
  while (result.status == 0) {
    // Bytes left over from the last call sit at the front, and new input fills the space behind
    // them. With s 8192 and 192 held, at most 8000 are added.
    const size_t more = std::min<size_t>(s - held, input.size() - next);
    if (more > 0) std::memcpy(src.data() + held, input.data() + next, more);
    next += more;
    held += more;
    if (held == 0) break;
    header.cbSrcLength = uint32_t(held);
    result.status = acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN);
    if (result.status != 0) break;
    // Only a full buffer is judged; the last, shorter one may well end in part of a block.
    if (held == s && header.cbSrcLengthUsed != held) result.fullBuffersTakenWhole = false;
    if (header.cbSrcLengthUsed == 0) {
      if (header.cbDstLengthUsed != 0) {
        result.status = MMSYSERR_ERROR;  // output without input
        break;
      }
      if (next < input.size()) continue;
      // The input is used up and the rest is too short for a whole block. It is offered once more
      // without the block flag; if the driver still takes nothing, the rest stays held for the end
      // passes below.
      result.status = acmStreamConvert(stream, &header, 0);
      if (result.status != 0 || header.cbSrcLengthUsed == 0) break;
    }
    take();
    held -= header.cbSrcLengthUsed;
    // The two ranges can overlap, which memmove allows and memcpy does not.
    std::memmove(src.data(), src.data() + header.cbSrcLengthUsed, held);
  }
  // The driver may need several end passes to empty itself. The loop is done when a pass gives no
  // output and no source is held; the count bounds a driver that never gets there.
  for (int passes = 0; result.status == 0 && passes < 10000; ++passes) {
    header.cbSrcLength = uint32_t(held);
    result.status = acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_END);
    take();
    held -= header.cbSrcLengthUsed;
    std::memmove(src.data(), src.data() + header.cbSrcLengthUsed, held);
    if (header.cbDstLengthUsed == 0 && held == 0) break;
  }
  // The loops shortened this length, and the header must be unprepared with the length it was
  // prepared with.
  header.cbSrcLength = s;
  // A failure while cleaning up is reported only if nothing failed earlier, so the first cause
  // isn't overwritten.
  if (acmStreamUnprepareHeader(stream, &header, 0) != 0 && result.status == 0) result.status = 1;
  if (acmStreamClose(stream, 0) != 0 && result.status == 0) result.status = 1;
  return result;
}

std::vector<int16_t> tone(uint32_t rate, uint16_t channels, size_t frames, double hz, double amplitude) {
  std::vector<int16_t> samples(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) {
      // Each further channel runs a quarter turn ahead. At amplitude 0.5, frame 0 is 0 on the
      // first channel and 16384 on the second.
      const double phase = 2 * std::numbers::pi * hz * double(i) / rate + c * std::numbers::pi / 2;
      samples[i * channels + c] = int16_t(std::lround(amplitude * 32767 * std::sin(phase)));
    }
  }
  return samples;
}

// A view, not a copy: the vector must outlive the span and must not be resized while it is in use.
std::span<const uint8_t> asBytes(const std::vector<int16_t>& samples) {
  return {reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2};
}

// An odd last byte is dropped, so 5 bytes give 2 samples.
std::vector<int16_t> asSamples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

Decoded decodeWithMpg123(const std::vector<uint8_t>& mp3) {
  Decoded result;
  mpg123_init();
  int error = 0;
  mpg123_handle* h = mpg123_new(nullptr, &error);
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // With gapless trimming on, mpg123 could cut off the encoder's delay, and offsets counted from
  // the first decoded sample would shift.
  mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  mpg123_open_feed(h);
  mpg123_feed(h, mp3.data(), mp3.size());
  for (;;) {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int r = mpg123_decode_frame(h, &frame, &audio, &bytes);
    // Reports the rate and channel count without audio to keep, so the loop goes on to the next
    // frame.
    if (r == MPG123_NEW_FORMAT) {
      int encoding = 0;
      mpg123_getformat(h, &result.rate, &result.channels, &encoding);
      continue;
    }
    // The whole stream was fed at once, so running out of data ends the loop here. An error ends
    // it too, with the samples decoded so far kept.
    if (r != MPG123_OK) break;
    mpg123_frameinfo info{};
    mpg123_info(h, &info);
    if (result.firstFrameKbit == 0) result.firstFrameKbit = info.bitrate;
    if (info.bitrate != result.firstFrameKbit || info.vbr != MPG123_CBR) result.allFramesAtThatBitrate = false;
    const size_t start = result.samples.size();
    result.samples.resize(start + bytes / 2);
    std::memcpy(result.samples.data() + start, audio, bytes);
  }
  mpg123_delete(h);
  return result;
}

// Offsets and frames count whole frames, not samples. The vectors are read with at(), so a range
// past either end throws.
double snrDb(const std::vector<int16_t>& expected, size_t expectedOffset, const std::vector<int16_t>& actual,
             size_t actualOffset, size_t frames, uint16_t channels) {
  // The encoder may change the level a little; what counts is the shape, so
  // the actual signal is first scaled by its least-squares gain.
  double ee = 0, ea = 0, aa = 0;
  for (size_t i = 0; i < frames * channels; ++i) {
    const double e = expected.at(expectedOffset * channels + i);
    const double a = actual.at(actualOffset * channels + i);
    ee += e * e;
    ea += e * a;
    aa += a * a;
  }
  if (aa == 0) return ee == 0 ? 200.0 : 0.0;
  const double gain = ea / aa;
  // The sum of (e - gain * a) squared, multiplied out so that one pass is enough. For e = {2, 4}
  // and a = {1, 2}, ee is 20, ea 10 and aa 5; the gain is 2 and the noise 20 - 40 + 20 = 0, which
  // returns 200.
  const double noise = ee - 2 * gain * ea + gain * gain * aa;
  return noise <= 0 ? 200.0 : 10 * std::log10(ee / noise);
}

LameEncoded encodeWithLame(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, int kbit,
                           int quality) {
  LameEncoded result;
  lame_t lame = lame_init();
  lame_set_num_channels(lame, channels);
  lame_set_in_samplerate(lame, int(rate));
  lame_set_out_samplerate(lame, int(rate));
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, kbit);
  lame_set_quality(lame, quality);
  lame_set_bWriteVbrTag(lame, 0);
  lame_set_write_id3tag_automatic(lame, 0);
  lame_init_params(lame);
  const int frames = int(samples.size() / channels);
  // LAME's worst case of 1.25 bytes per frame plus 7200, with 16384 more for the flush. 1000
  // frames reserve 24834 bytes.
  result.mp3.resize(size_t(frames) * 5 / 4 + 7200 + 16384);
  std::vector<int16_t> copy = samples;
  int made =
      channels == 2
          ? lame_encode_buffer_interleaved(lame, copy.data(), frames, result.mp3.data(), int(result.mp3.size()))
          : lame_encode_buffer(lame, copy.data(), copy.data(), frames, result.mp3.data(), int(result.mp3.size()));
  // The flush writes behind what is already there and gets only the remaining room. The padding is
  // final only after it, and both figures must be read before the encoder is closed.
  made += lame_encode_flush(lame, result.mp3.data() + made, int(result.mp3.size()) - made);
  result.mp3.resize(size_t(made));
  result.delay = lame_get_encoder_delay(lame);
  result.padding = lame_get_encoder_padding(lame);
  lame_close(lame);
  return result;
}
