#pragma once
// A scratch folder tree for file-system tests, removed afterwards (permissions a test took
// away are given back first), and environment variables set for one test only.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace win::testing {

class TempTree {
public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-tree-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
    root_ = pattern;
  }
  ~TempTree() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec), end;
         it != end; it.increment(ec))
      if (it->is_directory() && !it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Path() const { return root_; }
  std::string operator/(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  std::string File(std::string_view relative, std::string_view content = "") const {
    const std::string path = *this / relative;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string Folder(std::string_view relative) const {
    const std::string path = *this / relative;
    std::filesystem::create_directories(path);
    return path;
  }
  std::string Link(std::string_view relative, const std::string& target) const {
    const std::string path = *this / relative;
    EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0);
    return path;
  }

private:
  std::string root_;
};

// Every entry at or below `root`, links never followed, by its path relative to `root`: its
// type and mode, and its bytes or its link's target. Equal snapshots: nothing there changed.
inline std::map<std::string, std::string> Snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  std::error_code ec;
  const auto note = [&](const fs::path& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    std::string what = std::to_string(st.st_mode) + " ";
    if (S_ISLNK(st.st_mode)) what += "-> " + fs::read_symlink(path, ec).string();
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      what.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    entries["." + path.string().substr(root.size())] = what;
  };
  note(root);
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end; it != end;
       it.increment(ec))
    note(it->path());
  return entries;
}

// Sets (a value) or removes (nullopt) environment variables until destroyed.
class ScopedEnvironment {
public:
  ~ScopedEnvironment() {
    for (const auto& [name, old] : saved_)
      old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str());
  }
  ScopedEnvironment& Set(const std::string& name, std::optional<std::string> value) {
    if (!saved_.contains(name)) {
      const char* old = getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    return *this;
  }

private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace win::testing
