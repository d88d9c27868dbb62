// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace ondrix::app {

namespace fs = std::filesystem;

namespace {

struct TrashPlace {
  fs::path Folder;     // holds files/ and info/
  fs::path PathsFrom;  // the info files' paths are relative to this ("/" for the home trash)
};

// A folder that exists as a real folder (not a link), made with mode 0700 when missing.
bool MakeFolder(const fs::path& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the path from the root down, one part at a time. Every part must pass MakeFolder, so a
// symbolic link anywhere in the path gives false.
bool MakeFolders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (!MakeFolder(made)) return false;
  }
  return true;
}

// A relative XDG_DATA_HOME is ignored, as if it were not set.
fs::path DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "/") / ".local/share";
}

// Follows links; -1 marks a path that cannot be examined, so that it does not match the file's
// device.
dev_t DeviceOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_dev : static_cast<dev_t>(-1);
}

// The mount that holds path: a bind mount of a folder has the device of its
// file system but a mount of its own, and no rename crosses it.
std::uint64_t MountOf(const fs::path& path) {
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &info) != 0 || (info.stx_mask & STATX_MNT_ID) == 0) return 0;
  return info.stx_mnt_id;
}

// The folder at the top of the mount that holds path.
fs::path TopFolder(const fs::path& path, dev_t device) {
  const std::uint64_t mount = MountOf(path);
  fs::path top = path;
  while (top.has_relative_path() && DeviceOf(top.parent_path()) == device && MountOf(top.parent_path()) == mount)
    top = top.parent_path();
  return top;
}

// homeAllowed false: the trash at the top of the file's mount even where the
// home trash is on the same file system (a bind mount between them).
bool FindTrash(const fs::path& file, dev_t device, bool homeAllowed, TrashPlace& place, std::string& why) {
  const fs::path dataHome = DataHome();
  if (homeAllowed && MakeFolders(dataHome) && DeviceOf(dataHome) == device) {
    place = {dataHome / "Trash", "/"};
    return true;
  }
  const fs::path top = TopFolder(file.parent_path(), device);
  const std::string uid = std::to_string(getuid());
  struct stat shared {};
  const fs::path sharedTrash = top / ".Trash";
  if (lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) != 0 &&
      MakeFolder(sharedTrash / uid)) {
    place = {sharedTrash / uid, top};
    return true;
  }
  const fs::path ownTrash = top / (".Trash-" + uid);
  struct stat own {};
  if (MakeFolder(ownTrash) && lstat(ownTrash.c_str(), &own) == 0 && own.st_uid == getuid()) {
    place = {ownTrash, top};
    return true;
  }
  why = "no trash can be made on its file system (" + top.string() + ")";
  return false;
}

// A path as the trash info file records it: URL escapes for all but the unreserved characters.
std::string Escaped(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : path) {
    // Works byte by byte, so a character of several bytes gets several escapes. A space, 0x20,
    // becomes %20 from its high digit 2 and low digit 0.
    if (std::isalnum(c) != 0 || std::strchr("/-_.~!*'()", c) != nullptr) {
      text += static_cast<char>(c);
    } else {
      text += '%';
      text += kHex[c >> 4];
      text += kHex[c & 15];
    }
  }
  return text;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// write may take fewer bytes than asked or be interrupted by a signal, so it continues from what
// is done.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// A trash information file is written first under a name of its own in
// info/ (".ondrix-pending-XXXXXX", locked while this run uses it), then
// linked to NAME.trashinfo, the file moved to files/NAME, and the pending name
// removed. A run killed on the way leaves the pending name beside its link;
// the next run into that trash removes the .trashinfo of a file that never
// arrived, and nothing else. A file system without hard links (FAT) gets the
// information under its name at once, as the trash standard describes.
constexpr const char* kPendingPrefix = ".ondrix-pending-";

// Removes what killed runs left in info/: for each pending name that no live
// run holds, its .trashinfo when the file it describes is not in files/, then
// the pending name itself. Once per trash and process.
void RemoveOrphanedInformation(const fs::path& infos, const fs::path& files) {
  static std::set<std::string> cleaned;
  if (!cleaned.insert(infos.string()).second) return;
  DIR* dir = opendir(infos.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> pending;
  std::map<ino_t, std::string> infoOf;  // the .trashinfo names by inode
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kPendingPrefix, 0) == 0) pending.push_back(name);
    const std::string suffix = ".trashinfo";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      infoOf[entry->d_ino] = name;
  }
  closedir(dir);
  for (const std::string& name : pending) {
    const fs::path path = infos / name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      const auto linked = infoOf.find(opened.st_ino);
      struct stat named {
      }, moved{};
      if (linked != infoOf.end() && lstat((infos / linked->second).c_str(), &named) == 0 &&
          named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
        const std::string stem = linked->second.substr(0, linked->second.size() - std::strlen(".trashinfo"));
        if (lstat((files / stem).c_str(), &moved) != 0) unlink((infos / linked->second).c_str());
      }
      unlink(path.c_str());
    }
    close(fd);
  }
}

