#pragma once
// Libraries that are absent here but bound by programs at run time: the visual-styles
// entry SetWindowTheme ("uxtheme") and the flat scroll bars InitializeFlatSB and
// UninitializeFlatSB ("comctl32"). They change nothing on screen; a CallRecorder, while it
// lives, keeps each call with its arguments for tests to read. ScrollDC reports its moves
// there too, so tests can follow animations that scroll pixels. There is no help viewer
// either: WinHelpW is recorded the same way.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Types.h"
#include "platform/win/kernel/HResult.h"

namespace win {

// FALSE (E_INVALIDARG) for a bad handle.
BOOL InitializeFlatSB(HWND hwnd);
HRESULT UninitializeFlatSB(HWND hwnd);

// Help requests (uCommand): a topic by its context number (dwData).
inline constexpr UINT HELP_CONTEXT = 0x0001;
// Records the request, with the help file and (command, data) as numbers; FALSE for a bad handle.
BOOL WinHelpW(HWND hwnd, const WCHAR* helpFile, UINT command, uintptr_t data);

struct RecordedCall {
  std::string function;
  HWND hwnd = nullptr;
  // Text arguments, when the function has them; nullopt for a null pointer.
  std::optional<std::u16string> first, second;
  // Number arguments: ScrollDC's dx, dy and scrolled rectangle (left, top, right, bottom).
  std::vector<int> numbers;
  bool operator==(const RecordedCall&) const = default;
};

// Recorders nest: each one sees the calls made, on any thread, while it lives.
class CallRecorder {
public:
  CallRecorder();
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  // A copy of the calls so far, oldest first.
  std::vector<RecordedCall> Calls() const;

private:
  friend void RecordCall(const RecordedCall& call);
  std::vector<RecordedCall> calls_;  // guarded by the module's lock
};

// Hands a stand-in's call to the recorders that live.
void RecordCall(const RecordedCall& call);

}  // namespace win
