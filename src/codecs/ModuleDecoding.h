// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One decoding through the decoder module: whole blocks of the source
// format in, 16-bit PCM at its rate and channel count out. A last block cut
// short is decoded too. A failure's reason goes to setDriverFailure.

#include <memory>
#include <vector>

#include "codecs/DecoderModuleApi.h"
#include "codecs/DriverStream.h"
#include "codecs/FormatRecord.h"

namespace ondrix::codecs {

class ModuleDecoding final : public DriverStream {
 public:
  // None when the module cannot open a decoder (the reason is set).
  static std::unique_ptr<ModuleDecoding> create(const OndrixDecoderModule& module, const FormatRecord& source,
                                                const OndrixCodecInfo& info);
  ~ModuleDecoding() override;

  uint64_t destinationBytesFor(uint64_t sourceBytes) const override;
  uint64_t sourceBytesFor(uint64_t destinationBytes) const override;

 protected:
  bool process(const uint8_t* source, size_t blocks, ByteQueue& out) override;
  bool finishPartial(const uint8_t* bytes, size_t count, ByteQueue& out) override;
  bool finish(ByteQueue& out) override;
  bool restart() override;

 private:
  ModuleDecoding(const OndrixDecoderModule& module, OndrixDecoder* decoder, const FormatRecord& source,
                 uint64_t outputPerBlock);
  bool failed();

  const OndrixDecoderModule& fModule;
  OndrixDecoder* fDecoder;
  const unsigned fChannels;
  const uint64_t fOutputPerBlock;  // PCM bytes one source block decodes into, at most
  std::vector<uint8_t> fTail;      // a last block cut short, decoded at the end
};

}  // namespace ondrix::codecs
