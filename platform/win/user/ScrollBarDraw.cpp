// A scroll bar's geometry and its classic look: arrow buttons at both ends, a dithered
// track and a raised thumb sized by the page; pressed parts drawn pushed or dark.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBarState.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win::detail {
namespace {

// The thumb never gets shorter than this, so it stays something to grab.
constexpr int kMinThumb = 8;


// Spans from..to along the bar's axis and the bar's full thickness across it, so the layout and
// drawing code can work with one set of numbers for both orientations.
RECT Stretch(const ScrollLayout& l, int from, int to) {
  return l.vertical ? RECT{l.bar.left, from, l.bar.right, to} : RECT{from, l.bar.top, to, l.bar.bottom};
}
int Along(const ScrollLayout& l, POINT p) { return l.vertical ? p.y : p.x; }
int ThumbStart(const ScrollLayout& l) { return l.vertical ? l.thumb.top : l.thumb.left; }
int ThumbEnd(const ScrollLayout& l) { return l.vertical ? l.thumb.bottom : l.thumb.right; }

// A held part looks pressed only while the pointer is over it: sliding off clears pressedShown but
// leaves pressed set.
bool Shows(const ScrollBarState& s, ScrollPart part) { return s.pressed == part && s.pressedShown; }

void DrawArrow(HDC dc, RECT r, UINT kind, bool disabled, bool pushed) {
  if (IsRectEmpty(&r)) return;
  DrawFrameControl(dc, &r, DFC_SCROLL, kind | (disabled ? DFCS_INACTIVE : 0) | (pushed ? DFCS_PUSHED | DFCS_FLAT : 0));
}

// The classic track: every other pixel in the highlight colour over the face colour.
void FillTrack(HDC dc, const RECT& r, HBRUSH track) {
  if (IsRectEmpty(&r)) return;
  if (track) {
    FillRect(dc, &r, track);
    return;
  }
  static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
  HBRUSH brush = CreatePatternBrush(pattern);
  // A monochrome pattern brush takes its two colours from the DC's text and background colours at
  // the time of the fill. Both are put back afterwards because the DC belongs to the caller.
  const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
  const COLORREF back = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  FillRect(dc, &r, brush);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  DeleteObject(brush);
  DeleteObject(pattern);
}

}  // namespace

ScrollLayout LayoutScrollBar(const RECT& bar, bool vertical, const ScrollBarState& s) {
  ScrollLayout l;
  l.vertical = vertical;
  l.bar = bar;
  const int start = vertical ? bar.top : bar.left, end = vertical ? bar.bottom : bar.right;
  // On a short bar the arrows share the length: one 20 long gets at most 10 for each arrow, which
  // can leave no track. The outer max keeps an inverted rectangle from giving a negative length.
  const int arrow = std::max(0, std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), (end - start) / 2));
  l.lineUp = Stretch(l, start, start + arrow);
  l.lineDown = Stretch(l, end - arrow, end);
  l.trackStart = start + arrow;
  l.trackEnd = std::max(l.trackStart, end - arrow);
  const int64_t room = s.Span();
  // Returning early leaves the thumb empty, which ScrollPartAt and DrawScrollBar take to mean that
  // there are no page areas either.
  if (room <= 0 || s.disabledArrows == ESB_DISABLE_BOTH) return l;
  const int track = l.trackEnd - l.trackStart;
  const int64_t values = int64_t(s.max) - s.min + 1;
  // The thumb's share of the track is the page's share of the values. For a bar 0..200 with arrows
  // of 16, the track is 168 long; with min 0, max 99 and page 10 the thumb is 168 * 10 / 100 = 16.
  // Without a page the system's thumb size is used.
  const int thumb = s.page > 0 ? int(std::max<int64_t>(track * int64_t(s.page) / values, kMinThumb))
                               : GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (thumb > track) return l;
  // During a drag the thumb is placed by trackPos, so it follows the pointer even if the program
  // has not yet changed pos.
  const int64_t at = (s.tracking ? s.trackPos : s.pos) - int64_t(s.min);
  // Continuing the example, room is 90 and the thumb has 168 - 16 = 152 pixels to travel, so
  // position 45 gives offset 76 and a thumb at 92..108. The clamp keeps a position outside the
  // range on the track.
  const int offset = int(std::clamp<int64_t>((track - thumb) * at / room, 0, track - thumb));
  l.thumb = Stretch(l, l.trackStart + offset, l.trackStart + offset + thumb);
  return l;
}

