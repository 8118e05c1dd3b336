/*
 * Finds the user's folders from the environment, the account record and user-dirs.dirs, and takes
 * paths apart, joins them and orders names as plain text. DesktopDirectory asks UserDirectory,
 * which tries the environment before UserDirsLine, and HomeDirectory is the base wherever a path
 * below the home folder is needed. User folders are returned only after a check on disk, while
 * HomeDirectory's answer is not checked. No state is kept between calls.
 */
#include "platform/win/shell/ShellPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/win/shell/ItemLayout.h"

namespace win {

namespace {

// The size test spares the root: "/a//" becomes "/a", but "///" stops at "/" instead of becoming
// empty.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Environment(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// The value of `KEY="…"` in user-dirs.dirs: a quoted absolute path or one starting "$HOME/".
std::optional<std::string> UserDirsLine(const std::string& key) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = JoinPath(HomeDirectory(), ".config");
  std::ifstream file(JoinPath(config, "user-dirs.dirs"));
  for (std::string line; std::getline(file, line);) {
    const size_t start = line.find_first_not_of(" \t");
    // The key must be the first thing after the blanks, so a line commented out with '#' never
    // matches.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string_view rest = std::string_view(line).substr(start + key.size());
    // Requiring `="` right after the key also rejects longer keys that merely begin with it.
    if (!rest.starts_with("=\"")) continue;
    rest.remove_prefix(2);
    const size_t close = rest.find('"');
    // An unusable line does not end the search; a later line for the same key may still supply the
    // value.
    if (close == std::string_view::npos) continue;
    const std::string_view value = rest.substr(0, close);
    if (value == "$HOME") return HomeDirectory();
    if (value.starts_with("$HOME/")) return JoinPath(HomeDirectory(), value.substr(6));
    if (value.starts_with('/')) return std::string(value);
  }
  return std::nullopt;
}

}  // namespace

std::string HomeDirectory() {
  std::string home = Environment("HOME");
  if (home.empty() || home[0] != '/') {
    // Folders are asked from worker threads too, so the account is read reentrantly.
    passwd entry;
    passwd* account = nullptr;
    std::vector<char> buffer(16384);
    // On failure or for an unknown user `account` stays null and "/" is used. The strings of
    // `entry` lie in `buffer`, so the path is copied into `home` while the buffer still lives.
    getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &account);
    home = account && account->pw_dir && account->pw_dir[0] == '/' ? account->pw_dir : "/";
  }
  return WithoutTrailingSlash(home);
}

std::optional<std::string> UserDirectory(std::string_view key) {
  const std::string name = "XDG_" + std::string(key) + "_DIR";
  std::string path = Environment(name.c_str());
  // A relative value counts as unset. If the file has no answer either, the path stays empty and
  // IsDirectory refuses it.
  if (path.empty() || path[0] != '/') path = UserDirsLine(name).value_or("");
  path = WithoutTrailingSlash(path);
  return IsDirectory(path) ? std::optional(path) : std::nullopt;
}

std::string DesktopDirectory() {
  if (std::optional<std::string> desktop = UserDirectory("DESKTOP")) return *desktop;
  const std::string fallback = JoinPath(HomeDirectory(), "Desktop");
  return IsDirectory(fallback) ? fallback : HomeDirectory();
}

std::optional<std::vector<std::string>> SplitAbsolutePath(std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < path.size()) {
    // After the last '/' find gives npos; clamping it to the size makes `at` size + 1, which ends
    // the loop.
    const size_t slash = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." has nothing to remove and is dropped: "/../a/./b/.." gives just "a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // A bad component refuses the whole path at once, even if a following ".." would have removed
    // it.
    if (!IsValidItemName(part)) return std::nullopt;
    parts.emplace_back(part);
  }
  return parts;
}

int CompareItemNames(std::string_view a, std::string_view b) {
  // Going through uint8_t puts bytes above 127 after ASCII whether or not char is signed. Folding
  // to upper case sorts '_' (0x5F) after the letters, so "ab" comes before "a_".
  const auto fold = [](char c) { return uint8_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
  const auto folded = std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return fold(x) <=> fold(y); });
  if (folded != 0) return folded < 0 ? -1 : 1;
  // Names equal but for case are ordered here by raw bytes, so "A" (0x41) precedes "a" (0x61) and
  // sorting stays deterministic.
  const auto bytes = std::lexicographical_compare_three_way(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return uint8_t(x) <=> uint8_t(y); });
  return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string NameOfPath(std::string_view path) { return std::string(path.substr(path.rfind('/') + 1)); }

std::string FolderOfPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  // For "/a" the part before the slash is empty, hence the separate case for the root.
  return std::string(slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace win
