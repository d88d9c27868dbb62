// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ExtractRawMp3.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "app/core/SourceStamp.h"
#include "codecs/Mp3Encoder.h"
#include "codecs/Mp3InfoFrame.h"
#include "wave/Id3Tags.h"
#include "wave/WaveFileStream.h"

namespace ondrix::app {

namespace {

// Copies the MP3 data of a wave file into a raw MP3 file, behind an optional head. Both
// ExtractRawMp3 overloads end in WriteRawMp3: one brings the head ready made, the other brings
// facts from which EncodedHead builds it. In the second case the data is read twice, once for the
// summary and once for the copy. The target is opened only when the head is ready, so a failure
// before that leaves an existing target as it was; a later failure does not remove the target.
constexpr std::int64_t kCopyBlock = 32767;

// write may take fewer bytes than offered, so the loop moves on by what was taken. An interrupted
// call is repeated, and a result of 0 counts as a failure so that the loop cannot spin. A count of
// 0, as for an empty head, succeeds without writing.
bool WriteAll(int fd, const std::uint8_t* data, std::int64_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, data, static_cast<std::size_t>(count));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    count -= written;
  }
  return true;
}

// Reads the whole data chunk into the summary and goes back to its start;
// false when a read failed.
bool Summarise(wave::WaveFileStream& source, codecs::Mp3StreamSummary& summary) {
  std::vector<std::uint8_t> buffer(kCopyBlock);
  for (;;) {
    const std::int64_t count = source.Read(stream::MakeBlock(buffer.data(), kCopyBlock));
    if (count < 0) return false;
    if (count == 0) break;
    summary.add(buffer.data(), static_cast<std::size_t>(count));
  }
  // The copy in WriteRawMp3 reads on from the current position; without this seek it would find
  // the end at once and write the head alone.
  return source.Seek(stream::SeekFromBeginning(0));
}

// The bytes before the audio of a file Ondrix encoded: the tag, then the
// header frame (left out, with *warning, when the audio cannot have one).
bool EncodedHead(wave::WaveFileStream& source, const EncodedMp3& encoded, std::vector<std::uint8_t>& head,
                 std::string* warning) {
  std::vector<wave::Id3Private> stamp;
  // Without a source stamp the list stays empty and the tag is rendered with no private entry for
  // it.
  if (!encoded.sourceStamp.empty()) stamp.push_back({StampOwner, encoded.sourceStamp});
  head = wave::RenderId3v24(encoded.Tags, stamp);
  codecs::Mp3StreamSummary summary;
  // The summary has to be complete before BuildInfoFrame uses it, so the whole data chunk is read
  // here.
  if (!Summarise(source, summary)) return false;
  codecs::Mp3InfoFacts facts;
  facts.samples = source.GetFormat()->Fact().SampleLength();
  facts.vbrQuality = encoded.VbrQuality;
  facts.encoderQuality = encoded.EncoderQuality;
  facts.encoder = codecs::mp3EncoderName();
  facts.sourceRate = encoded.SourceRate;
  facts.encoderTag = codecs::Mp3EncoderTag::fromBytes(encoded.EncodingTag);
  std::string why;
  // A missing frame is no error: the head then holds the tag alone and the copy goes on. The
  // warning is given only when the summary found frames, so a stream without audio passes without
  // one.
  if (const auto frame = codecs::BuildInfoFrame(summary, facts, &why)) {
    head.insert(head.end(), frame->begin(), frame->end());
  } else if (summary.frames() > 0 && warning != nullptr) {
    *warning = "no header frame was written: " + why;
  }
  return true;
}

bool WriteRawMp3(const std::string& sourceName, const std::string& targetName, const EncodedMp3* encoded,
                 std::vector<std::uint8_t> head, std::string* why, std::string* warning) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  std::error_code error;
  // This compares the files themselves and not their names, so another path to the source is
  // caught too. It must come before the open below, whose O_TRUNC would empty the source. A target
  // that does not exist yet sets error and returns false, and the work goes on.
  if (std::filesystem::equivalent(sourceName, targetName, error)) {
    return fail(targetName + " would overwrite its source");
  }
  std::string openWhy;
  std::unique_ptr<wave::WaveFileStream> source;
  // An exception and a null result both end in the one message below, which falls back to "cannot
  // be read" when no reason was given.
  try {
    source = wave::WaveFileStream::OpenRead(sourceName, &openWhy);
  } catch (const std::exception& e) {
    openWhy = e.what();
  }
  if (!source) return fail(sourceName + ": " + (openWhy.empty() ? "cannot be read" : openWhy));

  try {
    if (encoded != nullptr && !EncodedHead(*source, *encoded, head, warning)) {
      return fail(sourceName + ": a read failed");
    }
  } catch (const std::exception& e) {
    return fail(sourceName + ": " + (*e.what() ? e.what() : "a read failed"));
  }

  // An existing file is emptied, but O_NOFOLLOW makes the open fail when the name itself is a
  // symbolic link, so the file behind a link is not overwritten.
  const int fd = open(targetName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail(targetName + ": " + std::strerror(errno));
  std::vector<std::uint8_t> buffer(kCopyBlock);
  std::string problem;
  if (!WriteAll(fd, head.data(), static_cast<std::int64_t>(head.size()))) {
    problem = targetName + ": " + std::strerror(errno);
  }
  try {
    // When writing the head failed, problem is already set and the loop is skipped, but control
    // still reaches the close.
    while (problem.empty()) {
      const std::int64_t count = source->Read(stream::MakeBlock(buffer.data(), kCopyBlock));
      if (count == 0) break;
      if (count < 0) {
        problem = sourceName + ": a read failed";
        break;
      }
      if (!WriteAll(fd, buffer.data(), count)) {
        problem = targetName + ": " + std::strerror(errno);
        break;
      }
    }
  } catch (const std::exception& e) {
    problem = sourceName + ": " + (*e.what() ? e.what() : "a read failed");
  }
  // close can report a write error that came late, so its result counts. An earlier problem is
  // kept, being the first cause.
  if (close(fd) != 0 && problem.empty()) problem = targetName + ": " + std::strerror(errno);
  if (!problem.empty()) return fail(problem);
  return true;
}

}  // namespace

bool ExtractRawMp3(const std::string& sourceName, const std::string& targetName, std::string* why,
                   const std::vector<std::uint8_t>& head) {
  // The null facts make WriteRawMp3 use head exactly as given and skip the summary.
  return WriteRawMp3(sourceName, targetName, nullptr, head, why, nullptr);
}

bool ExtractRawMp3(const std::string& sourceName, const std::string& targetName, const EncodedMp3& encoded,
                   std::string* why, std::string* warning) {
  // The empty head is only a placeholder that EncodedHead replaces.
  return WriteRawMp3(sourceName, targetName, &encoded, {}, why, warning);
}

}  // namespace ondrix::app
