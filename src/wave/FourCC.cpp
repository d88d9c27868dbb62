// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/FourCC.h"

namespace ondrix::wave {

std::string FourCCToString(FourCC Code) {
  std::string Text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    // The lowest byte comes out first: 0x20746D66 gives "fmt ", while a zero byte gives '?'.
    const unsigned char c = static_cast<unsigned char>(Code >> (8 * i));
    Text[i] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return Text;
}

}  // namespace ondrix::wave
