#pragma once
// How many files a batch compresses at once: one worker per processor the
// process may run on (its CPU affinity mask, which taskset and containers
// narrow), never more workers than files. Any thread.

// Processors in the calling thread's CPU affinity mask; at least 1.
int ProcessorCount();

// The files a batch keeps in flight. filesAtOnce is the setting (0 Automatic:
// ProcessorCount()); the result is capped by fileCount and is at least 1.
int FilesInFlight(int filesAtOnce, int fileCount);
