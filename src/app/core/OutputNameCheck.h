#pragma once
// The output names of a whole selection, checked before the batch writes
// anything.
//
// A source with an output name longer than its folder takes is refused, so
// that none of its outputs is put in place before another fails. Two sources
// whose outputs would share a name, compared as the file system
// of the destination folder compares names (letter case counts unless that
// folder ignores it), are both named and the later one is refused. An
// existing file at an output's name is refused when it is a link, not a
// regular file (a FIFO, a folder, a device), a source of the same selection,
// or a file of another kind than the output: only an MPEG Layer-3 WAVE file
// may be replaced by a WAVE output, only an MP3 file by a raw ".mp3", and an
// empty file by either. Nothing here opens anything but a regular file, so a
// FIFO never blocks. UI thread.

#include <string>
#include <vector>

enum class TOutputKind { Mp3Wave, RawMp3 };

struct TPlannedOutput {
  std::string Name;
  TOutputKind Kind;
};

struct TPlannedFile {
  std::string Source;
  std::vector<TPlannedOutput> Outputs;
};

// What keeps the file at name from being replaced by an output of this kind,
// or empty when the name is free or holds an output of the same kind. Also
// checked again just before an output is put in place.
std::string ExistingFileProblem(const std::string& name, TOutputKind kind);

// For each file, in order, why it may not be written (empty: it may).
std::vector<std::string> CheckOutputNames(const std::vector<TPlannedFile>& files);
