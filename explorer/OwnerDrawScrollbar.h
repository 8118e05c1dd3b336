#pragma once
// TCustomOwnerDrawScrollbar: a vertical scroll bar that is an ordinary custom control, for
// windows that must not own a platform scroll bar (the drop-down lists). It paints itself
// with the "scrollbar" theme when themes are in use, else in the classic look (checkerboard
// track, frame-control arrows); tracks hot parts; repeats line and page steps while a button
// is held; drags the thumb; and reports each step to ScrollTarget as WM_VSCROLL, or moves
// itself when there is no target.
//
// Implements: part geometry, the clamping setters, timers 201 (hot tracking), 202 (repeat)
// and 203 (start delay), classic and themed painting, OnScrollCustomPaint.
// Does not: keyboard handling, horizontal orientation.
#include <memory>

#include "explorer/ScrollBarColors.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/Theme.h"

namespace vet {

QUORVEX_ENUM(TScrollPaintCycle, pcBackground, pcScrollUp, pcScrollDown, pcThumb)
QUORVEX_ENUM(TScrollPaintState, psNormal, psHot, psPressed, psScrolling, psDisabled)
QUORVEX_ENUM(TScrollOption, soThemeAware)
using TScrollOptions = gui::TSet<TScrollOption, 8>;

class TCustomOwnerDrawScrollbar;
using TOnScrollCustomPaint =
    gui::TEvent<void(TCustomOwnerDrawScrollbar* Sender, TScrollPaintCycle PaintCycle, TScrollPaintState ScrollPaintState,
                     const gui::TRect& PaintRect, gui::TCanvas* Canvas, bool& Handled)>;

// The state word's bits.
inline constexpr uint16_t sbsThumbPressed = 0x0001, sbsDownPressed = 0x0002, sbsDownHot = 0x0004,
                          sbsThumbHot = 0x0008, sbsUpHot = 0x0010, sbsButtonDown = 0x0020,
                          sbsPageDownPressed = 0x0040, sbsOverPressedPage = 0x0080,
                          sbsPageUpPressed = 0x0100, sbsUpPressed = 0x0800, sbsThemeOpen = 0x1000;
inline constexpr uint16_t sbsHotBits = sbsUpHot | sbsDownHot | sbsThumbHot;

// Part numbers of PartRect.
inline constexpr int spClient = 0, spUpArrow = 1, spDownArrow = 2, spThumb = 3, spTrack = 4, spPageDown = 5,
                     spPageUp = 6;
// Window timer ids.
inline constexpr uintptr_t HotTimerID = 201, RepeatTimerID = 202, DelayTimerID = 203;
inline constexpr unsigned HotTimerInterval = 50, RepeatDelay = 500;

class TCustomOwnerDrawScrollbar : public gui::TCustomControl {
  QUORVEX_CLASS(TCustomOwnerDrawScrollbar, gui::TCustomControl)

public:
  // 200 high, SM_CXVSCROLL wide, range 0..100 with page, small and large steps of 1.
  explicit TCustomOwnerDrawScrollbar(gui::TComponent* AOwner = nullptr);
  ~TCustomOwnerDrawScrollbar() override;

  // The width stays SM_CXVSCROLL (except while loading).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(gui::TMessage& Message) override;

  TScrollBarColors* Colors() const { return FColors.get(); }
  void SetColors(TScrollBarColors* Value) { FColors->Assign(Value); }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  // The largest position: the stored maximum less PageSize. Writing stores the maximum
  // itself; Min moves below it when needed.
  int Max() const { return FMax - FPageSize; }
  void SetMax(int Value);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  TScrollOptions Options() const { return FOptions; }
  void SetOptions(TScrollOptions Value) { FOptions = Value; }
  unsigned RepeatInterval() const { return FRepeatInterval; }
  void SetRepeatInterval(unsigned Value) { FRepeatInterval = Value; }
  // The window that gets WM_VSCROLL for every step; null: the scroll bar moves itself.
  gui::TWinControl* ScrollTarget() const { return FScrollTarget; }
  void SetScrollTarget(gui::TWinControl* Value);
  uint16_t ScrollState() const { return FState; }

  TOnScrollCustomPaint OnScrollCustomPaint;

  // A part's rectangle in client coordinates (spClient ... spPageUp); empty for others.
  gui::TRect PartRect(int Part);
  // Arrow height, track length and thumb length for the current height and range.
  struct TPartSizes {
    int ButtonWidth, ArrowHeight, TrackLength, ThumbLength;
  };
  TPartSizes PartSize();
  // The thumb's centre for the current position, and the position whose thumb is centred
  // at client y.
  int ThumbCenter();
  int PositionFromY(int Y);
  // Sends WM_VSCROLL(Code, Pos) and, unless Code is SB_THUMBTRACK, WM_VSCROLL(SB_ENDSCROLL)
  // to ScrollTarget; false without a target.
  bool NotifyScroll(int Code, int Pos);
  // Whether themed drawing is on: theme data open and soThemeAware set.
  bool Themed() const;

protected:
  void CreateWnd() override;
  void Paint() override;
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;
  void PaintBackground(win::HDC DC);
  void PaintPart(int Part, win::HDC DC);
  void UpdatePatternBrush();
  void SetScrollState(uint16_t NewState);
  void HotTrack(gui::TPoint Point, bool Force);
  void MouseDownHit(gui::TPoint Point);
  bool MouseOverPressedPage();
  void SetHotTimer();
  void SetRepeatTimers(bool Delay);
  void StopRepeatTimers();

private:
  friend class TScrollBarColors;
  void RangeChanged();
  void RepaintTrack();
  void WMTimer(uintptr_t ID);
  void WMThemeChanged();
  void CloseTheme();
  // Steps Position (no target) or notifies the target: one line or page up or down.
  void Step(int Code, int Delta);
  bool CustomPaint(TScrollPaintCycle Cycle, const gui::TRect& Rect, bool& Handled);

  std::unique_ptr<TScrollBarColors> FColors;
  std::unique_ptr<gui::TBitmap> FPatternBitmap;
  win::HBRUSH FPatternBrush = nullptr;
  uint16_t FState = 0;
  bool FFlat = false;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 1;
  bool FHotTimer = false, FRepeatTimer = false, FDelayTimer = false;
  unsigned FRepeatInterval = 100;
  TScrollOptions FOptions{soThemeAware};
  win::HTHEME FTheme = nullptr;
  gui::TWinControl* FScrollTarget = nullptr;
  int FLargeChange = 1, FSmallChange = 1;
};

class TOwnerDrawScrollbar : public TCustomOwnerDrawScrollbar {
  QUORVEX_CLASS(TOwnerDrawScrollbar, TCustomOwnerDrawScrollbar)

public:
  using TCustomOwnerDrawScrollbar::TCustomOwnerDrawScrollbar;

  QUORVEX_PUBLISHED_DECL
};

// The unit's place in the program's start-up (nothing to set up).
extern const gui::TModule VirtualScrollbarsModule;

}  // namespace vet
