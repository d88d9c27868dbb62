// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder module over libavcodec: every wave format tag of the module's
// own table (WaveCodecTags.h) whose codec libavcodec decodes. Built as a shared
// library of its own, so that only a run that meets such a file maps
// libavcodec and the libraries it brings.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "codecs/DecoderModuleApi.h"
#include "codecs/WaveFormatRecord.h"
#include "codecs/avcodec/WaveCodecTags.h"

namespace {

// Names of the usual codecs in the drivers' wording; others keep
// libavcodec's long name.
struct KnownName {
  AVCodecID id;
  const char* name;
};
// The first entry's name is UTF-8 spelled as byte escapes; the hyphen after them is not a hex
// digit, so it ends the second escape.
constexpr KnownName kKnownNames[] = {
    {AV_CODEC_ID_PCM_MULAW, "\xC2\xB5-Law"},    {AV_CODEC_ID_PCM_ALAW, "A-Law"},
    {AV_CODEC_ID_ADPCM_MS, "Microsoft ADPCM"},  {AV_CODEC_ID_ADPCM_IMA_WAV, "IMA ADPCM"},
    {AV_CODEC_ID_GSM_MS, "GSM 6.10"},           {AV_CODEC_ID_ADPCM_G726, "G.726 ADPCM"},
    {AV_CODEC_ID_ADPCM_YAMAHA, "Yamaha ADPCM"}, {AV_CODEC_ID_TRUESPEECH, "TrueSpeech"},
    {AV_CODEC_ID_MP2, "MPEG Layer-2"},          {AV_CODEC_ID_MP1, "MPEG Layer-1"},
};

// The record's fields and the decoder's inputs, read once.
struct Record {
  // After readRecord this is the real codec tag: for an extensible record, the one taken from the
  // sub-format, not 0xFFFE.
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t bytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
  std::vector<uint8_t> extradata;
};

// Reading byte by byte works at any address: bytes 55 00 give 0x0055.
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
  // shifted into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Fills r from a record of at least 18 bytes. It returns false for a short or null buffer, an
// extensible record without a usable sub-format, or zero channels or rate. A zero blockAlign
// passes, so later users of that field handle it themselves.
bool readRecord(const uint8_t* bytes, size_t size, Record& r) {
  if (bytes == nullptr || size < sizeof(WAVEFORMATEX)) return false;
  r.tag = get16(bytes);
  r.channels = get16(bytes + 2);
  r.rate = get32(bytes + 4);
  r.bytesPerSec = get32(bytes + 8);
  r.blockAlign = get16(bytes + 12);
  r.bits = get16(bytes + 14);
  // cbSize is only a claim, so the buffer's real length caps it: a record that announces 50 extra
  // bytes in a 30-byte buffer yields 12.
  const size_t extra = std::min<size_t>(get16(bytes + 16), size - sizeof(WAVEFORMATEX));
  const uint8_t* extraBytes = bytes + sizeof(WAVEFORMATEX);
  if (r.tag == WAVE_FORMAT_EXTENSIBLE) {
    // A codec's sub-format: its tag in the first two bytes of the GUID; its
    // own extra bytes follow the extensible part.
    if (extra < WAVEFORMATEXTENSIBLE_EXTRA_BYTES) return false;
    // The sub-format follows the 2 bytes of valid bits and the 4 of channel mask. Only the
    // standard tail is accepted, which leaves out the Ambisonic and big-endian sub-formats.
    const uint8_t* guid = extraBytes + 6;
    if (std::memcmp(guid + 2, WAVE_SUBFORMAT_TAIL, sizeof WAVE_SUBFORMAT_TAIL) != 0) return false;
    r.tag = get16(guid);
    // With cbSize 24, the 22 bytes of the extensible part are dropped and the last 2 become the
    // codec's extradata.
    r.extradata.assign(extraBytes + WAVEFORMATEXTENSIBLE_EXTRA_BYTES, extraBytes + extra);
  } else {
    r.extradata.assign(extraBytes, extraBytes + extra);
  }
  return r.channels > 0 && r.rate > 0;
}

// Null has two causes: the tag is not in the table, or the libavcodec in use has no decoder for
// its codec. The result belongs to libavcodec and is not freed.
const AVCodec* decoderOf(const Record& r) {
  const AVCodecID id = CodecOfWaveTag(r.tag);
  return id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
}

const char* nameOf(const AVCodec* codec) {
  for (const KnownName& known : kKnownNames)
    if (known.id == codec->id) return known.name;
  return codec->long_name != nullptr ? codec->long_name : codec->name;
}

// The record's fields as libavcodec takes them; false when they do not fit.
bool fillParameters(const Record& r, const AVCodec* codec, AVCodecParameters* par) {
  par->codec_type = AVMEDIA_TYPE_AUDIO;
  par->codec_id = codec->id;
  par->codec_tag = r.tag;
  // The field is a signed int, so a rate above INT32_MAX is capped instead of turning negative.
  par->sample_rate = int(std::min<uint32_t>(r.rate, INT32_MAX));
  av_channel_layout_default(&par->ch_layout, r.channels);
  par->block_align = r.blockAlign;
  par->bits_per_coded_sample = r.bits;
  // Widened before multiplying, since eight times a large 32-bit byte rate does not fit in 32
  // bits. 8000 bytes per second become 64000 bits.
  par->bit_rate = int64_t(r.bytesPerSec) * 8;
  if (!r.extradata.empty()) {
    // The buffer must come from libavutil's allocator, because avcodec_parameters_free releases it
    // along with par. The zeroed padding is there for readers that run past the end of the data.
    par->extradata = static_cast<uint8_t*>(av_mallocz(r.extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (par->extradata == nullptr) return false;
    std::memcpy(par->extradata, r.extradata.data(), r.extradata.size());
    par->extradata_size = int(r.extradata.size());
  }
  return true;
}

std::string averror(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

int16_t toInt16(double v) {
  // Full scale is 32768, so 0.5 gives 16384, while 1.0 gives 32768 and is clamped to 32767.
  // Clamping comes before the cast, which is undefined for values out of range.
  const double scaled = std::nearbyint(v * 32768.0);
  return int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

// One sample of any of libavcodec's sample formats as 16 bits.
int16_t sampleAt(const AVFrame* frame, AVSampleFormat format, int channels, int index, int channel) {
  const bool planar = av_sample_fmt_is_planar(format);
  // Packed stereo keeps sample 3 of channel 1 at 3 * 2 + 1 = 7 in the single plane; planar audio
  // keeps it at 3 in plane 1. extended_data also reaches planes beyond the fixed number that data
  // holds.
  const int at = planar ? index : index * channels + channel;
  const uint8_t* base = frame->extended_data[planar ? channel : 0];
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
      // Unsigned bytes are centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      return int16_t((int(base[at]) - 128) * 256);
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const int16_t*>(base)[at];
    case AV_SAMPLE_FMT_S32:
      return int16_t(reinterpret_cast<const int32_t*>(base)[at] >> 16);
    case AV_SAMPLE_FMT_S64:
      return int16_t(reinterpret_cast<const int64_t*>(base)[at] >> 48);
    case AV_SAMPLE_FMT_FLT: {
      const float v = reinterpret_cast<const float*>(base)[at];
      // Only NaN differs from itself. It becomes silence here, because clamping would let it
      // through to the integer cast.
      return v == v ? toInt16(v) : 0;
    }
    case AV_SAMPLE_FMT_DBL: {
      const double v = reinterpret_cast<const double*>(base)[at];
      return v == v ? toInt16(v) : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// One stream's state from open to close. decode cuts the input into packets, or lets the parser
// find the frames; send passes each packet to libavcodec, and drainFrames then empties the decoder
// into the caller's sink. record and codec must be set before start, and start must succeed before
// the rest is used.
struct OndrixDecoder {
  Record record;
  const AVCodec* codec = nullptr;
  AVCodecContext* context = nullptr;
  AVCodecParserContext* parser = nullptr;
  std::vector<uint8_t> parserInput;  // the bytes given, and the zeroed padding the parser reads past them
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Interleaved samples of the latest frame. The buffer is reused, so what the sink is given is
  // overwritten by the next frame.
  std::vector<int16_t> pcm;
  std::string error;
  // Counts packets sent since the last reset. One packet may hold many tiny blocks, so the number
  // in an error text is not always a count of blockAlign units.
  uint64_t blocksDecoded = 0;

  // Also runs after a start that stopped halfway: members not yet made are null, which the free
  // calls accept.
  ~OndrixDecoder() {
    if (parser != nullptr) av_parser_close(parser);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
  }

  // Returns false so that callers can return its result directly. It reads codec for the name, so
  // codec must not be null.
  bool fail(std::string text) {
    error = std::string(nameOf(codec)) + " decoding failed: " + std::move(text);
    return false;
  }

  bool start() {
    AVCodecParameters* par = avcodec_parameters_alloc();
    if (par == nullptr) return fail("out of memory");
    const bool filled = fillParameters(record, codec, par);
    context = avcodec_alloc_context3(codec);
    // The context takes its own copy of the parameters, extradata included, so par can be freed on
    // success and failure alike.
    const bool ready = filled && context != nullptr && avcodec_parameters_to_context(context, par) >= 0;
    avcodec_parameters_free(&par);
    if (!ready) return fail("the format does not fit the decoder");
    if (const int r = avcodec_open2(context, codec, nullptr); r < 0)
      return fail("the decoder refused the format: " + averror(r));
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (packet == nullptr || frame == nullptr) return fail("out of memory");
    return startParser();
  }

  // Codecs whose blocks are not the stream's frames (MPEG audio in WAVE
  // files) go through libavcodec's parser; the others get whole blocks.
  bool startParser() {
    // A fresh parser drops any unfinished frame the old one held, which would otherwise run into
    // the next stream. A null result is no error: it is how decode knows to send whole blocks.
    if (parser != nullptr) av_parser_close(parser);
    parser = av_parser_init(codec->id);
    return true;
  }

  bool drainFrames(OndrixPcmSink sink, void* sinkContext) {
    for (;;) {
      const int r = avcodec_receive_frame(context, frame);
      // EAGAIN means the decoder wants more input, EOF that it is fully drained. Going on until
      // one of them leaves room for the next packet in send.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return fail("block " + std::to_string(blocksDecoded) + ": " + averror(r));
      const int channels = frame->ch_layout.nb_channels;
      // The sink gets only samples and a frame count, so it cannot learn of another layout. A
      // stream marked 22050 Hz that decodes at 44100 fails here.
      if (channels != record.channels || frame->sample_rate != int(record.rate)) {
        av_frame_unref(frame);
        return fail("the decoder gives " + std::to_string(channels) + " channels at " +
                    std::to_string(frame->sample_rate) + " Hz where the format says " +
                    std::to_string(record.channels) + " at " + std::to_string(record.rate));
      }
      const auto format = AVSampleFormat(frame->format);
      pcm.resize(size_t(frame->nb_samples) * channels);
      for (int i = 0; i < frame->nb_samples; ++i)
        for (int c = 0; c < channels; ++c) pcm[size_t(i) * channels + c] = sampleAt(frame, format, channels, i, c);
      // Kept before the unref, which resets the frame's fields.
      const size_t frames = size_t(frame->nb_samples);
      av_frame_unref(frame);
      if (frames > 0 && sink(sinkContext, pcm.data(), frames) != 0) return fail("the decoded audio was refused");
    }
  }

  // One packet, or the end of the stream when bytes is null.
  bool send(const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* sinkContext) {
    int r = 0;
    if (bytes == nullptr) {
      r = avcodec_send_packet(context, nullptr);
    } else {
      // The packet owns a padded copy, so neither the caller's bytes nor the parser's output need
      // to outlive this call.
      if (av_new_packet(packet, int(count)) < 0) return fail("out of memory");
      std::memcpy(packet->data, bytes, count);
      r = avcodec_send_packet(context, packet);
      av_packet_unref(packet);
      ++blocksDecoded;
    }
    // EOF is let through because ending a stream that has already ended is harmless; drainFrames
    // then finds nothing more.
    if (r < 0 && r != AVERROR_EOF) return fail("block " + std::to_string(blocksDecoded) + ": " + averror(r));
    return drainFrames(sink, sinkContext);
  }

  // Bytes through the parser, each frame it completes to the decoder; null
  // bytes flush the frames it still holds.
  bool parse(const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* sinkContext) {
    // The parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the end
    // of what it is given: it gets a copy with that padding zeroed.
    if (bytes != nullptr) {
      parserInput.assign(bytes, bytes + count);
      parserInput.resize(count + AV_INPUT_BUFFER_PADDING_SIZE, 0);
      bytes = parserInput.data();
    }
    for (;;) {
      uint8_t* out = nullptr;
      int outSize = 0;
      const int used =
          av_parser_parse2(parser, context, &out, &outSize, bytes, int(count), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
      if (used < 0) return fail("the stream cannot be split into frames");
      // A call may consume bytes without completing a frame, so an empty output is normal while
      // input remains.
      if (outSize > 0 && !send(out, size_t(outSize), sink, sinkContext)) return false;
      if (bytes == nullptr) {
        // When flushing, the parser is asked again until it has no frame left to give.
        if (outSize == 0) return true;
        continue;
      }
      bytes += used;
      count -= size_t(used);
      // The second condition ends the loop when the parser neither consumes nor produces anything,
      // which would otherwise repeat forever.
      if (count == 0 || (used == 0 && outSize == 0)) return true;
    }
  }

  bool decode(const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* sinkContext) {
    if (parser != nullptr) return parse(bytes, count, sink, sinkContext);
    // Tiny blocks (a sample frame of µ-law) are sent many at a time.
    const size_t block = std::max<size_t>(record.blockAlign, 1);
    // Rounds 256 up to whole blocks, so that no block is split between packets: blocks of 1 byte
    // go 256 at a time, and blocks of 36 go 8 at a time, 288 bytes. Blocks of 256 bytes or more go
    // singly.
    const size_t packet = block >= 256 ? block : (256 + block - 1) / block * block;
    for (size_t at = 0; at < count; at += packet)
      if (!send(bytes + at, std::min(packet, count - at), sink, sinkContext)) return false;
    return true;
  }

  bool finish(const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* sinkContext) {
    // A last block cut short decodes into the samples it holds; one that
    // holds none (shorter than its header) is what the decoder refuses.
    if (count > 0) {
      const std::string before = error;
      // A refused tail does not stop finish: the frames still held are flushed below, and the
      // error text goes back to what it was.
      if (!decode(bytes, count, sink, sinkContext)) error = before;
    }
    // The parser is flushed first, because its last frame must reach the decoder before the null
    // packet ends the input.
    if (parser != nullptr && !parse(nullptr, 0, sink, sinkContext)) return false;
    if (!send(nullptr, 0, sink, sinkContext)) return false;
    return reset();
  }

  bool reset() {
    // After the null packet the decoder takes no more input until it is flushed; this makes it
    // ready for another stream or position with the same format.
    avcodec_flush_buffers(context);
    blocksDecoded = 0;
    return startParser();
  }
};

namespace {

void copyText(const std::string& text, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // Cuts text that is too long and keeps one byte for the terminator: "IMA ADPCM" in 4 bytes
  // becomes "IMA".
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Answers from the record and the codec tables alone, without opening a decoder. It returns 1 even
// when the block's length in samples is unknown, and samplesPerBlock is then 0.
int identify(const uint8_t* bytes, size_t size, OndrixCodecInfo* info) {
  Record r;
  if (!readRecord(bytes, size, r)) return 0;
  const AVCodec* codec = decoderOf(r);
  if (codec == nullptr) return 0;
  if (info != nullptr) {
    copyText(nameOf(codec), info->name, sizeof info->name);
    info->samplesPerBlock = 0;
    AVCodecParameters* par = avcodec_parameters_alloc();
    if (par != nullptr && fillParameters(r, codec, par) && r.blockAlign > 0) {
      const int samples = av_get_audio_frame_duration2(par, r.blockAlign);
      info->samplesPerBlock = samples > 0 ? uint32_t(samples) : 0;
    }
    avcodec_parameters_free(&par);
  }
  return 1;
}

// Returns a decoder that the caller releases with close, or null with the reason in why.
OndrixDecoder* open(const uint8_t* bytes, size_t size, char* why, size_t whyBytes) {
  auto decoder = new (std::nothrow) OndrixDecoder;
  if (decoder == nullptr) {
    copyText("out of memory", why, whyBytes);
    return nullptr;
  }
  if (!readRecord(bytes, size, decoder->record) || (decoder->codec = decoderOf(decoder->record)) == nullptr) {
    copyText("no decoder reads this format", why, whyBytes);
    delete decoder;
    return nullptr;
  }
  if (!decoder->start()) {
    // Copied before the delete, since the text lives in the decoder.
    copyText(decoder->error, why, whyBytes);
    delete decoder;
    return nullptr;
  }
  return decoder;
}

int decode(OndrixDecoder* d, const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* context) {
  // Cleared first, so that error speaks of this call and not of an earlier one.
  d->error.clear();
  return d->decode(bytes, count, sink, context) ? 0 : -1;
}

int finish(OndrixDecoder* d, const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* context) {
  d->error.clear();
  return d->finish(bytes, count, sink, context) ? 0 : -1;
}

int reset(OndrixDecoder* d) { return d->reset() ? 0 : -1; }

// The pointer belongs to the decoder: a later call that changes the text, or close, ends its use.
const char* error(OndrixDecoder* d) { return d->error.c_str(); }

void close(OndrixDecoder* d) { delete d; }

constexpr OndrixDecoderModule kModule = {ONDRIX_DECODER_ABI, identify, open, decode, finish, reset, error, close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const OndrixDecoderModule* ondrix_decoder_module(void) {
  // The level is global to libavutil, not per decoder. Failures reach the caller through error and
  // why instead of the log.
  av_log_set_level(AV_LOG_QUIET);
  return &kModule;
}
