// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/LibraryObject.h"

namespace ondrix::stream {

std::string LibraryObject::ClassName() const { return "TDSObject"; }

}  // namespace ondrix::stream
