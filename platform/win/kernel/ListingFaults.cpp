/*
 * Holds the errno values set for steps on folders, and two actions to run before an open or a
 * change, in one process-wide record behind a mutex. Setters update the record and its atomic
 * flags together under the lock. Queries read a flag first and take the lock only when something
 * is set.
 */
#include "platform/win/kernel/ListingFaults.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace win::detail {
namespace {

struct Faults {
  std::mutex lock;
  std::map<std::pair<std::string, ListingStep>, int> set;
  // True while `set` has entries; written under the lock but read without it.
  std::atomic<bool> any{false};
  std::function<void(const std::string&)> beforeOpen, beforeChange;
  std::atomic<bool> anyAction{false};
};

using Action = std::function<void(const std::string&)> Faults::*;

Faults& TheFaults() {
  static Faults faults;
  return faults;
}

// A folder named with a trailing slash is the same folder.
std::string_view Trimmed(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

}  // namespace

void SetListingFault(const std::string& folder, ListingStep step, int error) {
  Faults& faults = TheFaults();
  std::lock_guard guard(faults.lock);
  // The key is trimmed here and in ListingFault, so a fault set on "/mnt/a/" is found for
  // "/mnt/a". It does not reach "/mnt/a/b", since the match is exact.
  std::pair key{std::string(Trimmed(folder)), step};
  if (error)
    faults.set[std::move(key)] = error;
  else
    faults.set.erase(key);
  faults.any = !faults.set.empty();
}

void ClearListingFaults() {
  Faults& faults = TheFaults();
  std::lock_guard guard(faults.lock);
  faults.set.clear();
  faults.any = false;
  faults.beforeOpen = faults.beforeChange = nullptr;
  faults.anyAction = false;
}

int ListingFault(ListingStep step, std::string_view folder) {
  Faults& faults = TheFaults();
  // The flag is only a shortcut: if the fault is cleared before the lock is taken, the lookup
  // below finds nothing and answers 0.
  if (!faults.any) return 0;
  std::lock_guard guard(faults.lock);
  const auto it = faults.set.find(std::pair{std::string(Trimmed(folder)), step});
  return it == faults.set.end() ? 0 : it->second;
}

namespace {

void SetAction(Action which, std::function<void(const std::string&)> action) {
  Faults& faults = TheFaults();
  std::lock_guard guard(faults.lock);
  faults.*which = std::move(action);
  // Recomputed from both actions, so that removing one leaves the flag up while the other is set.
  faults.anyAction = faults.beforeOpen || faults.beforeChange;
}

// The action runs outside the lock: it may set faults or actions itself.
void RunAction(Action which, const std::string& path) {
  Faults& faults = TheFaults();
  if (!faults.anyAction) return;
  // Run from a copy, so an action that replaces or clears itself does not destroy the function
  // being executed.
  std::function<void(const std::string&)> action;
  {
    std::lock_guard guard(faults.lock);
    action = faults.*which;
  }
  if (action) action(path);
}

}  // namespace

void SetBeforeListingOpen(std::function<void(const std::string&)> action) {
  SetAction(&Faults::beforeOpen, std::move(action));
}
void BeforeListingOpen(const std::string& folder) { RunAction(&Faults::beforeOpen, folder); }

void SetBeforeChange(std::function<void(const std::string&)> action) {
  SetAction(&Faults::beforeChange, std::move(action));
}
void BeforeChange(const std::string& path) { RunAction(&Faults::beforeChange, path); }

}  // namespace win::detail
