#pragma once
// Expand marks decided away from the GUI thread: with threaded expand marks a folder node
// first shows its expand button, and an expand-mark request on the explorer's own thread
// manager asks the shell whether the folder has children for the tree's enumeration flags;
// the result (WM_APP+356, wParam ExpandMarkRequestID) keeps or removes the button.
#include <cstdint>

#include "shell/ThreadManager.h"

namespace vet {

inline constexpr uint32_t IconRequestID = 9990;
inline constexpr uint32_t ExpandMarkRequestID = 9991;

class TExpandMarkThreadRequest : public shell::TPIDLThreadRequest {
  QUORVEX_CLASS(TExpandMarkThreadRequest, shell::TPIDLThreadRequest)

public:
  TExpandMarkThreadRequest() = default;
  // The inherited copy and EnumFlags (the answer is the worker's own).
  void Assign(const gui::TPersistent* Source) override;
  // On the worker: HasChildren for PIDL and EnumFlags; always delivered.
  bool HandleRequest() override;

  uint32_t EnumFlags = 0;  // SHCONTF values of the tree at request time
  bool HasChildren = false;
};

// The explorer trees' manager for expand marks: made on first call, enabled, its worker
// running below normal priority. The trees are not registered with it.
shell::TCommonThreadManager* ExpandMarkThreadManager();
// The manager when it exists (never makes one).
shell::TCommonThreadManager* ExistingExpandMarkThreadManager();
// Frees it (the unit's shut-down).
void FreeExpandMarkThreadManager();

}  // namespace vet
