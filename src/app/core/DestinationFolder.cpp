/*
 * Makes missing folders and reports failure through the result and an optional text; both pointers
 * may be null.
 */
#include "app/core/DestinationFolder.h"

#include <filesystem>

#include "app/core/Paths.h"

namespace fs = std::filesystem;

bool CreateFolderWithParents(const std::string& folder, bool* created, std::string* why) {
  if (created != nullptr) *created = false;
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  const bool made = fs::create_directories(folder, error);
  // Checked again because a file may hold the name without create_directories reporting an error.
  if (error || !fs::is_directory(folder)) {
    if (why != nullptr) {
      *why = "cannot create the folder " + folder + ": " +
             (error ? error.message() : std::string("a file of that name is in the way"));
    }
    return false;
  }
  if (created != nullptr) *created = made;
  return true;
}

bool CreateFolderOf(const std::string& fileName, std::string* why) {
  const std::string folder = SplitAfterLastSlash(fileName).Folder;
  // A bare file name has no folder part, so there is nothing to make.
  return folder.empty() || CreateFolderWithParents(folder, nullptr, why);
}
