// The track bar's classic look: the parent's static background, a sunken white channel,
// tick marks, and a raised thumb pointed toward the ticks (square with ticks on both
// sides or none).
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/TrackBarState.h"

namespace win::detail {
namespace {

constexpr int kTickLength = 3;

void Pixel(HDC dc, int x, int y, int color) {
  const RECT r{x, y, x + 1, y + 1};
  FillRect(dc, &r, GetSysColorBrush(color));
}

// One tick at `along` on the sides the style asks for.
void DrawTick(HDC dc, const TrackGeometry& g, DWORD style, int along) {
  const bool before = style & (TBS_TOP | TBS_BOTH), after = !(style & TBS_TOP) || (style & TBS_BOTH);
  HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
  if (before) {
    const RECT r = Oriented(g, along, g.thumbTop - 2 - kTickLength, along + 1, g.thumbTop - 2);
    FillRect(dc, &r, brush);
  }
  if (after) {
    const RECT r = Oriented(g, along, g.thumbBottom + 2, along + 1, g.thumbBottom + 2 + kTickLength);
    FillRect(dc, &r, brush);
  }
}

void DrawTicks(HWND hwnd, HDC dc, const TrackGeometry& g, const TrackBar& tb) {
  const DWORD style = TrackStyle(hwnd);
  if (style & TBS_NOTICKS) return;
  DrawTick(dc, g, style, PixelOf(g, tb, tb.min));
  DrawTick(dc, g, style, PixelOf(g, tb, tb.max));
  const int64_t count = InnerTickCount(hwnd, tb);
  // More ticks than pixels: every pixel of the channel carries one.
  if (count > g.channel1 - g.channel0) {
    for (int a = g.channel0; a < g.channel1; ++a) DrawTick(dc, g, style, a);
    return;
  }
  for (int64_t i = 0; i < count; ++i) DrawTick(dc, g, style, PixelOf(g, tb, int(InnerTick(hwnd, tb, i))));
}

// The thumb in canonical coordinates, the point on the tick side; drawn row by row so the
// same code serves both orientations.
void DrawThumb(HWND hwnd, HDC dc, const TrackGeometry& g, const TrackBar& tb) {
  const DWORD style = TrackStyle(hwnd);
  const RECT r = ThumbRect(g, tb);
  const bool pointed = !(style & (TBS_BOTH | TBS_NOTICKS));
  if (!pointed) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    return;
  }
  const bool pointBefore = style & TBS_TOP;
  const int a0 = g.vertical ? r.top : r.left, w = g.thumbWidth, half = w / 2;
  const int length = g.thumbBottom - g.thumbTop;
  for (int c = 0; c < length; ++c) {
    // Distance into the point from the body's end, 0 in the body.
    const int fromBody = pointBefore ? std::max(0, half - c) : std::max(0, c - (length - 1 - half));
    const int lo = a0 + fromBody, hi = a0 + w - 1 - fromBody;
    if (lo > hi) continue;
    const int across = g.thumbTop + c;
    const RECT row = Oriented(g, lo, across, hi + 1, across + 1);
    FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
    const auto at = [&](int along, int color) {
      if (g.vertical) Pixel(dc, across, along, color);
      else Pixel(dc, along, across, color);
    };
    at(lo, COLOR_BTNHIGHLIGHT);
    at(hi, COLOR_3DDKSHADOW);
    if (hi - 1 > lo) at(hi - 1, COLOR_BTNSHADOW);
    const bool farEnd = pointBefore ? c == length - 1 : c == 0;
    if (farEnd) {
      const RECT line = Oriented(g, lo, across, hi + 1, across + 1);
      FillRect(dc, &line, GetSysColorBrush(pointBefore ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT));
    }
  }
}

}  // namespace

void PaintTrackBar(HWND hwnd, HDC dc) {
  const TrackBar& tb = Track(hwnd);
  const TrackGeometry g = Geometry(hwnd, tb);
  EraseWithParentBrush(hwnd, dc);
  if (!IsWindow(hwnd)) return;  // the parent destroyed the bar in answer
  RECT channel = Oriented(g, g.channel0, g.channelTop, g.channel1, g.channelBottom);
  FillRect(dc, &channel, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
  DrawTicks(hwnd, dc, g, tb);
  if (!(TrackStyle(hwnd) & TBS_NOTHUMB)) DrawThumb(hwnd, dc, g, tb);
  if (GetFocus() == hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    DrawFocusRect(dc, &client);
  }
}

}  // namespace win::detail
