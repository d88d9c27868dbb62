// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/ModuleDecoding.h"

#include <algorithm>

#include "codecs/DriverFailure.h"

namespace ondrix::codecs {

namespace {

// For codecs whose blocks say nothing of their length in samples: a
// generous bound of samples per byte, far above what a codec packs.
constexpr uint64_t kUnknownSamplesPerByte = 16;
// The buffers never grow past this for one block: what a block decodes into
// beyond it waits in the driver's queue.
constexpr uint64_t kMostOutputPerBlock = 1 << 20;

// Travels through the module's untyped context pointer. It lives on the stack of process or
// finish, so it is valid only until that call returns.
struct SinkContext {
  ByteQueue* out;
  unsigned channels;
};

// The module hands decoded PCM over here, counted in sample frames: 1024 stereo frames are 1024 *
// 2 * 2 = 4096 bytes. It returns 0 each time, so it never reports a failure to the module.
int sink(void* context, const int16_t* samples, size_t frames) {
  auto& c = *static_cast<SinkContext*>(context);
  c.out->append(reinterpret_cast<const uint8_t*>(samples), frames * c.channels * sizeof(int16_t));
  return 0;
}

}  // namespace

std::unique_ptr<ModuleDecoding> ModuleDecoding::create(const OndrixDecoderModule& module, const FormatRecord& source,
                                                       const OndrixCodecInfo& info) {
  std::vector<uint8_t> record(source.recordBytes());
  source.writeTo(reinterpret_cast<WAVEFORMATEX*>(record.data()));
  // Zero-filled, so the reason is an empty string if the module writes none.
  char why[256] = {};
  OndrixDecoder* decoder = module.open(record.data(), record.size(), why, sizeof why);
  if (decoder == nullptr) {
    setDriverFailure(why);
    return nullptr;
  }
  const uint64_t frameBytes = 2ull * source.wfx.nChannels;
  // A stereo block of 1024 samples gives 1024 * 4 = 4096 bytes. With no sample count, a 100-byte
  // stereo block is taken as 100 * 16 * 4 = 6400.
  const uint64_t perBlock = info.samplesPerBlock != 0 ? info.samplesPerBlock * frameBytes
                                                      : source.wfx.nBlockAlign * kUnknownSamplesPerByte * frameBytes;
  // The constructor is private, out of make_unique's reach. From here on the object owns the
  // decoder and closes it in its destructor.
  return std::unique_ptr<ModuleDecoding>(new ModuleDecoding(module, decoder, source, perBlock));
}

// The module is kept by reference and must outlive the stream. The lower clamp of one sample frame
// keeps fOutputPerBlock above zero, as sourceBytesFor divides by it.
ModuleDecoding::ModuleDecoding(const OndrixDecoderModule& module, OndrixDecoder* decoder, const FormatRecord& source,
                               uint64_t outputPerBlock)
    : DriverStream(source.wfx.nBlockAlign),
      fModule(module),
      fDecoder(decoder),
      fChannels(source.wfx.nChannels),
      fOutputPerBlock(std::clamp<uint64_t>(outputPerBlock, 2ull * source.wfx.nChannels, kMostOutputPerBlock)) {}

ModuleDecoding::~ModuleDecoding() { fModule.close(fDecoder); }

// One block more than the whole ones, for a part block: 250 bytes in 100-byte blocks count as
// three.
uint64_t ModuleDecoding::destinationBytesFor(uint64_t sourceBytes) const {
  return (sourceBytes / sourceBlockBytes() + 1) * fOutputPerBlock;
}

// Rounds down to whole blocks, so room for less than one block's output gives 0.
uint64_t ModuleDecoding::sourceBytesFor(uint64_t destinationBytes) const {
  return destinationBytes / fOutputPerBlock * sourceBlockBytes();
}

// Returns false in every case, so that callers can end with "|| failed()" and fetch the module's
// reason only after a nonzero result.
bool ModuleDecoding::failed() {
  setDriverFailure(fModule.error(fDecoder));
  return false;
}

bool ModuleDecoding::process(const uint8_t* source, size_t blocks, ByteQueue& out) {
  SinkContext context{&out, fChannels};
  return fModule.decode(fDecoder, source, blocks * sourceBlockBytes(), sink, &context) == 0 || failed();
}

// Only keeps the bytes; finish passes them to the module, which takes a short last block there and
// not in decode.
bool ModuleDecoding::finishPartial(const uint8_t* bytes, size_t count, ByteQueue&) {
  fTail.assign(bytes, bytes + count);
  return true;
}

bool ModuleDecoding::finish(ByteQueue& out) {
  SinkContext context{&out, fChannels};
  const bool done = fModule.finish(fDecoder, fTail.data(), fTail.size(), sink, &context) == 0;
  // Cleared after a failure as well, so the same tail is not decoded twice.
  fTail.clear();
  return done || failed();
}

bool ModuleDecoding::restart() {
  fTail.clear();
  return fModule.reset(fDecoder) == 0 || failed();
}

}  // namespace ondrix::codecs
