// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What identifies the source of an output, recorded in every output Ondrix
// writes and read back before an existing file at an output's name is
// replaced: the source's absolute path, the bytes of its audio data that were
// encoded and an XXH3 128-bit hash of those bytes, taken as the worker reads
// them. The WAVE output holds it in a chunk of its own after the data (after
// the "LIST"), the raw ".mp3" in an ID3v2 PRIV frame of its tag, so that
// neither format changes for a player. Any thread; no shared state.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/OutputNameCheck.h"

namespace ondrix::app {

// The hash of a source's audio data, fed block by block.
class AudioHash {
 public:
  AudioHash();
  ~AudioHash();
  AudioHash(const AudioHash&) = delete;
  AudioHash& operator=(const AudioHash&) = delete;
  void Add(const void* data, std::size_t size);
  std::int64_t Bytes() const { return fBytes; }
  std::string Hex() const;  // 32 hexadecimal digits

 private:
  struct HashState;
  std::unique_ptr<HashState> fState;
  std::int64_t fBytes = 0;
};

struct SourceStamp {
  std::string Path;            // absolute, links resolved (StampPath)
  std::int64_t DataBytes = 0;  // audio data bytes the output was made from
  std::string audioHash;       // AudioHash::Hex of those bytes
};

// The absolute form of a source's name, as a stamp records it: its links
// resolved, so that one file reached through a linked folder is one source.
std::string StampPath(const std::string& sourceName);

// The stamp as recorded: "Ondrix source", the size, the hash, then the path
// to the end (a path may hold any byte but NUL).
std::vector<std::uint8_t> RenderSourceStamp(const SourceStamp& stamp);
std::optional<SourceStamp> ParseSourceStamp(const std::uint8_t* data, std::size_t size);
// The longest RenderSourceStamp of a stamp with this path: the room a WAVE
// output keeps after its data before the hash is known.
std::size_t RenderedStampRoom(const std::string& path);

// The chunk of the WAVE output and the owner of the raw ".mp3"'s PRIV frame.
inline constexpr const char* StampChunkId = "ondx";
inline constexpr const char* StampOwner = "Ondrix source";

// The stamp an existing output holds; none when it holds none (a file not
// made by Ondrix, or by a version that recorded no source).
std::optional<SourceStamp> ReadOutputStamp(const std::string& name, OutputKind kind);

// "made by Ondrix from /a/song.wav" or "not made by Ondrix or by a version that
// recorded no source" (an output of an earlier Ondrix looks like any other file).
std::string MakerText(const std::optional<SourceStamp>& stamp);

// Whether an output with this stamp was made from the source at sourceName as
// it is now: the same path, and the stamp's bytes are the first bytes of the
// source's audio data (all of them when whole; fewer for an output kept
// after an interruption), read and hashed here. whole: only an output of all
// of its data counts.
bool IsStampOf(const SourceStamp& stamp, const std::string& sourceName, bool whole);

// The stamp of a source's whole audio data, read here; none when it cannot be read.
std::optional<SourceStamp> StampOfSource(const std::string& sourceName);

// Why the audio data of the source at sourceName, read and hashed here whole,
// is not the audio that stamp records ("it was changed while it was
// compressed"), or empty when it is. The same bytes as the stamp's: the data
// chunk as the source's file stream reads it, before any conversion.
std::string AudioChangeSince(const SourceStamp& stamp, const std::string& sourceName);

}  // namespace ondrix::app
