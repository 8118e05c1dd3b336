#pragma once
// A scratch namespace for shell tests: a temporary tree with HOME and the XDG variables
// pointed into it, and small helpers over the folder interfaces.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/com/ComPtr.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ShellFolder.h"
#include "platform/win/tests/TempTree.h"

namespace win::testing {

// Owns an item list.
struct Pidl {
  LPITEMIDLIST p = nullptr;
  Pidl() = default;
  explicit Pidl(LPITEMIDLIST list) : p(list) {}
  Pidl(Pidl&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  Pidl& operator=(Pidl&& other) noexcept {
    std::swap(p, other.p);
    return *this;
  }
  ~Pidl() { ILFree(p); }
  std::string Bytes() const { return p ? std::string(reinterpret_cast<const char*>(p), ILGetSize(p)) : std::string(); }
  LPCITEMIDLIST get() const { return p; }
};

inline Pidl FromBytes(const std::string& bytes) {
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), block);
  return Pidl(reinterpret_cast<LPITEMIDLIST>(block));
}

inline ComPtr<IShellFolder> Desktop() {
  ComPtr<IShellFolder> desktop;
  EXPECT_EQ(SHGetDesktopFolder(desktop.GetAddressOf()), S_OK);
  return desktop;
}

inline HRESULT Parse(IShellFolder* folder, const std::u16string& text, Pidl& out, ULONG* attributes = nullptr) {
  out = Pidl();
  return folder->ParseDisplayName(nullptr, nullptr, text.c_str(), nullptr, &out.p, attributes);
}
inline Pidl ParsePath(const std::string& path) {
  Pidl out;
  EXPECT_EQ(Parse(Desktop().Get(), PosixPathToWide(path), out), S_OK) << path;
  return out;
}

// The name a folder gives, or "<failed>".
inline std::u16string NameOf(IShellFolder* folder, LPCITEMIDLIST pidl, SHGDNF flags) {
  STRRET name{};
  if (FAILED(folder->GetDisplayNameOf(pidl, flags, &name)) || name.uType != STRRET_WSTR) return u"<failed>";
  std::u16string text = name.pOleStr;
  CoTaskMemFree(name.pOleStr);
  return text;
}

inline ComPtr<IShellFolder> Bind(IShellFolder* folder, LPCITEMIDLIST pidl) {
  ComPtr<IShellFolder> bound;
  EXPECT_EQ(folder->BindToObject(pidl, nullptr, IID_IShellFolder, reinterpret_cast<void**>(bound.GetAddressOf())), S_OK);
  return bound;
}
inline ComPtr<IShellFolder> BindPath(const std::string& path) {
  return Bind(Desktop().Get(), ParsePath(path).get());
}

// The in-folder parsing names of what a folder lists, in order.
inline std::vector<std::string> Listed(IShellFolder* folder, SHCONTF flags) {
  ComPtr<IEnumIDList> items;
  std::vector<std::string> names;
  if (folder->EnumObjects(nullptr, flags, items.GetAddressOf()) != S_OK) return {"<failed>"};
  for (PITEMID_CHILD child = nullptr; items->Next(1, &child, nullptr) == S_OK;) {
    names.push_back(WidePathToPosix(NameOf(folder, child, SHGDN_INFOLDER | SHGDN_FORPARSING)));
    ILFree(child);
  }
  return names;
}

inline SFGAOF Attributes(IShellFolder* folder, LPCITEMIDLIST child, SFGAOF asked, HRESULT* result = nullptr) {
  SFGAOF bits = asked;
  const HRESULT hr = folder->GetAttributesOf(1, &child, &bits);
  if (result) *result = hr;
  return SUCCEEDED(hr) ? bits : 0;
}

