#include "app/core/OutputVerifier.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "wave/TDSMMIOWaveStream.h"
#include "wave/TDSWaveFormat.h"

namespace {

constexpr std::size_t kReadBlock = 1 << 16;
// The encoder's delay and the decoder's (576 + 529 samples), and up to two
// frames of padding at the end.
constexpr std::int64_t kMp3Delay = 576 + 529;
constexpr std::int64_t kLongestFrame = 1152;

struct TDecoderDeleter {
  void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

// Feeds bytes to one decoder and counts what it gives.
class TCountingDecoder {
 public:
  // rate: the stream's, as its file declares it.
  explicit TCountingDecoder(long rate) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    fHandle.reset(mpg123_new(nullptr, &error));
    if (!fHandle) {
      fProblem = std::string("the MP3 decoder cannot be started: ") + mpg123_plain_strerror(error);
      return;
    }
    mpg123_param(fHandle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_MONO, 0);
    // Every frame is decoded whole (Huffman data, requantisation, stereo,
    // transforms); only the synthesis makes fewer samples, mixed to one
    // channel, which a check of lengths does not need and which costs most.
    // The output rate stays one of the MPEG rates (8000 Hz and up).
    mpg123_param(fHandle.get(), MPG123_DOWN_SAMPLE, rate >= 32000 ? 2 : rate >= 16000 ? 1 : 0, 0);
    if (mpg123_open_feed(fHandle.get()) != MPG123_OK) fProblem = "the MP3 decoder cannot be started";
  }

  bool Feed(const unsigned char* data, std::size_t count) {
    if (!fProblem.empty()) return false;
    if (mpg123_feed(fHandle.get(), data, count) != MPG123_OK) return Fail();
    for (;;) {
      off_t frame = 0;
      unsigned char* audio = nullptr;
      std::size_t bytes = 0;
      const int result = mpg123_decode_frame(fHandle.get(), &frame, &audio, &bytes);
      if (result == MPG123_NEED_MORE) return true;
      if (result == MPG123_NEW_FORMAT) {
        int encoding = 0, outputChannels = 0;
        mpg123_getformat(fHandle.get(), &fOutputRate, &outputChannels, &encoding);
        fSampleBytes = mpg123_encsize(encoding) * outputChannels;
        mpg123_frameinfo info {};
        if (mpg123_info(fHandle.get(), &info) == MPG123_OK) {
          fRate = info.rate;
          fChannels = info.mode == MPG123_M_MONO ? 1 : 2;
        }
      } else if (result != MPG123_OK) {
        return Fail();
      }
      if (fSampleBytes > 0) fDecoded += static_cast<std::int64_t>(bytes / static_cast<std::size_t>(fSampleBytes));
    }
  }

  // The whole stream decoded agrees with expected.
  bool Check(const TMp3Audio& expected, std::string* why) const {
    std::string problem = fProblem;
    if (problem.empty() && fChannels == 0) problem = "its MP3 data holds no frame that decodes";
    if (problem.empty() && (fRate != expected.Rate || fChannels != expected.Channels)) {
      problem = "its MP3 data decodes at " + std::to_string(fRate) + " Hz, " + std::to_string(fChannels) +
                " channels where the file declares " + std::to_string(expected.Rate) + " Hz, " +
                std::to_string(expected.Channels);
    }
    // The samples at the stream's own rate. A raw file's header frame makes
    // the decoder cut the delay and the padding, each rounded to a sample of
    // the reduced output: up to two of those may be missing.
    const std::int64_t samples = fOutputRate > 0 ? fDecoded * fRate / fOutputRate : 0;
    const std::int64_t rounding = fOutputRate > 0 ? 2 * (fRate / fOutputRate) : 0;
    if (problem.empty() &&
        (samples < expected.Samples - rounding || samples > expected.Samples + kMp3Delay + 2 * kLongestFrame)) {
      problem = "its MP3 data decodes to " + std::to_string(samples) + " samples where its fact says " +
                std::to_string(expected.Samples);
    }
    if (problem.empty()) return true;
    if (why != nullptr) *why = problem;
    return false;
  }

 private:
  bool Fail() {
    fProblem = std::string("its MP3 data does not decode: ") + mpg123_strerror(fHandle.get());
    return false;
  }

  std::unique_ptr<mpg123_handle, TDecoderDeleter> fHandle;
  std::string fProblem;
  long fRate = 0;        // of the stream
  int fChannels = 0;     // of the stream
  long fOutputRate = 0;  // of the decoder's output
  int fSampleBytes = 0;  // of one output sample, all channels
  std::int64_t fDecoded = 0;  // output samples
};

}  // namespace

