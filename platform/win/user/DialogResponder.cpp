#include "platform/win/user/DialogResponder.h"

#include <errno.h>

#include <cstdio>
#include <mutex>

#include "platform/win/kernel/SystemLock.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/MessageQueue.h"

namespace win {
namespace {

struct ResponderState {
  std::mutex mutex;
  DialogResponder responder;
  std::vector<DialogInfo> shown;
};

ResponderState& State() {
  static ResponderState state;
  return state;
}

// No one sees the windows, and no timer of the thread's (a window manager's own, such as the
// caret's blink, ends nothing) is left to act in the loop.
bool NobodyCanAnswer() {
  const display::Backend* backend = GetDisplayBackend();
  if (backend && backend->Watched()) return false;
  auto lock = detail::LockSystem();
  for (const detail::Timer& timer : detail::CurrentQueue().timers)
    if (!timer.action) return false;
  return true;
}

void ReportUnanswered(const DialogInfo& info) {
  std::string line = std::string(program_invocation_short_name) + ": unanswered " + info.Kind + " \"" + info.Caption + "\"";
  if (!info.Text.empty()) line += ": " + info.Text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void SetDialogResponder(DialogResponder responder) {
  ResponderState& s = State();
  std::lock_guard lock(s.mutex);
  s.responder = std::move(responder);
  s.shown.clear();
}

bool HasDialogResponder() {
  ResponderState& s = State();
  std::lock_guard lock(s.mutex);
  return bool(s.responder);
}

std::optional<intptr_t> AnswerIdleDialog(HWND window, const DialogInfo& info, bool& asked) {
  ResponderState& s = State();
  DialogResponder responder;
  {
    std::lock_guard lock(s.mutex);
    if (s.responder) {
      if (asked) return std::nullopt;
      s.shown.push_back(info);
      responder = s.responder;  // a copy: the responder may replace itself while it runs
    }
  }
  asked = true;
  if (responder) return responder(window, info);
  if (!NobodyCanAnswer()) return std::nullopt;
  ReportUnanswered(info);
  return info.Default;
}

std::vector<DialogInfo> ShownDialogs() {
  ResponderState& s = State();
  std::lock_guard lock(s.mutex);
  return s.shown;
}

}  // namespace win
