/*
 * Appends each reported call to the list of every living CallRecorder. A recorder registers itself
 * when constructed and leaves when destroyed, and one lock covers both that registry and each
 * recorder's calls_. A call made while no recorder lives is dropped, so a recorder must exist
 * before the calls it is to see. The functions here check the window handle first, so a refused
 * call leaves no record.
 */
#include "platform/win/user/RecordedCalls.h"

#include <algorithm>

#include "platform/win/kernel/ThreadSafety.h"
#include "platform/win/user/Theme.h"
#include "platform/win/user/Windows.h"

namespace win {
namespace {

Mutex recordersLock;
std::vector<CallRecorder*> recorders QV_GUARDED_BY(recordersLock);

// Keeps a null pointer (nullopt) distinct from an empty string (a value of length zero).
std::optional<std::u16string> Text(const WCHAR* text) {
  return text ? std::optional<std::u16string>(reinterpret_cast<const char16_t*>(text)) : std::nullopt;
}

}  // namespace

void RecordCall(const RecordedCall& call) {
  MutexLock lock(recordersLock);
  for (CallRecorder* recorder : recorders) recorder->calls_.push_back(call);
}

CallRecorder::CallRecorder() {
  MutexLock lock(recordersLock);
  recorders.push_back(this);
}

CallRecorder::~CallRecorder() {
  MutexLock lock(recordersLock);
  recorders.erase(std::find(recorders.begin(), recorders.end(), this));
}

std::vector<RecordedCall> CallRecorder::Calls() const {
  MutexLock lock(recordersLock);
  return calls_;
}

BOOL InitializeFlatSB(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  RecordCall({"InitializeFlatSB", hwnd, std::nullopt, std::nullopt, {}});
  return TRUE;
}

BOOL WinHelpW(HWND hwnd, const WCHAR* helpFile, UINT command, uintptr_t data) {
  // A null window is accepted and recorded as such; only a non-null handle that is no window
  // fails.
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  RecordCall({"WinHelpW", hwnd, Text(helpFile), std::nullopt, {int(command), int(data)}});
  return TRUE;
}

HRESULT UninitializeFlatSB(HWND hwnd) {
  if (!IsWindow(hwnd)) return E_INVALIDARG;
  RecordCall({"UninitializeFlatSB", hwnd, std::nullopt, std::nullopt, {}});
  return S_OK;
}

HRESULT SetWindowTheme(HWND hwnd, const WCHAR* subAppName, const WCHAR* subIdList) {
  if (!IsWindow(hwnd)) return E_INVALIDARG;
  RecordCall({"SetWindowTheme", hwnd, Text(subAppName), Text(subIdList), {}});
  return S_OK;
}

}  // namespace win
