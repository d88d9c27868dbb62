// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/FormatDetails.h"

#include <cstring>

#include "codecs/ACM.h"
#include "wave/WaveFormat.h"

namespace ondrix::convert {

namespace {

// Each codec flag is tested alone and mapped to its own bit here, so bits with no counterpart are
// dropped: ASYNC and CODEC together give 1 | 2 = 3.
FormatSupport SupportFrom(std::uint32_t Bits) {
  FormatSupport support = 0;
  if (Bits & ACMDRIVERDETAILS_SUPPORTF_ASYNC) support |= dsAsync;
  if (Bits & ACMDRIVERDETAILS_SUPPORTF_CODEC) support |= dsCodec;
  if (Bits & ACMDRIVERDETAILS_SUPPORTF_CONVERTER) support |= dsConverter;
  if (Bits & ACMDRIVERDETAILS_SUPPORTF_FILTER) support |= dsFilter;
  if (Bits & ACMDRIVERDETAILS_SUPPORTF_HARDWARE) support |= dsHardware;
  return support;
}

}  // namespace

FormatDetails::FormatDetails(wave::WaveFormat& Format) {
  Format.CheckComplete();
  ACMFORMATDETAILSA details;
  std::memset(&details, 0, sizeof details);
  // ACM reads the structure's size from this field, so it must be set before the call.
  details.cbStruct = sizeof details;
  details.dwFormatTag = Format.FormatTag();
  details.pwfx = Format.Data();
  details.cbwfx = static_cast<std::uint32_t>(Format.Size());
  // The members are filled only after success; a refusal leaves their in-class defaults.
  if (acmFormatDetailsA(&details, ACM_FORMATDETAILSF_FORMAT) != MMSYSERR_NOERROR) return;
  FormatTag = details.dwFormatTag;
  Support = SupportFrom(details.fdwSupport);
  // The length is bounded by the array, so a text without a terminating zero is not read past its
  // end.
  Description.assign(details.szFormat, strnlen(details.szFormat, sizeof details.szFormat));
}

}  // namespace ondrix::convert
