#pragma once
// A fresh folder under the temporary folder for one test, removed with all it holds.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace gui::testing {

class TempDir {
public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
    FPath = pattern;
  }
  ~TempDir() {
    // Folders a test made read-only must become writable again before their content goes.
    std::error_code error;
    chmod(FPath.c_str(), 0755);
    for (auto it = std::filesystem::recursive_directory_iterator(FPath, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_directory() && !it->is_symlink()) chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(FPath, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return FPath; }
  std::string operator/(std::string_view name) const { return FPath + "/" + std::string(name); }

  // Writes a file below the folder and answers its full path.
  std::string Write(std::string_view name, std::string_view content) const {
    const std::string path = *this / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

private:
  std::string FPath;
};

}  // namespace gui::testing
