#pragma once
// A chain of folders below a test's folder whose full path is longer than the system lets a
// path be. Nothing reaches its lower folders by path, so it is made and removed one folder
// at a time, relative to the folder above.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace gui::testing {

class DeepFolders {
public:
  // Enough folders of 200-character names to pass PATH_MAX.
  explicit DeepFolders(const std::string& base) {
    FDescriptors.push_back(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    FPath = base;
    for (int level = 0; FPath.size() <= PATH_MAX; ++level) {
      const std::string name = std::string(196, char('a' + level % 26)) + std::to_string(1000 + level);
      if (mkdirat(FDescriptors.back(), name.c_str(), 0755) != 0) ADD_FAILURE() << "cannot make folder " << level;
      FDescriptors.push_back(openat(FDescriptors.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      FNames.push_back(name);
      FPath += "/" + name;
    }
  }
  ~DeepFolders() {
    for (const std::string& file : FFiles) unlinkat(FDescriptors.back(), file.c_str(), 0);
    for (size_t i = FNames.size(); i-- > 0;) {
      close(FDescriptors[i + 1]);
      unlinkat(FDescriptors[i], FNames[i].c_str(), AT_REMOVEDIR);
    }
    close(FDescriptors[0]);
  }
  DeepFolders(const DeepFolders&) = delete;
  DeepFolders& operator=(const DeepFolders&) = delete;

  // The folders' names from the top down, and the full path of the lowest.
  const std::vector<std::string>& Names() const { return FNames; }
  const std::string& Path() const { return FPath; }

  // Writes a file into the lowest folder.
  void Write(const std::string& name, std::string_view content) {
    const int file = openat(FDescriptors.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0 || write(file, content.data(), content.size()) != ssize_t(content.size()))
      ADD_FAILURE() << "cannot write " << name;
    if (file >= 0) close(file);
    FFiles.push_back(name);
  }

private:
  std::vector<int> FDescriptors;
  std::vector<std::string> FNames, FFiles;
  std::string FPath;
};

}  // namespace gui::testing
