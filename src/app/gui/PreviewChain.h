// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview's read chain: the file's audio as 16-bit PCM (MPEG Layer-3 data
// decoded, other PCM converted), mono or stereo, through a fresh factory.

#include <string>

#include "app/gui/PreviewPlayer.h"

namespace ondrix::gui {

PreviewChain OpenPreviewChain(const std::string& fileName);

}  // namespace ondrix::gui
