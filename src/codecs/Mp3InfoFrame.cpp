// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/Mp3InfoFrame.h"

#include <algorithm>
#include <array>

namespace ondrix::codecs {

namespace {

// The seek table keeps at most this many offsets before it halves itself.
constexpr size_t kKeptOffsets = 65536;

// The block after the side information: tag, flags, then the fields its
// flags name in this order: frames, bytes, seek table, quality; then the 36
// bytes of the LAME extension.
constexpr uint32_t kFramesFlag = 0x01;
constexpr uint32_t kBytesFlag = 0x02;
constexpr uint32_t kSeekTableFlag = 0x04;
constexpr uint32_t kQualityFlag = 0x08;
constexpr uint32_t kAllFlags = 0x0F;
constexpr unsigned kLameBytes = 36;

unsigned blockBytes(uint32_t flags) {
  return 8 + ((flags & kFramesFlag) ? 4 : 0) + ((flags & kBytesFlag) ? 4 : 0) + ((flags & kSeekTableFlag) ? 100 : 0) +
         ((flags & kQualityFlag) ? 4 : 0);
}

// The header frame's own bit rates when the stream's does not decide it.
unsigned headerBitrate(uint32_t rate) { return rate >= 32000 ? 128 : rate >= 16000 ? 64 : 32; }

// The fields are big-endian whatever the byte order of the machine.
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

// LAME's code for the source rate: 32 kHz or less, 48, more than 48, and
// 44.1 for any other.
unsigned sourceRateCode(uint32_t rate) { return rate <= 32000 ? 0 : rate == 48000 ? 2 : rate > 48000 ? 3 : 1; }

// Where the fields of a header frame's block are.
struct XingBlock {
  Mp3FrameHeader header;
  uint32_t flags = 0;
  size_t framesAt = 0, qualityAt = 0, lameAt = 0;
};

// The block of a whole frame that starts with "Info" or "Xing", states its
// frames and is followed by a whole LAME extension; none otherwise.
std::optional<XingBlock> findXingBlock(const uint8_t* frame, size_t size) {
  if (size < 4) return std::nullopt;
  const std::optional<Mp3FrameHeader> header = parseFrameHeader(frame);
  if (!header || header->bytes != size) return std::nullopt;
  const size_t xingAt = 4 + (header->protectedByCrc ? 2 : 0) + header->sideInfoBytes();
  if (xingAt + 8 > size) return std::nullopt;
  const uint8_t* xing = frame + xingAt;
  const bool named = std::equal(xing, xing + 4, "Info") || std::equal(xing, xing + 4, "Xing");
  XingBlock block;
  block.header = *header;
  block.flags = get32(xing + 4);
  if (!named || (block.flags & kFramesFlag) == 0 || (block.flags & ~kAllFlags) != 0) return std::nullopt;
  block.framesAt = xingAt + 8;
  block.qualityAt = xingAt + blockBytes(block.flags) - 4;
  block.lameAt = xingAt + blockBytes(block.flags);
  if (block.lameAt + kLameBytes > size) return std::nullopt;
  return block;
}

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
  // Passing an earlier result as crc carries the checksum on, so add() gets the same value however
  // the audio is cut into pieces.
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
    // Positions count from the start of the stream. If the first piece has 400 bytes and the next
    // header is due at 417, the loop stops, and in the next piece that header begins at data[17].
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
  // The first frame fixes the rate and channel count for the whole stream; the bit rate may change
  // from frame to frame.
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
  // Jumping by the frame's length skips its body, so audio bytes that look like a header are not
  // taken for one.
  fNextFrame += frame->bytes;
}

void Mp3StreamSummary::keepOffset(uint64_t offset) {
  if (fFrames % fStride != 0) return;
  // Entry i holds the offset of frame i * fStride. When the table is full, every second entry is
  // kept and the stride doubles: with stride 1, the arrival of frame 4096 leaves 2048 entries for
  // the even frames, and frame 4096 becomes entry 2048. Memory stays bounded at any stream length.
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
  // The stream must end exactly where the next header would start. An empty one passes this test,
  // so BuildInfoFrame checks for a first frame itself.
  if (fHeaderBytes != 0 || fNextFrame != fBytes) return "the last frame is cut short";
  return {};
}

uint64_t Mp3StreamSummary::offsetOfFrame(uint64_t index) const {
  if (index >= fFrames || fOffsets.empty()) return fBytes;
  // Rounds down to a kept frame: with stride 2, frame 4097 gives the offset of frame 4096.
  return fOffsets[std::min<size_t>(size_t(index / fStride), fOffsets.size() - 1)];
}

std::vector<uint8_t> Mp3EncoderTag::bytes() const {
  std::vector<uint8_t> out(kBytes);
  put32(out.data(), quality);
  std::copy(lame.begin(), lame.end(), out.begin() + 4);
  return out;
}

std::optional<Mp3EncoderTag> Mp3EncoderTag::fromBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != kBytes) return std::nullopt;
  Mp3EncoderTag tag;
  tag.quality = get32(bytes.data());
  std::copy(bytes.begin() + 4, bytes.end(), tag.lame.begin());
  return tag;
}

