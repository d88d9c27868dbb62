// SPDX-License-Identifier: GPL-3.0-or-later
// Two sources whose names differ only in spelling, compressed with /Delete
// through the real ondrix program into a destination tree that does not exist
// yet: on exFAT, which takes both spellings for one name, the later source is
// named and kept and the one output holds the earlier source's audio; on an
// ordinary folder both are compressed. The same with the destination's
// subfolders there before the run, which exFAT through FUSE gives an inode
// for each spelling.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "../core/ExfatMount.h"
#include "BatchFiles.h"
#include "RunOndrix.h"
#include "app/core/OutputFile.h"

using namespace ondrix::app;

namespace fs = std::filesystem;

namespace {

struct SpellingsCase {
  const char* Name;
  std::string A, B;  // below the source folder
  bool Recursive = false;
  bool FoldersExist = false;  // the destination's subfolders are there before the run
};

const std::vector<SpellingsCase>& Spellings() {
  static const std::vector<SpellingsCase> cases = {
      {"LetterCase", "Take1.wav", "take1.wav"},
      {"LetterCaseBeyondAscii", "\xC3\x96l.wav", "\xC3\xB6l.wav"},  // Öl, öl
      {"ComposedAndDecomposed", "caf\xC3\xA9.wav", "cafe\xCC\x81.wav"},
      {"FoldersOfANewTree", "Live/gig.wav", "live/gig.wav", true},
      {"FoldersThatExist", "Live/gig.wav", "live/gig.wav", true, true},
  };
  return cases;
}

// The regular files under the folder, temporaries and probes included.
std::vector<fs::path> FilesUnder(const std::string& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) found.push_back(it->path());
  }
  return found;
}

class DestinationNames : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(DestinationNames, NoSourceGoesWithoutAnOutputOfItsOwn) {
  const SpellingsCase& c = Spellings()[std::get<0>(GetParam())];
  const bool onExfat = std::get<1>(GetParam());
  TempFolder work;
  std::unique_ptr<ExfatMount> exfat;
  if (onExfat) {
    exfat = std::make_unique<ExfatMount>();
    if (!exfat->Mounted()) GTEST_SKIP() << "no exFAT file system to test on: " << exfat->Why();
  }
  const std::string dest = (onExfat ? exfat->Path() : work.Path().string()) + "/new/tree";
  const std::map<std::string, double> seconds = {{c.A, 0.5}, {c.B, 1.0}};
  std::map<std::string, std::vector<std::uint8_t>> sources;
  for (const auto& [name, length] : seconds) {
    Tone(work, "in/" + name, length);
    sources[name] = FileBytes(work / ("in/" + name));
  }
  if (c.FoldersExist) {
    for (const std::string& name : {c.A, c.B}) fs::create_directories(fs::path(dest + "/" + name).parent_path());
  }
  std::vector<std::string> args = {"in/*.wav", "--dest=" + dest, "--delete"};
  if (c.Recursive) args.push_back("-r");

  const ProgramRun run = RunOndrix(work.Path(), args);

  std::vector<std::string> kept, gone;
  for (const auto& [name, bytes] : sources) {
    if (fs::exists(work / ("in/" + name))) {
      EXPECT_EQ(FileBytes(work / ("in/" + name)), bytes) << name << " changed";
      kept.push_back(name);
    } else {
      gone.push_back(name);
    }
  }
  const std::vector<fs::path> outputs = FilesUnder(dest);
  for (const fs::path& output : outputs) {
    EXPECT_FALSE(IsTemporaryOutputName(output.filename().string())) << output;
  }
  if (onExfat) {
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(kept.size(), 1u) << run.err;
    ASSERT_EQ(gone.size(), 1u) << run.err;
    EXPECT_TRUE(Contains(run.err, work / ("in/" + kept[0]) + ": its output " + dest + "/" + kept[0] +
                                      " would also be the output of " + work / ("in/" + gone[0]) + "; skipped"))
        << run.err;
    ASSERT_EQ(outputs.size(), 1u) << run.err;
    ExpectTone(DataChunk(dest + "/" + gone[0]), seconds.at(gone[0]), 44100, 2);
  } else {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(gone.size(), 2u) << run.err;
    EXPECT_EQ(outputs.size(), 2u) << run.err;
    for (const auto& [name, length] : seconds) ExpectTone(DataChunk(dest + "/" + name), length, 44100, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DestinationNames,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Spellings().size()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, bool>>& info) {
                           return std::string(Spellings()[std::get<0>(info.param)].Name) +
                                  (std::get<1>(info.param) ? "OnExfat" : "OnAnOrdinaryFolder");
                         });

// A report whose name is another spelling of an output of its own batch on a
// destination that takes both for one name is refused before the batch, as
// the same spelling is: nothing compressed, nothing deleted, exit status 2.
TEST(DestinationNames, AReportUnderAnotherSpellingOfAnOutputIsRefusedBeforeTheBatch) {
  ExfatMount exfat;
  if (!exfat.Mounted()) GTEST_SKIP() << "no exFAT file system to test on: " << exfat.Why();
  TempFolder work;
  Tone(work, "take.wav", 0.3);
  const ProgramRun run = RunOndrix(work.Path(), {"take.wav", "--dest=" + exfat.Path(), "--outputboth", "--delete",
                                                 "--report=" + exfat / "TAKE!S.MP3"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Contains(run.err, "the report cannot be written at " + exfat / "TAKE!S.MP3" + ": it is the output " +
                                    exfat / "take!s.mp3" + " of this batch"))
      << run.err;
  EXPECT_TRUE(fs::exists(work / "take.wav"));
  EXPECT_TRUE(FilesUnder(exfat.Path()).empty()) << run.err;
}

}  // namespace
