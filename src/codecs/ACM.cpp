// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/ACM.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "codecs/DriverList.h"
#include "codecs/FormatLimits.h"
#include "codecs/FormatRecord.h"

using namespace ondrix::codecs;

// Implements the ACM calls as a thin layer over the installed drivers. The calls check their
// arguments, and those that work on formats then walk installedDrivers() in order until a driver
// accepts the job. acmStreamOpen wraps that driver's DriverStream in this instance, whose pointer
// is the handle for the stream calls until acmStreamClose frees it. A buffer header is prepared,
// converted with as often as needed, then unprepared; its stream and lengths are noted in the
// header itself, so streams share nothing but the serial counter.
struct ACMStreamInstance {
  std::unique_ptr<DriverStream> conversion;
  // Marks the headers this stream prepares. A number fits the 32-bit reserved words where a 64-bit
  // pointer would not, and the address of a closed stream may be given out again.
  uint32_t serial;
};

namespace {

// dwReservedDriver of a prepared header: the stream that prepared it and the
// lengths it was prepared with.
enum : size_t { kPreparedBy, kPreparedSource, kPreparedDestination };

std::atomic<uint32_t> gNextSerial{1};

// The calls answer with codes; nothing thrown inside leaves them.
template <typename Call>
MMRESULT guarded(Call call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}

MMRESULT checkHeader(HACMSTREAM has, const ACMSTREAMHEADER* header) {
  if (has == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

// Dereferences both arguments, so it runs after checkHeader has accepted them. The flag comes
// first because the reserved words mean something only while the header is prepared.
MMRESULT checkPrepared(HACMSTREAM has, const ACMSTREAMHEADER* header) {
  if ((header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0) return ACMERR_UNPREPARED;
  if (header->dwReservedDriver[kPreparedBy] != has->serial) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

WantedFormat wantedFields(const WAVEFORMATEX* record, uint32_t flags) {
  WAVEFORMATEX fields;
  // Sixteen bytes reach to the end of wBitsPerSample, so a caller's buffer without cbSize is
  // enough; the copy's cbSize stays unset and is not read.
  std::memcpy(&fields, record, 16);
  WantedFormat wanted;
  if (flags & ACM_FORMATSUGGESTF_WFORMATTAG) wanted.tag = fields.wFormatTag;
  if (flags & ACM_FORMATSUGGESTF_NCHANNELS) wanted.channels = fields.nChannels;
  if (flags & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) wanted.samplesPerSec = fields.nSamplesPerSec;
  if (flags & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) wanted.bitsPerSample = fields.wBitsPerSample;
  if (flags & ACM_FORMATSUGGESTF_NAVGBYTESPERSEC) wanted.avgBytesPerSec = fields.nAvgBytesPerSec;
  return wanted;
}

}  // namespace

MMRESULT acmMetrics(uint32_t uMetric, uint32_t* pMetric) {
  if (pMetric == nullptr) return MMSYSERR_INVALPARAM;
  if (uMetric != ACM_METRIC_MAX_SIZE_FORMAT) return MMSYSERR_NOTSUPPORTED;
  *pMetric = kMaxFormatRecordBytes;
  return MMSYSERR_NOERROR;
}

MMRESULT acmFormatSuggest(const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, uint32_t cbwfxDst, uint32_t fdwSuggest) {
  constexpr uint32_t kKnown = ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS |
                              ACM_FORMATSUGGESTF_NSAMPLESPERSEC | ACM_FORMATSUGGESTF_WBITSPERSAMPLE |
                              ACM_FORMATSUGGESTF_NAVGBYTESPERSEC;
  if ((fdwSuggest & ~kKnown) != 0) return MMSYSERR_INVALFLAG;
  if (pwfxDst == nullptr || cbwfxDst < 16) return MMSYSERR_INVALPARAM;
  return guarded([&] {
    FormatRecord source;
    if (MMRESULT r = readFormat(pwfxSrc, 0, source); r != MMSYSERR_NOERROR) return r;
    const WantedFormat wanted = wantedFields(pwfxDst, fdwSuggest);
    for (const Driver* driver : installedDrivers()) {
      const std::optional<FormatRecord> suggestion = driver->suggest(source, wanted);
      // A suggestion too long for the caller's buffer is passed over and the next driver asked, so
      // pwfxDst is overwritten only on success.
      if (suggestion && suggestion->recordBytes() <= cbwfxDst) {
        suggestion->writeTo(pwfxDst);
        return MMSYSERR_NOERROR;
      }
    }
    return ACMERR_NOTPOSSIBLE;
  });
}

MMRESULT acmFormatDetailsA(ACMFORMATDETAILSA* pafd, uint32_t fdwDetails) {
  if (fdwDetails != ACM_FORMATDETAILSF_FORMAT) return MMSYSERR_INVALFLAG;
  if (pafd == nullptr || pafd->cbStruct < sizeof(ACMFORMATDETAILSA) || pafd->pwfx == nullptr || pafd->cbwfx == 0) {
    return MMSYSERR_INVALPARAM;
  }
  return guarded([&] {
    FormatRecord format;
    if (MMRESULT r = readFormat(pafd->pwfx, pafd->cbwfx, format); r != MMSYSERR_NOERROR) return r;
    for (const Driver* driver : installedDrivers()) {
      const std::optional<std::string> text = driver->describe(format);
      if (!text) continue;
      // Leaves room for the terminator: a text of 200 characters is cut to 127 and the zero goes
      // into szFormat[127].
      const size_t length = std::min<size_t>(text->size(), ACMFORMATDETAILS_FORMAT_CHARS - 1);
      std::memcpy(pafd->szFormat, text->data(), length);
      pafd->szFormat[length] = '\0';
      pafd->dwFormatTag = format.wfx.wFormatTag;
      pafd->fdwSupport = driver->support();
      return MMSYSERR_NOERROR;
    }
    return ACMERR_NOTPOSSIBLE;
  });
}

MMRESULT acmStreamOpen(HACMSTREAM* phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst, uint32_t fdwOpen) {
  constexpr uint32_t kKnown = ACM_STREAMOPENF_QUERY | ACM_STREAMOPENF_NONREALTIME | ACM_STREAMOPENF_VBRQUALITY_MASK;
  if ((fdwOpen & ~kKnown) != 0) return MMSYSERR_INVALFLAG;
  // The four quality bits hold q + 1, so that 0 can mean no quality given: 0 becomes -1,
  // ACM_STREAMOPENF_VBRQUALITY(4) stores 5 and becomes 4, while stored values 11 to 15 become 10
  // to 14 and are refused.
  const int vbrQuality = int((fdwOpen & ACM_STREAMOPENF_VBRQUALITY_MASK) >> 20) - 1;
  if (vbrQuality > 9) return MMSYSERR_INVALFLAG;
  const bool query = (fdwOpen & ACM_STREAMOPENF_QUERY) != 0;
  // Cleared before the formats are read, so a failed open or a query leaves a null handle; flags
  // refused above leave *phas untouched.
  if (phas != nullptr) *phas = nullptr;
  if (phas == nullptr && !query) return MMSYSERR_INVALPARAM;
  return guarded([&] {
    FormatRecord source, destination;
    if (MMRESULT r = readFormat(pwfxSrc, 0, source); r != MMSYSERR_NOERROR) return r;
    if (MMRESULT r = readFormat(pwfxDst, 0, destination); r != MMSYSERR_NOERROR) return r;
    destination.vbrQuality = vbrQuality;
    for (const Driver* driver : installedDrivers()) {
      if (!driver->converts(source, destination)) continue;
      if (query) return MMSYSERR_NOERROR;
      std::unique_ptr<DriverStream> conversion =
          driver->open(source, destination, (fdwOpen & ACM_STREAMOPENF_NONREALTIME) != 0);
      // The first driver that converts the pair settles the call: if it gives no stream, later
      // drivers are not asked.
      if (!conversion) return MMSYSERR_ERROR;
      *phas = new ACMStreamInstance{std::move(conversion), gNextSerial.fetch_add(1)};
      return MMSYSERR_NOERROR;
    }
    return ACMERR_NOTPOSSIBLE;
  });
}

MMRESULT acmStreamSize(HACMSTREAM has, uint32_t cbInput, uint32_t* pdwOutputBytes, uint32_t fdwSize) {
  if (fdwSize != ACM_STREAMSIZEF_SOURCE && fdwSize != ACM_STREAMSIZEF_DESTINATION) {
    return MMSYSERR_INVALFLAG;
  }
  if (has == nullptr) return MMSYSERR_INVALHANDLE;
  if (pdwOutputBytes == nullptr) return MMSYSERR_INVALPARAM;
  const DriverStream& conversion = *has->conversion;
  // Held in 64 bits, so that a figure too large for 32 is answered with ACMERR_NOTPOSSIBLE instead
  // of being cut short. A source size is raised to at least one block: with blocks of 4 bytes, a
  // driver's 0 becomes 4.
  const uint64_t bytes = fdwSize == ACM_STREAMSIZEF_SOURCE
                             ? conversion.destinationBytesFor(cbInput)
                             : std::max<uint64_t>(conversion.sourceBytesFor(cbInput), conversion.sourceBlockBytes());
  if (bytes > std::numeric_limits<uint32_t>::max()) return ACMERR_NOTPOSSIBLE;
  *pdwOutputBytes = uint32_t(bytes);
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwPrepare) {
  if (fdwPrepare != 0) return MMSYSERR_INVALFLAG;
  if (MMRESULT r = checkHeader(has, pash); r != MMSYSERR_NOERROR) return r;
  if ((pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0) return ACMERR_BUSY;
  if (pash->pbSrc == nullptr || pash->cbSrcLength == 0 || pash->pbDst == nullptr || pash->cbDstLength == 0) {
    return MMSYSERR_INVALPARAM;
  }
  // Nothing fails from here on, so a refused header is left unchanged. These lengths are the upper
  // limits in acmStreamConvert and the exact values acmStreamUnprepareHeader demands.
  pash->dwReservedDriver[kPreparedBy] = has->serial;
  pash->dwReservedDriver[kPreparedSource] = pash->cbSrcLength;
  pash->dwReservedDriver[kPreparedDestination] = pash->cbDstLength;
  pash->fdwStatus = (pash->fdwStatus | ACMSTREAMHEADER_STATUSF_PREPARED) & ~ACMSTREAMHEADER_STATUSF_DONE;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwConvert) {
  constexpr uint32_t kKnown = ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END;
  if ((fdwConvert & ~kKnown) != 0) return MMSYSERR_INVALFLAG;
  if (MMRESULT r = checkHeader(has, pash); r != MMSYSERR_NOERROR) return r;
  if (MMRESULT r = checkPrepared(has, pash); r != MMSYSERR_NOERROR) return r;
  // Shorter is allowed, longer is not: with 4096 source bytes prepared, a last piece of 1000
  // passes and 5000 is refused.
  if (pash->cbSrcLength > pash->dwReservedDriver[kPreparedSource] ||
      pash->cbDstLength > pash->dwReservedDriver[kPreparedDestination]) {
    return MMSYSERR_INVALPARAM;
  }
  // Reset before the driver runs, so the counts of the previous call are gone even when the
  // conversion throws.
  pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
  pash->cbSrcLengthUsed = 0;
  pash->cbDstLengthUsed = 0;
  const MMRESULT result = guarded([&] {
    return has->conversion->convert(pash->pbSrc, pash->cbSrcLength, pash->pbDst, pash->cbDstLength, fdwConvert,
                                    pash->cbSrcLengthUsed, pash->cbDstLengthUsed);
  });
  // Set on failure too: the flag says that the call has ended, the result says how.
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return result;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, uint32_t fdwUnprepare) {
  if (fdwUnprepare != 0) return MMSYSERR_INVALFLAG;
  if (MMRESULT r = checkHeader(has, pash); r != MMSYSERR_NOERROR) return r;
  if (MMRESULT r = checkPrepared(has, pash); r != MMSYSERR_NOERROR) return r;
  // Must be equal, unlike in acmStreamConvert: a caller that shrank cbSrcLength for a last piece
  // puts it back first, or the header stays prepared.
  if (pash->cbSrcLength != pash->dwReservedDriver[kPreparedSource] ||
      pash->cbDstLength != pash->dwReservedDriver[kPreparedDestination]) {
    return MMSYSERR_INVALPARAM;
  }
  std::fill(std::begin(pash->dwReservedDriver), std::end(pash->dwReservedDriver), 0u);
  pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM has, uint32_t fdwClose) {
  if (fdwClose != 0) return MMSYSERR_INVALFLAG;
  if (has == nullptr) return MMSYSERR_INVALHANDLE;
  // Frees the driver's stream with it. Prepared headers are not tracked here, so they have to be
  // unprepared before this call, while the handle still exists.
  delete has;
  return MMSYSERR_NOERROR;
}

std::vector<uint8_t> acmStreamEncodingTag(HACMSTREAM has) {
  if (has == nullptr) return {};
  // The result is bytes, not a code, so guarded does not serve here; an exception gives the same
  // empty answer as a codec without a tag.
  try {
    return has->conversion->encodingTag();
  } catch (...) {
    return {};
  }
}
