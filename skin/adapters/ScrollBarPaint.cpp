/*
 * Paints skinned scroll bars and the corner between them, composing each off screen and copying it
 * to the window in one step. PaintBars is the entry for a whole window: it brings the background
 * cache up to date, then calls PaintScrollBar for each visible bar and PaintCorner when both are
 * there. PaintScrollBar and PaintDraggedBar differ in where the thumb's place comes from, but
 * share StartBarPaint, ComposeBar and FinishBarPaint. Hover and press states are read from
 * ScrollTrack, which holds one tracked window, so bars of other windows are drawn in their normal
 * state.
 */
#include "skin/adapters/ScrollBarPaint.h"

#include <algorithm>

#include "graphics/Blending.h"
#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "graphics/RoundShadow.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

// The skin of one part of a bar: section, border image, textures and glyph.
struct TPartSkin {
  const char* Name;
  // Indexes into the skin's arrays. A negative Section means the part is not painted, and the
  // tracks carry -1 as Glyph because they have none.
  int Section, Mask, Texture, HotTexture, Glyph;
};

struct TBarSkins {
  TPartSkin TrackBefore, TrackAfter, FirstArrow, SecondArrow, Thumb;
};

// The initialisers follow the field order of TBarSkins: the two track halves, the two arrows, the
// thumb. A change in one place must be made in the other.
TBarSkins BarSkins(const TacCommonIndexes& c, bool Vert) {
  if (Vert)
    return {{"SCROLLBAR1V", c.ScrollBar1VSection, c.ScrollBar1VMask, c.ScrollBar1VTexture, c.ScrollBar1VHotTexture, -1},
            {"SCROLLBAR2V", c.ScrollBar2VSection, c.ScrollBar2VMask, c.ScrollBar2VTexture, c.ScrollBar2VHotTexture, -1},
            {"SCROLLBTNTOP", c.ScrollTopSection, c.ScrollTopMask, c.ScrollTopTexture, c.ScrollTopHotTexture,
             c.ScrollTopGlyph},
            {"SCROLLBTNBOTTOM", c.ScrollBottomSection, c.ScrollBottomMask, c.ScrollBottomTexture,
             c.ScrollBottomHotTexture, c.ScrollBottomGlyph},
            {"SCROLLSLIDERV", c.SliderVSection, c.SliderVMask, c.SliderVTexture, c.SliderVHotTexture, c.SliderVGlyph}};
  return {{"SCROLLBAR1H", c.ScrollBar1HSection, c.ScrollBar1HMask, c.ScrollBar1HTexture, c.ScrollBar1HHotTexture, -1},
          {"SCROLLBAR2H", c.ScrollBar2HSection, c.ScrollBar2HMask, c.ScrollBar2HTexture, c.ScrollBar2HHotTexture, -1},
          {"SCROLLBTNLEFT", c.ScrollLeftSection, c.ScrollLeftMask, c.ScrollLeftTexture, c.ScrollLeftHotTexture,
           c.ScrollLeftGlyph},
          {"SCROLLBTNRIGHT", c.ScrollRightSection, c.ScrollRightMask, c.ScrollRightTexture, c.ScrollRightHotTexture,
           c.ScrollRightGlyph},
          {"SCROLLSLIDERH", c.SliderHSection, c.SliderHMask, c.SliderHTexture, c.SliderHHotTexture, c.SliderHGlyph}};
}

// A bar bitmap seen along its length: spans along the bar become rectangles across all of it.
struct TBarCanvas {
  // Not owned; the bitmap has to outlive this view. A vertical bar of 17 by 200 has Along 200 and
  // Across 17, and Span(0, 20) is the rectangle 0, 0, 17, 20.
  gui::TBitmap* Bmp;
  bool Vert;
  int Along() const { return Vert ? Bmp->Height() : Bmp->Width(); }
  int Across() const { return Vert ? Bmp->Width() : Bmp->Height(); }
  gui::TRect Span(int From, int To) const { return Vert ? gui::Rect(0, From, Across(), To) : gui::Rect(From, 0, To, Across()); }
};

