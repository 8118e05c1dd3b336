#pragma once
// Shared by the tests of windows whose image cannot be made: the size past any image, the
// error boxes shown, and the comparison and repaints of the shots.
#include <functional>
#include <string>
#include <vector>

#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"

namespace skin::testing {

// 20000 x 15000 pixels of 32 bits: beyond the 1 GB a bitmap may hold.
inline constexpr int kHugeWidth = 20000, kHugeHeight = 15000;

// Answers every error box at once and keeps its text. The window Activated gives (when there
// is one) gets its activation again under each box, as the box taking it repaints it.
class ErrorBoxes {
public:
  explicit ErrorBoxes(std::function<win::HWND()> Activated) {
    win::SetDialogResponder([this, Activated](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind != "MessageBox") return std::nullopt;
      texts.push_back(Info.Text);
      if (const win::HWND wnd = Activated(); wnd && win::IsWindow(wnd))
        win::SendMessageA(wnd, win::WM_NCACTIVATE, 1, 0);
      return win::IDOK;
    });
  }
  ~ErrorBoxes() { win::SetDialogResponder(nullptr); }
  ErrorBoxes(const ErrorBoxes&) = delete;
  ErrorBoxes& operator=(const ErrorBoxes&) = delete;

  std::vector<std::string> texts;
};

// Pixels (colour only) that differ between two shots, a size difference counting every pixel.
inline int Differences(const win::Surface& A, const win::Surface& B) {
  int count = 0;
  for (size_t i = 0; i < A.pixels.size() && i < B.pixels.size(); ++i)
    count += (A.pixels[i] & 0xFFFFFF) != (B.pixels[i] & 0xFFFFFF);
  return count + int(A.pixels.size() > B.pixels.size() ? A.pixels.size() - B.pixels.size()
                                                        : B.pixels.size() - A.pixels.size());
}

// The window redrawn with its frame, deactivated, activated and its frame painted again.
inline void RepaintWithActivation(win::HWND Wnd) {
  win::RedrawWindow(Wnd, nullptr, nullptr,
                    win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  win::SendMessageA(Wnd, win::WM_NCACTIVATE, 0, 0);
  win::SendMessageA(Wnd, win::WM_NCACTIVATE, 1, 0);
  win::SendMessageA(Wnd, win::WM_NCPAINT, 1, 0);
}

}  // namespace skin::testing
