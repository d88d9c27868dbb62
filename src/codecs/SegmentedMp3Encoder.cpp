// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/SegmentedMp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <numeric>
#include <optional>
#include <system_error>

#include "codecs/JoinQuality.h"
#include "codecs/Mp3Frames.h"
#include "codecs/Mp3InfoFrame.h"
#include "codecs/SplitEncoding.h"

namespace ondrix::codecs {

namespace {

// Sample frames handed to LAME per call.
constexpr size_t kSlice = 1152 * 32;

// The decoded samples on either side of a join that its check compares with
// the audio, and how much more error than the first encoder's own frames
// give there it allows (0.05 dB).
constexpr unsigned kCheckedHalf = 2048;
constexpr double kAllowedErrorRatio = 1.0116;

// Windows of frames over which a join may be sought before the encoder
// before takes the whole segment after: of a segment's audio only so much is
// kept, once it is encoded, for its join.
constexpr unsigned kKeptWindows = 16;
// ... and at least so many bytes of it: at the low rates, where the smaller
// reservoir makes a join the harder to place, that is all of it. A constant
// bit rate whose frames hold less main data than kFewBytes keeps all of it:
// a join may then take many windows to fit.
constexpr uint64_t kKeptBytes = 1 << 20;
constexpr unsigned kFewBytes = 100;

// At a constant bit rate an encoder pads one frame in so many, in a cycle that
// starts at its first frame; at a variable one every frame may start a cycle.
unsigned paddingCycle(const Mp3EncoderSettings& s) {
  if (s.kbitPerSec == 0) return 1;
  const uint64_t perFrame = uint64_t(samplesPerFrame(s.samplesPerSec)) * s.kbitPerSec * 125;
  const uint64_t rest = perFrame % s.samplesPerSec;
  return rest == 0 ? 1 : unsigned(s.samplesPerSec / std::gcd(uint64_t(s.samplesPerSec), rest));
}

unsigned roundUp(unsigned value, unsigned step) { return (value + step - 1) / step * step; }

}  // namespace

struct SegmentedMp3Encoder::Segment {
  Segment(const Mp3EncoderSettings& s, unsigned wordsPerFrame) : settings(s), words(wordsPerFrame) {}
  ~Segment() {
    if (job.valid()) job.wait();
    if (lame != nullptr) lame_close(lame);
    SplitEncoding::shared().giveRoom(std::move(input));
  }

  // Encodes the next audio of this segment, and with `flush` the end of the stream.
  bool encode(const int16_t* pcm, size_t samples, bool flush) {
    if (lame == nullptr) {
      lame = openLame(settings, tagFigures);
      if (lame == nullptr) return false;
      placeholderLeft = tagFigures ? lamePlaceholderBytes(lame, settings) : 0;
      placeholderKnown = !tagFigures;
    }
    std::vector<uint8_t> out;
    for (size_t done = 0; done < samples;) {
      const size_t slice = std::min(kSlice, samples - done);
      out.resize(outputRoom(slice));
      const int16_t* from = pcm + done * words;
      int made = 0;
      if (words == settings.channels) {
        made = encodeInterleaved(lame, settings.channels, from, slice, out.data(), out.size());
      } else {
        deep.resize(slice * settings.channels);
        std::memcpy(deep.data(), from, deep.size() * sizeof(int32_t));
        made = encodeInterleavedDeep(lame, settings.channels, deep.data(), slice, out.data(), out.size());
      }
      if (made < 0 || !keep(out.data(), size_t(made))) return false;
      done += slice;
    }
    if (flush) {
      out.resize(outputRoom(2 * 1152) * 2);
      const int made = lame_encode_flush(lame, out.data(), int(out.size()));
      if (made < 0) return false;
      reader.end();
      if (!keep(out.data(), size_t(made))) return false;
    }
    return true;
  }

  bool keep(const uint8_t* bytes, size_t size) {
    if (!placeholderKnown && size > 0) {
      // The placeholder comes out first; a header that is not its size says
      // libmp3lame wrote none.
      const std::optional<Mp3FrameHeader> header = size >= 4 ? parseFrameHeader(bytes) : std::nullopt;
      if (size >= 4 && !(header && header->bytes == placeholderLeft)) placeholderLeft = 0;
      placeholderKnown = true;
    }
    const size_t skipped = std::min(placeholderLeft, size);
    placeholderLeft -= skipped;
    bytes += skipped;
    size -= skipped;
    reader.add(bytes, size);
    std::vector<CodedFrame> whole;
    const bool ok = reader.take(whole);
    for (CodedFrame& frame : whole) frames.push_back(std::move(frame));
    return ok;
  }

