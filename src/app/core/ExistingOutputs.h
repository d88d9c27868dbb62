// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a source's outputs are already there, complete, so that a batch run
// again after a stop (--skip-existing) need not make them again. An output
// counts only when it records this source, as it is now, as what it was made
// of (SourceStamp: the same path and the hash of all its audio), opens, holds MPEG Layer-3 data at the target's rate
// and channel count, and decodes whole to the source's length at that rate. UI thread; each call decodes the outputs
// through libmpg123.

#include <string>

#include "app/core/OutputNames.h"
#include "app/core/Settings.h"
#include "app/core/SourceFacts.h"

namespace ondrix::app {

// True when every output the settings want of the source exists complete;
// false with *why saying which one is missing or what is wrong with it. A
// source whose length cannot be told never counts as done.
bool OutputsExistComplete(const OutputNames& names, const Settings& settings, const SourceFacts& source,
                          std::string* why);

}  // namespace ondrix::app
