// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/OutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TempFolder.h"
#include "app/core/FileList.h"

using namespace ondrix::app;

namespace fs = std::filesystem;

namespace {

void WriteTo(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

std::vector<std::string> Names(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Until it is committed, an output is a temporary the file list never shows,
// and the file already at its name stays as it was; the commit replaces that
// file whole.
TEST(OutputFile, ReplacesAnExistingFileOnlyWhenCommitted) {
  TempFolder folder;
  folder.Write("song!.wav", "earlier output");
  std::string why;
  const std::unique_ptr<OutputFile> output = OutputFile::Begin(folder / "song!.wav", &why);
  ASSERT_TRUE(output) << why;
  EXPECT_EQ(fs::path(output->TempName()).parent_path(), folder.Path());
  EXPECT_TRUE(IsTemporaryOutputName(fs::path(output->TempName()).filename().string()));
  WriteTo(output->TempName(), "new output");
  EXPECT_EQ(folder.Read("song!.wav"), "earlier output");
  EXPECT_EQ(ListFolder(folder.Path().string(), "*").size(), 1u);  // song!.wav alone

  ASSERT_TRUE(output->Commit(true, &why)) << why;
  EXPECT_EQ(folder.Read("song!.wav"), "new output");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"song!.wav"});
  EXPECT_TRUE(output->StillInPlace(&why));

  // Removed or replaced after the commit: no longer in place.
  fs::remove(folder / "song!.wav");
  EXPECT_FALSE(output->StillInPlace(&why));
  folder.Write("song!.wav", "someone else's");
  EXPECT_FALSE(output->StillInPlace(&why));
  EXPECT_NE(why.find(folder / "song!.wav"), std::string::npos) << why;
}

TEST(OutputFile, AnOutputNeverCommittedLeavesNothing) {
  TempFolder folder;
  folder.Write("song!.wav", "earlier output");
  {
    std::string why;
    const std::unique_ptr<OutputFile> output = OutputFile::Begin(folder / "song!.wav", &why);
    ASSERT_TRUE(output) << why;
    WriteTo(output->TempName(), "half an output");
  }
  EXPECT_EQ(Names(folder), std::vector<std::string>{"song!.wav"});
  EXPECT_EQ(folder.Read("song!.wav"), "earlier output");
}

// A killed run leaves its temporaries, unlocked: the next run writing the same
// output removes them, but never one that a live run holds, nor another output's.
TEST(OutputFile, TemporariesOfAKilledRunGoWithTheNextRun) {
  TempFolder folder;
  // What a killed run leaves begins as an MPEG Layer-3 WAVE file.
  const std::string started("RIFF\0\0\0\0WAVEfmt \x1e\0\0\0\x55\0\x02\0", 24);
  folder.Write(".a!.wav.ondrix-killed.part", started + "left by a killed run");
  folder.Write(".a!.wav.ondrix-living.part", started + "a live run's");
  folder.Write(".b!.wav.ondrix-killed.part", started + "another output's");
  folder.Write(".a!.wav.ondrix-users.part", "a user's own file of that name");
  const int live = open((folder / ".a!.wav.ondrix-living.part").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  std::string why;
  const std::unique_ptr<OutputFile> output = OutputFile::Begin(folder / "a!.wav", &why);
  ASSERT_TRUE(output) << why;
  EXPECT_FALSE(fs::exists(folder / ".a!.wav.ondrix-killed.part"));
  EXPECT_TRUE(fs::exists(folder / ".a!.wav.ondrix-living.part"));
  EXPECT_TRUE(fs::exists(folder / ".b!.wav.ondrix-killed.part"));
  EXPECT_TRUE(fs::exists(folder / ".a!.wav.ondrix-users.part"));
  close(live);
}

// A temporary that is gone or replaced by the time of the commit, or a folder
// removed meanwhile, fails the commit and leaves the name as it was.
TEST(OutputFile, ACommitFailsWhenItsTemporaryOrFolderWent) {
  const std::vector<std::pair<const char*, std::function<void(const OutputFile&, const fs::path&)>>> cases = {
      {"temporary removed", [](const OutputFile& o, const fs::path&) { fs::remove(o.TempName()); }},
      {"temporary replaced",
       [](const OutputFile& o, const fs::path&) {
         fs::remove(o.TempName());
         WriteTo(o.TempName(), "someone else's");
       }},
      {"folder removed", [](const OutputFile&, const fs::path& folder) { fs::remove_all(folder); }},
  };
  for (const auto& [what, act] : cases) {
    SCOPED_TRACE(what);
    TempFolder base;
    const fs::path folder = base.Path() / "out";
    fs::create_directories(folder);
    WriteTo((folder / "a!.wav").string(), "earlier output");
    std::string why;
    const std::unique_ptr<OutputFile> output = OutputFile::Begin((folder / "a!.wav").string(), &why);
    ASSERT_TRUE(output) << why;
    WriteTo(output->TempName(), "new output");
    act(*output, folder);
    EXPECT_FALSE(output->Commit(false, &why));
    EXPECT_NE(why.find((folder / "a!.wav").string()), std::string::npos) << why;
    if (fs::exists(folder)) {
      std::ifstream in(folder / "a!.wav");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier output");
    }
  }
}

TEST(OutputFile, BeginNamesTheOutputWhenItsFolderIsMissing) {
  TempFolder folder;
  std::string why;
  EXPECT_FALSE(OutputFile::Begin(folder / "none/a!.wav", &why));
  EXPECT_NE(why.find(folder / "none/a!.wav"), std::string::npos) << why;
}