  bool done() const { return !job.valid() || job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  bool wait() {
    if (job.valid()) ok = job.get() && ok;
    return ok;
  }

  const CodedFrame* frame(uint64_t index) const {
    if (index < framesBase || index >= framesEnd()) return nullptr;
    return &frames[size_t(index - framesBase)];
  }
  uint64_t framesEnd() const { return framesBase + frames.size(); }
  void dropBefore(uint64_t index) {
    while (!frames.empty() && framesBase < index) {
      frames.pop_front();
      ++framesBase;
    }
  }

  // The figures of the encoder's own header frame (Mp3EncoderTag bytes); with
  // `whole`, its ReplayGain stands for the whole stream, else it is left out.
  std::vector<uint8_t> tag(bool whole) const {
    if (lame == nullptr) return {};
    std::array<uint8_t, 2880> frame{};
    const size_t size = lame_get_lametag_frame(lame, frame.data(), frame.size());
    std::optional<Mp3EncoderTag> figures =
        size > 0 && size <= frame.size() ? Mp3EncoderTag::ofFrame(frame.data(), size) : std::nullopt;
    if (!figures) return {};
    if (!whole) figures->lame[15] = figures->lame[16] = 0;  // no ReplayGain: it counted this segment alone
    return figures->bytes();
  }

  const Mp3EncoderSettings& settings;
  const unsigned words;       // 16-bit words of one sample frame: channels, twice that for 32-bit samples
  std::vector<int32_t> deep;  // a slice of 32-bit samples, aligned for LAME
  bool tagFigures = false;    // the stream's first encoder: it reports the header frame's figures
  size_t placeholderLeft = 0;
  bool placeholderKnown = true;
  uint64_t firstFrame = 0;  // the stream's frame that its encoder's first frame is
  uint64_t keepFrom = 0;    // the first frame it is meant to give the stream
  uint64_t inputEnd = 0;    // sample frame where its audio so far ends
  bool last = false;        // its encoder was flushed: its frames end the stream
  lame_global_struct* lame = nullptr;
  CodedFrameReader reader;
  std::deque<CodedFrame> frames;
  uint64_t framesBase = 0;     // the stream's index of frames.front()
  std::vector<int16_t> input;  // its audio, kept until it is joined to the segment before
  bool keepInput = false;
  std::future<bool> job;
  bool ok = true;
};

std::unique_ptr<SegmentedMp3Encoder> SegmentedMp3Encoder::create(const Mp3EncoderSettings& settings, SplitPlan plan,
                                                                 bool floatInput) {
  lame_global_struct* probe = openLame(settings);
  if (probe == nullptr) return nullptr;
  lame_close(probe);
  return std::unique_ptr<SegmentedMp3Encoder>(new SegmentedMp3Encoder(settings, plan, floatInput));
}

SegmentedMp3Encoder::SegmentedMp3Encoder(const Mp3EncoderSettings& settings, SplitPlan plan, bool floatInput)
    : DriverStream((floatInput ? 4 : 2) * settings.channels),
      fSettings(settings),
      fFloat(floatInput),
      fWords(settings.channels * (floatInput ? 2 : 1)),
      fSpf(samplesPerFrame(settings.samplesPerSec)),
      fCycle(paddingCycle(settings)),
      fPacker(settings.samplesPerSec),
      fJoinQuality(settings.channels, settings.samplesPerSec) {
  const unsigned cycle = fCycle;
  fWindow = std::max(1u, plan.joinWindow);
  fPrimingFrames = plan.primingFrames != 0 ? plan.primingFrames : 40;
  const unsigned tenSeconds = settings.samplesPerSec * 10 / fSpf;
  const unsigned wanted = plan.segmentFrames != 0 ? plan.segmentFrames : tenSeconds;
  const unsigned least = fPrimingFrames + fWindow + 1;
  // Every encoder but the first starts fPrimingFrames before its segment, on
  // the padding cycle: the first segment ends fPrimingFrames past a cycle's
  // start, and every other one lasts whole cycles.
  fSegmentFrames = roundUp(std::max(wanted, least), cycle);
  // The first segment is short, so that the helpers start early.
  const unsigned first = std::max(std::min(wanted, tenSeconds / 4), least) - fPrimingFrames;
  fFirstSegmentFrames = fPrimingFrames + std::max(1u, (first + cycle / 2) / cycle) * cycle;
  // The encoder before a join gives its frames final up to two before the end
  // of its audio, and the reader holds back its last: so many frames past the
  // window and the stretch its check decodes.
  fReach = (kCheckedHalf + fSpf - 1) / fSpf;
  const unsigned side = sideInfoBytes(settings.samplesPerSec, settings.channels);
  fKeepAllInput =
      settings.kbitPerSec != 0 && frameBytes(settings.samplesPerSec, settings.kbitPerSec) < 4 + side + kFewBytes;
  fLookahead = fWindow + 4 + fReach;
  fReadAhead = plan.readAheadSeconds * tenSeconds / 10 / fSegmentFrames;
  const double expected = plan.expectedSeconds > 0 ? plan.expectedSeconds : SplitEncoding::expectedSeconds();
  // A length from a header that lies (a byte rate of 1) is no length: a
  // stream of over a hundred days is not split for its end.
  if (expected > 0 && expected < 1e7) fExpectedFrames = uint64_t(expected * settings.samplesPerSec / fSpf);
  if (plan.segmentFrames == 0 && fExpectedFrames > 0) {
    fShortestGuided = roundUp(std::max(least, tenSeconds / 2), cycle);
    const unsigned processors = std::max(1u, SplitEncoding::shared().processors());
    const unsigned longest = std::min(plan.longestSeconds, std::max(10u, plan.inFlightSeconds / processors));
    fLongestGuided = roundUp(std::max(fShortestGuided, longest * tenSeconds / 10), cycle);
  }
}

SegmentedMp3Encoder::~SegmentedMp3Encoder() {
  fSegments.clear();  // their threads end first
  if (fHelperWaiting) SplitEncoding::shared().giveBack();
  if (fLentOwn) SplitEncoding::shared().takeBackOwn();
}

uint64_t SegmentedMp3Encoder::keptInputEnd(const Segment& segment) const {
  if (fKeepAllInput) return UINT64_MAX;
  const uint64_t windows = (segment.keepFrom + uint64_t(kKeptWindows) * (fWindow + 1) + fLookahead) * fSpf;
  return std::max(windows, segment.firstFrame * fSpf + kKeptBytes / (2 * fWords));
}

bool SegmentedMp3Encoder::helpersRunning() const {
  return std::any_of(fSegments.begin(), fSegments.end(), [](const auto& segment) { return !segment->done(); });
}

bool SegmentedMp3Encoder::restart() {
  fSegments.clear();
  if (fHelperWaiting) SplitEncoding::shared().giveBack();
  fHistory.clear();
  fHistoryStart = fReceived = fNextChunk = fNextFrame = 0;
  fStreaming = fHelperWaiting = false;
  if (fLentOwn) SplitEncoding::shared().takeBackOwn();
  fLentOwn = false;
  fPacker = MainDataPacker(fSettings.samplesPerSec);
  fReady.clear();
  fJoins.clear();
  fJoinShifts.clear();
  fSegmentsAbsorbed = 0;
  fTag.clear();
  return true;
}

void SegmentedMp3Encoder::keepTagOf(const Segment& segment) {
  if (segment.tagFigures) fTag = segment.tag(segment.last);
}

uint64_t SegmentedMp3Encoder::destinationBytesFor(uint64_t sourceBytes) const {
  const uint64_t samples = sourceBytes / sourceBlockBytes();
  const uint64_t frames = (samples + fSpf - 1) / fSpf + 1;
  const unsigned largest =
      frameBytes(fSettings.samplesPerSec,
                 fSettings.kbitPerSec != 0 ? fSettings.kbitPerSec : highestBitrate(fSettings.samplesPerSec));
  return frames * (largest + 1) + reservoirBytes(fSettings.samplesPerSec);
}

uint64_t SegmentedMp3Encoder::sourceBytesFor(uint64_t destinationBytes) const {
  const unsigned largest =
      frameBytes(fSettings.samplesPerSec,
                 fSettings.kbitPerSec != 0 ? fSettings.kbitPerSec : highestBitrate(fSettings.samplesPerSec));
  const uint64_t reserve = reservoirBytes(fSettings.samplesPerSec);
  if (destinationBytes <= reserve) return 0;
  const uint64_t frames = (destinationBytes - reserve) / (largest + 1);
  if (frames < 2) return 0;
  return (frames - 1) * fSpf * sourceBlockBytes();
}

const int16_t* SegmentedMp3Encoder::historyAt(uint64_t sample) const {
  return fHistory.data() + (sample - fHistoryStart) * fWords;
}

bool SegmentedMp3Encoder::process(const uint8_t* source, size_t blocks, ByteQueue& out) {
  const size_t old = fHistory.size();
  fHistory.resize(old + blocks * fWords);
  if (fFloat) {
    // Kept as LAME's 32-bit samples, two words each.
    std::vector<int32_t> deep(blocks * fSettings.channels);
    floatsToLameSamples(source, deep.size(), deep.data());
    std::memcpy(fHistory.data() + old, deep.data(), deep.size() * sizeof(int32_t));
  } else {
    std::memcpy(fHistory.data() + old, source, blocks * sourceBlockBytes());
  }
  fReceived += blocks;
  if (!advance()) return false;
  trimHistory();
  return emit(false, out);
}

// Where the stream's length is known, each segment takes a share of what is
// left: half of it over the processors the file may have, so that the
// segments shorten towards the end and the processors end together; the
// longer segments before cost less priming.
unsigned SegmentedMp3Encoder::chunkFrames(uint64_t keepFrom) const {
  if (keepFrom == 0) return fFirstSegmentFrames;
  if (fShortestGuided == 0 || fExpectedFrames <= keepFrom) return fSegmentFrames;
  const uint64_t share = (fExpectedFrames - keepFrom) / (2 * uint64_t(SplitEncoding::shared().shareOfAll()));
  return roundUp(unsigned(std::clamp<uint64_t>(share, fShortestGuided, fLongestGuided)), fCycle);
}

// Each stretch of audio from fNextChunk on goes either to a helper, once all
// of its audio is in, or to the segment the caller's thread encodes as the
// audio arrives, which a stretch with no helper free extends.
bool SegmentedMp3Encoder::advance() {
  for (;;) {
    if (fStreaming) {
      Segment& segment = *fSegments.back();
      const uint64_t end = (fNextChunk + fLookahead) * fSpf;
      const uint64_t until = std::min(fReceived, end);
      if (until > segment.inputEnd && !feed(segment, until, false)) return false;
      if (fHelperWaiting) {
        // A helper takes the audio from fNextChunk on once this segment has
        // the frames past it that the join needs.
        if (segment.inputEnd < end) return true;
        fStreaming = false;
        continue;
      }
      if (fReceived < end) {
        // A processor freed meanwhile takes the rest of this stretch, from
        // the first frame where a segment may start.
        const uint64_t cut = earliestCut(segment);
        if (cut < fNextChunk && SplitEncoding::shared().tryBorrow()) {
          fNextChunk = cut;
          fHelperWaiting = true;
          continue;
        }
        return true;
      }
      if (SplitEncoding::shared().tryBorrow()) {
        fStreaming = false;
        fHelperWaiting = true;
      } else {
        fNextChunk += chunkFrames(fNextChunk);
      }
      continue;
    }
    if (fHelperWaiting) {
      const uint64_t end = fNextChunk + chunkFrames(fNextChunk);
      // The segment starts once the audio of a segment for each processor
      // this stream may expect is in too (up to plan.readAheadSeconds): a
      // stream that ends before is cut evenly among them (splitRest).
      // A stream whose length is known need not wait: its pieces are cut
      // for its end already.
      const uint64_t ahead =
          fExpectedFrames > 0 ? 0 : std::min<uint64_t>(SplitEncoding::shared().shareOfFree(), fReadAhead);
      if (fReceived < (end + ahead * fSegmentFrames + fLookahead) * fSpf) return true;
      if (!startSegment(fNextChunk, (end + fLookahead) * fSpf, false, true, end)) return false;
      fHelperWaiting = false;
      fNextChunk = end;
      continue;
    }
    if (fReceived == 0) return true;
    if (SplitEncoding::shared().tryBorrow()) {
      fHelperWaiting = true;
    } else if (fExpectedFrames > 0 && helpersRunning()) {
      // Of a stream whose pieces are cut for its end, this thread only hands
      // the pieces out while its helpers run: its processor goes to them, and
      // it waits for one of them to end rather than encode a stretch and
      // leave them waiting for their next piece.
      // The piece's audio is read first, while they run, so that it is ready
      // when one ends.
      if (!fLentOwn) {
        SplitEncoding::shared().lendOwn();
        fLentOwn = true;
      }
      if (fReceived < (fNextChunk + chunkFrames(fNextChunk) + fLookahead) * fSpf) return true;
      fHelperWaiting = SplitEncoding::shared().borrowWaiting();
    } else {
      // With no helper of its own to wait for, this thread encodes.
      if (fLentOwn) SplitEncoding::shared().takeBackOwn();
      fLentOwn = false;
      const uint64_t keepFrom = fNextChunk;
      fNextChunk += chunkFrames(keepFrom);
      if (!startSegment(keepFrom, std::min(fReceived, (fNextChunk + fLookahead) * fSpf), false, false)) return false;
      fStreaming = true;
    }
  }
}

uint64_t SegmentedMp3Encoder::earliestCut(const Segment& segment) const {
  // Its frames are the stream's up to the cut, so its audio may not run
  // further past the cut than the lookahead; and a segment is never shorter
  // than its join window.
  const uint64_t encoded = (segment.inputEnd + fSpf - 1) / fSpf;
  uint64_t cut =
      std::max(segment.keepFrom + fPrimingFrames + fWindow + 1, encoded > fLookahead ? encoded - fLookahead : 0);
  // Its encoder starts fPrimingFrames before, on the padding cycle.
  const uint64_t phase = (cut - fPrimingFrames) % fCycle;
  if (phase != 0) cut += fCycle - phase;
  return cut;
}

bool SegmentedMp3Encoder::feed(Segment& segment, uint64_t until, bool last) {
  if (!segment.wait()) return false;
  const size_t samples = size_t(until - segment.inputEnd);
  const int16_t* pcm = historyAt(segment.inputEnd);
  if (segment.keepInput && until > segment.inputEnd) {
    const uint64_t kept = std::min(until, keptInputEnd(segment));
    if (kept > segment.inputEnd)
      segment.input.insert(segment.input.end(), pcm, pcm + size_t(kept - segment.inputEnd) * fWords);
  }
  segment.inputEnd = until;
  segment.last = last;
  segment.ok = segment.encode(pcm, samples, last);
  return segment.ok;
}

// With `helper`, a processor was borrowed from SplitEncoding for it; the
// segment's thread gives it back. `nextFrom`, when not 0, is the frame where
// the next segment is to start.
bool SegmentedMp3Encoder::startSegment(uint64_t keepFrom, uint64_t inputEnd, bool last, bool helper,
                                       uint64_t nextFrom) {
  auto segment = std::make_unique<Segment>(fSettings, fWords);
  segment->keepFrom = keepFrom;
  segment->firstFrame = keepFrom >= fPrimingFrames ? keepFrom - fPrimingFrames : 0;
  segment->tagFigures = keepFrom == 0;
  segment->framesBase = segment->firstFrame;
  segment->inputEnd = inputEnd;
  segment->last = last;
  segment->keepInput = !fSegments.empty() || fNextFrame > 0;
  const uint64_t start = segment->firstFrame * fSpf;
  const size_t length = size_t(inputEnd - start) * fWords;
  const uint64_t rest = nextFrom >= fPrimingFrames ? (nextFrom - fPrimingFrames) * fSpf : 0;
  if (nextFrom != 0 && start == fHistoryStart && rest >= start && rest <= inputEnd) {
    // The audio read for this segment is the history's front: the history
    // itself becomes its audio, and only what the next segment needs from
    // before its start on, and what was read past this one, is copied to a
    // history of its own (a room made for the next segment's audio, so that
    // it does not grow by doubling).
    std::vector<int16_t> next = SplitEncoding::shared().takeRoom();
    const size_t from = size_t(rest - start) * fWords;
    next.reserve((uint64_t(chunkFrames(nextFrom)) + fLookahead + fPrimingFrames + 1) * fSpf * fWords +
                 (fHistory.size() - from));
    next.assign(fHistory.begin() + long(from), fHistory.end());
    segment->input = std::move(fHistory);
    segment->input.resize(length);
    fHistory = std::move(next);
    fHistoryStart = rest;
  } else {
    const int16_t* from = historyAt(start);
    segment->input = SplitEncoding::shared().takeRoom();
    segment->input.assign(from, from + length);
  }
  ++fSegmentsStarted;
  Segment* raw = segment.get();
  fSegments.push_back(std::move(segment));
  // Once encoded, a segment keeps only the audio its join may need; its room
  // goes to the next segment.
  const size_t kept = size_t(std::max(keptInputEnd(*raw), raw->firstFrame * fSpf) - raw->firstFrame * fSpf) * fWords;
  const auto run = [raw, kept] {
    const bool ok = raw->encode(raw->input.data(), raw->input.size() / raw->words, raw->last);
    if (!raw->keepInput) {
      SplitEncoding::shared().giveRoom(std::move(raw->input));
      raw->input = {};
    } else if (raw->input.size() > kept) {
      std::vector<int16_t> head(raw->input.begin(), raw->input.begin() + long(kept));
      SplitEncoding::shared().giveRoom(std::move(raw->input));
      raw->input = std::move(head);
    }
    return ok;
  };
  if (helper) {
    try {
      raw->job = std::async(std::launch::async, [run] {
        struct GiveBack {
          ~GiveBack() { SplitEncoding::shared().giveBack(); }
        } giveBack;
        return run();
      });
      return true;
    } catch (const std::system_error&) {
      SplitEncoding::shared().giveBack();  // no thread: encode it here
    }
  }
  raw->ok = run();
  return raw->ok;
}

void SegmentedMp3Encoder::trimHistory() {
  // The next segment primes from fPrimingFrames before its start; the last
  // segment may go on from where its audio ends.
  uint64_t keep = fNextChunk >= fPrimingFrames ? (fNextChunk - fPrimingFrames) * fSpf : 0;
  if (!fSegments.empty()) keep = std::min(keep, fSegments.back()->inputEnd);
  // A segment streamed here may be cut short (earliestCut): the next one's
  // priming may start as early as that allows.
  if (fStreaming && !fHelperWaiting) {
    const uint64_t encoded = fSegments.back()->inputEnd / fSpf;
    const uint64_t back = uint64_t(fLookahead) + fPrimingFrames;
    keep = std::min(keep, encoded > back ? (encoded - back) * fSpf : 0);
  }
  if (keep <= fHistoryStart) return;
  const size_t drop = size_t(keep - fHistoryStart) * fWords;
  fHistory.erase(fHistory.begin(), fHistory.begin() + long(drop));
  // What a piece read ahead made it grow to goes back once it is handed out.
  if (fHistory.capacity() > 2 * fHistory.size() + (1u << 20)) fHistory.shrink_to_fit();
  fHistoryStart = keep;
}

bool SegmentedMp3Encoder::finish(ByteQueue& out) {
  if (fReceived == 0) {  // no audio gives no frames
    if (fHelperWaiting) SplitEncoding::shared().giveBack();
    fHelperWaiting = false;
    return true;
  }
  // The rest of a stream whose pieces this thread hands out waits for a
  // helper while its helpers run.
  while (!fStreaming && !fHelperWaiting && !fSegments.empty()) {
    fHelperWaiting = SplitEncoding::shared().tryBorrow();
    if (fHelperWaiting || !helpersRunning()) break;
    fHelperWaiting = SplitEncoding::shared().borrowWaiting();
  }
  bool started = true;
  if (fStreaming) {
    // A helper borrowed for the audio past this segment gets none: what
    // follows is shorter than the frames this segment encodes past its end.
    if (fHelperWaiting) SplitEncoding::shared().giveBack();
    fHelperWaiting = false;
    started = feed(*fSegments.back(), fReceived, true);
  } else if (fHelperWaiting) {
    fHelperWaiting = false;
    // The rest goes to the free helpers (splitRest); one too short for a
    // segment of its own goes on in the encoder of the segment before it,
    // and a whole stream too short to be cut in two is encoded here, as one
    // encoder's.
    const uint64_t least = uint64_t(fPrimingFrames) + fWindow + 1;
    const uint64_t rest = fReceived - fNextChunk * fSpf;
    const bool alone = fSegments.empty() ? rest >= 2 * shortestPiece() * fSpf : rest >= least * fSpf;
    if (alone) {
      started = splitRest();
    } else {
      SplitEncoding::shared().giveBack();
      started = fSegments.empty() ? startSegment(0, fReceived, true, false) : feed(*fSegments.back(), fReceived, true);
    }
  } else if (!fSegments.empty()) {
    started = feed(*fSegments.back(), fReceived, true);  // no helper: the segment before goes on
  } else {
    started = startSegment(0, 0, true, false);  // no audio at all
  }
  fStreaming = false;
  const bool emitted = started && emit(true, out);
  if (fLentOwn) SplitEncoding::shared().takeBackOwn();
  fLentOwn = false;
  return emitted;
}

// The audio from fNextChunk to the end, for which one helper is borrowed,
// goes to as many helpers as are free, in segments of equal length but none
// shorter than a quarter of a segment: the stream's end is then not one
// helper's alone.
uint64_t SegmentedMp3Encoder::shortestPiece() const {
  return std::max<uint64_t>(uint64_t(fPrimingFrames) + fWindow + 1, fSegmentFrames / 4);
}

bool SegmentedMp3Encoder::splitRest() {
  const uint64_t endFrame = (fReceived + fSpf - 1) / fSpf;
  const uint64_t rest = endFrame - fNextChunk;
  const uint64_t shortest = shortestPiece();
  unsigned extra = 0;  // helpers borrowed besides the one waiting
  while ((extra + 2) * shortest <= rest && SplitEncoding::shared().tryBorrow()) ++extra;
  const uint64_t length = roundUp(unsigned(rest / (extra + 1)), fCycle);
  for (; extra > 0; --extra) {
    // The stream's first segment ends fPrimingFrames past a cycle's start.
    const uint64_t end =
        fNextChunk == 0 ? fPrimingFrames + roundUp(unsigned(length - fPrimingFrames), fCycle) : fNextChunk + length;
    if (end + shortest > endFrame) break;
    if (!startSegment(fNextChunk, (end + fLookahead) * fSpf, false, true)) {
      for (; extra > 0; --extra) SplitEncoding::shared().giveBack();
      return false;
    }
    fNextChunk = end;
  }
  for (; extra > 0; --extra) SplitEncoding::shared().giveBack();
  return startSegment(fNextChunk, fReceived, true, true);
}

bool SegmentedMp3Encoder::emit(bool all, ByteQueue& out) {
  while (!fSegments.empty()) {
    Segment& first = *fSegments.front();
    if (fSegments.size() == 1) {
      if (!all && !first.done()) break;
      if (!first.wait()) return false;
      if (first.last) {
        if (!emitFrames(first, first.framesEnd())) return false;
        keepTagOf(*fSegments.front());
        fSegments.pop_front();
      } else {
        // Frames before the next segment's join window are the stream's already.
        if (!emitFrames(first, first.inputEnd / fSpf - fLookahead)) return false;
        break;
      }
      continue;
    }
    Segment& second = *fSegments[1];
    if (!all && (!first.done() || !second.done())) break;
    if (!first.wait() || !second.wait() || !joinNext()) return false;
  }
  fPacker.take(fReady, fSegments.empty());
  if (!fReady.empty()) {
    out.append(fReady.data(), fReady.size());
    fReady.clear();
  }
  return true;
}

bool SegmentedMp3Encoder::emitFrames(Segment& segment, uint64_t until) {
  until = std::min(until, segment.framesEnd());
  for (; fNextFrame < until; ++fNextFrame) {
    const CodedFrame* frame = segment.frame(fNextFrame);
    if (frame == nullptr || !fPacker.add(*frame)) return false;
  }
  // The last frame given stays for the block types at the next join.
  if (fNextFrame > 0) segment.dropBefore(fNextFrame - 1);
  // Settled frames leave the packer at once: a join's check decodes what it holds.
  fPacker.take(fReady, false);
  return true;
}

bool SegmentedMp3Encoder::joinNext() {
  Segment& before = *fSegments[0];
  Segment& after = *fSegments[1];
  if (!emitFrames(before, after.keepFrom)) return false;
  // Block types that differ at a join cost quality: the encoder before goes
  // on through a few windows for a join where they agree before one where
  // only the main data fits will do.
  for (uint64_t from = after.keepFrom, windows = 0;; from += fWindow + 1, ++windows) {
    if (joinWithin(before, after, from, true) || (windows >= 3 && joinWithin(before, after, from, false))) return true;
    if (!before.ok) return false;
    // No frame of this window will do: the encoder before goes on through
    // the audio of the next window, or of the whole segment after when that
    // is all it has; it then replaces the segment after.
    const uint64_t until = std::min(after.inputEnd, (from + fWindow + 1 + fLookahead) * fSpf);
    const bool whole = until == after.inputEnd;
    const uint64_t offset = before.inputEnd - after.firstFrame * fSpf;
    if (!after.keepInput || before.inputEnd < after.firstFrame * fSpf || before.inputEnd > until) return false;
    if ((until - after.firstFrame * fSpf) * fWords > after.input.size()) {
      // Past the audio kept for the join: the first frame of this window
      // where the main data fits, however it decodes.
      return joinWithin(before, after, from, false, false);
    }
    before.ok =
        before.encode(after.input.data() + offset * fWords, size_t(until - before.inputEnd), whole && after.last);
    before.inputEnd = until;
    if (!before.ok) return false;
    if (whole) {
      before.last = after.last;
      fSegments.erase(fSegments.begin() + 1);
      ++fSegmentsAbsorbed;
      return true;
    }
  }
}

// Joins the segment after to the one before at the first frame from `from`
// to `from` + the window where the main data fits and, when `strict`, both
// encoders chose the same block types. False when none will do, or (with
// before.ok false) when the frames cannot be given.
bool SegmentedMp3Encoder::joinWithin(Segment& before, Segment& after, uint64_t from, bool strict, bool checked) {
  for (uint64_t join = from; join <= from + fWindow; ++join) {
    const CodedFrame* lastBefore = before.frame(join - 1);
    const CodedFrame* lastAfter = after.frame(join - 1);
    if (lastBefore == nullptr || lastAfter == nullptr || after.frame(join) == nullptr) continue;
    if (strict) {
      const CodedFrame* nextBefore = before.frame(join);
      if (nextBefore == nullptr || !lastBefore->sameBlockTypes(*lastAfter) ||
          !nextBefore->sameBlockTypes(*after.frame(join))) {
        continue;
      }
    }
    MainDataPacker::Layout layout = fPacker.layout();
    bool fits = true;
    for (uint64_t index = fNextFrame; fits && index < join; ++index) {
      const CodedFrame* frame = before.frame(index);
      fits = frame != nullptr && fPacker.place(layout, *frame);
    }
    std::vector<const CodedFrame*> rest;
    for (uint64_t index = join; index < after.framesEnd(); ++index) rest.push_back(after.frame(index));
    if (!fits || !fPacker.fits(layout, rest, after.last) || (checked && !decodesAsWell(before, after, join))) continue;
    if (!emitFrames(before, join)) return before.ok = false;
    SplitEncoding::shared().giveRoom(std::move(after.input));
    after.input = {};
    after.keepInput = false;
    keepTagOf(*fSegments.front());
    fSegments.pop_front();
    fJoins.push_back(join);
    fJoinShifts.push_back(unsigned(join - after.keepFrom));
    return true;
  }
  return false;
}

// The stream joined at `join` and the encoder before's own frames there,
// each decoded over kCheckedHalf samples on either side of the join and
// compared with the audio: the join does when it adds at most
// kAllowedErrorRatio to the error. Where the audio there is not at hand (a
// plan with little priming) there is nothing to compare, and it does.
bool SegmentedMp3Encoder::decodesAsWell(const Segment& before, const Segment& after, uint64_t join) {
  const uint64_t delay = kMp3CodecDelay;
  const uint64_t from = join * fSpf - std::min<uint64_t>(join * fSpf, kCheckedHalf);
  const size_t count = size_t(join * fSpf + kCheckedHalf - from);
  const uint64_t sourceFrom = from >= delay ? from - delay : 0;
  const uint64_t inputStart = after.firstFrame * fSpf;
  if (from < delay || sourceFrom < inputStart || (sourceFrom - inputStart + count) * fWords > after.input.size()) {
    return true;
  }
  std::vector<const CodedFrame*> own, joined;
  for (uint64_t index = fNextFrame; index < join + fReach; ++index) {
    const CodedFrame* mine = before.frame(index);
    const CodedFrame* taken = index < join ? mine : after.frame(index);
    if (mine == nullptr || taken == nullptr) return false;
    own.push_back(mine);
    joined.push_back(taken);
  }
  size_t framesBefore = 0;
  const std::vector<uint8_t> ownStream = fPacker.preview(own, framesBefore);
  const std::vector<uint8_t> joinedStream = fPacker.preview(joined, framesBefore);
  if (joinedStream.empty()) return false;
  const uint64_t first = fNextFrame - framesBefore;
  const int16_t* audio = after.input.data() + (sourceFrom - inputStart) * fWords;
  std::vector<int16_t> rounded;  // 32-bit samples as the decoder's 16 bits stand for them
  if (fFloat) {
    rounded.resize(count * fSettings.channels);
    for (size_t i = 0; i < rounded.size(); ++i) {
      int32_t sample;
      std::memcpy(&sample, audio + 2 * i, sizeof sample);
      rounded[i] = int16_t(std::clamp<int64_t>((int64_t(sample) + 32768) >> 16, INT16_MIN, INT16_MAX));
    }
    audio = rounded.data();
  }
  const std::optional<double> ownError = fJoinQuality.decodingError(ownStream, first, from, count, audio);
  const std::optional<double> joinedError = fJoinQuality.decodingError(joinedStream, first, from, count, audio);
  if (!joinedError) return false;
  if (!ownError) return true;
  // An error below a sample's rounding over the whole stretch is no loss.
  return *joinedError <= *ownError * kAllowedErrorRatio + double(count) * fSettings.channels;
}

}  // namespace ondrix::codecs
