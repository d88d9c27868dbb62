// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SourceStamp.h"

#include <xxhash.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "stream/Range.h"
#include "wave/FourCC.h"
#include "wave/Id3Tags.h"
#include "wave/RiffFile.h"
#include "wave/WaveFileStream.h"

namespace ondrix::app {

namespace {

// Ties an output to the source it was made from, through a small text stamp holding the source's
// path, the byte count of its audio data and a hash of that data. Rendering and parsing share the
// keys below and their order, so a change to either makes stamps in existing outputs unreadable.
// Checking a stamp reads the source's audio again and compares hashes. Files that cannot be read
// give no stamp instead of an exception.
constexpr std::string_view kHeading = "Ondrix source\n";
constexpr std::string_view kBytesKey = "data-bytes=";
constexpr std::string_view kHashKey = "audio-xxh3-128=";
constexpr std::string_view kPathKey = "path=";
// A stamp is a few lines and a path; anything longer at its place is no stamp.
constexpr std::int64_t kLongestStamp = 8192;

// Descends from the WAVE form to the stamp chunk and returns its raw body, leaving the text to
// ParseSourceStamp.
std::optional<std::vector<std::uint8_t>> WaveStampChunk(const std::string& name) {
  try {
    const std::unique_ptr<wave::RiffFile> file = wave::RiffFile::Open(name, wave::omRead);
    if (!file) return std::nullopt;
    std::unique_ptr<wave::RiffChunk> riff = file->DescendRiff(wave::ckidWAVE);
    if (!riff) return std::nullopt;
    std::unique_ptr<wave::RiffChunk> chunk = file->Descend(*riff, wave::StringToFourCC(StampChunkId));
    if (!chunk) return std::nullopt;
    const auto length = static_cast<std::int64_t>(chunk->Info().cksize);
    // The length comes from the file, so it is bounded before memory is reserved for it.
    if (length <= 0 || length > kLongestStamp) return std::nullopt;
    std::vector<std::uint8_t> body(static_cast<std::size_t>(length));
    if (file->Read(stream::MakeBlock(body.data(), length)) != length) return std::nullopt;
    return body;
  } catch (const std::exception&) {
    return std::nullopt;  // a file that fails to read holds no stamp that can be told
  }
}

}  // namespace

// Keeps the xxHash type out of the class's declaration and ties the state's release to its owner.
struct AudioHash::HashState {
  XXH3_state_t* State = XXH3_createState();
  ~HashState() { XXH3_freeState(State); }
};

// A newly created state must be reset before the first update.
AudioHash::AudioHash() : fState(std::make_unique<HashState>()) { XXH3_128bits_reset(fState->State); }

AudioHash::~AudioHash() = default;

// The hash depends on the bytes and their order, not on how they are split between calls. fBytes
// runs along and is the position StampOfData reads from.
void AudioHash::Add(const void* data, std::size_t size) {
  XXH3_128bits_update(fState->State, data, size);
  fBytes += static_cast<std::int64_t>(size);
}

std::string AudioHash::Hex() const {
  const XXH128_hash_t hash = XXH3_128bits_digest(fState->State);
  char text[33];
  // Zero padding keeps each half at 16 digits, so the text has the 32 characters ParseSourceStamp
  // insists on; the 33rd place holds the end mark.
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                static_cast<unsigned long long>(hash.low64));
  return text;
}

std::string StampPath(const std::string& sourceName) {
  // Through whatever links reach it: a source named through a linked folder is the same source.
  std::error_code error;
  // Also resolves names whose last parts do not exist; the steps below only serve when it fails.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(sourceName, error);
  if (!error) return canonical.string();
  const std::filesystem::path absolute = std::filesystem::absolute(sourceName, error);
  return (error ? std::filesystem::path(sourceName) : absolute).lexically_normal().string();
}

// The path goes last and without a line end, so a path that itself contains a line break still
// reads back whole.
std::vector<std::uint8_t> RenderSourceStamp(const SourceStamp& stamp) {
  std::string text(kHeading);
  text.append(kBytesKey).append(std::to_string(stamp.DataBytes)).append("\n");
  text.append(kHashKey).append(stamp.audioHash).append("\n");
  text.append(kPathKey).append(stamp.Path);
  return {text.begin(), text.end()};
}

// Measures a stamp with the widest values, 19 digits of size and 32 of hash. The fixed text and
// these values take 98 bytes, so a path of 20 bytes needs 118.
std::size_t RenderedStampRoom(const std::string& path) {
  return RenderSourceStamp({path, std::numeric_limits<std::int64_t>::max(), std::string(32, '0')}).size();
}