// How a bar looks this time: the states of its parts, where the track splits and the thumb.
struct TBarLook {
  // The defaults describe a bar at rest without a thumb, so callers set only what differs.
  int FirstArrow = psNormal, SecondArrow = psNormal, TrackBefore = psNormal, TrackAfter = psNormal;
  // Split and ThumbStart count from the start of the bar bitmap, not from the window's edge.
  int Split = 0;
  bool Thumb = false;
  int ThumbStart = 0, ThumbLength = 0, ThumbState = psNormal;
};

// The glyph frame centred in Box over the part bitmap itself.
void DrawCentredGlyph(const TsSkinArrays& Skin, int GlyphIndex, gui::TBitmap* Part, const gui::TRect& Box, int State) {
  if (!MaskIndexValid(&Skin, GlyphIndex)) return;
  const TsMaskData& mask = Skin.Masks[size_t(GlyphIndex)];
  const int fw = MaskImageWidth(mask), fh = MaskImageHeight(mask);
  // A 7-pixel frame in a 17-pixel box that starts at 0 lands at (17 - 7) / 2 = 5.
  const gui::TPoint at{(gui::RectWidth(Box) - fw) / 2 + Box.left, (gui::RectHeight(Box) - fh) / 2 + Box.top};
  // The part bitmap serves as its own background, so the glyph blends with the section already
  // painted there.
  DrawMaskState(Part, at, State, graphics::MakeCacheInfo(Part), mask, 1);
}

