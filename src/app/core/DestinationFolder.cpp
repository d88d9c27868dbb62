// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/DestinationFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/core/Paths.h"

namespace ondrix::app {

namespace fs = std::filesystem;

// Makes missing destination folders and forces them to disk. CreateFolderOf cuts the folder off a
// file name and hands it to CreateFolderWithParents, which walks up to the nearest existing
// folder, creates downwards from there and then runs FlushFolder over the new folders. Folders
// made before a failure stay.
bool FlushFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  // close may change errno, so the value fsync left is kept and put back for the caller.
  const int error = errno;
  const bool closed = close(fd) == 0;
  if (!synced) errno = error;
  return synced && closed;
}

bool CreateFolderWithParents(const std::string& folder, bool* created, std::string* why) {
  if (created != nullptr) *created = false;
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = "cannot create the folder " + folder + ": " + reason;
    return false;
  };
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  // The missing folders, the outermost last, and the folder that holds it.
  fs::path path = folder;
  // "/a/b/" has an empty last part; cut to "/a/b", the folder is not listed twice by the walk.
  if (!path.has_filename()) path = path.parent_path();
  std::vector<fs::path> missing;
  // symlink_status does not follow links, so a dangling link counts as existing and ends the walk
  // instead of being created over.
  while (!path.empty() && !fs::exists(fs::symlink_status(path, error))) {
    missing.push_back(path);
    path = path.parent_path();
  }
  std::vector<fs::path> made;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // False without an error means the folder appeared in the meantime; it is used but not counted
    // as made.
    if (fs::create_directory(*it, error)) {
      made.push_back(*it);
    } else if (error) {
      return fail(error.message());
    }
  }
  if (!fs::is_directory(folder, error)) return fail("a file of that name is in the way");
  // Each new folder is flushed, and the folder that holds the outermost, so
  // that the outputs' names in them survive a crash along with the folders.
  std::vector<fs::path> flushed(made.rbegin(), made.rend());
  // For "/music/a/b" with only "/music" there, b, a and then "/music" are flushed. For a relative
  // name the walk may end at an empty path, the current folder.
  if (!made.empty()) flushed.push_back(path);
  for (auto it = flushed.begin(); it != flushed.end(); ++it) {
    if (!FlushFolder(it->string())) {
      if (why != nullptr)
        *why = "flushing the folder " + (it->empty() ? std::string(".") : it->string()) +
               " failed: " + std::strerror(errno);
      return false;
    }
  }
  if (created != nullptr) *created = !made.empty();
  return true;
}

bool CreateFolderOf(const std::string& fileName, std::string* why) {
  const std::string folder = SplitAfterLastSlash(fileName).Folder;
  return folder.empty() || CreateFolderWithParents(folder, nullptr, why);
}

}  // namespace ondrix::app
