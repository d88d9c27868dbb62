#include "codecs/Mp3InfoFrame.h"

#include <algorithm>
#include <array>

namespace ondrix::codecs {

namespace {

// The seek table keeps at most this many offsets before it halves itself.
constexpr size_t kKeptOffsets = 4096;

// The block after the side information: tag, flags, frames, bytes, seek
// table, quality; then the 36 bytes of the LAME extension.
constexpr unsigned kXingBytes = 4 + 4 + 4 + 4 + 100 + 4;
constexpr unsigned kLameBytes = 36;
constexpr uint32_t kXingFlags = 0x0F;  // frames, bytes, seek table, quality

// The header frame's own bit rates when the stream's does not decide it.
unsigned headerBitrate(uint32_t rate) { return rate >= 32000 ? 128 : rate >= 16000 ? 64 : 32; }

void put32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (24 - 8 * i));
}
void put16(uint8_t* out, uint16_t value) {
  out[0] = uint8_t(value >> 8);
  out[1] = uint8_t(value);
}

uint32_t get32(const uint8_t* in) {
  return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
}
uint16_t get16(const uint8_t* in) { return uint16_t(in[0] << 8 | in[1]); }

uint32_t clamp32(uint64_t value) { return uint32_t(std::min<uint64_t>(value, UINT32_MAX)); }

// LAME's code for the source rate: 32 kHz or less, 44.1, 48, more.
unsigned sourceRateCode(uint32_t rate) { return rate <= 32000 ? 0 : rate <= 44100 ? 1 : 2; }

}  // namespace

