// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What --version prints: the program's version, the versions of the codec
// and tag libraries it runs with, and its licence.

#include <string>

namespace ondrix::cli {

std::string VersionText();

}  // namespace ondrix::cli