// Runs `check` as a user without privileges (in a child process when we are root, who may
// read anything), answering its result.
inline bool AsUnprivileged(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `check` in a child process forked from this thread alone, for what must not outlast
// it (a lowered descriptor limit, a mount namespace). The child's answer comes back: empty
// when it passed, "skip: why" when it could not run, else what went wrong; a child that
// dies or runs past `seconds` answers so.
inline std::string InChild(const std::function<std::string()>& check, int seconds = 300) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe to the child";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::string answer;
    try {
      answer = check();
    } catch (const std::exception& e) {
      answer = std::string("threw: ") + e.what();
    }
    for (size_t done = 0; done < answer.size();) {
      const ssize_t n = write(channel[1], answer.data() + done, answer.size() - done);
      if (n <= 0) _exit(3);
      done += size_t(n);
    }
    _exit(0);
  }
  close(channel[1]);
  if (child < 0) return close(channel[0]), "no child";
  std::string answer;
  char buffer[512];
  pollfd wait{channel[0], POLLIN, 0};
  bool ended = false;  // the child closed its end: it is exiting
  for (int left = seconds * 10; left > 0 && !ended;) {
    if (poll(&wait, 1, 100) == 0) {
      --left;
      continue;
    }
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n > 0) answer.append(buffer, size_t(n));
    ended = n <= 0;
  }
  close(channel[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!ended) return answer + " (the child did not end in time)";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return answer + " (the child died: status " + std::to_string(status) + ")";
  return answer;
}

// In a child: `folder` made the mount point of a new tmpfs, in a mount namespace of the
// child's own. Empty when done, else "skip: why".
inline std::string MountScratch(const std::string& folder) {
  if (unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace of our own (") + strerror(errno) + ")";
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("skip: mounts cannot be made private (") + strerror(errno) + ")";
  if (mount("scratch", folder.c_str(), "tmpfs", 0, "size=8m") != 0)
    return std::string("skip: tmpfs cannot be mounted (") + strerror(errno) + ")";
  return {};
}

// HOME, the desktop folder and the other user folders inside a temporary tree.
class ShellTree : public ::testing::Test {
protected:
  ShellTree() {
    tree.Folder("home/.config");
    tree.Folder("desk");
    env.Set("HOME", tree / "home")
        .Set("XDG_DESKTOP_DIR", tree / "desk")
        .Set("XDG_CONFIG_HOME", std::nullopt)
        .Set("XDG_DOCUMENTS_DIR", std::nullopt)
        .Set("XDG_TEMPLATES_DIR", std::nullopt);
  }

  TempTree tree;
  ScopedEnvironment env;
};

// A folder at `path` holding `count` empty files named f0, f1, ...; false when one could not
// be made.
inline bool MakeEmptyFiles(const std::string& path, int count) {
  std::filesystem::create_directories(path);
  for (int i = 0; i < count; ++i) {
    const int fd = open((path + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
  }
  return true;
}

// Memory short for a scope (in a child process: see InChild): the address space is lowered to
// what the process uses now plus `Spare`, and every byte its heap could still hand out is
// taken, so allocations past `Spare` fail.
class MemoryShortage {
public:
  explicit MemoryShortage(size_t Spare) {
    FBlocks.reserve(size_t(1) << 20);
    getrlimit(RLIMIT_AS, &FSaved);
    long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
      if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
      fclose(statm);
    }
    const rlim_t used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    Limit(used);
    for (const size_t size : {size_t(1) << 20, size_t(1) << 16, size_t(1) << 12, size_t(256), size_t(32)})
      while (FBlocks.size() < FBlocks.capacity()) {
        void* block = malloc(size);
        if (!block) break;
        FBlocks.push_back(block);
      }
    Limit(used + Spare);
  }
  ~MemoryShortage() {
    setrlimit(RLIMIT_AS, &FSaved);
    for (void* block : FBlocks) free(block);
  }
  MemoryShortage(const MemoryShortage&) = delete;
  MemoryShortage& operator=(const MemoryShortage&) = delete;

private:
  void Limit(rlim_t Bytes) {
    rlimit lowered = FSaved;
    lowered.rlim_cur = std::min(Bytes, FSaved.rlim_cur);
    setrlimit(RLIMIT_AS, &lowered);
  }
  std::vector<void*> FBlocks;
  rlimit FSaved{};
};

// No new thread can be made for a scope, as when threads or the memory for their stacks run
// out: every thread started meanwhile asks for a stack larger than the address space.
class ThreadsRunOut {
public:
  ThreadsRunOut() {
    pthread_getattr_default_np(&FSaved);
    pthread_attr_t huge;
    pthread_getattr_default_np(&huge);
    pthread_attr_setstacksize(&huge, size_t(1) << 46);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~ThreadsRunOut() {
    pthread_setattr_default_np(&FSaved);
    pthread_attr_destroy(&FSaved);
  }
  ThreadsRunOut(const ThreadsRunOut&) = delete;
  ThreadsRunOut& operator=(const ThreadsRunOut&) = delete;

private:
  pthread_attr_t FSaved{};
};

}  // namespace win::testing
