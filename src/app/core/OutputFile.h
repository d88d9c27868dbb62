// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output written under a temporary name in its destination folder and put
// in place by rename only when it is whole.
//
// Begin creates ".NAME.ondrix-XXXXXX.part" beside NAME exclusively (O_EXCL,
// O_NOFOLLOW: never through a link, never over an existing file) and holds an
// flock on it for its whole life, so that another run can tell a live
// temporary from one left by a killed run: Begin removes the unlocked
// temporaries of the same output first (RemoveLeftTemporaries). Until Commit, a file already at NAME
// stays untouched; an output that is destroyed without Commit takes its
// temporary with it. The leading dot keeps temporaries out of a shell's "*"
// and IsTemporaryOutputName keeps them out of the file list.
//
// The writer opens TempName() by name; Commit checks that the temporary is
// still the file Begin made. UI thread (one output, one thread at a time).

#include <sys/types.h>

#include <memory>
#include <string>

namespace ondrix::app {

class OutputFile {
 public:
  // None, with *why naming the file and the reason, when the temporary cannot
  // be created (no folder, no permission, ...).
  static std::unique_ptr<OutputFile> Begin(const std::string& finalName, std::string* why);
  ~OutputFile();  // removes the temporary unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& FinalName() const { return fFinalName; }
  const std::string& TempName() const { return fTempName; }

  // Renames the temporary over FinalName. durable: the file's data is flushed
  // to the disk before the rename and the folder's entry after it. False with
  // *why when the temporary was replaced or removed, a call failed or an
  // earlier flush (Flush) had failed; the temporary is then removed and
  // FinalName left as it was.
  // syncFolder false leaves the folder's flush to a later Commit into the
  // same folder (one flush of a folder covers every rename made in it).
  // mustBeFree: the rename fails (EEXIST in *why's reason, FinalName kept)
  // when a file took FinalName meanwhile, where the file system can tell.
  bool Commit(bool durable, std::string* why, bool syncFolder = true, bool mustBeFree = false);
  // After a Commit that failed: whether a file had taken FinalName.
  bool NameWasTaken() const { return fNameTaken; }

  // Once the writer has closed the file: takes a checksum of its bytes as
  // the page cache holds them (what the checks read) and writes its data to
  // the disk. Meant for a thread of its own while the file is checked; Commit
  // still flushes. Linux reports a failed write-back once, to the first
  // flush: its failure is kept for ReadBack and Commit.
  void Flush();

  // After the checks: the file's bytes read back from the device, past the
  // page cache (its pages dropped; read with O_DIRECT where the file system
  // allows it), must give the checksum that Flush took (Flush runs first
  // when it has not). False with *why (the reason alone) when a flush or a
  // read failed, or the bytes differ. Costs one read of the file from the
  // disk and one from the cache.
  bool ReadBack(std::string* why);

  // After Commit: FinalName is still this file (same device and inode) and
  // the file still has a name (links > 0). False with *why otherwise.
  bool StillInPlace(std::string* why) const;

 private:
  OutputFile(std::string finalName, std::string tempName, int fd, dev_t device, ino_t inode);
  // True when name is a regular file with this output's device and inode.
  bool IsThisFile(const std::string& name) const;
  void RemoveTemporary();

  std::string fFinalName;
  std::string fTempName;
  int fFd;
  bool fFlushed = false;
  int fFlushError = 0;         // errno of the first failed flush, or 0
  std::string fCachedProblem;  // why the checksum of the cached bytes could not be taken
  unsigned long fCachedSum = 0;
  dev_t fDevice;
  ino_t fInode;
  bool fCommitted = false;
  bool fNameTaken = false;
};

// Removes what a killed run left of the output finalName: its temporaries
// that no live run holds, of the exact name form and with the content Ondrix
// writes (an MPEG Layer-3 WAVE file, an MP3, a report), or empty with the
// sticky bit that Begin sets on every temporary until Commit; a user's file
// of such a name stays. Begin does this too; a batch calls it for
// files it skips.
void RemoveLeftTemporaries(const std::string& finalName);

// Whether a file name has the form of an output's temporary.
bool IsTemporaryOutputName(const std::string& name);

}  // namespace ondrix::app
