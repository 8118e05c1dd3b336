/*
 * Copies each raised event into every recorder alive at that moment. One lock guards the recorder
 * list and the recorders' own event lists, so recorders may come and go while other threads raise
 * events.
 */
#include "platform/win/user/WinEvents.h"

#include <algorithm>

#include "platform/win/kernel/ThreadSafety.h"

namespace win {
namespace {

Mutex recordersLock;
std::vector<WinEventRecorder*> recorders QV_GUARDED_BY(recordersLock);

}  // namespace

void NotifyWinEvent(DWORD Event, HWND hwnd, LONG idObject, LONG idChild) {
  MutexLock lock(recordersLock);
  for (WinEventRecorder* recorder : recorders) recorder->events_.push_back({Event, hwnd, idObject, idChild});
}

WinEventRecorder::WinEventRecorder() {
  MutexLock lock(recordersLock);
  recorders.push_back(this);
}

WinEventRecorder::~WinEventRecorder() {
  MutexLock lock(recordersLock);
  // Must happen before events_ is destroyed, or a later event would be written to a dead recorder.
  recorders.erase(std::find(recorders.begin(), recorders.end(), this));
}

std::vector<WinEventRecord> WinEventRecorder::Events() const {
  MutexLock lock(recordersLock);
  return events_;
}

void WinEventRecorder::Clear() {
  MutexLock lock(recordersLock);
  events_.clear();
}

}  // namespace win
