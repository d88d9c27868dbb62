// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An MP3 encoding of one stream on several processors: the audio is cut at
// frame boundaries into segments, each encoded by an encoder of its own on a
// helper thread while the audio goes on arriving, and their frames joined
// into one stream with the frame count, encoder delay and end padding of one
// encoder's stream.
//
// Each segment's encoder starts on the serial frame grid some frames before
// the segment (its priming), so that by the segment it codes as one encoder
// running from the start would; those frames are dropped. Where two segments
// meet, the join is placed within a window of frames where both encoders
// agree on the block types and the second's main data fits the reservoir the
// first left (the main data is laid out again: MainDataPacker), and the
// joined frames decode around the join as well as the first encoder's own
// would have, against the audio (JoinQuality); when no frame of the window
// will do, the first segment's encoder goes on through the next window's
// audio and the join is sought there, up to the end of the second segment,
// which it then replaces, where that is all of the audio kept for the join
// (8 windows); past that, the join goes to the first frame where the main
// data fits, however it decodes. At a constant bit rate every
// encoder starts on the cycle of padded frames that one encoder would have,
// so every frame has the size it has in a serial encoding.
//
// Helpers are borrowed from SplitEncoding: with none free a segment is
// encoded on the caller's thread, where possible by the encoder of the
// segment before it, so that with no helper at all the stream is one
// encoder's; a helper freed meanwhile takes the audio from the next frame
// where a segment may start. A helper's segment starts once the audio for
// the other processors the stream may expect is in too, so that a stream
// that ends before is cut evenly among them. Used by one thread at a time,
// like every DriverStream; its destructor waits for its helpers.

#include <deque>
#include <memory>
#include <vector>

#include "codecs/DriverStream.h"
#include "codecs/JoinQuality.h"
#include "codecs/LameSetup.h"
#include "codecs/Mp3CodedFrames.h"

namespace ondrix::codecs {

// How a stream is cut, in frames of the stream's rate.
struct SplitPlan {
  // 0: about 10 seconds where the stream's length is not known; where it is,
  // a share of what is left (see chunkFrames), from 5 s to longestSeconds,
  // and to no more than inFlightSeconds over the batch's processors, so that
  // the audio of the segments under way stays within that.
  unsigned segmentFrames = 0;
  unsigned primingFrames = 0;      // 0: 40 frames
  unsigned joinWindow = 8;         // frames after a segment's start where the join may go
  unsigned readAheadSeconds = 30;  // audio read for free processors before a helper starts
  unsigned longestSeconds = 30;
  unsigned inFlightSeconds = 150;
  double expectedSeconds = 0;  // the stream's length; 0: as SplitEncoding::Expecting says, if it does
};

class SegmentedMp3Encoder final : public DriverStream {
 public:
  // floatInput: the source's samples are 32-bit floats (a deeper source),
  // given to LAME at their depth; else 16-bit PCM.
  static std::unique_ptr<SegmentedMp3Encoder> create(const Mp3EncoderSettings& settings, SplitPlan plan = {},
                                                     bool floatInput = false);
  ~SegmentedMp3Encoder() override;

  uint64_t destinationBytesFor(uint64_t sourceBytes) const override;
  uint64_t sourceBytesFor(uint64_t destinationBytes) const override;

  // Segments started so far, for tests and measurements.
  unsigned segmentsStarted() const { return fSegmentsStarted; }
  // After the end: the figures of the first encoder's own header frame
  // (Mp3EncoderTag bytes), its ReplayGain only where that encoder made the
  // whole stream; empty before the end.
  std::vector<uint8_t> encodingTag() const override { return fTag; }

  // The stream's frames where a segment's frames follow another's.
  const std::vector<uint64_t>& joins() const { return fJoins; }
  // For each join, how many frames after its segment's start it was placed.
  const std::vector<unsigned>& joinShifts() const { return fJoinShifts; }
  // Segments whose audio the encoder before went on through to their end, as
  // no frame of any join window would do.
  unsigned segmentsAbsorbed() const { return fSegmentsAbsorbed; }

 protected:
  bool process(const uint8_t* source, size_t blocks, ByteQueue& out) override;
  bool finish(ByteQueue& out) override;
  bool restart() override;

 private:
  struct Segment;
  SegmentedMp3Encoder(const Mp3EncoderSettings& settings, SplitPlan plan, bool floatInput);

  bool advance();
  bool helpersRunning() const;
  uint64_t keptInputEnd(const Segment& segment) const;
  unsigned chunkFrames(uint64_t keepFrom) const;
  uint64_t earliestCut(const Segment& segment) const;
  bool startSegment(uint64_t keepFrom, uint64_t inputEnd, bool last, bool helper, uint64_t nextFrom = 0);
  bool splitRest();
  uint64_t shortestPiece() const;
  bool feed(Segment& segment, uint64_t until, bool last);
  bool emit(bool all, ByteQueue& out);
  void keepTagOf(const Segment& segment);
  bool joinNext();
  bool joinWithin(Segment& before, Segment& after, uint64_t from, bool strict, bool checked = true);
  bool decodesAsWell(const Segment& before, const Segment& after, uint64_t join);
  bool emitFrames(Segment& segment, uint64_t until);
  void trimHistory();
  const int16_t* historyAt(uint64_t sample) const;

  const Mp3EncoderSettings fSettings;
  const bool fFloat;
  // 16-bit words of one sample frame in the history and the segments' audio:
  // the channels, twice that for 32-bit samples.
  const unsigned fWords;
  const unsigned fSpf;    // samples per frame
  const unsigned fCycle;  // frames in the padding cycle; 1 at a variable bit rate
  unsigned fSegmentFrames = 0;
  uint64_t fExpectedFrames = 0;  // the stream's length as told, in frames; 0: not known
  unsigned fShortestGuided = 0;  // 0: every segment but the first is fSegmentFrames long
  unsigned fLongestGuided = 0;
  unsigned fFirstSegmentFrames = 0;
  unsigned fPrimingFrames = 0;
  unsigned fWindow = 0;
  bool fKeepAllInput = false;  // a segment keeps all of its audio for its join
  unsigned fReach = 0;         // frames on either side of a join that its check decodes
  unsigned fLookahead = 0;     // frames a segment's encoder runs past its end
  unsigned fReadAhead = 0;     // segments' audio read before a helper starts one

  std::vector<int16_t> fHistory;  // interleaved samples from fHistoryStart on (fWords a frame)
  uint64_t fHistoryStart = 0;     // in sample frames
  uint64_t fReceived = 0;         // sample frames received
  uint64_t fNextChunk = 0;        // frame where the audio not yet given to a segment starts
  bool fStreaming = false;        // the last segment takes the audio as it comes, on this thread
  bool fHelperWaiting = false;    // a helper is borrowed for the audio from fNextChunk on
  bool fLentOwn = false;          // this thread's processor is lent to the helpers (SplitEncoding::lendOwn)

  std::deque<std::unique_ptr<Segment>> fSegments;  // not yet joined to the stream, in order
  MainDataPacker fPacker;
  JoinQuality fJoinQuality;
  uint64_t fNextFrame = 0;  // the stream's next frame
  std::vector<uint8_t> fReady;
  unsigned fSegmentsStarted = 0;
  std::vector<uint64_t> fJoins;
  std::vector<uint8_t> fTag;
  std::vector<unsigned> fJoinShifts;
  unsigned fSegmentsAbsorbed = 0;
};

}  // namespace ondrix::codecs