uint16_t crc16(const uint8_t* data, size_t size, uint16_t crc) {
  static const std::array<uint16_t, 256> table = [] {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      uint16_t c = uint16_t(i);
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
      t[i] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < size; ++i) crc = uint16_t((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
  return crc;
}

void Mp3StreamSummary::add(const uint8_t* data, size_t size) {
  fCrc = crc16(data, size, fCrc);
  const uint64_t start = fBytes;
  fBytes += size;
  if (!fFault.empty()) return;
  // Headers may straddle two pieces: collect their four bytes as they come.
  while (fNextFrame + fHeaderBytes < fBytes) {
    const uint64_t at = fNextFrame + fHeaderBytes;
    fHeader[fHeaderBytes++] = data[at - start];
    if (fHeaderBytes == 4) {
      startFrame(fHeader);
      if (!fFault.empty()) return;
    }
  }
}

void Mp3StreamSummary::startFrame(const uint8_t header[4]) {
  fHeaderBytes = 0;
  const std::optional<Mp3FrameHeader> frame = parseFrameHeader(header);
  if (!frame) {
    fFault = "no MPEG Layer-3 frame starts at byte " + std::to_string(fNextFrame);
    return;
  }
  if (!fFirst) {
    fFirst = frame;
    fLowestKbit = frame->kbitPerSec;
  } else if (frame->samplesPerSec != fFirst->samplesPerSec || frame->channels != fFirst->channels) {
    fFault = "the frame at byte " + std::to_string(fNextFrame) + " changes the rate or the channels";
    return;
  }
  if (frame->kbitPerSec != fFirst->kbitPerSec) fSameBitrate = false;
  fLowestKbit = std::min(fLowestKbit, frame->kbitPerSec);
  keepOffset(fNextFrame);
  ++fFrames;
  fNextFrame += frame->bytes;
}

void Mp3StreamSummary::keepOffset(uint64_t offset) {
  if (fFrames % fStride != 0) return;
  if (fOffsets.size() == kKeptOffsets) {
    for (size_t i = 0; i < kKeptOffsets / 2; ++i) fOffsets[i] = fOffsets[2 * i];
    fOffsets.resize(kKeptOffsets / 2);
    fStride *= 2;
    if (fFrames % fStride != 0) return;
  }
  fOffsets.push_back(offset);
}

bool Mp3StreamSummary::whole() const { return fault().empty(); }

std::string Mp3StreamSummary::fault() const {
  if (!fFault.empty()) return fFault;
  if (fHeaderBytes != 0 || fNextFrame != fBytes) return "the last frame is cut short";
  return {};
}

uint64_t Mp3StreamSummary::offsetOfFrame(uint64_t index) const {
  if (index >= fFrames || fOffsets.empty()) return fBytes;
  return fOffsets[std::min<size_t>(size_t(index / fStride), fOffsets.size() - 1)];
}

std::optional<std::vector<uint8_t>> BuildInfoFrame(const Mp3StreamSummary& audio, const Mp3InfoFacts& facts,
                                                   std::string* why) {
  const auto refuse = [&](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (!audio.whole()) return refuse(audio.fault());
  if (!audio.first()) return refuse("the audio holds no frame");
  const Mp3FrameHeader& first = *audio.first();
  const uint32_t rate = first.samplesPerSec;
  const uint64_t spf = samplesPerFrame(rate);
  // A length the frames cannot hold (the file of an interrupted encoding
  // states its source's whole length) is cut to what they hold; the fields
  // have twelve bits each.
  const uint64_t coded = audio.frames() * spf;
  const uint64_t delay = std::min<uint64_t>({facts.encoderDelay, coded, 0xFFF});
  const uint64_t samples = std::min(facts.samples, coded - delay);
  const uint64_t padding = std::min<uint64_t>(coded - delay - samples, 0xFFF);

  // The header frame's bit rate: the stream's own for a constant rate, as
  // long as the block fits in it; otherwise the lowest that holds it.
  Mp3FrameHeader header = first;
  header.protectedByCrc = false;
  const unsigned needed = 4 + header.sideInfoBytes() + kXingBytes + kLameBytes;
  const bool constant = facts.vbrQuality < 0;
  unsigned kbit = constant ? first.kbitPerSec : headerBitrate(rate);
  if (frameBytes(rate, kbit) < needed) {
    for (unsigned candidate : mp3Bitrates(rate)) {
      if (frameBytes(rate, candidate) >= needed) {
        kbit = candidate;
        break;
      }
    }
  }
  std::vector<uint8_t> frame(frameBytes(rate, kbit), 0);
  writeFrameHeader(rate, kbit, first.channels, frame.data());

  const uint64_t total = frame.size() + audio.bytes();  // the header frame and the audio
  uint8_t* xing = frame.data() + 4 + header.sideInfoBytes();
  const uint8_t tag[4] = {uint8_t(constant ? 'I' : 'X'), uint8_t(constant ? 'n' : 'i'), uint8_t(constant ? 'f' : 'n'),
                          uint8_t(constant ? 'o' : 'g')};
  std::copy(tag, tag + 4, xing);
  put32(xing + 4, kXingFlags);
  put32(xing + 8, clamp32(audio.frames()));
  put32(xing + 12, clamp32(total));
  for (unsigned i = 0; i < 100; ++i) {
    const uint64_t at = frame.size() + audio.offsetOfFrame(audio.frames() * i / 100);
    xing[16 + i] = uint8_t(std::min<uint64_t>(255, at * 256 / total));
  }
  const int vbrQuality = constant ? 4 : facts.vbrQuality;
  put32(xing + 116, uint32_t(std::max(0, 100 - 10 * vbrQuality - facts.encoderQuality)));

  uint8_t* lame = xing + kXingBytes;
  for (size_t i = 0; i < 9 && i < facts.encoder.size(); ++i) lame[i] = uint8_t(facts.encoder[i]);
  lame[9] = constant ? 1 : 4;  // revision 0; constant rate, or the variable rate's newer method
  lame[20] = uint8_t(std::min(255u, constant ? first.kbitPerSec : audio.lowestBitrate()));
  const uint32_t delays = uint32_t(delay) << 12 | uint32_t(padding);
  lame[21] = uint8_t(delays >> 16);
  lame[22] = uint8_t(delays >> 8);
  lame[23] = uint8_t(delays);
  lame[24] = uint8_t((first.channels == 1 ? 0 : 3) << 2 | sourceRateCode(rate) << 6);
  put32(lame + 28, clamp32(total));
  put16(lame + 32, audio.crc());
  const size_t crcAt = size_t(lame + 34 - frame.data());
  put16(lame + 34, crc16(frame.data(), crcAt));
  return frame;
}

std::optional<Mp3InfoFields> readInfoFrame(const uint8_t* frame, size_t size) {
  if (size < 4) return std::nullopt;
  const std::optional<Mp3FrameHeader> header = parseFrameHeader(frame);
  if (!header || header->bytes != size) return std::nullopt;
  const size_t xingAt = 4 + (header->protectedByCrc ? 2 : 0) + header->sideInfoBytes();
  if (xingAt + kXingBytes + kLameBytes > size) return std::nullopt;
  const uint8_t* xing = frame + xingAt;
  const bool named = std::equal(xing, xing + 4, "Info") || std::equal(xing, xing + 4, "Xing");
  if (!named || get32(xing + 4) != kXingFlags) return std::nullopt;
  const uint8_t* lame = xing + kXingBytes;
  const size_t crcAt = size_t(lame + 34 - frame);
  if (get16(lame + 34) != crc16(frame, crcAt)) return std::nullopt;
  Mp3InfoFields fields;
  fields.header = *header;
  fields.frames = get32(xing + 8);
  const uint32_t delays = uint32_t(lame[21]) << 16 | uint32_t(lame[22]) << 8 | lame[23];
  fields.delay = delays >> 12;
  fields.padding = delays & 0xFFF;
  fields.musicCrc = get16(lame + 32);
  return fields;
}

}  // namespace ondrix::codecs
