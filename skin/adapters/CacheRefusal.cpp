/*
 * Remembers the window size at which a cache could not be made, so the attempt is not repeated
 * until the size changes, and carries the exception out of painting through a posted message.
 * Refuse has to be called while the exception is being handled, since Keep takes the current one.
 */
#include "skin/adapters/CacheRefusal.h"

#include <utility>

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"

namespace skin {

namespace {

win::SIZE WindowSize(win::HWND Wnd) {
  win::RECT r{};
  // A window that cannot be measured counts as 0 x 0, which also stands for no refusal.
  if (!win::GetWindowRect(Wnd, &r)) return {};
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

win::UINT CacheRefusedMessage() {
  static const win::UINT message = win::RegisterWindowMessageA("QuorvexSkinCacheRefused");
  return message;
}

bool IsPaintingMessage(win::UINT Msg) {
  switch (Msg) {
    case win::WM_PAINT:
    case win::WM_PRINT:
    case win::WM_PRINTCLIENT:
    case win::WM_ERASEBKGND:
    case win::WM_NCPAINT:
      return true;
    default:
      return false;
  }
}

bool TCacheRefusal::Refused(win::HWND Wnd) {
  if (FSize.cx <= 0 && FSize.cy <= 0) return false;
  const win::SIZE size = WindowSize(Wnd);
  // After a refusal at 4000 x 3000 the answer stays true at that size; at 2000 x 3000 the refusal
  // is forgotten and a new attempt allowed.
  if (size.cx == FSize.cx && size.cy == FSize.cy) return true;
  FSize = {};
  return false;
}

void TCacheRefusal::Refuse(win::HWND Wnd) {
  FSize = WindowSize(Wnd);
  FFailure.Keep(Wnd, CacheRefusedMessage());
}

void TPostedFailure::Keep(win::HWND Wnd, win::UINT Msg) {
  FFailure = std::current_exception();
  // One message per object: a later failure replaces the kept exception without posting again.
  if (!FReported && Wnd && win::IsWindow(Wnd)) {
    FReported = true;
    win::PostMessageA(Wnd, Msg, 0, 0);
  }
}

void TPostedFailure::Report(gui::TObject* Sender) {
  // Emptied first, so a nested or repeated report finds nothing to handle.
  const std::exception_ptr failure = std::exchange(FFailure, nullptr);
  if (!failure || !gui::Application) return;
  // Handed to the application here, not raised: raised, it would pass the window procedures
  // below the adapters, which do not expect that.
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    gui::Application->HandleException(Sender);
  }
}

}  // namespace skin
