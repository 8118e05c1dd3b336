// libFuzzer target of the skinned track bars: the input is a stream of steps played on a track
// bar under its adapter on the headless display: any style, size, range, tick frequency,
// thumb length and position, and a window beneath the adapter that answers the thumb and
// channel rectangles and the tick count with anything at all (huge, reversed, empty, far
// outside), with presses, releases, disabling and paints into a memory DC. Nothing may crash
// or hang, and a paint costs no more than the control's size.
#include <cstdint>
#include <string>

#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/TrackBar.h"
#include "skin/adapters/TrackWnd.h"
#include "skin/adapters/tests/fuzz/AdapterFuzz.h"
#include "skin/engine/SkinManager.h"

namespace {

using namespace win;

display::HeadlessSession* Session = nullptr;
skin::TsSkinManager* Manager = nullptr;

// What the window beneath the adapter answers instead of the control; unset ones go on.
struct TAnswers {
  bool Ticks = false, Thumb = false, Channel = false;
  int64_t TickCount = 0;
  RECT ThumbRect{}, ChannelRect{};
  WNDPROC Own = nullptr;
} Answers;

LRESULT Beneath(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == TBM_GETNUMTICS && Answers.Ticks) return LRESULT(Answers.TickCount);
  if (msg == TBM_GETTHUMBRECT && Answers.Thumb && lParam) return *reinterpret_cast<RECT*>(lParam) = Answers.ThumbRect, 0;
  if (msg == TBM_GETCHANNELRECT && Answers.Channel && lParam)
    return *reinterpret_cast<RECT*>(lParam) = Answers.ChannelRect, 0;
  return CallWindowProcA(Answers.Own, hwnd, msg, wParam, lParam);
}

using skin::fuzz::TReader;

DWORD TrackStyle(uint8_t Bits) {
  return WS_CHILD | WS_VISIBLE | (Bits & 1 ? TBS_VERT : 0) | (Bits & 2 ? TBS_TOP : 0) | (Bits & 4 ? TBS_BOTH : 0) |
         (Bits & 8 ? TBS_NOTICKS : 0) | (Bits & 16 ? TBS_AUTOTICKS : 0) | (Bits & 32 ? TBS_FIXEDLENGTH : 0) |
         (Bits & 64 ? TBS_NOTHUMB : 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Manager = skin::fuzz::StartAdapterFuzz("track-fuzz", Session);
  RegisterCommonControlClasses();
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "TrackFuzz";
  RegisterClassA(&wc);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in{data, size};
  const HWND host = CreateWindowExA(0, "TrackFuzz", "fuzz", WS_POPUP | WS_VISIBLE, 20, 20, 320, 240, nullptr, nullptr,
                                    nullptr, nullptr);
  const HWND wnd = CreateWindowExA(0, TRACKBAR_CLASSA, "", TrackStyle(in.Byte()), 10, 10, in.Byte() + 1, in.Byte() + 1,
                                   host, nullptr, nullptr, nullptr);
  Answers = {};
  Answers.Own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, LONG_PTR(&Beneath)));
  auto* adapter = skin::TacMainWnd::CreateAdapter<skin::TacTrackWnd>(wnd, nullptr, Manager, "TRACKBAR");
  auto canvas = graphics::MakeBitmap32(300, 300);
  for (int steps = 0; in.More() && steps < 48; ++steps) {
    switch (in.Byte() % 12) {
      case 0:
        SendMessageA(wnd, TBM_SETRANGEMIN, FALSE, in.Long());
        SendMessageA(wnd, TBM_SETRANGEMAX, FALSE, in.Long());
        break;
      case 1:
        SendMessageA(wnd, TBM_SETTICFREQ, WPARAM(in.Long()), 0);
        break;
      case 2:
        SendMessageA(wnd, TBM_SETTHUMBLENGTH, WPARAM(in.Word()), 0);
        break;
      case 3:
        SendMessageA(wnd, TBM_SETPOS, TRUE, in.Long());
        break;
      case 4:  // any size, down to nothing
        SetWindowPos(wnd, nullptr, in.Byte(), in.Byte(), in.Byte() % 300, in.Byte() % 300, SWP_NOZORDER);
        break;
      case 5:
        SetWindowLongA(wnd, GWL_STYLE, LONG(TrackStyle(in.Byte())));
        break;
      case 6:
        Answers.Ticks = in.Byte() & 1;
        Answers.TickCount = int64_t(uint64_t(uint32_t(in.Long())) << (in.Byte() % 32));
        if (in.Byte() & 1) Answers.TickCount = -Answers.TickCount;
        break;
      case 7:
        Answers.Thumb = in.Byte() & 1;
        Answers.ThumbRect = in.Rect();
        break;
      case 8:
        Answers.Channel = in.Byte() & 1;
        Answers.ChannelRect = in.Rect();
        break;
      case 9:
        SendMessageA(wnd, in.Byte() & 1 ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, MAKELPARAM(in.Word(), in.Word()));
        break;
      case 10:
        EnableWindow(wnd, in.Byte() & 1);
        break;
      default:
        if (in.Byte() & 1) SendMessageA(wnd, WM_PAINT, WPARAM(canvas->Canvas()->Handle()), 0);
        else UpdateWindow(wnd);
        break;
    }
    Session->PumpUntilIdle();
  }
  SendMessageA(wnd, WM_PAINT, WPARAM(canvas->Canvas()->Handle()), 0);
  SendMessageA(wnd, WM_LBUTTONUP, 0, 0);
  ReleaseCapture();
  delete adapter;
  DestroyWindow(host);
  Session->PumpUntilIdle();
  return 0;
}
