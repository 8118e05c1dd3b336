/*
 * Paints a native track bar whole from the shared cache bitmap and leaves its behaviour to the
 * control. WM_PAINT leads to PaintTrack, which measures the window, has PaintTrackCache fill the
 * cache and copies the result to the window or to a DC given in wParam. The layers go on in order:
 * background, channel, ticks, thumb, then the faded look of a disabled control. The button
 * messages record MouseDown and invalidate the window, and the next paint picks the mask state
 * from it.
 */
#include "skin/adapters/TrackWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/PNGDraw.h"
#include "graphics/Resample.h"
#include "graphics/SystemRoutines.h"
#include "graphics/TwoPenFrame.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/TrackBar.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/PictureBounds.h"

namespace skin {

namespace {

// The control's answer, kept within the coordinates a device context takes, so that the
// layout's sums cannot overflow whatever the window answers.
gui::TRect Asked(win::HWND Wnd, win::UINT Msg) {
  // A window that does not answer leaves the rectangle as it is, so the caller still gets a
  // defined one-pixel rectangle.
  win::RECT r{0, 0, 1, 1};
  win::SendMessageA(Wnd, Msg, 0, reinterpret_cast<win::LPARAM>(&r));
  const auto c = [](win::LONG v) { return int(std::clamp<win::LONG>(v, -32768, 32767)); };
  return gui::Rect(c(r.left), c(r.top), c(r.right), c(r.bottom));
}

}  // namespace

bool TacTrackWnd::IsVertical() { return StyleOf(Handle) & win::TBS_VERT; }

gui::TRect TacTrackWnd::ChannelRect() {
  const gui::TRect r = Asked(Handle, win::TBM_GETCHANNELRECT);
  // A vertical bar swaps the axes: an answer of (8, 10, 92, 14) becomes (10, 8, 14, 92).
  return IsVertical() ? gui::Rect(r.top, r.left, r.bottom, r.right) : r;
}

gui::TRect TacTrackWnd::ThumbRect() { return Asked(Handle, win::TBM_GETTHUMBRECT); }

bool TacTrackWnd::HasTicks() { return !(StyleOf(Handle) & win::TBS_NOTICKS); }

int TacTrackWnd::TickMarkSides() {
  const win::DWORD style = StyleOf(Handle);
  // TBS_BOTH is tested first, as it overrides the side bit. TBS_LEFT has the same value as
  // TBS_TOP, so the test below serves vertical bars too.
  if (style & win::TBS_BOTH) return 2;
  return (style & win::TBS_TOP) ? 1 : 0;
}

std::vector<gui::TPoint> TacTrackWnd::TickPoints() {
  const auto count = int64_t(win::SendMessageA(Handle, win::TBM_GETNUMTICS, 0, 0));
  const gui::TRect c = ChannelRect(), t = ThumbRect();
  const bool vertical = IsVertical();
  const auto along = [vertical](int64_t v) { return vertical ? gui::TPoint{0, int(v)} : gui::TPoint{int(v), 0}; };
  // The thumb's middle stays half a thumb away from either end of the channel. With a channel from
  // 8 to 108, a thumb 10 long and 11 ticks, the first tick is at 13, the span is 90, the step 9
  // and the last tick at 103.
  const int64_t start = vertical ? c.top + (t.bottom - t.top) / 2 : c.left + (t.right - t.left) / 2;
  if (count < 2) {
    // One tick (or none) would divide by zero: it goes to the channel's start.
    TickSpacing = 0;
    return {along(start)};
  }
  // A thumb longer than the channel makes the span and the step negative, so the code below has to
  // work in both directions.
  const int64_t span = vertical ? (c.bottom - c.top) - (t.bottom - t.top) : (c.right - c.left) - (t.right - t.left);
  const double step = double(span) / double(count - 1);
  TickSpacing = step;
  // What can show: the control's length, with as much again on either side for the marks.
  const int64_t length = vertical ? WindowHeight : WindowWidth;
  const int64_t low = -length - 64, high = 2 * length + 64;
  std::vector<gui::TPoint> points;
  // This branch also takes a step of zero, by which the code further down could not divide.
  if (std::abs(step) <= 1) {
    // Neighbouring ticks are at most a pixel apart: every pixel from first to last has one.
    const int64_t first = start, last = int64_t(std::nearbyint(double(start) + double(span)));
    for (int64_t v = std::max(std::min(first, last), low); v <= std::min(std::max(first, last), high); ++v)
      points.push_back(along(v));
    return points;
  }
  // Finds the tick numbers that land between low and high, with the limits exchanged for a
  // negative step. With start 13, step 9 and a length of 120, the limits -184 and 304 give -21 and
  // 32, which the loop cuts to the existing ticks 0 to 10.
  const double from = std::ceil((double((step > 0 ? low : high) - start)) / step);
  const double to = std::floor((double((step > 0 ? high : low) - start)) / step);
  for (int64_t i = int64_t(std::max(0.0, from)); i <= int64_t(std::min(double(count - 1), to)); ++i)
    points.push_back(along(int64_t(std::nearbyint(double(i) * step + double(start)))));
  return points;
}

int TacTrackWnd::MaskOf(const char* Name) {
  return Manager ? MaskIndexOf(&Manager->Skin(), TrackSection, "TRACKBAR", Name) : -1;
}

// Horizontal is the bar's orientation, not the mark's: ticks of a horizontal bar stand upright.
// Without a mask, a tick at (13, 30) with TickLength 4 gets the frame from (13, 30) to (15, 34).
void TacTrackWnd::DrawTick(gui::TPoint At, bool Horizontal) {
  const int index = MaskOf(Horizontal ? "TICKHORZ" : "TICKVERT");
  gui::TBitmap* cache = CommonData->Cache();
  if (!MaskIndexValid(&Manager->Skin(), index)) {
    gui::TRect r = Horizontal ? gui::Rect(At.x, At.y, At.x + 2, At.y + TickLength)
                              : gui::Rect(At.x, At.y, At.x + TickLength, At.y + 2);
    int thickness = 1;
    graphics::DrawTwoPenFrame(cache->Canvas()->Handle(), r, gui::clBtnShadow, thickness, 0xFFFFFF);
    return;
  }
  const graphics::TsMaskData& mask = Manager->Skin().Masks[size_t(index)];
  if (Horizontal) At.x -= MaskImageWidth(mask);
  else At.y -= MaskImageHeight(mask);
  DrawMaskState(cache, At, MaskState(), graphics::MakeCacheInfo(cache, 0, 0), mask, 1);
}

void TacTrackWnd::PaintTicksHorz() {
  if (!HasTicks()) return;
  const gui::TRect c = ChannelRect(), t = ThumbRect();
  // The gap is half of what the thumb is higher than the channel, plus two pixels, so the marks
  // stay clear of the thumb. A thumb 21 high over a channel 4 high gives 17 / 2 + 2 = 10.
  const int gap = ((t.bottom - t.top) - (c.bottom - c.top)) / 2 + 2;
  const int sides = TickMarkSides();
  for (const gui::TPoint& p : TickPoints()) {
    if (sides != 0) DrawTick({p.x, c.top - gap - TickLength}, true);
    if (sides != 1) DrawTick({p.x, c.bottom + gap}, true);
  }
}

void TacTrackWnd::PaintTicksVert() {
  if (!HasTicks()) return;
  const gui::TRect c = ChannelRect(), t = ThumbRect();
  const int gap = ((t.right - t.left) - (c.right - c.left)) / 2 + 2;
  const int sides = TickMarkSides();
  for (const gui::TPoint& p : TickPoints()) {
    // Sides 1 and 2 put marks on the left, 0 and 2 on the right. A left mark starts a further
    // TickLength out, to leave room for its own length.
    if (sides != 0) DrawTick({c.left - gap - TickLength, p.y}, false);
    if (sides != 1) DrawTick({c.right + gap, p.y}, false);
  }
}

void TacTrackWnd::PaintChannel() {
  gui::TRect r = ChannelRect();
  const int index = MaskOf("SLIDERCHANNEL");
  if (MaskIndexValid(&Manager->Skin(), index)) {
    const graphics::TsMaskData& mask = Manager->Skin().Masks[size_t(index)];
    if (IsVertical()) {
      const int c = MaskImageWidth(mask) - 1;
      r.left += ((r.right - r.left) - c) / 2;
      r.right = r.left + c;
    } else {
      // The thickness becomes the image's less one, centred on the reported channel. An image 9
      // high over a channel from 10 to 14 gives 8, moves the top by (4 - 8) / 2 = -2 and yields 8
      // to 16.
      const int c = MaskImageHeight(mask) - 1;
      r.top += ((r.bottom - r.top) - c) / 2;
      r.bottom = r.top + c;
    }
    gui::TBitmap* cache = CommonData->Cache();
    DrawSkinMask(cache, r, graphics::MakeCacheInfo(cache, 0, 0), mask, CommonData->IsHot() ? 1 : 0, false);
  }
  // Ticks are drawn even when the skin has no channel mask.
  if (IsVertical()) PaintTicksVert();
  else PaintTicksHorz();
}

void TacTrackWnd::PaintThumb() {
  const bool vertical = IsVertical();
  int index = vertical ? MaskOf("SLIDERVMASK") : -1;
  if (index == -1) index = MaskOf("SLIDERMASK");
  if (!MaskIndexValid(&Manager->Skin(), index)) return;
  const graphics::TsMaskData& mask = Manager->Skin().Masks[size_t(index)];
  gui::TBitmap* cache = CommonData->Cache();
  // A thumb reaching out of the control is painted where it shows.
  const gui::TRect t = win::RectIntersection(ThumbRect(), gui::Rect(0, 0, cache->Width(), cache->Height()));
  const int tw = t.right - t.left, th = t.bottom - t.top, mw = MaskImageWidth(mask), mh = MaskImageHeight(mask);
  if (tw <= 0 || th <= 0 || mw <= 0 || mh <= 0) return;
  // The size across the bar decides first: at exactly 23 pixels a differing mask size alone does
  // not cause stretching. At other sizes the mask is stretched unless it fits the thumb in both
  // directions.
  const bool scaled = (vertical ? tw : th) != 23 && (tw != mw || th != mh);
  const bool mirrored = TickMarkSides() == 1;
  // Resampling needs two pixels each way; a thinner thumb gets the mask as it is.
  const bool resamplable = tw > 1 && th > 1 && mw > 1 && mh > 1;
  if ((!scaled && !mirrored) || !resamplable) {
    DrawMaskState(cache, {t.left + (tw - mw) / 2, t.top + (th - mh) / 2}, MaskState(),
                  graphics::MakeCacheInfo(cache, 0, 0), mask, 1);
    return;
  }
  // The mask is drawn at its own size over the background beneath the thumb, turned for
  // ticks above or left, then stretched to the thumb.
  auto under = graphics::MakeBitmap32(tw, th);
  // The background must lie under the mask's transparent parts. It is brought to the mask's size
  // first, so that the last resampling returns both to the thumb's size together.
  win::BitBlt(under->Canvas()->Handle(), 0, 0, tw, th, cache->Canvas()->Handle(), t.left, t.top, win::SRCCOPY);
  // The mask's size is the skin's: a picture past the thumb's reach is cut to it.
  gui::TRect own = gui::Rect(0, 0, mw, mh);
  auto target = MakeBoundedPicture(own, gui::Rect(0, 0, tw, th));
  if (!target) return;
  graphics::ResampleBitmap(under.get(), target.get(), target->Width(), target->Height(), 6);
  // Turning before and after the mask is drawn leaves the background the right way round and
  // reverses only the mask. Dropping either call would flip the background.
  if (mirrored) MirrorBitmap(target.get(), vertical);
  DrawMaskState(target.get(), {0, 0}, MaskState(), graphics::MakeCacheInfo(target.get(), 0, 0), mask, 1);
  if (mirrored) MirrorBitmap(target.get(), vertical);
  auto thumb = graphics::MakeBitmap32(tw, th);
  graphics::ResampleBitmap(target.get(), thumb.get(), tw, th, 6);
  win::BitBlt(cache->Canvas()->Handle(), t.left, t.top, tw, th, thumb->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

void TacTrackWnd::PaintTrackCache() {
  const graphics::TCacheInfo background = GetWindowParentCache(Handle);
  gui::TBitmap* cache = CommonData->Cache();
  PaintControlItem(*CommonData, background, true, cache, PosInParent, gui::Rect(0, 0, WindowWidth, WindowHeight),
                   MouseDown ? 1 : 0);
  TrackSection = Manager ? SectionIndexOf(&Manager->Skin(), "TRACKBAR") : -1;
  // TrackSection is also -1 without a manager. PaintChannel, PaintThumb and DrawTick rely on
  // Manager being set, so this return must stay ahead of them.
  if (TrackSection < 0) return;
  PaintChannel();
  PaintThumb();
  if (!win::IsWindowEnabled(Handle)) PaintDisabledLook(cache, background, PosInParent);
}

void TacTrackWnd::PaintTrack(gui::TMessage& Message) {
  GetWndGeometry(*this);
  const TPaintScope paint(Handle);
  CommonData->FInUpdate = CommonData->IsUpdating();
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  if (!CommonData->FInUpdate) {
    SendSkinCmd(ParentHandle, SMC_CHILDPAINTED, 0);
    // A caller's DC is painted even while the window is hidden.
    if (win::IsWindowVisible(Handle) || given) {
      const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle);
      gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
      PaintTrackCache();
      win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, cache->Canvas()->Handle(), 0, 0, win::SRCCOPY);
    }
  }
}

void TacTrackWnd::SkinWndProc(gui::TMessage& Message) {
  if (LeftToControl(Message)) return TacMainWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_PAINT:
      PaintTrack(Message);
      return;
    case win::WM_ERASEBKGND:
    case win::WM_NCPAINT:
      // Nothing is erased or framed separately, because WM_PAINT copies the whole window from the
      // cache.
      Message.Result = 0;
      return;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      // Set before the control sees the message, so a repaint it causes meanwhile already shows
      // the new state.
      MouseDown = Message.Msg == win::WM_LBUTTONDOWN;
      TacMainWnd::SkinWndProc(Message);
      // The masks' state follows the button; the control repaints only when its thumb moves.
      win::InvalidateRect(Handle, nullptr, false);
      return;
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

void MirrorBitmap(gui::TBitmap* Bitmap, bool LeftRight) {
  const int w = Bitmap->Width(), h = Bitmap->Height();
  // The code below takes one 32-bit value per pixel, so a bitmap of another format is left as it
  // is.
  if (Bitmap->PixelFormat() != gui::pf32bit || w <= 0 || h <= 0) return;
  if (LeftRight) {
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<uint32_t*>(Bitmap->ScanLine(y));
      std::reverse(row, row + w);
    }
    return;
  }
  // Rows change places from the outside in: with a height of 5, rows 0 and 4, then 1 and 3, are
  // swapped and row 2 stays.
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(static_cast<uint32_t*>(Bitmap->ScanLine(y)), static_cast<uint32_t*>(Bitmap->ScanLine(y)) + w,
                     static_cast<uint32_t*>(Bitmap->ScanLine(h - 1 - y)));
}

}  // namespace skin
