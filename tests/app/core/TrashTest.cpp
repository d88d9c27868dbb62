// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Trash.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "TempFolder.h"

using namespace ondrix::app;

namespace fs = std::filesystem;

// A file goes into the home trash of the freedesktop.org layout, with an info
// file that says where it was (escaped as a URL path) and when; a second file
// of the same name takes another name there.
TEST(Trash, MovesFilesIntoTheHomeTrashWithTheirInformation) {
  TempFolder folder;
  ASSERT_EQ(setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1), 0);
  fs::create_directories(folder / "music");
  folder.Write("music/my song%.wav", "first");
  std::string why;
  ASSERT_TRUE(MoveToTrash(folder / "music/my song%.wav", &why)) << why;
  folder.Write("music/my song%.wav", "second");
  ASSERT_TRUE(MoveToTrash(folder / "music/my song%.wav", &why)) << why;

  EXPECT_FALSE(fs::exists(folder / "music/my song%.wav"));
  EXPECT_EQ(folder.Read("data/Trash/files/my song%.wav"), "first");
  EXPECT_EQ(folder.Read("data/Trash/files/my song%.wav.2"), "second");
  const std::string info = folder.Read("data/Trash/info/my song%.wav.trashinfo");
  const std::string path = (folder.Path() / "music").string() + "/my%20song%25.wav";
  const std::string head = "[Trash Info]\nPath=" + path + "\nDeletionDate=";
  const std::string date = "dddd-dd-ddTdd:dd:dd\n";  // d: a digit
  ASSERT_EQ(info.size(), head.size() + date.size()) << info;
  EXPECT_EQ(info.substr(0, head.size()), head);
  for (std::size_t i = 0; i < date.size(); ++i) {
    const char c = info[head.size() + i];
    EXPECT_TRUE(date[i] == 'd' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == date[i]) << info;
  }
  EXPECT_TRUE(fs::exists(folder / "data/Trash/info/my song%.wav.2.trashinfo"));
  EXPECT_EQ(fs::status(folder / "data/Trash").permissions() & fs::perms::all, fs::perms::owner_all);
}

// Killed runs leave a trash information file whose file never arrived
// beside its pending name: the next move into that trash removes it. Another
// program's information, one whose file did arrive, and a live run's stay.
TEST(Trash, InformationLeftByAKilledRunWithoutItsFileIsRemoved) {
  TempFolder folder;
  ASSERT_EQ(setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1), 0);
  fs::create_directories(folder / "data/Trash/files");
  fs::create_directories(folder / "data/Trash/info");
  const std::string info = folder / "data/Trash/info/";
  const auto leave = [&](const std::string& name, const std::string& pending) {
    folder.Write("data/Trash/info/" + name + ".trashinfo", "[Trash Info]\nPath=/music/" + name + "\n");
    if (!pending.empty()) fs::create_hard_link(info + name + ".trashinfo", info + pending);
  };
  leave("killed.wav", ".ondrix-pending-aaaaaa");  // killed before the move
  leave("moved.wav", ".ondrix-pending-bbbbbb");   // killed after it
  folder.Write("data/Trash/files/moved.wav", "audio");
  leave("living.wav", ".ondrix-pending-cccccc");  // another run's, still moving
  leave("foreign.wav", "");                       // another program's
  const int live = open((info + ".ondrix-pending-cccccc").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  fs::create_directories(folder / "music");
  folder.Write("music/new.wav", "new");
  std::string why;
  ASSERT_TRUE(MoveToTrash(folder / "music/new.wav", &why)) << why;
  close(live);
  EXPECT_FALSE(fs::exists(info + "killed.wav.trashinfo"));
  EXPECT_FALSE(fs::exists(info + ".ondrix-pending-aaaaaa"));
  EXPECT_TRUE(fs::exists(info + "moved.wav.trashinfo"));
  EXPECT_FALSE(fs::exists(info + ".ondrix-pending-bbbbbb"));
  EXPECT_TRUE(fs::exists(info + "living.wav.trashinfo"));
  EXPECT_TRUE(fs::exists(info + ".ondrix-pending-cccccc"));
  EXPECT_TRUE(fs::exists(info + "foreign.wav.trashinfo"));
  // The move itself leaves its information and no pending name.
  EXPECT_EQ(folder.Read("data/Trash/files/new.wav"), "new");
  EXPECT_EQ(fs::hard_link_count(info + "new.wav.trashinfo"), 1u);
  std::size_t pending = 0;
  for (const auto& entry : fs::directory_iterator(info))
    pending += entry.path().filename().string().rfind(".ondrix-pending-", 0) == 0;
  EXPECT_EQ(pending, 1u);  // the live run's
}

TEST(Trash, AMissingFileIsNamedAndNothingIsLeft) {
  TempFolder folder;
  ASSERT_EQ(setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1), 0);
  std::string why;
  EXPECT_FALSE(MoveToTrash(folder / "none.wav", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(fs::exists(folder / "data/Trash/info/none.wav.trashinfo"));
}

// A file on another file system than the home trash goes to the trash at the
// top of its own ($topdir/.Trash-$uid), never copied across: its info file's
// path is relative to that top. /dev/shm serves as the other file system; the
// trash folders stay there (other runs may use them), the test's files do not.
TEST(Trash, AFileOnAnotherFileSystemGoesToTheTrashAtItsTop) {
  TempFolder home;
  ASSERT_EQ(setenv("XDG_DATA_HOME", (home / "data").c_str(), 1), 0);
  struct stat shm {
  }, data{};
  fs::create_directories(home / "data");
  if (stat("/dev/shm", &shm) != 0 || stat((home / "data").c_str(), &data) != 0 || shm.st_dev == data.st_dev) {
    GTEST_SKIP() << "/dev/shm is not a file system of its own here";
  }
  std::string folder = "/dev/shm/ondrix-trash-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string name = fs::path(folder).filename().string() + ".wav";
  const std::string file = folder + "/" + name;
  std::ofstream(file) << "on another file system";
  std::string why;
  const bool moved = MoveToTrash(file, &why);
  const fs::path trash = "/dev/shm/.Trash-" + std::to_string(getuid());
  const std::string info = [&] {
    std::ifstream in(trash / "info" / (name + ".trashinfo"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  std::error_code ignored;
  fs::remove(trash / "files" / name, ignored);
  fs::remove(trash / "info" / (name + ".trashinfo"), ignored);
  fs::remove_all(folder, ignored);
  ASSERT_TRUE(moved) << why;
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + fs::path(folder).filename().string() + "/" + name + "\n", 0), 0u)
      << info;
  EXPECT_FALSE(fs::exists(home / "data/Trash/files/" + name));
}