// A button or thumb: its own bitmap over the bar bitmap at the part's place, the section
// with its border image, the glyph in GlyphBox, copied back into the bar.
void PaintPart(TsSkinManager* Manager, const TPartSkin& Skin, const TBarCanvas& Bar, const gui::TRect& R, int State,
               gui::TRect GlyphBox) {
  const int w = gui::RectWidth(R), h = gui::RectHeight(R);
  // An empty rectangle or a missing section leaves the bar bitmap untouched at this place.
  if (w <= 0 || h <= 0 || Skin.Section < 0) return;
  auto part = graphics::MakeBitmap32(w, h);
  // The background is what the bar bitmap already shows at R, so the track must be painted before
  // the arrows and the thumb for it to show through them.
  const graphics::TCacheInfo bg = graphics::MakeCacheInfo(Bar.Bmp, R.left, R.top);
  PaintSectionWithMask(Skin.Section, Skin.Mask, Skin.Texture, Manager, part.get(), {0, 0}, gui::Rect(0, 0, w, h), State,
                       bg, Skin.Name, Skin.HotTexture);
  DrawCentredGlyph(Manager->Skin(), Skin.Glyph, part.get(), GlyphBox, State);
  win::BitBlt(Bar.Bmp->Canvas()->Handle(), R.left, R.top, w, h, part->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

// Glyph boxes of the arrows: the default arrow length at the bar's outer ends.
gui::TRect FirstGlyphBox(const TBarCanvas& Bar, const gui::TRect& R) {
  // Keeps the glyph at the outer end when the skin's arrow is longer than the default. With a
  // default of 17 and an arrow of 30, the first glyph is centred in 0 to 17 and the second in 13
  // to 30.
  const int w = gui::RectWidth(R), h = gui::RectHeight(R);
  return Bar.Vert ? gui::Rect(0, 0, w, DefaultArrowLength) : gui::Rect(0, 0, DefaultArrowLength, h);
}
gui::TRect SecondGlyphBox(const TBarCanvas& Bar, const gui::TRect& R) {
  const int w = gui::RectWidth(R), h = gui::RectHeight(R);
  return Bar.Vert ? gui::Rect(0, h - DefaultArrowLength, w, h) : gui::Rect(w - DefaultArrowLength, 0, w, h);
}

// The background the bar lies on, as the window answers for itself.
graphics::TCacheInfo WindowBackground(win::HWND Wnd) {
  TacBgInfo info;
  QueryWindowBg(info, Wnd, false);
  return BgInfoToCacheInfo(info);
}

// Track halves, arrows and thumb into the bar bitmap. Arrow is the arrow length (with skin);
// Pos is the bar's place in the window, where the track's background is taken.
void ComposeBar(TsSkinManager* Manager, const TBarSkins& Skins, const TBarCanvas& Bar, int Arrow, const TBarLook& Look,
                const graphics::TCacheInfo& Background, const gui::TPoint& Pos) {
  // Track halves go straight into the bar bitmap. R is local to the bitmap, and adding Pos gives
  // the place in the window where the background is taken.
  const auto track = [&](const TPartSkin& Skin, const gui::TRect& R, int State) {
    if (Skin.Section < 0 || win::IsRectEmpty(&R)) return;
    PaintSectionWithMask(Skin.Section, Skin.Mask, Skin.Texture, Manager, Bar.Bmp, {Pos.x + R.left, Pos.y + R.top}, R,
                         State, Background, Skin.Name, Skin.HotTexture);
  };
  const auto arrow = [&](const TPartSkin& Skin, const gui::TRect& R, int State, bool First) {
    // PaintPart draws the glyph inside the part's own bitmap, so its box must start at 0, 0 rather
    // than at the arrow's place in the bar.
    const gui::TRect local = gui::Rect(0, 0, gui::RectWidth(R), gui::RectHeight(R));
    PaintPart(Manager, Skin, Bar, R, State, First ? FirstGlyphBox(Bar, local) : SecondGlyphBox(Bar, local));
  };
  const int along = Bar.Along();
  // The full layout needs some track between the arrows: a bar of 40 has it with arrows of 17, but
  // not with arrows of 20, where 40 < 40 fails.
  if (2 * Arrow < along) {
    // The track halves run the full length, also beneath the arrows, because the arrows and the
    // thumb take their background from them. The thumb comes last and lies on top.
    track(Skins.TrackBefore, Bar.Span(0, Look.Split), Look.TrackBefore);
    track(Skins.TrackAfter, Bar.Span(Look.Split, along), Look.TrackAfter);
    arrow(Skins.FirstArrow, Bar.Span(0, Arrow), Look.FirstArrow, true);
    arrow(Skins.SecondArrow, Bar.Span(along - Arrow, along), Look.SecondArrow, false);
    if (Look.Thumb) {
      const gui::TRect thumb = Bar.Span(Look.ThumbStart, Look.ThumbStart + Look.ThumbLength);
      PaintPart(Manager, Skins.Thumb, Bar, thumb, Look.ThumbState,
                gui::Rect(0, 0, gui::RectWidth(thumb), gui::RectHeight(thumb)));
    }
    return;
  }
  // Too short for a thumb: each half of the bar is track and arrow.
  const int half = along / 2;
  // The split, the thumb and the pressed state of the track are ignored in this layout; the arrows
  // keep their states.
  track(Skins.TrackBefore, Bar.Span(0, half), psNormal);
  track(Skins.TrackAfter, Bar.Span(half, along), psNormal);
  arrow(Skins.FirstArrow, Bar.Span(0, half), Look.FirstArrow, true);
  arrow(Skins.SecondArrow, Bar.Span(half, along), Look.SecondArrow, false);
}

// The disabled look over the whole bar: the background at the bar's place blended in, or the
// background colour laid over it.
void FadeDisabled(gui::TBitmap* Bmp, win::HWND Wnd, const gui::TRect& R) {
  TacBgInfo info;
  QueryWindowBg(info, Wnd, false);
  // With a cached picture the bar's rectangle is shifted by the offset into that picture, so what
  // is blended in lines up with the surroundings. Otherwise a plain colour has to do.
  if (info.BgType == btCache && info.Bmp) {
    const gui::TRect source = gui::Rect(R.left + info.Offset.x, R.top + info.Offset.y, R.right + info.Offset.x - 1,
                                        R.bottom + info.Offset.y - 1);
    graphics::BlendTransparentRect(Bmp, 0, 0, info.Bmp, source, 0.4, 0xFF00FF);
  } else {
    graphics::PaintRoundShadow(Bmp, gui::Rect(0, 0, Bmp->Width() + 1, Bmp->Height() + 1), 60, info.Color, 0, 0);
  }
}

// What every bar paint needs: the skin, the manager, and the bar bitmap of R's size.
struct TBarPaint {
  TsSkinManager* Manager = nullptr;
  TBarSkins Skins{};
  // Owned here; Canvas() hands out a bare pointer that is good only while this object lives.
  std::unique_ptr<gui::TBitmap> Bmp;
  bool Vert = false;
  TBarCanvas Canvas() const { return {Bmp.get(), Vert}; }
};

// Fills Paint and answers whether there is anything to paint. It refuses without a manager,
// without a section for the first track half, or when the bar is empty or shorter than 2 pixels,
// which could not be halved. The bitmap is made last, so callers may use Paint.Bmp only after
// true.
bool StartBarPaint(TacScrollBar& Bar, const gui::TRect& R, TBarPaint& Paint) {
  Paint.Manager = Bar.Owner && Bar.Owner->CommonData ? Bar.Owner->CommonData->SkinManager() : nullptr;
  if (!Paint.Manager) return false;
  Paint.Vert = Bar.Kind == sbkVert;
  Paint.Skins = BarSkins(Paint.Manager->Skin().CommonIndexes, Paint.Vert);
  if (Paint.Skins.TrackBefore.Section < 0) return false;
  if ((Paint.Vert ? gui::RectHeight(R) : gui::RectWidth(R)) < 2 || gui::RectWidth(R) <= 0 || gui::RectHeight(R) <= 0)
    return false;
  Paint.Bmp = graphics::MakeBitmap32(gui::RectWidth(R), gui::RectHeight(R));
  return true;
}

void FinishBarPaint(const TBarPaint& Paint, win::HDC DC, const gui::TRect& R) {
  win::BitBlt(DC, R.left, R.top, gui::RectWidth(R), gui::RectHeight(R), Paint.Bmp->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
}

// The window's scroll state and the control's own Enabled must both allow it. A window without a
// control is judged by its scroll state alone.
bool BarEnabled(const TacScrollBar& Bar) {
  if (!ScrollBarShown(Bar)) return false;
  const gui::TControl* control = Bar.Owner && Bar.Owner->CommonData ? Bar.Owner->CommonData->FControl : nullptr;
  return !control || control->Enabled();
}

// Pressed wins over hot, and an untracked window shows neither.
int ArrowState(int Part, int PressedPart, bool Hot, bool Tracked) {
  if (!Tracked) return psNormal;
  return PressedPart == Part ? psPressed : Hot ? psHot : psNormal;
}

}  // namespace

// Returns 1 when the bar was painted and 0 when it was left alone. R is in window coordinates, as
// is the DC's origin.
int PaintScrollBar(TacScrollBar& Bar, win::HWND Wnd, win::HDC DC, const gui::TRect& R, int PressedPart) {
  TacScrollWnd* owner = Bar.Owner;
  // During a thumb drag the ordinary paint stays out, as it would put the thumb where the scroll
  // state says; PaintDraggedBar takes the thumb's place from its caller instead.
  if (!owner || owner->ThumbTracking || !Bar.Visible) return 0;
  if (Bar.Kind == sbkVert && owner->Scrolling) return 0;
  TBarPaint paint;
  if (!StartBarPaint(Bar, R, paint)) return 0;
  // Has to precede GetThumbGeometry and the fitting test below, which both work from the bar's
  // copy of the scroll state.
  Bar.ReadScrollInfo();
  // Painting takes the skin's arrow length, while GetThumbGeometry lays the thumb out with the
  // length that ignores the skin.
  const int arrow = GetScrollBarMetric(Bar, false, true);
  const bool enabled = BarEnabled(Bar);
  const bool tracked = Wnd == ScrollTrack.TrackedWindow;
  const bool hovered = enabled && tracked && ScrollTrack.HoverBarKind == Bar.Kind;
  // CurrentPart in ScrollTrack belongs to the tracked window, so a press there must not show on
  // another window's bar.
  if (!tracked) PressedPart = spNone;
  int length = 0, start = 0;
  GetThumbGeometry(Bar, R, length, start);
  const int along = paint.Canvas().Along();
  TBarLook look;
  look.FirstArrow = ArrowState(spFirstArrow, PressedPart, hovered && ScrollTrack.HotPart == spFirstArrow, tracked);
  look.SecondArrow = ArrowState(spSecondArrow, PressedPart, hovered && ScrollTrack.HotPart == spSecondArrow, tracked);
  look.TrackBefore = PressedPart == spTrackBefore ? psPressed : psNormal;
  look.TrackAfter = PressedPart == spTrackAfter ? psPressed : psNormal;
  // From window coordinates to the bar bitmap's: a thumb at 109 in a vertical bar whose top is 2
  // starts at 107. With a length of 20 the track then splits at 117, hidden beneath the thumb's
  // middle.
  const int thumbStart = start - (paint.Vert ? R.top : R.left);
  look.Split = thumbStart + length / 2;
  // The thumb only when the page leaves it room in the track.
  const win::SCROLLINFO& si = Bar.ScrollInfo;
  const int track = along - 2 * arrow;
  // The length the page would take in the painted track, but at least the minimum. A track of 8
  // cannot hold a minimum thumb of 10, so no thumb is drawn.
  const int fitting = std::max(ScaleScroll(int(si.nPage), track, int64_t(si.nMax) - si.nMin), int(Bar.MinThumbLength));
  look.Thumb = enabled && length > 0 && fitting <= track;
  look.ThumbStart = thumbStart;
  look.ThumbLength = length;
  // A pressed thumb is not shown here; that state comes from PaintDraggedBar.
  look.ThumbState = hovered && ScrollTrack.HotPart == spThumb ? psHot : psNormal;
  ComposeBar(paint.Manager, paint.Skins, paint.Canvas(), arrow, look, WindowBackground(Wnd), {R.left, R.top});
  // Fading comes after the composition because it covers the finished bar, arrows and track
  // together.
  if (!enabled) FadeDisabled(paint.Bmp.get(), Wnd, R);
  FinishBarPaint(paint, DC, R);
  return 1;
}

// ThumbStart is measured from the start of the bar, not of the window. The scroll state is not
// read, and both arrows and track halves keep their normal look while the thumb is shown pressed.
void PaintDraggedBar(TacScrollBar& Bar, win::HWND Wnd, win::HDC DC, const gui::TRect& R, int ThumbStart,
                     int ThumbLength) {
  TBarPaint paint;
  if (!Bar.Owner || !StartBarPaint(Bar, R, paint)) return;
  TBarLook look;
  look.Split = ThumbStart + ThumbLength / 2;
  look.Thumb = true;
  look.ThumbStart = ThumbStart;
  look.ThumbLength = ThumbLength;
  look.ThumbState = psPressed;
  ComposeBar(paint.Manager, paint.Skins, paint.Canvas(), GetScrollBarMetric(Bar, false, true), look,
             WindowBackground(Wnd), {R.left, R.top});
  FinishBarPaint(paint, DC, R);
}

namespace {

// A screen rectangle in the window's own coordinates.
gui::TRect ToWindow(win::HWND Wnd, gui::TRect R) {
  // The bar rectangles arrive in screen coordinates, but a window DC has its origin at the
  // window's top left corner, border included.
  win::RECT w{};
  win::GetWindowRect(Wnd, &w);
  return gui::Rect(R.left - w.left, R.top - w.top, R.right - w.left, R.bottom - w.top);
}

}  // namespace

// The corner in window coordinates, inside the window's edges. A 300 by 200 window with edges of 2
// and bars 17 thick gives 281, 181, 298, 198, or 2, 181, 19, 198 with the vertical bar on the
// left. Both bars must exist, since they are dereferenced here.
gui::TRect TacScrollWnd::CornerBox() const {
  win::RECT w{};
  win::GetWindowRect(Handle, &w);
  gui::TRect box{};
  box.bottom = gui::RectHeight(w) - EdgeBottom;
  box.top = box.bottom - GetScrollBarMetric(*HorzBar, true, false);
  const int thickness = GetScrollBarMetric(*VertBar, true, false);
  if (LeftScrollBar) {
    box.left = EdgeLeft;
    box.right = box.left + thickness;
  } else {
    box.right = gui::RectWidth(w) - EdgeRight;
    box.left = box.right - thickness;
  }
  return box;
}

// Box is in screen coordinates. The grip belongs to a window without a parent, or to one whose
// parent has no parent itself and whose outer corner meets the corner of that parent's client
// area.
bool TacScrollWnd::IsGripCorner(const gui::TRect& Box) const {
  const win::HWND parent = win::GetParent(Handle);
  if (!parent) return true;
  if (win::GetParent(parent)) return false;
  win::RECT client{};
  win::GetClientRect(parent, &client);
  win::POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
  win::ClientToScreen(parent, &topLeft);
  win::ClientToScreen(parent, &bottomRight);
  // Adding the edge gives back the window's outer border, which is what has to coincide with the
  // parent's client area, to the pixel.
  if (Box.bottom + EdgeBottom != bottomRight.y) return false;
  return LeftScrollBar ? Box.left - EdgeLeft == topLeft.x : Box.right + EdgeRight == bottomRight.x;
}

void TacScrollWnd::PaintBars(win::HDC DC) {
  if (CommonData) {
    CommonData->FInUpdate = CommonData->IsUpdating();
    // Nothing is painted during an update, but FInUpdate keeps a note of it.
    if (CommonData->FInUpdate) return;
    gui::TControl* control = CommonData->FControl;
    if (control && control->ControlState().Contains(gui::csCreating)) return;
    const auto* windowed = dynamic_cast<gui::TWinControl*>(control);
    if (!win::IsWindowVisible(Handle) && !(windowed && windowed->Showing())) return;
    // The bars and the corner take their background from the window, so a dirty cache is refreshed
    // before any of them is composed.
    if (CommonData->FBgDirty) SendSkinCmd(Handle, SMC_UPDATEBGCACHE, 0);
  }
  // Local shared pointers keep both bars alive until the end, even if a message sent while
  // painting replaces the members.
  const std::shared_ptr<TacScrollBar> horzBar = HorzBar, vertBar = VertBar;
  if (!horzBar || !vertBar) return;
  const win::WindowDc dc = win::WindowDc::UnlessGiven(DC, Handle, true);
  if (!dc) return;
  gui::TRect r;
  if (horzBar->Visible) {
    GetHorzBarRect(r);
    // The pressed part is passed only to the bar that ScrollTrack names; the other one gets
    // spNone, so one press cannot show on both.
    PaintScrollBar(*horzBar, Handle, dc, ToWindow(Handle, r),
                   ScrollTrack.TrackBarKind == sbkHorz ? ScrollTrack.CurrentPart : spNone);
  }
  if (vertBar->Visible) {
    GetVertBarRect(r);
    PaintScrollBar(*vertBar, Handle, dc, ToWindow(Handle, r),
                   ScrollTrack.TrackBarKind == sbkVert ? ScrollTrack.CurrentPart : spNone);
  }
  // The corner exists only where two bars meet; with a single bar there is no gap to fill.
  if (horzBar->Visible && vertBar->Visible) PaintCorner(dc);
}

void TacScrollWnd::PaintCorner(win::HDC DC) {
  const gui::TRect box = CornerBox();
  const int w = gui::RectWidth(box), h = gui::RectHeight(box);
  // A bar of zero thickness leaves no corner, and no bitmap is made for it.
  if (w <= 0 || h <= 0) return;
  auto bmp = graphics::MakeBitmap32(w, h);
  TacBgInfo info;
  QueryWindowBg(info, Handle, false);
  if (info.BgType == btCache && info.Bmp)
    win::BitBlt(bmp->Canvas()->Handle(), 0, 0, w, h, info.Bmp->Canvas()->Handle(), box.left + info.Offset.x,
                box.top + info.Offset.y, win::SRCCOPY);
  else
    graphics::FillDCRect(bmp->Canvas()->Handle(), gui::Rect(0, 0, w, h), info.Color);
  win::RECT window{};
  win::GetWindowRect(Handle, &window);
  // IsGripCorner compares with points from ClientToScreen, so the box is moved from window to
  // screen coordinates first.
  const gui::TRect screenBox = gui::Rect(box.left + window.left, box.top + window.top, box.right + window.left,
                                         box.bottom + window.top);
  TsSkinManager* manager = CommonData ? CommonData->SkinManager() : nullptr;
  if (manager && IsGripCorner(screenBox)) {
    const TsSkinArrays& skin = manager->Skin();
    const int grip = MaskIndexOf(&skin, skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", "GRIPIMAGE");
    if (MaskIndexValid(&skin, grip)) {
      const TsMaskData& mask = skin.Masks[size_t(grip)];
      // The grip sits in the bottom right of the box: a 12 by 12 image in a 17 by 17 corner goes
      // to 5, 5. It blends with the background already in the bitmap.
      DrawMaskState(bmp.get(), {w - MaskImageWidth(mask), h - MaskImageHeight(mask)}, 0,
                    graphics::MakeCacheInfo(bmp.get()), mask, 1);
    }
  }
  win::BitBlt(DC, box.left, box.top, w, h, bmp->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

}  // namespace skin
