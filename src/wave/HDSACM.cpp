/*
 * Asks the audio compression manager for its largest format size, with DSCheck given the outcome.
 */
#include "wave/HDSACM.h"

#include "codecs/ACM.h"
#include "stream/EDSError.h"

namespace ondrix::wave {

std::uint32_t HDSACM::MaxFormatSize() {
  std::uint32_t Size = 0;
  stream::DSCheck(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &Size) == MMSYSERR_NOERROR);
  return Size;
}

}  // namespace ondrix::wave