ScrollPart ScrollPartAt(const ScrollLayout& l, POINT pt) {
  if (!PtInRect(&l.bar, pt)) return ScrollPart::None;
  if (PtInRect(&l.lineUp, pt)) return ScrollPart::LineUp;
  if (PtInRect(&l.lineDown, pt)) return ScrollPart::LineDown;
  // With no thumb the track answers to nothing, though the arrows tested above still do.
  if (IsRectEmpty(&l.thumb)) return ScrollPart::None;
  if (PtInRect(&l.thumb, pt)) return ScrollPart::Thumb;
  return Along(l, pt) < ThumbStart(l) ? ScrollPart::PageUp : ScrollPart::PageDown;
}

// The inverse of the placement in LayoutScrollBar, rounded to the nearest position by adding half
// of free. A thumb start of 92 in the example there gives (76 * 90 + 76) / 152 = 45. Starts beyond
// the track yield min or min + room.
int ScrollPosForThumb(const ScrollLayout& l, const ScrollBarState& s, int thumbStart) {
  const int free = (l.trackEnd - l.trackStart) - (ThumbEnd(l) - ThumbStart(l));
  const int64_t room = s.Span();
  if (free <= 0 || room <= 0) return s.min;
  const int64_t offset = std::clamp(thumbStart - l.trackStart, 0, free);
  return int(s.min + (offset * room + free / 2) / free);
}

void DrawScrollBar(HDC dc, const ScrollLayout& l, const ScrollBarState& s, HBRUSH track) {
  DrawArrow(dc, l.lineUp, l.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, s.disabledArrows & ESB_DISABLE_LTUP,
            Shows(s, ScrollPart::LineUp));
  DrawArrow(dc, l.lineDown, l.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, s.disabledArrows & ESB_DISABLE_RTDN,
            Shows(s, ScrollPart::LineDown));
  if (IsRectEmpty(&l.thumb)) {
    FillTrack(dc, Stretch(l, l.trackStart, l.trackEnd), track);
    return;
  }
  const RECT before = Stretch(l, l.trackStart, ThumbStart(l)), after = Stretch(l, ThumbEnd(l), l.trackEnd);
  // A pressed page area is filled solid and ignores the caller's track brush.
  if (Shows(s, ScrollPart::PageUp)) FillRect(dc, &before, GetSysColorBrush(COLOR_3DDKSHADOW));
  else FillTrack(dc, before, track);
  if (Shows(s, ScrollPart::PageDown)) FillRect(dc, &after, GetSysColorBrush(COLOR_3DDKSHADOW));
  else FillTrack(dc, after, track);
  RECT thumb = l.thumb;
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void DrawWindowScrollBars(HWND hwnd, HDC dc) {
  RECT rects[2];
  bool has[2];
  // SB_HORZ and SB_VERT are 0 and 1, so they double as indexes into both arrays.
  for (int bar : {SB_HORZ, SB_VERT}) {
    has[bar] = WindowScrollBarRect(hwnd, bar, &rects[bar]);
    ScrollBarState s;
    if (has[bar] && ReadScrollBar(hwnd, bar, &s))
      DrawScrollBar(dc, LayoutScrollBar(rects[bar], bar == SB_VERT, s), s, nullptr);
  }
  if (has[SB_HORZ] && has[SB_VERT]) {
    // The corner takes its columns from the vertical bar and its rows from the horizontal one;
    // neither bar covers it.
    const RECT corner{rects[SB_VERT].left, rects[SB_HORZ].top, rects[SB_VERT].right, rects[SB_HORZ].bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void RepaintScrollBar(HWND hwnd, int bar) {
  if (!IsWindowVisible(hwnd)) return;
  // A control is repainted through its own paint handling, with UpdateWindow making that happen at
  // once. A window's own bars lie outside the client area, so they are drawn directly into a
  // window DC below.
  if (bar == SB_CTL) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    return;
  }
  RECT r;
  ScrollBarState s;
  if (!WindowScrollBarRect(hwnd, bar, &r) || !ReadScrollBar(hwnd, bar, &s)) return;
  const WindowDc dc(hwnd, GetDCEx(hwnd, nullptr, DCX_WINDOW));
  if (!dc) return;
  DrawScrollBar(dc, LayoutScrollBar(r, bar == SB_VERT, s), s, nullptr);
}

}  // namespace win::detail
