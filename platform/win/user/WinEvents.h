#pragma once
// Accessibility events (NotifyWinEvent). No accessibility client listens here; a
// WinEventRecorder, while it lives, keeps every event raised on any thread, in order, for
// tests to read.
#include <vector>

#include "platform/win/Types.h"

namespace win {

constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr DWORD EVENT_OBJECT_SELECTION = 0x8006;
constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;
constexpr DWORD EVENT_OBJECT_LOCATIONCHANGE = 0x800B;
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;
constexpr DWORD EVENT_OBJECT_VALUECHANGE = 0x800E;
constexpr LONG OBJID_WINDOW = 0;
constexpr LONG OBJID_CLIENT = -4;
constexpr LONG CHILDID_SELF = 0;

void NotifyWinEvent(DWORD Event, HWND hwnd, LONG idObject, LONG idChild);

struct WinEventRecord {
  DWORD event = 0;
  HWND hwnd = nullptr;
  LONG idObject = 0;
  LONG idChild = 0;
  bool operator==(const WinEventRecord&) const = default;
};

// Recorders nest: each one sees the events raised while it lives.
class WinEventRecorder {
public:
  WinEventRecorder();
  ~WinEventRecorder();
  WinEventRecorder(const WinEventRecorder&) = delete;
  WinEventRecorder& operator=(const WinEventRecorder&) = delete;

  // A copy of the events so far.
  std::vector<WinEventRecord> Events() const;
  void Clear();

private:
  friend void NotifyWinEvent(DWORD, HWND, LONG, LONG);
  std::vector<WinEventRecord> events_;  // guarded by the module's lock
};

}  // namespace win
