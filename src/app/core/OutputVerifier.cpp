// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/OutputVerifier.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "codecs/Mp3Frames.h"
#include "codecs/Mp3InfoFrame.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveFormat.h"

namespace ondrix::app {

namespace {

constexpr std::size_t kReadBlock = 1 << 16;
// The encoder's delay and the decoder's (576 + 529 samples), and up to two
// frames of padding at the end.
constexpr std::int64_t kMp3Delay = 576 + 529;
constexpr std::int64_t kLongestFrame = 1152;

struct DecoderDeleter {
  void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

// Feeds bytes to one decoder and counts what it gives.
class CountingDecoder {
 public:
  // rate: the stream's, as its file declares it.
  explicit CountingDecoder(long rate) {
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
        mpg123_frameinfo info{};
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
  bool Check(const Mp3Audio& expected, std::string* why) const {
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

  std::unique_ptr<mpg123_handle, DecoderDeleter> fHandle;
  std::string fProblem;
  long fRate = 0;             // of the stream
  int fChannels = 0;          // of the stream
  long fOutputRate = 0;       // of the decoder's output
  int fSampleBytes = 0;       // of one output sample, all channels
  std::int64_t fDecoded = 0;  // output samples
};

}  // namespace

namespace {

// The format and fact of an MPEG Layer-3 WAVE file open for reading.
bool DeclaredMp3(wave::WaveFileStream& file, Mp3Audio& audio, std::string& problem) {
  const wave::WaveStreamFormat* format = file.GetFormat();
  if (format->Format().FormatTag() != WAVE_FORMAT_MPEGLAYER3) {
    problem = "it does not hold MPEG Layer-3 data";
    return false;
  }
  audio.Samples = format->Fact().SampleLength();
  audio.Rate = static_cast<long>(format->Format().SamplesPerSec());
  audio.Channels = format->Format().Channels();
  return true;
}

// Feeds the file's data from its current position to its end; false with
// problem when reading fails (a frame that does not decode is the decoder's).
bool FeedRest(wave::WaveFileStream& file, CountingDecoder& decoder, std::string& problem) {
  std::vector<unsigned char> buffer(kReadBlock);
  for (;;) {
    const std::int64_t count = file.Read(stream::MakeBlock(buffer.data(), static_cast<std::int64_t>(buffer.size())));
    if (count < 0) {
      problem = "reading it back failed";
      return false;
    }
    if (count == 0) break;
    if (!decoder.Feed(buffer.data(), static_cast<std::size_t>(count))) return true;
  }
  if (file.IsDataShort()) {
    problem = "its data chunk is shorter than it declares";
    return false;
  }
  return true;
}

// The length of the ID3v2 tag that starts data (header, body and footer), or 0.
std::size_t Id3TagBytes(const unsigned char* data, std::size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0) return 0;
  const std::size_t body = std::size_t(data[6] & 0x7F) << 21 | std::size_t(data[7] & 0x7F) << 14 |
                           std::size_t(data[8] & 0x7F) << 7 | std::size_t(data[9] & 0x7F);
  return 10 + body + ((data[5] & 0x10) != 0 ? 10 : 0);
}

std::string ReadBackFailure(const std::exception& e) {
  return std::string("reading it back failed") + (*e.what() != '\0' ? ": " : "") + e.what();
}

}  // namespace

bool VerifyMp3WaveFile(const std::string& fileName, Mp3Audio* declared, std::string* why) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  std::optional<CountingDecoder> decoder;
  Mp3Audio audio;
  try {
    std::string problem;
    const std::unique_ptr<wave::WaveFileStream> file = wave::WaveFileStream::OpenRead(fileName, &problem);
    if (!file) return fail(problem.empty() ? "it cannot be read back as a WAVE file" : problem);
    if (!DeclaredMp3(*file, audio, problem)) return fail(problem);
    decoder.emplace(audio.Rate);
    if (!FeedRest(*file, *decoder, problem)) return fail(problem);
  } catch (const std::exception& e) {
    return fail(ReadBackFailure(e));
  }
  if (declared != nullptr) *declared = audio;
  return decoder->Check(audio, why);
}

// What the following thread owns: the file, how far it was decoded, the decoder.
class GrowingWaveCheck::Decoding {
 public:
  Decoding(const std::string& fileName, const Layout& layout)
      : fPosition(layout.DataOffset), fDecoder(layout.Rate), fBuffer(kReadBlock) {
    fFd = open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fFd < 0) fProblem = std::string("reading it back failed: ") + std::strerror(errno);
  }
  ~Decoding() {
    if (fFd >= 0) close(fFd);
  }
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  // The file's size now, or -1 after a failure.
  std::int64_t Size() {
    struct stat info {};
    if (fProblem.empty() && fstat(fFd, &info) != 0)
      fProblem = std::string("reading it back failed: ") + std::strerror(errno);
    return fProblem.empty() ? static_cast<std::int64_t>(info.st_size) : -1;
  }
  // Decodes one block from the position, never at or past end; false when
  // there is nothing more to do here (a read or a frame failed, or the
  // bytes are not there yet).
  bool FeedBlock(std::int64_t end) {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(end - fPosition, kReadBlock));
    ssize_t got;
    do {
      got = pread(fFd, fBuffer.data(), wanted, static_cast<off_t>(fPosition));
    } while (got < 0 && errno == EINTR);
    // No bytes below the size just read: a FUSE file system (exFAT) may show
    // a growing file's size before its bytes. Finish reads the rest.
    if (got == 0) return false;
    if (got < 0) {
      fProblem = std::string("reading it back failed: ") + std::strerror(errno);
      return false;
    }
    fPosition += got;
    return fDecoder.Feed(fBuffer.data(), static_cast<std::size_t>(got));
  }

