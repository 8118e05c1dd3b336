// THintWindow: a bordered pop-up with the hint text, kept on the screen.
#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // Application and Screen may be null here; the colour then falls back to clInfoBk and the font
  // stays as inherited.
  SetColor(Application ? Application->HintColor() : clInfoBk);
  if (Screen) SetFont(Screen->HintFont());
  FVisible = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The styles are assigned, not added, which drops the child style; with no parent window the
  // hint is a top-level pop-up that can reach beyond its form.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
  Params.WndParent = nullptr;
}

void THintWindow::Dispatch(TMessage& Message) {
  // The hint never takes the mouse from what lies under it.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  inherited::Dispatch(Message);
}

TRect THintWindow::CalcHintRect(int MaxWidth, std::string_view AHint, void*) {
  RECT r{0, 0, MaxWidth, 0};
  Canvas()->SetFont(Font());
  DrawTextA(Canvas()->Handle(), AHint.data(), int(AHint.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // Adds room around the measured text, which Paint starts 2 pixels in from the left and top.
  r.right += 6;
  r.bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, std::string_view AHint) {
  SetCaption(AHint);
  Rect.bottom += 4;
  const int width = RectWidth(Rect), height = RectHeight(Rect);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The min pulls the hint back from the far edge: at 1800 on a 1920 screen a width of 200 gives
  // 1720. The outer max wins for a hint wider than the screen, so its start stays visible.
  const int x = std::max(0, std::min<int>(Rect.left, screenWidth - width));
  const int y = std::max(0, std::min<int>(Rect.top, screenHeight - height));
  SetBounds(x, y, width, height);
  // SWP_NOACTIVATE shows the hint without taking activation from the window in use.
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

bool THintWindow::IsHintMsg(const MSG& Msg) {
  const UINT m = Msg.message;
  // Keys, buttons and the wheel count, as does activation; mere mouse movement does not.
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
         ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) && m != WM_MOUSEMOVE) || m == WM_ACTIVATE || m == CM_ACTIVATE;
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  r.left += 2;
  r.top += 2;
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetStyle(bsClear);
  const std::string text = Caption();
  // The wrapping and prefix flags match CalcHintRect, so lines break as they were measured.
  DrawTextA(Canvas()->Handle(), text.c_str(), int(text.size()), &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

}  // namespace gui
