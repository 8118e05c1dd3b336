// libFuzzer target of the skinned scroll bars: the input is a stream of steps played on a
// scrolling window under a scroll adapter on the headless display: scroll states of any range,
// page and position (empty and reversed ranges, huge pages), window sizes down to nothing,
// styles and left-side bars switched, frame calculations with any rectangle, hit tests,
// presses, drags, releases, timers and lost captures anywhere. Nothing may crash or hang.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/adapters/tests/fuzz/AdapterFuzz.h"
#include "skin/engine/SkinManager.h"

namespace {

using namespace win;

display::HeadlessSession* Session = nullptr;
skin::TsSkinManager* Manager = nullptr;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, int(HIWORD(DWORD(wParam))), 0};
    if (LOWORD(DWORD(wParam)) == SB_THUMBTRACK) SetScrollInfo(hwnd, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, &si, TRUE);
    return 0;
  }
  // A press on the caption or an edge would start the system's move or size loop, which waits
  // for a release that nothing here promises.
  if (msg == WM_SYSCOMMAND) return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

using skin::fuzz::TReader;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Manager = skin::fuzz::StartAdapterFuzz("scroll-fuzz", Session);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Proc;
  wc.lpszClassName = "ScrollFuzz";
  RegisterClassA(&wc);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in{data, size};
  const uint8_t bars = in.Byte();
  const DWORD style = (bars & 1 ? WS_HSCROLL : 0) | (bars & 2 ? WS_VSCROLL : 0);
  const HWND wnd = CreateWindowExA((in.Byte() & 1) ? WS_EX_LEFTSCROLLBAR : 0, "ScrollFuzz", "fuzz",
                                   WS_POPUP | WS_VISIBLE | WS_BORDER | style, 50, 50, 200,
                                   150, nullptr, nullptr, nullptr, nullptr);
  skin::TacScrollWnd* adapter = skin::TacMainWnd::CreateAdapter<skin::TacScrollWnd>(wnd, nullptr, Manager, "EDIT");
  for (int steps = 0; in.More() && steps < 64; ++steps) {
    switch (in.Byte() % 12) {
      case 0: {  // any scroll state
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, in.Long(), in.Long(), UINT(in.Long()), in.Long(), 0};
        SetScrollInfo(wnd, in.Byte() & 1, &si, in.Byte() & 1);
        break;
      }
      case 1:  // any size, down to nothing
        SetWindowPos(wnd, nullptr, in.Word(), in.Word(), in.Byte() % 300, in.Byte() % 300, SWP_NOZORDER);
        break;
      case 2:
        SetWindowLongA(wnd, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE | WS_BORDER) | (in.Byte() & 1 ? WS_HSCROLL : 0) |
                                           (in.Byte() & 1 ? WS_VSCROLL : 0));
        SetWindowLongA(wnd, GWL_EXSTYLE, in.Byte() & 1 ? WS_EX_LEFTSCROLLBAR : 0);
        break;
      case 3: {  // a frame calculation with any rectangle
        RECT r{in.Word(), in.Word(), in.Word(), in.Word()};
        SendMessageA(wnd, WM_NCCALCSIZE, FALSE, LPARAM(&r));
        break;
      }
      case 4:
        SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(in.Word(), in.Word()));
        break;
      case 5:  // a press with any hit code at any point
        SendMessageA(wnd, in.Byte() & 1 ? WM_NCLBUTTONDOWN : WM_NCLBUTTONDBLCLK, in.Byte() % 20,
                     MAKELPARAM(in.Word(), in.Word()));
        break;
      case 6:
        Session->MoveMouse({in.Word() % 400, in.Word() % 400});
        break;
      case 7:
        if (in.Byte() & 1) Session->Press();
        else Session->Release();
        break;
      case 8:
        SendMessageA(wnd, WM_TIMER, 0xFFF0 + (in.Byte() & 15), 0);
        break;
      case 9:
        Session->AdvanceTime(in.Byte() * 4u);
        break;
      case 10:
        if (in.Byte() & 1) SendMessageA(wnd, WM_CANCELMODE, 0, 0);
        else ReleaseCapture();
        break;
      default:
        SendMessageA(wnd, WM_NCMOUSEMOVE, in.Byte() % 20, MAKELPARAM(in.Word(), in.Word()));
        SendMessageA(wnd, WM_NCPAINT, 1, 0);
        break;
    }
  }
  ReleaseCapture();
  skin::UnsubclassScrollWnd(wnd, true, false, adapter);
  DestroyWindow(wnd);
  Session->PumpUntilIdle();
  skin::ScrollTrack = {};
  return 0;
}
