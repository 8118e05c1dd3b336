// The progress bar ("msctls_progress32"): a sunken well filled from the left with blocks
// (or a smooth bar with PBS_SMOOTH) in the highlight colour.
#include <algorithm>
#include <cstdint>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ControlState.h"

namespace win {
namespace progress {
namespace {

using namespace detail;

struct Progress {
  int min = 0, max = 100, pos = 0, step = 10;
};

Progress& State(HWND hwnd) { return *ControlState<Progress>(hwnd); }

// The range and the position are the caller's ints: their differences and sums are taken in
// 64 bits, so no range or delta overflows.
int64_t Span(const Progress& p) { return int64_t(p.max) - p.min; }

// Sets the position (clamped to the range) and answers the previous one.
LRESULT MoveTo(HWND hwnd, int64_t pos) {
  Progress& p = State(hwnd);
  const int old = p.pos;
  p.pos = int(std::clamp<int64_t>(pos, p.min, std::max(p.min, p.max)));
  if (p.pos != old) InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

LRESULT SetRange(HWND hwnd, int min, int max) {
  Progress& p = State(hwnd);
  const LRESULT old = MAKELONG(WORD(p.min), WORD(p.max));
  p.min = min;
  p.max = max;
  MoveTo(hwnd, p.pos);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// Stepping past the maximum starts over from the minimum, as the bar's users expect of an
// activity indicator.
LRESULT StepIt(HWND hwnd) {
  Progress& p = State(hwnd);
  const int64_t span = Span(p);
  int64_t next = int64_t(p.pos) + p.step;
  if (span > 0 && next > p.max) next = p.min + (next - p.min) % span;
  if (span > 0 && next < p.min) next = p.max - (p.min - next) % span;
  const int old = p.pos;
  p.pos = int(std::clamp<int64_t>(next, p.min, std::max(p.min, p.max)));
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

void Paint(HWND hwnd, HDC dc) {
  const Progress& p = State(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  const int64_t span = Span(p);
  if (span <= 0 || r.right <= r.left) return;
  // Width times span stays below 2^63: the width is a window's, the span at most 2^32.
  const int filled = int(int64_t(r.right - r.left) * (int64_t(p.pos) - p.min) / span);
  HBRUSH bar = GetSysColorBrush(COLOR_HIGHLIGHT);
  if (GetWindowLongPtrW(hwnd, GWL_STYLE) & PBS_SMOOTH) {
    const RECT fill{r.left, r.top, r.left + filled, r.bottom};
    FillRect(dc, &fill, bar);
    return;
  }
  const int block = std::max(2, (r.bottom - r.top) * 2 / 3), gap = 2;
  for (int x = r.left; x < r.left + filled; x += block + gap) {
    const RECT b{x, r.top, std::min(x + block, r.right), r.bottom};
    FillRect(dc, &b, bar);
  }
}

}  // namespace
}  // namespace progress

LRESULT ProgressWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace progress;
  TrackControlState<Progress>(hwnd, message);
  if (!ControlState<Progress>(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
  Progress& p = State(hwnd);
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
    case WM_ERASEBKGND: return 1;
    case PBM_SETRANGE: return SetRange(hwnd, LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
    case PBM_SETRANGE32: return SetRange(hwnd, int(wParam), int(lParam));
    case PBM_GETRANGE: return wParam ? p.min : p.max;
    case PBM_SETPOS: return MoveTo(hwnd, int(wParam));
    case PBM_DELTAPOS: return MoveTo(hwnd, int64_t(p.pos) + int(wParam));
    case PBM_GETPOS: return p.pos;
    case PBM_SETSTEP: {
      const int old = p.step;
      p.step = int(wParam);
      return old;
    }
    case PBM_STEPIT: return StepIt(hwnd);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
