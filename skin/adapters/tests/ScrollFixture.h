#pragma once
// A scrolling raw window under a scroll adapter on the headless display: the window keeps
// its scroll state and moves its position as a scrolling window does in answer to
// WM_HSCROLL/WM_VSCROLL, and notes every scroll message it gets.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/adapters/tests/AdapterFixture.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin::testing {

struct TScrollNote {
  win::UINT Msg;
  int Code;
  int Pos;  // the high word of wParam
  bool operator==(const TScrollNote&) const = default;
};

inline std::vector<TScrollNote> scrollNotes;
// Messages the window's own procedure saw (besides scroll messages), for swallow checks.
inline std::vector<win::UINT> seenMessages;

inline win::LRESULT ScrollingProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  using namespace win;
  if (Msg == WM_HSCROLL || Msg == WM_VSCROLL) {
    const int code = LOWORD(DWORD(WParam)), pos = HIWORD(DWORD(WParam));
    scrollNotes.push_back({Msg, code, pos});
    const int bar = Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Wnd, bar, &si);
    int to = si.nPos;
    switch (code) {
      case SB_LINEUP: to -= 1; break;
      case SB_LINEDOWN: to += 1; break;
      case SB_PAGEUP: to -= int(si.nPage); break;
      case SB_PAGEDOWN: to += int(si.nPage); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: to = pos; break;
      default: return 0;
    }
    SCROLLINFO set{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, to, 0};
    SetScrollInfo(Wnd, bar, &set, FALSE);
    return 0;
  }
  seenMessages.push_back(Msg);
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

class ScrollTest : public AdapterTest {
protected:
  explicit ScrollTest(kit::TSkin Skin = kit::FullSkin()) : AdapterTest(std::move(Skin)) {
    const gui::TModule adapters[] = {AdapterModule};
    gui::InitializeModules(adapters);
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = &ScrollingProc;
    wc.lpszClassName = "ScrollingProbe";
    win::RegisterClassA(&wc);
    scrollNotes.clear();
    seenMessages.clear();
    ScrollTrack = {};
  }
  ~ScrollTest() override {
    if (adapter) {
      TacScrollWnd* a = adapter;
      UnsubclassScrollWnd(wnd, true, false, a);
    }
    if (wnd) win::DestroyWindow(wnd);
    ScrollTrack = {};
  }

  // A popup window of that place and style, with the ranges given to both bars, and its adapter.
  void Make(gui::TRect Bounds, win::DWORD Style = win::WS_HSCROLL | win::WS_VSCROLL, win::DWORD ExStyle = 0,
            int Min = 0, int Max = 99, int Page = 10, win::HWND Parent = nullptr) {
    const win::DWORD kind = Parent ? win::WS_CHILD : win::WS_POPUP;
    wnd = win::CreateWindowExA(ExStyle, "ScrollingProbe", "scroll", kind | win::WS_VISIBLE | win::WS_BORDER | Style,
                               Bounds.left, Bounds.top, gui::RectWidth(Bounds), gui::RectHeight(Bounds), Parent,
                               nullptr, nullptr, nullptr);
    // Setting a range shows a bar: only the bars the style asks for get one.
    for (int bar : {win::SB_HORZ, win::SB_VERT}) {
      if (!(Style & (bar == win::SB_HORZ ? win::WS_HSCROLL : win::WS_VSCROLL))) continue;
      win::SCROLLINFO si{sizeof(win::SCROLLINFO), win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS, Min, Max,
                         win::UINT(Page), Min, 0};
      win::SetScrollInfo(wnd, bar, &si, win::FALSE);
    }
    adapter = TacMainWnd::CreateAdapter<TacScrollWnd>(wnd, nullptr, manager.get(), "EDIT");
    session.PumpUntilIdle();
  }

  // A screen rectangle of the window in its own coordinates (as captures with the frame count).
  gui::TRect InWindow(gui::TRect R) const {
    win::RECT w{};
    win::GetWindowRect(wnd, &w);
    return gui::Rect(R.left - w.left, R.top - w.top, R.right - w.left, R.bottom - w.top);
  }
  gui::TRect BarRect(int Kind) const {
    gui::TRect r{};
    adapter->GetBarRect(Kind, r);
    return r;
  }
  // Screen pixel at a point of the window (frame included).
  win::COLORREF Pixel(int X, int Y) { return session.PixelAt(wnd, X, Y, false); }

  // The colour of a skin image's state frame at (X, Y) of the frame, as a COLORREF.
  win::COLORREF MaskColor(int MaskIndex, int State, int X, int Y) const {
    const TsSkinArrays& skin = manager->Skin();
    const TsMaskData& mask = skin.Masks[size_t(MaskIndex)];
    gui::TBitmap* source = mask.Bitmap ? mask.Bitmap : skin.MasterBitmap.get();
    const int x = mask.SourceRect.left + State * MaskImageWidth(mask) + X, y = mask.SourceRect.top + Y;
    const uint32_t p = static_cast<const uint32_t*>(source->ScanLine(y))[x];
    return win::COLORREF(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
  }
  const TacCommonIndexes& Indexes() const { return manager->Skin().CommonIndexes; }

  win::HWND wnd = nullptr;
  TacScrollWnd* adapter = nullptr;
};

}  // namespace skin::testing
