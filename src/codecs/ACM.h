// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ondrix's audio compression manager: nine calls over the installed drivers
// (a PCM converter and an MPEG Layer-3 codec). Every call completes before it
// returns and gives MMSYSERR_NOERROR (0) on success, a non-zero code otherwise.
//
// Formats are WAVEFORMATEX records (codecs/WaveFormatRecord.h) that the caller
// owns. A source record is read as 18 bytes for WAVE_FORMAT_PCM and as
// 18 + cbSize bytes for any other tag; malformed records (no channels, no
// rate, no bits where the layout needs them, a block alignment that does not
// fit, an extra part longer than kMaxReadExtraBytes) are refused.
//
// Threads: every call may be made from any thread. A stream handle belongs to
// one thread at a time; different streams share no state.

#include <cstdint>
#include <vector>

#include "codecs/WaveFormatRecord.h"

using MMRESULT = uint32_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT ACMERR_NOTPOSSIBLE = 512;
constexpr MMRESULT ACMERR_BUSY = 513;
constexpr MMRESULT ACMERR_UNPREPARED = 514;

// acmMetrics
constexpr uint32_t ACM_METRIC_MAX_SIZE_FORMAT = 50;

// acmFormatSuggest: which fields of the destination buffer the result must keep.
constexpr uint32_t ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000;
constexpr uint32_t ACM_FORMATSUGGESTF_NCHANNELS = 0x00020000;
constexpr uint32_t ACM_FORMATSUGGESTF_NSAMPLESPERSEC = 0x00040000;
constexpr uint32_t ACM_FORMATSUGGESTF_WBITSPERSAMPLE = 0x00080000;
// Ondrix's own: the result keeps the wanted nAvgBytesPerSec (for MPEG Layer-3
// a constant bit rate; 0 asks for a variable one).
constexpr uint32_t ACM_FORMATSUGGESTF_NAVGBYTESPERSEC = 0x00100000;

// acmFormatDetailsA
constexpr uint32_t ACM_FORMATDETAILSF_FORMAT = 0x00000001;
constexpr uint32_t ACMFORMATDETAILS_FORMAT_CHARS = 128;
constexpr uint32_t ACMDRIVERDETAILS_SUPPORTF_CODEC = 0x01;
constexpr uint32_t ACMDRIVERDETAILS_SUPPORTF_CONVERTER = 0x02;
constexpr uint32_t ACMDRIVERDETAILS_SUPPORTF_FILTER = 0x04;
constexpr uint32_t ACMDRIVERDETAILS_SUPPORTF_HARDWARE = 0x08;
constexpr uint32_t ACMDRIVERDETAILS_SUPPORTF_ASYNC = 0x10;

// acmStreamOpen
constexpr uint32_t ACM_STREAMOPENF_QUERY = 0x00000001;        // only ask; no handle made
constexpr uint32_t ACM_STREAMOPENF_NONREALTIME = 0x00000004;  // best quality, not speed
// Ondrix's own: an encoder of a variable bit rate works at quality q (0 best
// to 9 smallest), given as ACM_STREAMOPENF_VBRQUALITY(q).
constexpr uint32_t ACM_STREAMOPENF_VBRQUALITY_MASK = 0x00F00000;
constexpr uint32_t ACM_STREAMOPENF_VBRQUALITY(int quality) { return uint32_t(quality + 1) << 20; }

// acmStreamSize
constexpr uint32_t ACM_STREAMSIZEF_SOURCE = 0x00000000;       // destination bytes for n source bytes
constexpr uint32_t ACM_STREAMSIZEF_DESTINATION = 0x00000001;  // source bytes filling n destination bytes

// acmStreamConvert
constexpr uint32_t ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004;  // use whole source blocks only
constexpr uint32_t ACM_STREAMCONVERTF_START = 0x00000010;       // begin afresh: drop what the driver holds
constexpr uint32_t ACM_STREAMCONVERTF_END = 0x00000020;         // end of the audio: give out everything held

// ACMSTREAMHEADER.fdwStatus
constexpr uint32_t ACMSTREAMHEADER_STATUSF_DONE = 0x00010000;
constexpr uint32_t ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;
constexpr uint32_t ACMSTREAMHEADER_STATUSF_INQUEUE = 0x00100000;

// Format description. The caller zeroes it, sets cbStruct to 152, dwFormatTag,
// pwfx and cbwfx (the record's size in bytes).
struct ACMFORMATDETAILSA {
  uint32_t cbStruct;
  uint32_t dwFormatTag;
  uint32_t fdwSupport;  // ACMDRIVERDETAILS_SUPPORTF_* of the describing driver
  uint32_t cbwfx;
  WAVEFORMATEX* pwfx;
  char szFormat[ACMFORMATDETAILS_FORMAT_CHARS];  // zero-terminated
};
static_assert(sizeof(ACMFORMATDETAILSA) == 152);

