// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/BextHistory.h"

namespace ondrix::wave {

namespace {

// The fixed fields before the coding history.
constexpr std::size_t kFixedBytes = 602;

}  // namespace

// Builds one comma-separated line ended by CR LF: 44100, 2 channels, 128 and "X" give
// "A=MPEG1L3,F=44100,B=128,M=joint-stereo,T=X". A KbitPerSec of 0 stands for a variable rate: the
// B field is left out and the T text says so.
std::string Mp3CodingHistoryLine(std::uint32_t SamplesPerSec, unsigned Channels, unsigned KbitPerSec,
                                 const std::string& Software) {
  // So 44100 gives MPEG1L3, 22050 MPEG2L3 and 8000 MPEG2.5L3.
  const char* Algorithm = SamplesPerSec >= 32000 ? "MPEG1L3" : SamplesPerSec >= 16000 ? "MPEG2L3" : "MPEG2.5L3";
  std::string Line = std::string("A=") + Algorithm + ",F=" + std::to_string(SamplesPerSec);
  if (KbitPerSec != 0) Line += ",B=" + std::to_string(KbitPerSec);
  Line += std::string(",M=") + (Channels == 1 ? "mono" : "joint-stereo");
  Line += ",T=" + Software + (KbitPerSec == 0 ? "; variable bit rate" : "");
  return Line + "\r\n";
}

std::vector<std::uint8_t> BextWithHistoryLine(const std::vector<std::uint8_t>& Bext, const std::string& Line) {
  std::vector<std::uint8_t> Out = Bext;
  // A short or empty chunk is filled with zeros, so the history starts at byte 602.
  if (Out.size() < kFixedBytes) Out.resize(kFixedBytes, 0);
  // The history ends at its first NUL; what padding followed it goes.
  std::size_t End = kFixedBytes;
  while (End < Out.size() && Out[End] != 0) ++End;
  Out.resize(End);
  // An unfinished last line is closed first, so the new one stands alone; an empty history gets no
  // blank line.
  if (End > kFixedBytes && Out[End - 1] != '\n') {
    Out.push_back('\r');
    Out.push_back('\n');
  }
  Out.insert(Out.end(), Line.begin(), Line.end());
  return Out;
}

}  // namespace ondrix::wave
