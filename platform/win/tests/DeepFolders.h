#pragma once
// Deep chains of folders for tests, a lowered limit of open files and a shortage of them. DeepFolders: a chain
// below a test's folder down to the first folder whose full path is longer than the system
// lets a path be (PATH_MAX, the terminator included). Nothing reaches that folder by path, so
// the chain is made and removed one folder at a time, relative to the folder above.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace win::testing {

class DeepFolders {
public:
  // Folders of 200-character names, each its own, down to the first past PATH_MAX.
  explicit DeepFolders(const std::string& base) {
    FDescriptors.push_back(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    FPath = base;
    for (int level = 0; FPath.size() < PATH_MAX; ++level) {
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
      for (const std::string& file : FEveryLevel) unlinkat(FDescriptors[i + 1], file.c_str(), 0);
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
  // The path of the lowest folder a path still names, and the name of the one below it.
  std::string LastNamed() const { return FPath.substr(0, FPath.size() - FNames.back().size() - 1); }
  const std::string& Below() const { return FNames.back(); }

  // Writes a file into the lowest folder.
  void Write(const std::string& name, std::string_view content) {
    const int file = openat(FDescriptors.back(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0 || write(file, content.data(), content.size()) != ssize_t(content.size()))
      ADD_FAILURE() << "cannot write " << name;
    if (file >= 0) close(file);
    FFiles.push_back(name);
  }
  // Writes a file of `size` bytes (a hole) into every folder of the chain.
  void WriteAtEveryLevel(const std::string& name, off_t size) {
    for (size_t level = 1; level < FDescriptors.size(); ++level) {
      const int file = openat(FDescriptors[level], name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (file < 0 || ftruncate(file, size) != 0) ADD_FAILURE() << "cannot write " << name << " at level " << level;
      if (file >= 0) close(file);
    }
    FEveryLevel.push_back(name);
  }

private:
  std::vector<int> FDescriptors;
  std::vector<std::string> FNames, FFiles, FEveryLevel;
  std::string FPath;
};

// A chain of folders named Name ("d" unless given) below Base, Depth deep, made and removed
// one folder at a time relative to the one above with one descriptor open at a time: deeper
// than a process may hold folders open. With "d", its path stays within the system's limit
// up to about 2,000 levels.
class FolderChain {
public:
  FolderChain(const std::string& Base, int Depth, std::string Name = "d")
      : FBase(Base), FDepth(Depth), FNames{Name, Name} {
    FNames[1].back() = Name.back() == 'e' ? 'f' : 'e';
    int parent = open(Base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < Depth && parent >= 0; ++i) {
      if (mkdirat(parent, Name.c_str(), 0755) != 0) ADD_FAILURE() << "cannot make folder " << i;
      const int child = openat(parent, Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(parent);
      parent = child;
    }
    if (parent >= 0) close(parent);
  }
  // Each step moves the chain below the top folder up beside it, then removes the emptied
  // top: one level a step. A folder left holding files stays for the caller's cleanup.
  ~FolderChain() {
    const int base = open(FBase.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < FDepth; ++i) {
      const char* top = FNames[size_t(i % 2)].c_str();
      const int folder = openat(base, top, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folder >= 0) {
        renameat(folder, FNames[0].c_str(), base, FNames[size_t((i + 1) % 2)].c_str());
        close(folder);
      }
      unlinkat(base, top, AT_REMOVEDIR);
    }
    close(base);
  }
  FolderChain(const FolderChain&) = delete;
  FolderChain& operator=(const FolderChain&) = delete;

  // The full path of the lowest folder.
  std::string Path() const {
    std::string path = FBase;
    for (int i = 0; i < FDepth; ++i) path += "/" + FNames[0];
    return path;
  }

private:
  std::string FBase;
  int FDepth;
  std::string FNames[2];  // the chain's name, and the one a folder moved up beside it takes
};

// The number of descriptors the process may open, lowered for a scope.
class OpenFileLimit {
public:
  explicit OpenFileLimit(rlim_t Limit) {
    getrlimit(RLIMIT_NOFILE, &FSaved);
    rlimit lowered = FSaved;
    lowered.rlim_cur = std::min(Limit, FSaved.rlim_cur);
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &FSaved); }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

  // The descriptors the process holds open now.
  static rlim_t Held() {
    rlim_t held = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++held;
    return held;
  }

private:
  rlimit FSaved{};
};

// Every descriptor the process may open is held by someone else while it lives: a lowered
// limit is reached at once. Going out of scope ends the shortage.
class DescriptorShortage {
public:
  DescriptorShortage() {
    for (int fd; (fd = open("/", O_PATH | O_CLOEXEC)) >= 0;) FHeld.push_back(fd);
    FShort = !FHeld.empty() && errno == EMFILE;
  }
  ~DescriptorShortage() {
    for (int fd : FHeld) close(fd);
  }
  DescriptorShortage(const DescriptorShortage&) = delete;
  DescriptorShortage& operator=(const DescriptorShortage&) = delete;

  // Whether descriptors were taken until the limit refused one.
  bool Short() const { return FShort; }

private:
  std::vector<int> FHeld;
  bool FShort = false;
};

}  // namespace win::testing
