#include "codecs/ACM.h"

#include "codecs/FormatLimits.h"

MMRESULT acmMetrics(uint32_t uMetric, uint32_t* pMetric) {
  if (pMetric == nullptr) return MMSYSERR_INVALPARAM;
  if (uMetric != ACM_METRIC_MAX_SIZE_FORMAT) return MMSYSERR_NOTSUPPORTED;
  *pMetric = kMaxFormatRecordBytes;
  return MMSYSERR_NOERROR;
}

// The conversions arrive with the drivers; until then no format is known.
MMRESULT acmFormatSuggest(const WAVEFORMATEX*, WAVEFORMATEX*, uint32_t, uint32_t) {
  return ACMERR_NOTPOSSIBLE;
}
MMRESULT acmFormatDetailsA(ACMFORMATDETAILSA*, uint32_t) { return ACMERR_NOTPOSSIBLE; }
MMRESULT acmStreamOpen(HACMSTREAM* phas, const WAVEFORMATEX*, const WAVEFORMATEX*, uint32_t) {
  if (phas != nullptr) *phas = nullptr;
  return ACMERR_NOTPOSSIBLE;
}
MMRESULT acmStreamSize(HACMSTREAM, uint32_t, uint32_t*, uint32_t) { return MMSYSERR_INVALHANDLE; }
MMRESULT acmStreamPrepareHeader(HACMSTREAM, ACMSTREAMHEADER*, uint32_t) { return MMSYSERR_INVALHANDLE; }
MMRESULT acmStreamConvert(HACMSTREAM, ACMSTREAMHEADER*, uint32_t) { return MMSYSERR_INVALHANDLE; }
MMRESULT acmStreamUnprepareHeader(HACMSTREAM, ACMSTREAMHEADER*, uint32_t) { return MMSYSERR_INVALHANDLE; }
MMRESULT acmStreamClose(HACMSTREAM, uint32_t) { return MMSYSERR_INVALHANDLE; }
