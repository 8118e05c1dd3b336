#include "platform/win/user/DialogResponder.h"

#include <mutex>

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

std::optional<intptr_t> AskDialogResponder(HWND window, const DialogInfo& info) {
  ResponderState& s = State();
  DialogResponder responder;
  {
    std::lock_guard lock(s.mutex);
    if (!s.responder) return std::nullopt;
    s.shown.push_back(info);
    responder = s.responder;  // a copy: the responder may replace itself while it runs
  }
  return responder(window, info);
}

std::vector<DialogInfo> ShownDialogs() {
  ResponderState& s = State();
  std::lock_guard lock(s.mutex);
  return s.shown;
}

}  // namespace win
