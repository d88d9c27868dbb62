// SPDX-License-Identifier: GPL-3.0-or-later
// Names as a destination's file system compares them: the forms compared
// under each rule, the probe on real folders, and the keys of output paths,
// on an ordinary folder and on exFAT, whose FUSE driver ignores letter case
// and gives each spelling an inode of its own.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "ExfatMount.h"
#include "TempFolder.h"
#include "app/core/NameComparison.h"
#include "app/core/OutputNameCheck.h"

using namespace ondrix::app;

namespace fs = std::filesystem;

namespace {

constexpr NameRule kExact{false, false};
constexpr NameRule kForms{false, true};
constexpr NameRule kFolds{true, false};

const std::string kCafeNfc = "caf\xC3\xA9.wav";
const std::string kCafeNfd = "cafe\xCC\x81.wav";

struct PairCase {
  std::string A, B;
  NameRule Rule;
  bool Same;
};

TEST(ComparedName, TellsWhichSpellingsAreOneName) {
  const std::vector<PairCase> cases = {
      {"Take1.wav", "take1.wav", kExact, false},
      {"Take1.wav", "take1.wav", kForms, false},
      {"Take1.wav", "take1.wav", kFolds, true},
      {kCafeNfc, kCafeNfd, kExact, false},
      {kCafeNfc, kCafeNfd, kForms, true},
      {kCafeNfc, kCafeNfd, kFolds, true},                 // folding compares normalized forms
      {"\xC3\x96l.wav", "\xC3\xB6l.wav", kFolds, true},   // Öl, öl
      {"\xC3\x96l.wav", "o\xCC\x88l.wav", kFolds, true},  // Öl, öl decomposed
      {"\xC3\x96l.wav", "\xC3\xB6l.wav", kForms, false},
      {"Stra\xC3\x9F"
       "e",
       "STRASSE", kFolds, true},                                               // full folding: ß is ss
      {"\xCE\xA3\xCE\xBF\xCF\x82", "\xCF\x83\xCE\xBF\xCF\x83", kFolds, true},  // Σος, σοσ: final sigma
      {"\xE2\x84\xAA", "k", kFolds, true},                                     // Kelvin sign
      {"cafe.wav", kCafeNfc, kFolds, false},                                   // the accent still counts
      {"a.wav", "b.wav", kFolds, false},
      {"Live/gig.wav", "live/GIG.wav", kFolds, true},
      // Not UTF-8: the bytes, ASCII letters folded where case is; two such
      // names are never made one by replacing what cannot be read.
      {"\xFFTake", "\xFFtake", kFolds, true},
      {"\xFFTake", "\xFFtake", kExact, false},
      {"\xFF.wav", "\xFE.wav", kFolds, false},
      {"\xFF.wav", "\xFE.wav", kForms, false},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.A + " / " + c.B + " folds case " + std::to_string(c.Rule.FoldsCase) + ", forms " +
                 std::to_string(c.Rule.IgnoresNormalization));
    EXPECT_EQ(ComparedName(c.A, c.Rule) == ComparedName(c.B, c.Rule), c.Same);
  }
}

bool Empty(const std::string& folder) { return fs::is_empty(folder); }

TEST(ProbeNameRule, AnOrdinaryFolderComparesExactlyAndKeepsNoProbe) {
  TempFolder work;
  EXPECT_EQ(ProbeNameRule(work.Path()), kExact);
  EXPECT_TRUE(Empty(work.Path()));
}

TEST(ProbeNameRule, WhatCannotBeProbedFoldsEverything) {
  TempFolder work;
  work.Write("file", "x");
  EXPECT_EQ(ProbeNameRule(work / "file"), (NameRule{true, true}));
  EXPECT_EQ(ProbeNameRule(work / "missing"), (NameRule{true, true}));
}

TEST(PathKeys, OnAnOrdinaryFolderSpellingsStayApartAndPathsToOneFileMeet) {
  TempFolder work;
  fs::create_directories(work / "out/sub");
  fs::create_directory_symlink(work / "out", work / "link");
  PathKeys keys;
  const auto same = [&keys](const std::string& a, const std::string& b) {
    return keys.Key(a).Text == keys.Key(b).Text;
  };
  EXPECT_FALSE(same(work / "out/Take1.wav", work / "out/take1.wav"));
  EXPECT_FALSE(same(work / "out/" + kCafeNfc, work / "out/" + kCafeNfd));
  EXPECT_FALSE(same(work / "out/new/Live/gig.wav", work / "out/new/live/gig.wav"));
  EXPECT_TRUE(same(work / "out/a.wav", work / "link/a.wav"));
  EXPECT_TRUE(same(work / "out/a.wav", work / "out/sub/../a.wav"));
  EXPECT_TRUE(same(work / "out/new/a.wav", work / "link/new/./a.wav"));
  EXPECT_TRUE(same(work / "out/sub/a.wav", work / "out/new/../sub/a.wav"));
}

class OnExfat : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fExfat.Mounted()) GTEST_SKIP() << "no exFAT file system to test on: " << fExfat.Why();
  }
  ExfatMount fExfat;
};

TEST_F(OnExfat, TheProbeFindsLetterCaseIgnoredAndFormsKeptAndLeavesNothing) {
  // exFAT compares through its table of capitals, and keeps "é" and "e" with
  // an accent apart.
  EXPECT_EQ(ProbeNameRule(fExfat.Path()), kFolds);
  EXPECT_TRUE(Empty(fExfat.Path()));
}

TEST_F(OnExfat, SpellingsOfOneFolderMeetWhereTheirInodesDiffer) {
  fs::create_directory(fExfat / "Live");
  struct stat upper {
  }, lower{};
  ASSERT_EQ(stat((fExfat / "Live").c_str(), &upper), 0);
  ASSERT_EQ(stat((fExfat / "live").c_str(), &lower), 0);
  PathKeys keys;
  const auto same = [&keys](const std::string& a, const std::string& b) {
    return keys.Key(a).Text == keys.Key(b).Text;
  };
  EXPECT_TRUE(same(fExfat / "Live/gig.wav", fExfat / "live/GIG.wav"));
  EXPECT_TRUE(same(fExfat / "Live/new/Take1.wav", fExfat / "LIVE/NEW/take1.wav"));  // folders still to make
  EXPECT_TRUE(same(fExfat / "Live/\xC3\x96l.wav", fExfat / "live/\xC3\xB6l.wav"));
  EXPECT_FALSE(same(fExfat / "Live/a.wav", fExfat / "Live/b.wav"));
  EXPECT_FALSE(same(fExfat / "Live/a.wav", fExfat / "Live/new/a.wav"));
  EXPECT_TRUE(Empty(fExfat / "Live"));
}

TEST_F(OnExfat, AnOutputThatReachesAnotherSpellingOfASourceIsRefused) {
  // x!.WAV, a source in its own right, is the name X.wav's output takes there.
  std::ofstream(fExfat / "x!.WAV") << "RIFF";
  std::ofstream(fExfat / "X.wav") << "RIFF";
  const std::vector<NameCheck> checks = CheckOutputNames({
      {fExfat / "x!.WAV", {{fExfat / "x!!s.mp3", OutputKind::RawMp3}}},
      {fExfat / "X.wav", {{fExfat / "X!.wav", OutputKind::Mp3Wave}}},
  });
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0].Refusal, "");
  EXPECT_EQ(checks[1].Refusal, "its output would overwrite " + fExfat / "x!.WAV" + ", a source of this batch");
}

}  // namespace