std::optional<SourceStamp> ParseSourceStamp(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.substr(0, kHeading.size()) != kHeading) return std::nullopt;
  text.remove_prefix(kHeading.size());
  // Takes one line off the front of text when it starts with the key, and otherwise leaves text
  // alone. For "data-bytes=1200" the line end is at 15 and the key is 11 long, so the value is the
  // 4 characters "1200".
  const auto line = [&text](std::string_view key) -> std::optional<std::string_view> {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || text.substr(0, key.size()) != key) return std::nullopt;
    const std::string_view value = text.substr(key.size(), end - key.size());
    text.remove_prefix(end + 1);
    return value;
  };
  // Each successful call moves text forward, so these two must run in the order the stamp was
  // written; what remains is the path.
  const auto bytes = line(kBytesKey);
  const auto hash = line(kHashKey);
  if (!bytes || !hash || text.substr(0, kPathKey.size()) != kPathKey) return std::nullopt;
  SourceStamp stamp;
  stamp.Path = std::string(text.substr(kPathKey.size()));
  stamp.audioHash = std::string(*hash);
  if (bytes->empty() || bytes->size() > 19 || bytes->find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  stamp.DataBytes = std::stoll(std::string(*bytes));
  if (stamp.Path.empty() || stamp.audioHash.size() != 32) return std::nullopt;
  return stamp;
}

std::optional<SourceStamp> ReadOutputStamp(const std::string& name, OutputKind kind) {
  // An Mp3Wave output carries its stamp in a RIFF chunk, other kinds in a private ID3 frame under
  // StampOwner.
  const std::optional<std::vector<std::uint8_t>> body =
      kind == OutputKind::Mp3Wave ? WaveStampChunk(name) : wave::ReadId3PrivateFrame(name, StampOwner);
  if (!body) return std::nullopt;
  return ParseSourceStamp(body->data(), body->size());
}

std::string MakerText(const std::optional<SourceStamp>& stamp) {
  return stamp ? "made by Ondrix from " + stamp->Path : "not made by Ondrix or by a version that recorded no source";
}

namespace {

// The stamp of the first bytes of a source's audio data (all of it for -1);
// none when the source cannot be read, or holds fewer.
std::optional<SourceStamp> StampOfData(const std::string& sourceName, std::int64_t bytes, std::int64_t* size) {
  try {
    const std::unique_ptr<wave::WaveFileStream> source = wave::WaveFileStream::OpenRead(sourceName);
    if (!source) return std::nullopt;
    *size = source->GetSize();
    // The full size is reported through size even when only a leading part is hashed, so the
    // caller can tell whether more data follows.
    if (bytes < 0) bytes = *size;
    if (bytes < 0 || *size < bytes) return std::nullopt;
    AudioHash hash;
    std::vector<std::uint8_t> buffer(1 << 16);
    // Reads in pieces of at most 65536 bytes: 150000 bytes take 65536, 65536 and 18928 when each
    // read is filled. Shorter reads simply add passes.
    while (hash.Bytes() < bytes) {
      const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), bytes - hash.Bytes());
      const std::int64_t count = source->Read(stream::MakeBlock(buffer.data(), want));
      // An early end gives no stamp, since a hash of fewer bytes would not stand for the length
      // asked for.
      if (count <= 0) return std::nullopt;
      hash.Add(buffer.data(), static_cast<std::size_t>(count));
    }
    return SourceStamp{StampPath(sourceName), hash.Bytes(), hash.Hex()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<SourceStamp> StampOfSource(const std::string& sourceName) {
  std::int64_t size = -1;
  return StampOfData(sourceName, -1, &size);
}

std::string AudioChangeSince(const SourceStamp& stamp, const std::string& sourceName) {
  // Hashes all the data there is now, so data added at the end is noticed as well as altered
  // bytes.
  const std::optional<SourceStamp> now = StampOfSource(sourceName);
  if (!now) return "it could not be read again to be checked";
  if (now->DataBytes != stamp.DataBytes || now->audioHash != stamp.audioHash)
    return "it was changed while it was compressed";
  return std::string();
}

// Compares paths first, which spares reading the audio of a source the stamp does not name.
bool IsStampOf(const SourceStamp& stamp, const std::string& sourceName, bool whole) {
  if (stamp.Path != StampPath(sourceName)) return false;
  std::int64_t size = -1;
  const std::optional<SourceStamp> read = StampOfData(sourceName, stamp.DataBytes, &size);
  // With whole false, a source that has grown since still matches if its first DataBytes bytes are
  // unchanged; with whole true, its size must be equal too.
  return read && read->audioHash == stamp.audioHash && (!whole || size == stamp.DataBytes);
}

}  // namespace ondrix::app
