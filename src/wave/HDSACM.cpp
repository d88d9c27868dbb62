/*
 * Queries acmMetrics and lets DSCheck turn a failure into an exception.
 */
#include "wave/HDSACM.h"

#include "codecs/ACM.h"
#include "stream/EDSError.h"

std::uint32_t HDSACM::MaxFormatSize() {
  std::uint32_t Size = 0;
  DSCheck(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &Size) == MMSYSERR_NOERROR);
  return Size;
}
