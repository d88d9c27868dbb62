// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ondrix::convert {

// How a conversion link opens its codec. NonRealTime asks for the best
// quality rather than speed (the codec's non-real-time mode); VbrQuality
// (0 best to 9 smallest, -1 none) the quality of a variable bit rate encoder.

struct CodecOptions {
  bool NonRealTime = false;
  int VbrQuality = -1;
};

}  // namespace ondrix::convert