  std::int64_t Position() const { return fPosition; }
  CountingDecoder& Decoder() { return fDecoder; }
  const std::string& Problem() const { return fProblem; }

 private:
  int fFd = -1;
  std::int64_t fPosition;  // of the next byte to decode
  CountingDecoder fDecoder;
  std::vector<unsigned char> fBuffer;
  std::string fProblem;  // reading failed
};

GrowingWaveCheck::GrowingWaveCheck(std::string fileName, Layout layout)
    : fFileName(std::move(fileName)), fLayout(layout), fDecoding(std::make_unique<Decoding>(fFileName, fLayout)) {
  try {
    fThread = std::thread(&GrowingWaveCheck::Follow, this);
  } catch (const std::system_error&) {
    // No thread to be had: Finish decodes it all.
  }
}

GrowingWaveCheck::~GrowingWaveCheck() {
  {
    const std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
  }
  fWake.notify_all();
  if (fThread.joinable()) fThread.join();
}

void GrowingWaveCheck::Follow() {
  Decoding& decoding = *fDecoding;
  for (;;) {
    const std::int64_t size = decoding.Size();
    if (size < 0) return;
    // Bytes below this are audio the writer has written for good.
    const std::int64_t written = size - fLayout.MostBytesAfterData;
    const bool grown = decoding.Position() < written;
    while (decoding.Position() < written) {
      if (!decoding.FeedBlock(written)) return;  // Finish tells why
      const std::lock_guard<std::mutex> lock(fMutex);
      if (fStop) return;
    }
    std::unique_lock<std::mutex> lock(fMutex);
    if (!grown) fWake.wait_for(lock, std::chrono::milliseconds(40), [this] { return fStop; });
    if (fStop) return;
  }
}

bool GrowingWaveCheck::Finish(Mp3Audio* declared, std::string* why) {
  {
    const std::lock_guard<std::mutex> lock(fMutex);
    fStop = true;
  }
  fWake.notify_all();
  if (fThread.joinable()) fThread.join();
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  Decoding& decoding = *fDecoding;
  if (!decoding.Problem().empty()) return fail(decoding.Problem());
  Mp3Audio audio;
  try {
    std::string problem;
    const std::unique_ptr<wave::WaveFileStream> file = wave::WaveFileStream::OpenRead(fFileName, &problem);
    if (!file) return fail(problem.empty() ? "it cannot be read back as a WAVE file" : problem);
    if (!DeclaredMp3(*file, audio, problem)) return fail(problem);
    // What was decoded as it grew must lie inside the data chunk it has now.
    const std::int64_t decoded = decoding.Position() - fLayout.DataOffset;
    if (file->DataOffset() != fLayout.DataOffset || decoded > file->GetSize() ||
        !file->Seek(stream::SeekFromBeginning(decoded)))
      return fail("its data chunk is not the one that was decoded as it was written");
    if (!FeedRest(*file, decoding.Decoder(), problem)) return fail(problem);
  } catch (const std::exception& e) {
    return fail(ReadBackFailure(e));
  }
  if (declared != nullptr) *declared = audio;
  return decoding.Decoder().Check(audio, why);
}

