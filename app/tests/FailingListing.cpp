/*
 * Defines readdir, readdir64, statx and closedir under their C library names, so calls that bind
 * here are checked first and then passed on to the next definition in the process. The checks read
 * two records under one mutex: one for a folder whose listing fails, one for an entry that cannot
 * be looked at. The classes at the end fill a record when built and reset it when destroyed, and
 * an environment variable can fill the listing record during static initialisation. As there is
 * one record of each kind, a later object replaces an earlier one's setting.
 */
#include "app/tests/FailingListing.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

struct TFailure {
  bool Armed = false;
  int Error = 0;
  long After = 0;
  // The folder is known by device and inode, so it matches whatever path it was opened by.
  dev_t Device = 0;
  ino_t Inode = 0;
  DIR* Current = nullptr;  // the listing under way of the folder, and how far it got
  long Served = 0;
};

std::mutex Lock;
TFailure Failure;

struct TLookFailure {
  bool Armed = false;
  int Error = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string Name;
} LookFailure;

void Arm(const char* Folder, int Error, long After) {
  struct stat st {};
  const bool found = stat(Folder, &st) == 0;
  std::lock_guard guard(Lock);
  // Current and Served take their defaults here, so arming restarts the count. A folder that stat
  // cannot find leaves the record unarmed.
  Failure = {found, Error, After, st.st_dev, st.st_ino};
}

// A preloaded copy is armed before the program's main.
[[maybe_unused]] const bool ArmedFromEnvironment = [] {
  const char* setting = std::getenv(app::testing::FailingListingVariable);
  if (!setting) return false;
  char* end = nullptr;
  const long error = std::strtol(setting, &end, 10);
  const long after = std::strtol(end, &end, 10);
  // With "5 2 /tmp/a b" the second strtol stops at the space after 2, and all behind that space is
  // the folder, its own spaces included.
  if (*end != ' ') return false;
  Arm(end + 1, int(error), after);
  return true;
}();

// Whether this read of the folder fails; errno is then set.
bool Fails(DIR* Dir) {
  struct stat st {};
  std::lock_guard guard(Lock);
  if (!Failure.Armed || fstat(dirfd(Dir), &st) != 0 || st.st_dev != Failure.Device || st.st_ino != Failure.Inode)
    return false;
  if (Dir != Failure.Current) {
    Failure.Current = Dir;
    Failure.Served = 0;
  }
  // With After 2, two reads pass and raise Served to 2; the third fails, and so does each further
  // one, since Served then stays put.
  if (Failure.Served >= Failure.After) {
    errno = Failure.Error;
    return true;
  }
  ++Failure.Served;
  return false;
}

// Whether looking at this entry fails; errno is then set.
bool LookFails(int Folder, const char* Name) {
  struct stat st {};
  std::lock_guard guard(Lock);
  if (!LookFailure.Armed || !Name || LookFailure.Name != Name || fstat(Folder, &st) != 0 ||
      st.st_dev != LookFailure.Device || st.st_ino != LookFailure.Inode)
    return false;
  errno = LookFailure.Error;
  return true;
}

template <class F>
F* Real(const char* Name) {
  // RTLD_NEXT skips this object; finding its own definition would make the wrapper call itself
  // without end.
  return reinterpret_cast<F*>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" {

dirent* readdir(DIR* Dir) {
  static auto* const real = Real<dirent*(DIR*)>("readdir");
  return Fails(Dir) ? nullptr : real(Dir);
}

dirent64* readdir64(DIR* Dir) {
  static auto* const real = Real<dirent64*(DIR*)>("readdir64");
  return Fails(Dir) ? nullptr : real(Dir);
}

int statx(int Folder, const char* Name, int Flags, unsigned Mask, struct statx* Result) noexcept {
  static auto* const real = Real<int(int, const char*, int, unsigned, struct statx*)>("statx");
  return LookFails(Folder, Name) ? -1 : real(Folder, Name, Flags, Mask, Result);
}

int closedir(DIR* Dir) {
  static auto* const real = Real<int(DIR*)>("closedir");
  {
    std::lock_guard guard(Lock);
    // Forgotten before the real close, because a later opendir may get the same address and must
    // count from zero.
    if (Dir == Failure.Current) Failure.Current = nullptr;
  }
  return real(Dir);
}

}  // extern "C"

namespace app::testing {

TFailingListing::TFailingListing(const std::string& Folder, int Error, int After) { Arm(Folder.c_str(), Error, After); }

TFailingListing::~TFailingListing() {
  std::lock_guard guard(Lock);
  Failure = {};
}

TFailingLook::TFailingLook(const std::string& Folder, const std::string& Name, int Error) {
  struct stat st {};
  const bool found = stat(Folder.c_str(), &st) == 0;
  std::lock_guard guard(Lock);
  LookFailure = {found, Error, st.st_dev, st.st_ino, Name};
}

TFailingLook::~TFailingLook() {
  std::lock_guard guard(Lock);
  LookFailure = {};
}

}  // namespace app::testing
