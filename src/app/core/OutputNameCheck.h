// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output names of a whole selection, checked before the batch writes
// anything.
//
// A source with an output name longer than its folder takes is refused, so
// that none of its outputs is put in place before another fails. Two sources
// whose outputs would share a name, compared as the file system
// of the destination folder compares names (NameComparison.h: letter case and
// Unicode forms count unless that folder ignores them, and a folder still to
// be made compares as the folder it is made in), are both named and the later
// one is refused; so is an output whose name reaches a source that way. An
// existing file at an output's name is refused when it is a link, not a
// regular file (a FIFO, a folder, a device), a source of the same selection,
// or a file of another kind than the output: only an MPEG Layer-3 WAVE file
// may be replaced by a WAVE output, only an MP3 file by a raw ".mp3", and an
// empty file by either. Of those, only an output of this same source (its
// stamp, SourceStamp) is replaced, unless the file may replace any maker's
// (--overwrite, or the user said so); any other is in the way, named with
// what made it. Nothing here opens anything but a regular file, so a FIFO
// never blocks. UI thread.

#include <string>
#include <vector>

namespace ondrix::app {

enum class OutputKind { Mp3Wave, RawMp3 };

struct PlannedOutput {
  std::string Name;
  OutputKind Kind;
};

struct PlannedFile {
  std::string Source;
  std::vector<PlannedOutput> Outputs;
  bool ReplaceAny = false;  // its outputs replace another maker's of their kind
};

// Whose files an output may replace.
struct ReplaceRule {
  std::string Source;       // the source the output is made of
  bool ReplaceAny = false;  // any file of the output's kind, whatever made it
  // How an output of the source is told: its stamp's bytes hashed again from
  // the source (before the batch), or its stamp's path alone (just before
  // the output is put in place, when the source was read already).
  bool HashSource = true;
};

// What keeps the file at name from being replaced by an output of this kind,
// or empty when the name is free, empty, or holds an output the rule lets
// it replace. *inTheWay (when given) tells a file of the output's kind that
// only ReplaceAny would replace. Also checked again just before an output is
// put in place.
std::string ExistingFileProblem(const std::string& name, OutputKind kind, const ReplaceRule& rule,
                                bool* inTheWay = nullptr);

struct NameCheck {
  std::string Refusal;                // why the file may not be written; empty: it may
  std::vector<std::string> InTheWay;  // when that is all: each output in the way, with its maker
};

// For each file, in order.
std::vector<NameCheck> CheckOutputNames(const std::vector<PlannedFile>& files);

}  // namespace ondrix::app
