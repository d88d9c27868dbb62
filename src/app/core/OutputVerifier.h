#pragma once
// Decodes a finished output whole through libmpg123 before its source may
// go: every frame must decode, at the rate and channels the file declares,
// and the decoded length must be the one its fact gives (the encoder adds
// its delay and pads the last frame, so a little more is right, less never).
// Any thread; each call uses a decoder of its own.

#include <cstdint>
#include <string>

// What an MP3 output holds, as its MPEG Layer-3 WAVE file says.
struct TMp3Audio {
  std::int64_t Samples = 0;  // the fact: samples per channel
  long Rate = 0;
  int Channels = 0;
};

// The "data" chunk of an MPEG Layer-3 WAVE file, decoded and checked against
// the file's own format and fact, which *declared receives. False with *why
// (the reason alone) when anything does not decode or does not agree.
bool VerifyMp3WaveFile(const std::string& fileName, TMp3Audio* declared, std::string* why);

// A raw MP3 file (an ID3 tag and a header frame are allowed) decoded and
// checked against expected.
bool VerifyRawMp3File(const std::string& fileName, const TMp3Audio& expected, std::string* why);

// A raw MP3 file made from an MPEG Layer-3 WAVE file that is itself decoded
// whole: its bytes after the tag and header frame must be those of the WAVE
// file's data chunk, byte for byte, so its frames are the frames that decode;
// the bytes before them must parse as a tag and at most one frame. Costs a
// read of both, not a second decoding.
bool VerifyRawMp3CopyOf(const std::string& rawName, const std::string& waveName, std::string* why);