// The two buffers of one conversion. The caller owns the header and both
// buffers; cbStruct is 84. Between prepare and unprepare the driver keeps its
// bookkeeping in dwReservedDriver and the caller leaves pbSrc, pbDst and
// cbDstLength alone; cbSrcLength may shrink below the prepared length.
#pragma pack(push, 4)
struct ACMSTREAMHEADER {
  uint32_t cbStruct;
  uint32_t fdwStatus;
  uint8_t* pbSrc;
  uint32_t cbSrcLength;
  uint32_t cbSrcLengthUsed;
  uint8_t* pbDst;
  uint32_t cbDstLength;
  uint32_t cbDstLengthUsed;
  uint64_t dwUser;
  uint64_t dwSrcUser;
  uint64_t dwDstUser;
  uint32_t dwReservedDriver[5];
};
#pragma pack(pop)
static_assert(sizeof(ACMSTREAMHEADER) == 84);

struct ACMStreamInstance;
using HACMSTREAM = ACMStreamInstance*;

// ACM_METRIC_MAX_SIZE_FORMAT: the byte size of the largest format record any
// driver reads or writes, with the two trailing bytes records carry (Ondrix's
// format buffers count 20 fixed bytes). *pMetric receives it.
MMRESULT acmMetrics(uint32_t uMetric, uint32_t* pMetric);

// Completes a format: pwfxDst holds the wanted fields named by fdwSuggest; on
// success it holds a complete format (cbwfxDst bytes at most) that agrees with
// them and that some driver converts pwfxSrc into. ACMERR_NOTPOSSIBLE when no
// driver can.
MMRESULT acmFormatSuggest(const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, uint32_t cbwfxDst, uint32_t fdwSuggest);

// fdwDetails must be ACM_FORMATDETAILSF_FORMAT. Fills dwFormatTag, fdwSupport
// and szFormat ("44.100 kHz, 16 Bit, Stereo"); ACMERR_NOTPOSSIBLE for a format
// no driver knows.
MMRESULT acmFormatDetailsA(ACMFORMATDETAILSA* pafd, uint32_t fdwDetails);

// Opens a conversion from exactly pwfxSrc to exactly pwfxDst; both records
// are copied. With ACM_STREAMOPENF_QUERY phas may be null and no stream is
// made. ACMERR_NOTPOSSIBLE when no driver converts between them.
MMRESULT acmStreamOpen(HACMSTREAM* phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst, uint32_t fdwOpen);

// The driver's figure for cbInput bytes: with ACM_STREAMSIZEF_SOURCE the most
// destination bytes that converting cbInput source bytes gives; with
// ACM_STREAMSIZEF_DESTINATION the source bytes (whole blocks, at least one)
// whose conversion fits in cbInput destination bytes.
MMRESULT acmStreamSize(HACMSTREAM has, uint32_t cbInput, uint32_t* pdwOutputBytes, uint32_t fdwSize);

// fdwPrepare must be 0. Both buffers are set at their full lengths; sets
// ACMSTREAMHEADER_STATUSF_PREPARED. A prepared header gives ACMERR_BUSY.
MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwPrepare);

// Converts cbSrcLength bytes of pbSrc into pbDst; sets cbSrcLengthUsed and
// cbDstLengthUsed. Without BLOCKALIGN the driver takes every byte, keeping an
// incomplete block until later bytes complete it. Output that does not fit
// in the destination waits in the driver for the next call; no byte is ever
// dropped. With END the driver also gives out what it holds back (encoder
// delay lines, resampler tails); call again with END until cbDstLengthUsed is
// 0. An incomplete block left at the END is decoded by a driver whose blocks
// may end short (the decoding driver); others discard it, as it holds no
// whole sample. A call that has source bytes always uses some of them unless
// BLOCKALIGN is set and they do not make a whole block.
MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwConvert);

// fdwUnprepare must be 0; cbSrcLength and cbDstLength must be back at their
// prepared values. Clears ACMSTREAMHEADER_STATUSF_PREPARED.
MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwUnprepare);

// fdwClose must be 0. Frees the stream and whatever output it still held.
MMRESULT acmStreamClose(HACMSTREAM has, uint32_t fdwClose);

// Ondrix's own, beside the nine calls: what the stream's codec states of the
// whole encoding once its audio has ended (DriverStream::encodingTag); empty
// for a null handle, a codec that states nothing, and before the end.
std::vector<uint8_t> acmStreamEncodingTag(HACMSTREAM has);
