#pragma once
// TacScrollWnd: the adapter of a window that scrolls. The window keeps the logic of its
// standard scroll bars; the adapter takes the bars out of the standard non-client layout,
// reserves their room itself and paints two skinned bars there, and replaces their mouse
// behaviour (ScrollTracking.h). TacBaseWnd adds the repaint rules the edit family shares.
#include <memory>

#include "skin/adapters/MainWnd.h"
#include "skin/adapters/ScrollBar.h"

namespace skin {

class TacScrollWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;
  ~TacScrollWnd() override;

  void SkinWndProc(gui::TMessage& Message) override;

  // The bars' rectangles in screen coordinates; false for another kind.
  void GetHorzBarRect(gui::TRect& R) const;
  void GetVertBarRect(gui::TRect& R) const;
  bool GetBarRect(int Kind, gui::TRect& R) const;
  TacScrollBar* Bar(int Kind) const { return Kind == sbkHorz ? HorzBar.get() : Kind == sbkVert ? VertBar.get() : nullptr; }

  // Both bars and the corner box between them; DC 0 takes the window's DC.
  void PaintBars(win::HDC DC);
  // The size grip belongs in this corner box (screen coordinates).
  bool IsGripCorner(const gui::TRect& Box) const;

  win::LRESULT WMNCCalcSize(win::WPARAM WParam, win::LPARAM LParam);
  win::LRESULT WMNCHitTest(win::WPARAM WParam, win::LPARAM LParam);
  win::LRESULT WMStyleChanged(win::WPARAM WParam, win::LPARAM LParam);
  // The mouse on the bars (ScrollTracking.cpp): hover, press, drag, auto-repeat, release, and
  // the press or drag cut short by a lost capture.
  win::LRESULT WMNCMouseMove(win::WPARAM WParam, win::LPARAM LParam);
  win::LRESULT StartBarTracking(win::WPARAM WParam, win::LPARAM LParam);
  win::LRESULT WMMouseMove(win::WPARAM WParam, win::LPARAM LParam);
  win::LRESULT WMTimer(win::WPARAM WParam, win::LPARAM LParam);
  win::LRESULT EndScrollTracking(win::WPARAM WParam, win::LPARAM LParam);
  void CaptureLost();

  // Shared so that a paint holds its bars while a message it sends detaches the adapter.
  std::shared_ptr<TacScrollBar> HorzBar, VertBar;
  bool ThumbTracking = false;
  bool LeftScrollBar = false;
  int EdgeLeft = 0, EdgeRight = 0, EdgeTop = 0, EdgeBottom = 0;
  // Set while the adapter changes its own window (styles juggled in WM_NCCALCSIZE).
  bool InternalChange = false;

protected:
  void Attach(bool Repaint) override;
  void DetachOnDestroy() override;

private:
  friend void SubclassWithBars(TacScrollWnd* Adapter, win::HWND Wnd, bool Repaint);
  friend void UnsubclassScrollWnd(win::HWND Wnd, bool FreeIt, bool Repaint, TacScrollWnd*& Adapter);

  void HandleSkinCmd(gui::TMessage& Message);
  void HandleWindowMessage(gui::TMessage& Message);
  // The corner box between the bars, in window coordinates, and its painting.
  gui::TRect CornerBox() const;
  void PaintCorner(win::HDC DC);
};

// Re-reads both bars' scroll state and, with Repaint, paints them (not while an animation
// runs). Nothing for a nil adapter, an invisible or updating window, or missing bars.
void UpdateBars(TacScrollWnd* Adapter, bool Repaint);

class TacBaseWnd : public TacScrollWnd {
public:
  using TacScrollWnd::TacScrollWnd;
  void SkinWndProc(gui::TMessage& Message) override;
};

// Attach of a scroll adapter: its bars are made first, from the window's styles and scroll
// state, then the adapter is subclassed; with Repaint the frame is recomputed.
void SubclassWithBars(TacScrollWnd* Adapter, win::HWND Wnd, bool Repaint);
// Detach of a scroll adapter: the procedure is given back only while the adapter's is still
// the window's own (a subclass installed later stays in place), the property goes in every
// case, and the bars go with a given-back procedure. With FreeIt the adapter is freed.
void UnsubclassScrollWnd(win::HWND Wnd, bool FreeIt, bool Repaint, TacScrollWnd*& Adapter);
// The window's bar of that kind; nil for other kinds or a window without a scroll adapter.
TacScrollBar* GetWndScrollBar(win::HWND Wnd, int Kind);
// Minimum thumb length of the horizontal bar (Which 0), the vertical (1) or both (3); false
// when the window has no scroll adapter.
bool SetMinThumbLength(win::HWND Wnd, int Which, int Length);
inline constexpr int DefaultMinThumbLength() { return 10; }

}  // namespace skin
