#pragma once
// A chain of folders below a folder, each named Name() (a long name, so a few levels reach the
// limit), deep enough that its lowest folder has a path longer than the system takes (PATH_MAX,
// the terminator included). Made and removed relative to open folders one level at a time,
// since no path can name the bottom.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace win::testing {

class DeepFolderChain {
public:
  // Below `top`, folders down to the first one whose path is too long; each of them holds a
  // file "f" of `fileSize` bytes.
  DeepFolderChain(std::string top, int fileSize) : top_(std::move(top)) {
    int fd = open(top_.c_str(), O_RDONLY | O_DIRECTORY);
    std::string path = top_;
    for (bool past = false; fd >= 0 && !past;) {
      path += "/" + Name();
      past = path.size() >= PATH_MAX;
      const int next = mkdirat(fd, Name().c_str(), 0755) == 0 ? openat(fd, Name().c_str(), O_RDONLY | O_DIRECTORY) : -1;
      close(fd);
      fd = next;
      if (fd < 0) break;
      ++levels_;
      const int file = openat(fd, "f", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0 || ftruncate(file, fileSize) != 0) ADD_FAILURE() << "cannot write f at level " << levels_;
      if (file >= 0) close(file);
      if (!past) lastNamed_ = path;
    }
    if (fd >= 0) close(fd);
    else ADD_FAILURE() << "the chain stopped at level " << levels_;
  }
  // Takes the chain down from the top: the level below the top moves up beside it, the emptied
  // top goes, and the moved level takes its place, so every path stays short.
  ~DeepFolderChain() {
    const std::string d = top_ + "/" + Name(), below = d + "/" + Name(), spare = top_ + "/spare";
    for (int level = 0; level < levels_; ++level) {
      unlink((d + "/f").c_str());
      const bool more = rename(below.c_str(), spare.c_str()) == 0;
      rmdir(d.c_str());
      if (!more || rename(spare.c_str(), d.c_str()) != 0) break;
    }
  }
  DeepFolderChain(const DeepFolderChain&) = delete;
  DeepFolderChain& operator=(const DeepFolderChain&) = delete;

  static const std::string& Name() {
    static const std::string name(200, 'd');
    return name;
  }
  // The levels made, and the path of the lowest folder a path still names (the folder Name()
  // in it is the first that cannot be named).
  int Levels() const { return levels_; }
  const std::string& LastNamed() const { return lastNamed_; }

private:
  std::string top_, lastNamed_;
  int levels_ = 0;
};

}  // namespace win::testing
