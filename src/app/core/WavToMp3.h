#pragma once
// The raw ".mp3" copy of an MPEG Layer-3 WAVE file: exactly the bytes of its
// "data" chunk, wherever the chunk starts, 32767 bytes at a time. UI thread.

#include <string>

// False, with *why saying what went wrong, when the source cannot be read as a
// WAVE file, the target would be the source itself, or a read, write or close
// failed; a target already begun is left as it is.
bool WavToMp3(const std::string& sourceName, const std::string& targetName, std::string* why);
