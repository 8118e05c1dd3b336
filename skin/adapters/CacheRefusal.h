#pragma once
// The cache an adapter could not make at its window's present size (a bitmap past what the
// system gives): while the size stays, the window paints as the platform does, and the
// failure is reported once, from a message posted to the window, never from inside painting.
#include <exception>

#include "platform/win/Types.h"

namespace gui {
class TObject;
}

namespace skin {

// Posted to a window whose adapter could not make its cache (registered with the first use).
win::UINT CacheRefusedMessage();
// The messages that paint a window or a part of it: a refused cache leaves them to the platform.
bool IsPaintingMessage(win::UINT Msg);

// A failure raised while painting, kept to be reported once, from a message posted to the
// window, until the next success.
class TPostedFailure {
public:
  // Called from the handler of the failure being raised: kept, and Msg posted to Wnd unless
  // it was since the last success.
  void Keep(win::HWND Wnd, win::UINT Msg);
  // A success: the next failure is reported again.
  void Succeeded() { FReported = false; }
  // The kept failure handed to the application's exception handling, once.
  void Report(gui::TObject* Sender);

private:
  std::exception_ptr FFailure;
  bool FReported = false;
};

class TCacheRefusal {
public:
  // Whether a cache was refused at the window's present size. A window at another size has
  // left the refusal behind: back at the refused size it tries again.
  bool Refused(win::HWND Wnd);
  // Called from the handler of the failure being raised: the window's size is kept, and the
  // failure posted to the window unless it was since the last cache made.
  void Refuse(win::HWND Wnd);
  // A cache was made: the next failure is reported again.
  void Made() { FFailure.Succeeded(); }
  // The posted failure handed to the application's exception handling, once.
  void Report(gui::TObject* Sender) { FFailure.Report(Sender); }

private:
  win::SIZE FSize{};
  TPostedFailure FFailure;
};

}  // namespace skin
