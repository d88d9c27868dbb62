// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An unattended batch in the terminal: the files of the source folder that may
// be compressed, the batch on a worker thread, a progress bar and messages on
// standard error (updated in place on a terminal, one line per file
// otherwise), Ctrl-C as the interruption. Runs on the calling thread, the
// batch's UI thread, until the batch is over.

#include "app/core/CommandLine.h"
#include "app/core/Settings.h"

namespace ondrix::cli {

// The exit status (see ExitStatus.h). settings hold the applied command line
// and SourceFolder the source folder.
int RunUnattendedBatch(const app::Settings& settings, const app::CommandLine& commandLine,
                       const app::UnattendedOptions& options);

}  // namespace ondrix::cli