// Moves the file into the trash at place; false with *why, and *crossDevice
// when the rename crossed a mount.
bool MoveInto(const fs::path& file, const TrashPlace& place, std::string* why, bool* crossDevice) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  const fs::path files = place.Folder / "files";
  const fs::path infos = place.Folder / "info";
  if (!MakeFolders(files) || !MakeFolders(infos)) return fail("its trash " + place.Folder.string() + " cannot be made");
  RemoveOrphanedInformation(infos, files);

  const std::string recorded =
      place.PathsFrom == "/" ? file.string() : file.lexically_relative(place.PathsFrom).string();
  std::string pending = (infos / kPendingPrefix).string() + "XXXXXX";
  const int fd = mkostemp(pending.data(), O_CLOEXEC);
  if (fd < 0) return fail("its trash information cannot be written: " + std::string(std::strerror(errno)));
  const std::string information = "[Trash Info]\nPath=" + Escaped(recorded) + "\nDeletionDate=" + Now() + "\n";
  const bool written = flock(fd, LOCK_EX | LOCK_NB) == 0 && WriteAll(fd, information);
  const int writeError = errno;
  // The pending name goes on every return, after the move or without it; the
  // lock with the descriptor.
  struct Pending {
    std::string name;
    int fd;
    ~Pending() {
      unlink(name.c_str());
      close(fd);
    }
  } held{pending, fd};
  if (!written) return fail("its trash information cannot be written: " + std::string(std::strerror(writeError)));

  const std::string stem = file.filename().string();
  bool links = true;  // false on a file system without hard links (FAT): the information is written in place
  for (int number = 1; number < 10000; ++number) {
    const std::string name = number == 1 ? stem : stem + "." + std::to_string(number);
    const fs::path infoFile = infos / (name + ".trashinfo");
    if (links && link(pending.c_str(), infoFile.c_str()) != 0) {
      if (errno == EEXIST) continue;
      if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
        return fail("its trash information cannot be written: " + std::string(std::strerror(errno)));
      links = false;
    }
    if (!links) {
      const int infoFd = open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (infoFd < 0 && errno == EEXIST) continue;
      if (infoFd < 0) return fail("its trash information cannot be written: " + std::string(std::strerror(errno)));
      const bool whole = WriteAll(infoFd, information);
      const int error = errno;
      if (close(infoFd) != 0 || !whole) {
        unlink(infoFile.c_str());
        return fail("its trash information cannot be written: " + std::string(std::strerror(error)));
      }
    }
    struct stat existing {};
    if (lstat((files / name).c_str(), &existing) == 0) {
      unlink(infoFile.c_str());
      continue;  // the name is taken in files/ alone
    }
    if (rename(file.c_str(), (files / name).c_str()) != 0) {
      const int renameError = errno;
      unlink(infoFile.c_str());
      *crossDevice = renameError == EXDEV;
      return fail("it cannot be moved to " + files.string() + ": " + std::strerror(renameError));
    }
    return true;
  }
  return fail("its trash holds too many files of that name");
}

}  // namespace

bool MoveToTrash(const std::string& fileName, std::string* why) {
  std::string problem;
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  std::error_code error;
  const fs::path file = fs::absolute(fileName, error).lexically_normal();
  struct stat info {};
  if (error || lstat(file.c_str(), &info) != 0) return fail(std::strerror(errno));
  TrashPlace place;
  if (!FindTrash(file, info.st_dev, true, place, problem)) return fail(problem);
  bool crossDevice = false;
  if (MoveInto(file, place, why, &crossDevice)) return true;
  if (!crossDevice) return false;
  // The home trash is on the same file system but behind another mount: the
  // trash at the top of the file's own mount takes it.
  const std::string homeWhy = why != nullptr ? *why : std::string();
  if (!FindTrash(file, info.st_dev, false, place, problem)) return fail(homeWhy + "; " + problem);
  if (MoveInto(file, place, why, &crossDevice)) return true;
  if (why != nullptr) *why = homeWhy + "; " + *why;
  return false;
}

}  // namespace ondrix::app
