#include "app/core/Paths.h"

#include "app/core/Conversions.h"

namespace ondrix::app {

std::string AddDir(const std::string& folder, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string DropLast(const std::string& text, std::size_t count) {
  return text.size() > count ? text.substr(0, text.size() - count) : std::string();
}

FolderAndName SplitAfterLastSlash(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  const std::string n = LowerCase(name);
  const std::string m = LowerCase(mask);
  // Greedy matching with one back-track point: the last "*" seen.
  std::size_t ni = 0, mi = 0, starMask = std::string::npos, starName = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
      ++ni;
      ++mi;
    } else if (mi < m.size() && m[mi] == '*') {
      starMask = mi++;
      starName = ni;
    } else if (starMask != std::string::npos) {
      mi = starMask + 1;
      ni = ++starName;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == '*') ++mi;
  return mi == m.size();
}

std::string PathBelow(const std::string& path, const std::string& folder) {
  if (folder.empty()) return path;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

}  // namespace ondrix::app
