// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/VersionText.h"

#include <lame/lame.h>
#include <soxr.h>
#include <taglib/taglib.h>

namespace ondrix::cli {

namespace {

// libsoxr says "libsoxr-0.1.3"; the list names it once.
std::string SoxrVersion() {
  const std::string text = soxr_version();
  const std::string prefix = "libsoxr-";
  return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

}  // namespace

std::string VersionText() {
  // libmpg123 and TagLib of these versions tell theirs only at build time.
  const std::string taglib = std::to_string(TAGLIB_MAJOR_VERSION) + "." + std::to_string(TAGLIB_MINOR_VERSION) + "." +
                             std::to_string(TAGLIB_PATCH_VERSION);
  return std::string("ondrix ") + ONDRIX_VERSION_TEXT + "\n" + "libmp3lame " + get_lame_version() + ", libmpg123 " +
         ONDRIX_MPG123_VERSION + ", libsoxr " + SoxrVersion() + ", TagLib " + taglib + "\n" +
         "Copyright (C) 2026 the Ondrix developers.\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace ondrix::cli
