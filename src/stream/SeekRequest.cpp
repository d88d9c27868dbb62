// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/SeekRequest.h"

namespace ondrix::stream {

// These makers check nothing: a negative or too large Offset travels on unchanged, and the stream
// receiving the request decides whether to accept it.
SeekRequest SeekFromBeginning(std::int64_t Offset) { return SeekRequest{Offset, dsFromBeginning}; }

SeekRequest SeekFromEnd(std::int64_t Offset) { return SeekRequest{Offset, dsFromEnd}; }

SeekRequest SeekFromCurrent(std::int64_t Offset) { return SeekRequest{Offset, dsFromCurrent}; }

}  // namespace ondrix::stream
