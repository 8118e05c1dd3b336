#pragma once
// TDropDownWnd: the base of the explorer combo box's pop-up lists. A borderless top-most
// tool window that rolls down under (or above) the control it belongs to, hosts a tree that
// derived classes supply, an owner-drawn vertical scroll bar and a size grabber in one
// corner, and runs its own message loop while open, so that keys, clicks outside and focus
// changes close it.
//
// Implements: options, placement below, above or on the larger side, the printed-image
// animation (AnimateWindow is not offered by the platform), the nested message loop, RollUp,
// auto-scroll timers 100 and 102, the layout of the scroll bar and grabber column.
// A quit message met by the loop closes the window and is posted again; an exception closes
// the window and goes to the application's handler.
#include <memory>

#include "explorer/OwnerDrawScrollbar.h"
#include "explorer/SizeGrabber.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/user/Messages.h"

namespace vet {

QUORVEX_ENUM(TPopupOption, poAnimated, poEnabled, poPersistentSizing, poSizeable, poRespectSysAnimationFlag,
             poThemeAware)
using TPopupOptions = gui::TSet<TPopupOption, 8>;

using TOnPopupRollDown = gui::TEvent<void(gui::TObject* Sender, bool& Allow)>;
using TOnPopupRollUp = gui::TEvent<void(gui::TObject* Sender, bool Selected)>;
using TOnPopupPrepare = gui::TEvent<void(gui::TObject* Sender, gui::TWinControl* OwnerControl)>;

// The state word's bits.
inline constexpr uint16_t dsRolledDown = 0x0001, dsAbove = 0x0004, dsBelow = 0x0008, dsSized = 0x0010,
                          dsScrollUp = 0x0020, dsScrollDown = 0x0040, dsFastScroll = 0x0080,
                          dsSlowScroll = 0x0100, dsScrollBarLeft = 0x0200;
// Auto-scroll window timers.
inline constexpr uintptr_t AutoScrollSlowTimerID = 100, AutoScrollFastTimerID = 102;
// Posted to the window by the tree it hosts after the tree expands or collapses a node.
inline constexpr win::UINT WM_DROPDOWN_TREECHANGED = win::WM_APP + 61;

class TDropDownWnd : public gui::TCustomControl {
  QUORVEX_CLASS(TDropDownWnd, gui::TCustomControl)

public:
  explicit TDropDownWnd(gui::TComponent* AOwner = nullptr);
  ~TDropDownWnd() override;

  // Opens the window against PositionControl (null: OwnerControl) and handles messages
  // until it closes. Nothing without an owner control, while open, or without poEnabled.
  void RollDown(gui::TWinControl* OwnerControl, gui::TControl* PositionControl = nullptr);
  // Closes the window; nothing when it is not open.
  void RollUp(bool Selected);

  TPopupOptions PopupOptions() const { return FOptions; }
  virtual void SetPopupOptions(TPopupOptions Value) { FOptions = Value; }
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int Value) { FAnimationSpeed = Value; }
  unsigned AutoScrollTimeSlow() const { return FAutoScrollTimeSlow; }
  void SetAutoScrollTimeSlow(unsigned Value) { FAutoScrollTimeSlow = Value; }
  unsigned AutoScrollTimeFast() const { return FAutoScrollTimeFast; }
  void SetAutoScrollTimeFast(unsigned Value) { FAutoScrollTimeFast = Value; }
  uint16_t DropDownState() const { return FState; }
  bool RolledDown() const { return FState & dsRolledDown; }

  TOwnerDrawScrollbar* ScrollBar() const { return FScrollBar; }
  TSizeGrabber* Grabber() const { return FGrabber; }
  gui::TWinControl* OwnerControl() const { return FOwnerControl; }
  // The control auto-scroll scrolls, and the one that has the focus while the window is open.
  gui::TWinControl* ScrollTarget() const { return FScrollTarget; }
  void SetScrollTarget(gui::TWinControl* Value);
  gui::TWinControl* FocusTarget() const { return FFocusTarget; }
  void SetFocusTarget(gui::TWinControl* Value);

  // Scrolls the scroll target a line up (dsScrollUp) or down (dsScrollDown) on every tick
  // of timer 102 (fast) or 100 (slow).
  void StartAutoScroll(bool Fast);
  void StopAutoScroll(bool ClearFlags);
  bool AutoScrollActive() const { return FAutoScrollTimer != 0; }

  // The triangle of the grabber's rectangle that lies in the window's corner (a region the
  // caller owns).
  win::HRGN GrabberRegion(TSizeGrabber* AGrabber);
  // Draws the grip over the tree's own content where the grabber would be (for a grabber
  // that is transparent because the tree has no scroll bar).
  void PaintGrabberOverTree(gui::TCanvas* Canvas, gui::TWinControl* Tree, gui::TColor Background);
  // Where PaintGrabberOverTree puts the grip's top-left corner in the tree's client area.
  gui::TPoint GrabberPlaceInTree(gui::TWinControl* Tree);

  // The last mouse position the hosted tree saw (its client coordinates), for hover selection.
  gui::TPoint LastMousePos() const { return FLastMousePos; }
  void SetLastMousePos(gui::TPoint Value) { FLastMousePos = Value; }

  // The window belongs to the drop-down besides its own (the base: none).
  virtual bool OwnsWindow(win::HWND Window);

  TOnPopupRollDown OnRollDown;
  TOnPopupRollUp OnRollUp;
  TOnPopupPrepare OnPrepareRollDown;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(gui::TMessage& Message) override;

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void CreateWnd() override;
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;

  virtual void DoRollDown(bool& Allow);
  virtual void PrepareRollDown();
  virtual void DoRollUp(bool Selected);
  // A key message met by the loop (WM_KEYDOWN or WM_CHAR); Handled keeps it from dispatch.
  virtual void HandleDropDownKey(win::UINT Msg, win::WPARAM Key, win::LPARAM KeyData, bool& Handled);
  virtual void UpdateScrollBar() {}
  virtual int ItemHeight() { return 17; }
  // Places the scroll bar and grabber column for a window of this size.
  virtual void RealignChildren(int AWidth, int AHeight);
  // Sets dsScrollUp or dsScrollDown (and clears the other) for the auto-scroll ticks.
  void SetAutoScrollDirection(bool Up);

private:
  void Place(gui::TControl* Against);
  void Show();
  void Animate();
  void RunMessageLoop();
  // Closes after an exception and hands it to the application.
  void Fail();
  void PrintChildren(win::HDC DC, win::LPARAM Flags);

  TPopupOptions FOptions{poRespectSysAnimationFlag, poThemeAware};
  int FAnimationSpeed = 200;
  uint16_t FState = 0;
  TOwnerDrawScrollbar* FScrollBar = nullptr;  // owned children
  TSizeGrabber* FGrabber = nullptr;
  int FDropDownCount = 8;
  uintptr_t FAutoScrollTimer = 0;
  unsigned FAutoScrollTimeSlow = 200, FAutoScrollTimeFast = 10;
  gui::TWinControl* FScrollTarget = nullptr;
  gui::TWinControl* FFocusTarget = nullptr;
  gui::TWinControl* FOwnerControl = nullptr;
  bool FSelected = false;  // Enter seen by the loop
  gui::TPoint FLastMousePos{-1, -1};
};

}  // namespace vet