std::optional<Mp3EncoderTag> Mp3EncoderTag::ofFrame(const uint8_t* frame, size_t size) {
  const std::optional<XingBlock> block = findXingBlock(frame, size);
  if (!block || (block->flags & kQualityFlag) == 0) return std::nullopt;
  Mp3EncoderTag tag;
  tag.quality = get32(frame + block->qualityAt);
  std::copy(frame + block->lameAt, frame + block->lameAt + kLameBytes, tag.lame.begin());
  return tag;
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

  // The bit rate and the fields: a constant rate's own bit rate with the
  // most fields that fit in it; a variable rate's frame at LAME's bit rate
  // for it. Only where not even the fewest fields fit does the frame take
  // the lowest bit rate that holds them all.
  Mp3FrameHeader header = first;
  header.protectedByCrc = false;
  const unsigned side = header.sideInfoBytes();
  const bool constant = facts.vbrQuality < 0;
  unsigned kbit = constant ? first.kbitPerSec : headerBitrate(rate);
  uint32_t flags = kAllFlags;
  const auto fitting = [&](unsigned candidate) -> std::optional<uint32_t> {
    for (uint32_t f : {kAllFlags, kAllFlags & ~kSeekTableFlag, kFramesFlag | kBytesFlag, kFramesFlag}) {
      if (frameBytes(rate, candidate) >= 4 + side + blockBytes(f) + kLameBytes) return f;
      if (!constant) break;
    }
    return std::nullopt;
  };
  // A constant rate's frame at another bit rate is named "Xing", so that
  // readers take the length from its frame count rather than from the bit
  // rate of its first frame.
  bool namedXing = !constant;
  if (const auto f = fitting(kbit)) {
    flags = *f;
  } else {
    namedXing = true;
    for (unsigned candidate : mp3Bitrates(rate)) {
      if (frameBytes(rate, candidate) >= 4 + side + blockBytes(kAllFlags) + kLameBytes) {
        kbit = candidate;
        break;
      }
    }
  }
  std::vector<uint8_t> frame(frameBytes(rate, kbit), 0);
  writeFrameHeader(rate, kbit, first.channels, frame.data());

  const uint64_t total = frame.size() + audio.bytes();  // the header frame and the audio
  uint8_t* xing = frame.data() + 4 + side;
  std::copy_n(namedXing ? "Xing" : "Info", 4, xing);
  put32(xing + 4, flags);
  uint8_t* field = xing + 8;
  put32(field, clamp32(audio.frames()));
  field += 4;
  if (flags & kBytesFlag) {
    put32(field, clamp32(total));
    field += 4;
  }
  if (flags & kSeekTableFlag) {
    // Each entry the nearest step to the start of its frame.
    for (unsigned i = 0; i < 100; ++i) {
      const uint64_t at = frame.size() + audio.offsetOfFrame(audio.frames() * i / 100);
      field[i] = uint8_t(std::min<uint64_t>(255, (at * 256 + total / 2) / total));
    }
    field += 100;
  }
  const int vbrQuality = constant ? 4 : facts.vbrQuality;
  const uint32_t quality = facts.encoderTag ? facts.encoderTag->quality
                                            : uint32_t(std::max(0, 100 - 10 * vbrQuality - facts.encoderQuality));
  if (flags & kQualityFlag) {
    put32(field, quality);
    field += 4;
  }

  uint8_t* lame = field;
  if (facts.encoderTag) {
    std::copy(facts.encoderTag->lame.begin(), facts.encoderTag->lame.end(), lame);
  } else {
    for (size_t i = 0; i < 9 && i < facts.encoder.size(); ++i) lame[i] = uint8_t(facts.encoder[i]);
    lame[9] = constant ? 1 : 4;  // revision 0; constant rate, or the variable rate's newer method
    lame[20] = uint8_t(std::min(255u, constant ? first.kbitPerSec : audio.lowestBitrate()));
    lame[24] = uint8_t((first.channels == 1 ? 0 : 3) << 2);
  }
  const uint32_t delays = uint32_t(delay) << 12 | uint32_t(padding);
  lame[21] = uint8_t(delays >> 16);
  lame[22] = uint8_t(delays >> 8);
  lame[23] = uint8_t(delays);
  lame[24] = uint8_t((lame[24] & 0x3F) | sourceRateCode(facts.sourceRate != 0 ? facts.sourceRate : rate) << 6);
  put32(lame + 28, clamp32(total));
  put16(lame + 32, audio.crc());
  const size_t crcAt = size_t(lame + 34 - frame.data());
  put16(lame + 34, crc16(frame.data(), crcAt));
  return frame;
}

std::optional<Mp3InfoFields> readInfoFrame(const uint8_t* frame, size_t size) {
  const std::optional<XingBlock> block = findXingBlock(frame, size);
  if (!block) return std::nullopt;
  const uint8_t* lame = frame + block->lameAt;
  const size_t crcAt = size_t(lame + 34 - frame);
  if (get16(lame + 34) != crc16(frame, crcAt)) return std::nullopt;
  Mp3InfoFields fields;
  fields.header = block->header;
  fields.seekTable = (block->flags & kSeekTableFlag) != 0;
  fields.frames = get32(frame + block->framesAt);
  const uint32_t delays = uint32_t(lame[21]) << 16 | uint32_t(lame[22]) << 8 | lame[23];
  fields.delay = delays >> 12;
  fields.padding = delays & 0xFFF;
  fields.musicCrc = get16(lame + 32);
  return fields;
}

}  // namespace ondrix::codecs
