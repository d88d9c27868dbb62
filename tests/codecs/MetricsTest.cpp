/*
 * Asks the manager for its largest format size, which must cover MP3 and extensible records, and
 * checks that an unknown metric or a null output is refused.
 */
#include <gtest/gtest.h>

#include "codecs/ACM.h"

TEST(AcmMetrics, LargestFormatHoldsEveryRecordTheDriversWrite) {
  uint32_t size = 0;
  ASSERT_EQ(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &size), MMSYSERR_NOERROR);
  // Ondrix's buffers count 20 fixed bytes plus the extra part.
  EXPECT_GE(size, 20u + MPEGLAYER3_WFX_EXTRA_BYTES);
  EXPECT_GE(size, 20u + WAVEFORMATEXTENSIBLE_EXTRA_BYTES);
}

TEST(AcmMetrics, UnknownMetricAndMissingOutputFail) {
  uint32_t size = 0;
  EXPECT_NE(acmMetrics(51, &size), MMSYSERR_NOERROR);
  EXPECT_NE(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, nullptr), MMSYSERR_NOERROR);
}
