// The animation control ("SysAnimate32"): plays a clip frame by frame on its own timer. The
// platform decodes no video; the shell's common clips are stand-ins drawn here: a magnifier
// circling over a folder for the searches, a sheet travelling from a folder to a folder (or
// to the bin) for copies and deletions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlState.h"

namespace win {
namespace animation {
namespace {

using namespace detail;

constexpr uintptr_t kFrameTimer = 1;

struct Animation {
  int clip = 0;  // the open clip's resource id; 0 when none is open
  int frame = 0, first = 0, last = 0;
  int repeats = 0;  // plays of the range still to come; -1 for ever
  bool playing = false;
};

Animation& State(HWND hwnd) { return *ControlState<Animation>(hwnd); }

bool IsSearch(int Clip) { return Clip >= IDA_FINDFOLDER && Clip <= IDA_FINDCOMPUTER; }
bool IsStandIn(int Clip) { return IsSearch(Clip) || (Clip >= IDA_COPYFILES && Clip <= IDA_DELETEFILE); }

// Draws with a pen and brush of the given colours, then puts the old ones back.
template <class Draw>
void WithColors(HDC dc, COLORREF Pen, COLORREF Fill, Draw draw) {
  HPEN pen = CreatePen(PS_SOLID, 1, Pen);
  HBRUSH brush = CreateSolidBrush(Fill);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  draw();
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void Folder(HDC dc, int x, int y) {
  WithColors(dc, RGB(128, 96, 0), RGB(240, 200, 64), [&] {
    Rectangle(dc, x, y, x + 14, y + 6);
    Rectangle(dc, x, y + 4, x + 32, y + 26);
  });
}

void Sheet(HDC dc, int x, int y) {
  WithColors(dc, RGB(0, 0, 0), RGB(255, 255, 255), [&] { Rectangle(dc, x, y, x + 16, y + 20); });
  WithColors(dc, RGB(0, 0, 128), RGB(0, 0, 128), [&] {
    for (int line = y + 5; line < y + 17; line += 4) {
      MoveToEx(dc, x + 3, line, nullptr);
      LineTo(dc, x + 13, line);
    }
  });
}

void Bin(HDC dc, int x, int y) {
  const POINT shape[] = {{x, y}, {x + 28, y}, {x + 24, y + 26}, {x + 4, y + 26}};
  WithColors(dc, RGB(64, 64, 64), RGB(160, 160, 160), [&] { Polygon(dc, shape, 4); });
}

// One frame of the stand-in clip with its top-left at (x, y).
void DrawFrame(HDC dc, int Clip, int Frame, int x, int y) {
  const double turn = 2 * std::numbers::pi * Frame / kStandInFrames;
  if (IsSearch(Clip)) {
    Folder(dc, x + 10, y + 22);
    const int cx = x + 52 + int(std::lround(18 * std::cos(turn))), cy = y + 28 + int(std::lround(12 * std::sin(turn)));
    WithColors(dc, RGB(0, 0, 0), RGB(64, 64, 64), [&] {
      const POINT handle[] = {{cx + 7, cy + 5}, {cx + 5, cy + 7}, {cx + 14, cy + 16}, {cx + 16, cy + 14}};
      Polygon(dc, handle, 4);
    });
    WithColors(dc, RGB(0, 0, 0), RGB(200, 230, 255), [&] { Ellipse(dc, cx - 9, cy - 9, cx + 10, cy + 10); });
    return;
  }
  Folder(dc, x + 2, y + 30);
  if (Clip == IDA_COPYFILES || Clip == IDA_COPYFILE) Folder(dc, x + 62, y + 30);
  else Bin(dc, x + 64, y + 30);
  // The sheet rises out of the one, arcs over and drops into the other.
  const int travel = 60 * Frame / (kStandInFrames - 1);
  const int lift = int(std::lround(24 * std::sin(std::numbers::pi * Frame / (kStandInFrames - 1))));
  Sheet(dc, x + 10 + travel, y + 24 - lift);
}

void Paint(HWND hwnd, HDC dc) {
  const Animation& a = State(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  HWND parent = GetParent(hwnd);
  auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(hwnd)))
                      : nullptr;
  FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  if (!a.clip) return;
  int x = 0, y = 0;
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & ACS_CENTER) {
    x = (r.right - kStandInWidth) / 2;
    y = (r.bottom - kStandInHeight) / 2;
  }
  DrawFrame(dc, a.clip, a.frame, x, y);
}

LRESULT Stop(HWND hwnd) {
  Animation& a = State(hwnd);
  if (!a.playing) return TRUE;
  a.playing = false;
  KillTimer(hwnd, kFrameTimer);
  NotifyParent(hwnd, ACN_STOP);
  return TRUE;
}

LRESULT Play(HWND hwnd, int Repeats, int First, int Last) {
  Animation& a = State(hwnd);
  if (!a.clip || Repeats == 0) return a.clip != 0;
  a.last = Last == 0xFFFF ? kStandInFrames - 1 : std::clamp(Last, 0, kStandInFrames - 1);
  a.first = std::min(std::clamp(First, 0, kStandInFrames - 1), a.last);
  a.frame = a.first;
  a.repeats = Repeats;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (a.first == a.last) return Stop(hwnd);  // a single frame is shown, not played
  SetTimer(hwnd, kFrameTimer, kStandInFrameMs, nullptr);
  if (!a.playing) {
    a.playing = true;
    NotifyParent(hwnd, ACN_START);
  }
  return TRUE;
}

void NextFrame(HWND hwnd) {
  Animation& a = State(hwnd);
  if (!a.playing) return;
  if (a.frame < a.last) {
    ++a.frame;
  } else if (a.repeats < 0 || --a.repeats > 0) {
    a.frame = a.first;
  } else {
    Stop(hwnd);
    return;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

// A null name closes the clip; answers whether a clip is open afterwards.
LRESULT Open(HWND hwnd, LPARAM Name) {
  Stop(hwnd);
  Animation& a = State(hwnd);
  const uintptr_t id = uintptr_t(Name);
  a.clip = id <= 0xFFFF && IsStandIn(int(id)) ? int(id) : 0;
  a.frame = 0;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (!a.clip) return Name == 0;
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & ACS_AUTOPLAY) Play(hwnd, -1, 0, 0xFFFF);
  return TRUE;
}

}  // namespace
}  // namespace animation

LRESULT AnimateWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace animation;
  TrackControlState<Animation>(hwnd, message);
  if (!ControlState<Animation>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (wParam == kFrameTimer) NextFrame(hwnd);
      return 0;
    case WM_DESTROY: KillTimer(hwnd, kFrameTimer); break;
    case ACM_OPENA:
    case ACM_OPENW: return Open(hwnd, lParam);
    case ACM_PLAY: return Play(hwnd, int(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
    case ACM_STOP: return Stop(hwnd);
    case ACM_ISPLAYING: return State(hwnd).playing;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
