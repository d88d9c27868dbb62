// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Paths.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>
#include <cwchar>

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

namespace {

// glibc's fnmatch lets "??" match one two-byte character as well as two
// characters, so the mask is matched here, on characters.
locale_t Utf8Locale() {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  return utf8;
}

// The UTF-8 text as characters, lower case; a byte that starts no valid
// character is one character of its own, so any name can be matched. (Byte
// by byte, ASCII case folded, where the system has no C.UTF-8 locale.)
std::u32string FoldedCharacters(const std::string& text) {
  std::u32string characters;
  const locale_t utf8 = Utf8Locale();
  if (utf8 == locale_t(nullptr)) {
    for (const char c : text) characters.push_back(char32_t(std::tolower(static_cast<unsigned char>(c))));
    return characters;
  }
  const locale_t previous = uselocale(utf8);
  std::mbstate_t state{};
  for (std::size_t i = 0; i < text.size();) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, &text[i], text.size() - i, &state);
    if (length == 0 || length > text.size() - i) {
      character = wchar_t(0xDC00 + static_cast<unsigned char>(text[i]));
      state = std::mbstate_t{};
      ++i;
    } else {
      i += length;
    }
    characters.push_back(char32_t(towlower_l(wint_t(character), utf8)));
  }
  uselocale(previous);
  return characters;
}

// Whether the mask's element at m matches c; m moves past the element. A "["
// without its "]" is a plain character.
bool ElementMatches(const std::u32string& mask, std::size_t& m, char32_t c) {
  if (mask[m] == U'?') return ++m, true;
  if (mask[m] == U'\\' && m + 1 < mask.size()) return m += 2, mask[m - 1] == c;
  if (mask[m] == U'[') {
    std::size_t i = m + 1;
    const bool negated = i < mask.size() && (mask[i] == U'!' || mask[i] == U'^');
    if (negated) ++i;
    bool inSet = false;
    for (bool first = true; i < mask.size() && (first || mask[i] != U']'); first = false) {
      char32_t low = mask[i++];
      if (low == U'\\' && i < mask.size()) low = mask[i++];
      char32_t high = low;
      if (i + 1 < mask.size() && mask[i] == U'-' && mask[i + 1] != U']') {
        high = mask[i + 1];
        i += 2;
        if (high == U'\\' && i < mask.size()) high = mask[i++];
      }
      inSet = inSet || (low <= c && c <= high);
    }
    if (i < mask.size()) {
      m = i + 1;
      return inSet != negated;
    }
  }
  return mask[m++] == c;
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
  const std::u32string n = FoldedCharacters(name), m = FoldedCharacters(mask);
  // Greedy matching with one back-track point: the last "*" seen.
  std::size_t ni = 0, mi = 0, starMask = std::u32string::npos, starName = 0;
  while (ni < n.size()) {
    std::size_t next = mi;
    if (mi < m.size() && m[mi] != U'*' && ElementMatches(m, next, n[ni])) {
      ++ni;
      mi = next;
    } else if (mi < m.size() && m[mi] == U'*') {
      starMask = mi++;
      starName = ni;
    } else if (starMask != std::u32string::npos) {
      mi = starMask + 1;
      ni = ++starName;
    } else {
      break;
    }
  }
  while (mi < m.size() && m[mi] == U'*') ++mi;
  // A name given whole matches itself, brackets and all.
  return (ni == n.size() && mi == m.size()) || n == m;
}

bool HasWildcards(const std::string& mask) { return mask.find_first_of("*?[") != std::string::npos; }

std::string PathBelow(const std::string& path, const std::string& folder) {
  if (folder.empty()) return path;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

}  // namespace ondrix::app
