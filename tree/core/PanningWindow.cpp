// Wheel panning: a middle-button press shows a small anchor window; the tree then scrolls
// towards the mouse (timer 4, AutoScroll.cpp) under a cursor that points the way.
#include <cstdlib>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

constexpr char kPanningClass[] = "VTPanningWindow";
// Red and blue are both full, so the value is magenta in either byte order.
constexpr TColor kTransparent = TColor(0xFF00FF);

// The window class, registered again when a class of that name with another procedure is left.
void RegisterPanningClass() {
  WNDCLASSA wc{};
  if (GetClassInfoA(HInstance, kPanningClass, &wc) && wc.lpfnWndProc == &DefWindowProcA) return;
  UnregisterClassA(kPanningClass, HInstance);
  wc = {};
  // New windows start on the default procedure. StartWheelPanning puts the tree's thunk on its own
  // window afterwards, so messages sent during creation never reach the tree.
  wc.lpfnWndProc = &DefWindowProcA;
  wc.hInstance = HInstance;
  wc.lpszClassName = kPanningClass;
  RegisterClassA(&wc);
}

// The image's shape: on every row each run of pixels that are not magenta, all united.
HRGN ImageRegion(TBitmap& Image) {
  // Stays null when the image has no pixel other than magenta, which StartWheelPanning asserts
  // against.
  HRGN region = nullptr;
  TCanvas* canvas = Image.Canvas();
  for (int y = 0; y < Image.Height(); ++y) {
    for (int x = 0; x < Image.Width();) {
      if (canvas->Pixels(x, y) == kTransparent) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < Image.Width() && canvas->Pixels(x, y) != kTransparent) ++x;
      // Right and bottom edges are exclusive: opaque pixels 3 to 5 on row 2 leave x at 6 and give
      // the rectangle (3, 2, 6, 3).
      HRGN run = CreateRectRgn(start, y, x, y + 1);
      // The first run becomes the accumulator and is kept; each later run is merged into it and
      // then deleted.
      if (!region) {
        region = run;
        continue;
      }
      CombineRgn(region, region, run, RGN_OR);
      DeleteObject(run);
    }
  }
  return region;
}

}  // namespace

// Data is the tree given to CreateWndProcThunk. The window handle is dropped because
// PanningWindowProc uses FPanAnchorWindow.
LRESULT TBaseVirtualTree::PanningThunk(void* Data, HWND, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return static_cast<TBaseVirtualTree*>(Data)->PanningWindowProc(Msg, WParam, LParam);
}

// The image and its region are ready before the state changes and the window is created.
// StopWheelPanning releases what is set up here.
void TBaseVirtualTree::StartWheelPanning(TPoint Position) {
  StopTimer(ScrollTimer);
  const bool horizontal = FRangeX > ClientWidth(), vertical = RangeY() > ClientHeight();
  auto image = std::make_unique<TBitmap>();
  // The vertical image also serves when neither direction overflows.
  image->LoadFromResourceName(HInstance, horizontal && vertical ? "VT_MOVEALL" : horizontal ? "VT_MOVEEW" : "VT_MOVENS");
  HRGN region = ImageRegion(*image);
  TreeAssert(region != nullptr, "Invalid wheel panning image.");
  DoStateChange({tsWheelPanning, tsWheelScrolling});
  RegisterPanningClass();
  const TPoint screen = ClientToScreen(Position);
  FPanAnchorImage = std::move(image);
  // Centres the 32 by 32 window on the click: a press at screen (200, 100) puts its corner at
  // (184, 84).
  FPanAnchorWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kPanningClass, nullptr, WS_POPUP, screen.x - 16, screen.y - 16,
                                     32, 32, Handle(), nullptr, HInstance, nullptr);
  // The system owns the region once it is set, so it is not deleted here.
  SetWindowRgn(FPanAnchorWindow, region, FALSE);
  FPanningProc = CreateWndProcThunk(&PanningThunk, this);
  // Must precede ShowWindow, so that the first paint already draws the anchor image.
  SetWindowLongPtrA(FPanAnchorWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPanningProc));
  ShowWindow(FPanAnchorWindow, SW_SHOWNOACTIVATE);
  Update();
  // With the capture, the tree keeps getting mouse moves outside its window.
  SetCapture(Handle());
  SetTimer(Handle(), ScrollTimer, 20, nullptr);
}

void TBaseVirtualTree::StopWheelPanning() {
  // Either state is enough to need the cleanup; a repeated call ends here.
  if (!FStates.Contains(tsWheelPanning) && !FStates.Contains(tsWheelScrolling)) return;
  StopTimer(ScrollTimer);
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
  DoStateChange({}, {tsWheelPanning, tsWheelScrolling});
  // The window goes before its thunk: DestroyWindow still sends messages through that procedure.
  if (FPanAnchorWindow) DestroyWindow(FPanAnchorWindow);
  FPanAnchorWindow = nullptr;
  if (FPanningProc) FreeWndProcThunk(FPanningProc);
  FPanningProc = nullptr;
  FPanAnchorImage.reset();
  if (FPanCursor) DestroyCursor(FPanCursor);
  FPanCursor = nullptr;
  if (Screen) win::SetCursor(Screen->Cursors(Cursor()));
}

LRESULT TBaseVirtualTree::PanningWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != WM_PAINT) return DefWindowProcA(FPanAnchorWindow, Msg, WParam, LParam);
  PAINTSTRUCT paint{};
  // BeginPaint validates the window even without an image; otherwise WM_PAINT would keep coming.
  HDC dc = BeginPaint(FPanAnchorWindow, &paint);
  if (FPanAnchorImage)
    BitBlt(dc, 0, 0, FPanAnchorImage->Width(), FPanAnchorImage->Height(), FPanAnchorImage->Canvas()->Handle(), 0, 0,
           SRCCOPY);
  EndPaint(FPanAnchorWindow, &paint);
  return 0;
}

void TBaseVirtualTree::AdjustPanningCursor(int X, int Y) {
  const int dx = X - FLastClickPos.x, dy = Y - FLastClickPos.y;
  // Up to 7 pixels on both axes counts as still at the anchor, and the cursor then shows the
  // scrollable directions instead of a heading.
  const bool moved = std::abs(dx) > 7 || std::abs(dy) > 7;
  const bool horizontal = FRangeX > ClientWidth(), vertical = RangeY() > ClientHeight();
  const char* name;
  if (!moved)
    name = !horizontal ? "VT_MOVENS" : vertical ? "VT_MOVEALL" : "VT_MOVEEW";
  else if (horizontal && vertical) {
    // The offset falls into one of three columns, then dy picks the row: (20, -3) gives VT_MOVEE,
    // (20, -9) gives VT_MOVENE and (0, -30) gives VT_MOVEN.
    if (dx < -8)
      name = dy < -8 ? "VT_MOVENW" : dy < 9 ? "VT_MOVEW" : "VT_MOVESW";
    else if (dx < 9)
      name = dy < 0 ? "VT_MOVEN" : "VT_MOVES";
    else
      name = dy < -8 ? "VT_MOVENE" : dy < 9 ? "VT_MOVEE" : "VT_MOVESE";
  } else if (horizontal)
    name = dx < 0 ? "VT_MOVEW" : "VT_MOVEE";
  else
    name = dy < 0 ? "VT_MOVEN" : "VT_MOVES";
  HCURSOR cursor = LoadCursorA(HInstance, name);
  if (cursor != FPanCursor) {
    if (FPanCursor) DestroyCursor(FPanCursor);
    FPanCursor = cursor;
  }
  win::SetCursor(FPanCursor);
}

}  // namespace vt
