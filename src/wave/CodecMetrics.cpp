// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/CodecMetrics.h"

#include "codecs/ACM.h"
#include "stream/LibraryError.h"

namespace ondrix::wave {

std::uint32_t CodecMetrics::MaxFormatSize() {
  std::uint32_t Size = 0;
  // Size is returned only after this check has passed, so a failed query does not pass for size 0.
  stream::CheckOrRaise(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &Size) == MMSYSERR_NOERROR);
  return Size;
}

}  // namespace ondrix::wave
