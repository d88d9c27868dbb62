// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ondrix::app {

// How many files a batch compresses at once: one worker per processor the
// process may run on (its CPU affinity mask, which taskset and containers
// narrow), never more workers than files. Any thread.

// Processors in the calling thread's CPU affinity mask; at least 1.
int ProcessorCount();

// The files at once the open-file limit (RLIMIT_NOFILE) leaves room for, past
// the descriptors the process holds already: each file in flight keeps its
// source, its outputs and their temporaries open, a few of them twice.
int FilesTheOpenFileLimitAllows();

// The files a batch keeps in flight. filesAtOnce is the setting (0 Automatic:
// ProcessorCount()); the result is capped by fileCount and by
// FilesTheOpenFileLimitAllows(), and is at least 1.
int FilesInFlight(int filesAtOnce, int fileCount);

}  // namespace ondrix::app
