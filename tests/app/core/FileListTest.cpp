// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/core/FileList.h"

using namespace ondrix::app;

namespace {

// Checks ListFolder on real files in a TempFolder, reducing each result to its names so that
// content and order are compared in one step.
std::vector<std::string> NamesOf(const std::vector<FileItem>& items) {
  std::vector<std::string> names;
  for (const FileItem& item : items) names.push_back(item.Name);
  return names;
}

}  // namespace

TEST(ListFolder, MatchesTheMaskIgnoringCaseAndSortsWithoutRegardToCase) {
  TempFolder folder;
  for (const char* name : {"b.wav", "C.Wav", "A.WAV", "a2.wav", "notes.txt", "wav"}) {
    folder.Write(name, "x");
  }
  std::filesystem::create_directory(folder.Path() / "sub.wav");  // folders are not listed

  // Plain byte order would put "C.Wav" before "a2.wav"; "wav" fails the mask for want of a dot.
  EXPECT_EQ(NamesOf(ListFolder(folder.Path().string(), "*.wav", {})),
            (std::vector<std::string>{"A.WAV", "a2.wav", "b.wav", "C.Wav"}));
}

TEST(ListFolder, AddsExtraNamesThatExistOnceEach) {
  TempFolder folder;
  folder.Write("Song.wav", "x");
  folder.Write("take.aif", "x");

  // Song.wav comes from both mask and extras yet appears once; gone.wav has no file and is
  // dropped.
  EXPECT_EQ(NamesOf(ListFolder(folder.Path().string(), "*.wav", {"take.aif", "Song.wav", "gone.wav"})),
            (std::vector<std::string>{"Song.wav", "take.aif"}));
}
