// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a stream's bytes mean; the wave format records derive from it. A
// stream's GetFormat hands out a format the stream owns.

#include "stream/AssignableRecord.h"

namespace ondrix::stream {

class StreamFormat : public AssignableRecord {};

}  // namespace ondrix::stream