bool VerifyRawMp3File(const std::string& fileName, const Mp3Audio& expected, std::string* why) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (why != nullptr) *why = std::string("reading it back failed: ") + std::strerror(errno);
    return false;
  }
  CountingDecoder decoder(expected.Rate);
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
  } closer{fd};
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
    const std::unique_ptr<wave::WaveFileStream> wave = wave::WaveFileStream::OpenRead(waveName, &openWhy);
    if (!wave) return fail("its WAVE original cannot be read back" + (openWhy.empty() ? "" : ": " + openWhy));
    const std::int64_t dataSize = wave->GetSize();
    const std::int64_t headSize = static_cast<std::int64_t>(info.st_size) - dataSize;
    if (dataSize <= 0 || headSize < 0) return fail("its MP3 data is not that of its WAVE original");
    // The head, a tag and the header frame, must not stop a decoder; no audio is expected of it.
    std::vector<unsigned char> buffer(std::max<std::size_t>(kReadBlock, static_cast<std::size_t>(headSize)));
    std::optional<codecs::Mp3InfoFields> header;
    if (headSize > 0) {
      if (!readAt(buffer.data(), static_cast<std::size_t>(headSize), 0)) return fail("reading it back failed");
      CountingDecoder head(static_cast<long>(wave->GetFormat()->Format().SamplesPerSec()));
      if (!head.Feed(buffer.data(), static_cast<std::size_t>(headSize))) {
        std::string problem;
        head.Check({}, &problem);
        return fail(problem);
      }
      // After the tag, if any, the rest of the head is the header frame.
      const std::size_t tagBytes = Id3TagBytes(buffer.data(), static_cast<std::size_t>(headSize));
      if (tagBytes > static_cast<std::size_t>(headSize)) return fail("its ID3 tag is cut short");
      if (tagBytes < static_cast<std::size_t>(headSize)) {
        header = codecs::readInfoFrame(buffer.data() + tagBytes, static_cast<std::size_t>(headSize) - tagBytes);
        if (!header) return fail("its header frame is damaged");
      }
    }
    std::vector<unsigned char> original(kReadBlock);
    codecs::Mp3StreamSummary frames;
    off_t at = static_cast<off_t>(headSize);
    for (;;) {
      const std::int64_t count =
          wave->Read(stream::MakeBlock(original.data(), static_cast<std::int64_t>(original.size())));
      if (count < 0) return fail("its WAVE original cannot be read back");
      if (count == 0) break;
      if (!readAt(buffer.data(), static_cast<std::size_t>(count), at)) return fail("reading it back failed");
      if (std::memcmp(buffer.data(), original.data(), static_cast<std::size_t>(count)) != 0) {
        return fail("its MP3 data differs from that of its WAVE original at byte " + std::to_string(at));
      }
      frames.add(original.data(), static_cast<std::size_t>(count));
      at += static_cast<off_t>(count);
    }
    if (wave->IsDataShort() || at != info.st_size) return fail("its MP3 data is not that of its WAVE original");
    if (header) {
      // A gapless decoder gives the frames' samples less the delay and the padding.
      const std::uint64_t coded = header->frames * codecs::samplesPerFrame(header->header.samplesPerSec);
      const std::uint64_t trimmed = std::uint64_t(header->delay) + header->padding;
      const std::uint64_t fact = wave->GetFormat()->Fact().SampleLength();
      if (header->frames != frames.frames() || header->musicCrc != frames.crc())
        return fail("its header frame does not describe its MP3 data");
      if (coded < trimmed || coded - trimmed != fact)
        return fail("its header frame gives " + std::to_string(coded < trimmed ? 0 : coded - trimmed) +
                    " samples where the fact of its WAVE original says " + std::to_string(fact));
    }
  } catch (const std::exception& e) {
    return fail(std::string("reading it back failed") + (*e.what() != '\0' ? ": " : "") + e.what());
  }
  return true;
}

}  // namespace ondrix::app