bool VerifyMp3WaveFile(const std::string& fileName, TMp3Audio* declared, std::string* why) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  std::optional<TCountingDecoder> decoder;
  TMp3Audio audio;
  try {
    std::string openWhy;
    const std::unique_ptr<TDSMMIOWaveStream> file = TDSMMIOWaveStream::OpenRead(fileName, &openWhy);
    if (!file) return fail(openWhy.empty() ? "it cannot be read back as a WAVE file" : openWhy);
    const TDSWaveStreamFormat* format = file->GetFormat();
    if (format->Format().FormatTag() != WAVE_FORMAT_MPEGLAYER3) return fail("it does not hold MPEG Layer-3 data");
    audio.Samples = format->Fact().SampleLength();
    audio.Rate = static_cast<long>(format->Format().SamplesPerSec());
    audio.Channels = format->Format().Channels();
    decoder.emplace(audio.Rate);
    std::vector<unsigned char> buffer(kReadBlock);
    for (;;) {
      const std::int64_t count = file->Read(MakeBlock(buffer.data(), static_cast<std::int64_t>(buffer.size())));
      if (count < 0) return fail("reading it back failed");
      if (count == 0) break;
      if (!decoder->Feed(buffer.data(), static_cast<std::size_t>(count))) break;
    }
    if (file->IsDataShort()) return fail("its data chunk is shorter than it declares");
  } catch (const std::exception& e) {
    return fail(std::string("reading it back failed") + (*e.what() != '\0' ? ": " : "") + e.what());
  }
  if (declared != nullptr) *declared = audio;
  return decoder->Check(audio, why);
}

bool VerifyRawMp3File(const std::string& fileName, const TMp3Audio& expected, std::string* why) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (why != nullptr) *why = std::string("reading it back failed: ") + std::strerror(errno);
    return false;
  }
  TCountingDecoder decoder(expected.Rate);
  std::vector<unsigned char> buffer(kReadBlock);
  std::string problem;
  for (;;) {
    const ssize_t count = read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) problem = std::string("reading it back failed: ") + std::strerror(errno);
    if (count <= 0 || !decoder.Feed(buffer.data(), static_cast<std::size_t>(count))) break;
  }
  close(fd);
  if (!problem.empty()) {
    if (why != nullptr) *why = problem;
    return false;
  }
  return decoder.Check(expected, why);
}

bool VerifyRawMp3CopyOf(const std::string& rawName, const std::string& waveName, std::string* why) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  const int fd = open(rawName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(std::string("reading it back failed: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer {fd};
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(std::string("reading it back failed: ") + std::strerror(errno));
  // Reads count bytes at offset, whole.
  const auto readAt = [fd](unsigned char* to, std::size_t count, off_t offset) {
    while (count > 0) {
      const ssize_t got = pread(fd, to, count, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      to += got, count -= static_cast<std::size_t>(got), offset += got;
    }
    return true;
  };
  try {
    std::string openWhy;
    const std::unique_ptr<TDSMMIOWaveStream> wave = TDSMMIOWaveStream::OpenRead(waveName, &openWhy);
    if (!wave) return fail("its WAVE original cannot be read back" + (openWhy.empty() ? "" : ": " + openWhy));
    const std::int64_t dataSize = wave->GetSize();
    const std::int64_t headSize = static_cast<std::int64_t>(info.st_size) - dataSize;
    if (dataSize <= 0 || headSize < 0) return fail("its MP3 data is not that of its WAVE original");
    // The head, a tag and the header frame, must not stop a decoder; no audio is expected of it.
    std::vector<unsigned char> buffer(std::max<std::size_t>(kReadBlock, static_cast<std::size_t>(headSize)));
    if (headSize > 0) {
      if (!readAt(buffer.data(), static_cast<std::size_t>(headSize), 0)) return fail("reading it back failed");
      TCountingDecoder head(static_cast<long>(wave->GetFormat()->Format().SamplesPerSec()));
      if (!head.Feed(buffer.data(), static_cast<std::size_t>(headSize))) {
        std::string problem;
        head.Check({}, &problem);
        return fail(problem);
      }
    }
    std::vector<unsigned char> original(kReadBlock);
    off_t at = static_cast<off_t>(headSize);
    for (;;) {
      const std::int64_t count = wave->Read(MakeBlock(original.data(), static_cast<std::int64_t>(original.size())));
      if (count < 0) return fail("its WAVE original cannot be read back");
      if (count == 0) break;
      if (!readAt(buffer.data(), static_cast<std::size_t>(count), at)) return fail("reading it back failed");
      if (std::memcmp(buffer.data(), original.data(), static_cast<std::size_t>(count)) != 0) {
        return fail("its MP3 data differs from that of its WAVE original at byte " + std::to_string(at));
      }
      at += static_cast<off_t>(count);
    }
    if (wave->IsDataShort() || at != info.st_size) return fail("its MP3 data is not that of its WAVE original");
  } catch (const std::exception& e) {
    return fail(std::string("reading it back failed") + (*e.what() != '\0' ? ": " : "") + e.what());
  }
  return true;
}
