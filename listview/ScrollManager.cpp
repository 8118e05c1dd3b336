/*
 * Keeps the scroll offsets within the laid out content, drives the window's scroll bars from them
 * and converts between content and window coordinates. SetViewRect brings in a new content size
 * and ScrollBy a movement; both go through UpdateScrollBars, which clamps the offsets and may
 * rebuild the groups when a bar comes or goes. That rebuild can change the sizes the calculation
 * began with, so bar visibility and offsets are evaluated again afterwards. FBusy keeps
 * UpdateScrollBars from running inside itself.
 */
#include "listview/ScrollManager.h"

#include <algorithm>
#include <cstdlib>

#include "listview/CellSize.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Listview.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "shell/drawing/ControlQueries.h"

namespace lv {

namespace {

// Reads the live window style instead of a remembered flag, so the answer follows each
// ShowScrollBar call. Without a window it is false.
bool HasStyle(TCustomBriskListview* Owner, win::DWORD Style) {
  return Owner && Owner->WindowHandle() &&
         (win::DWORD(win::GetWindowLong(Owner->WindowHandle(), win::GWL_STYLE)) & Style) != 0;
}

}  // namespace

int TBriskScrollManager::HeaderHeight(bool IncludeHeader) const {
  return IncludeHeader && OwnerListview() ? OwnerListview()->Header()->RuntimeHeight() : 0;
}

bool TBriskScrollManager::HorzBarVisible() const { return HasStyle(OwnerListview(), win::WS_HSCROLL); }
bool TBriskScrollManager::VertBarVisible() const { return HasStyle(OwnerListview(), win::WS_VSCROLL); }

// Needs an owner; ClampOffsets checks for one before calling.
int TBriskScrollManager::SnapCellWidth() const {
  TCustomBriskListview* owner = OwnerListview();
  return owner->CellSize(owner->View() == elsFilmStrip ? elsFilmStrip : elsList)->Width();
}

int TBriskScrollManager::MaxOffsetX() const {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return 0;
  int m = ViewWidth() - owner->ClientWidth();
  if (!owner->VerticalFlowView() && HorzBarVisible()) {
    // The list cell width even in the film strip.
    const int w = owner->CellSize(elsList)->Width();
    // Moves the limit up to a cell boundary so the last column can be snapped to. With a view
    // width of 1000, a client width of 450 and cells of 200, 550 becomes 550 - 150 + 200 = 600.
    m = m - m % w + w;
  }
  return std::max(m, 0);
}

int TBriskScrollManager::MaxOffsetY() const {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return 0;
  // The header covers the top of the client area, so its height adds to the range: 1000 - 400 + 20
  // = 620.
  return std::max(ViewHeight() - owner->ClientHeight() + owner->Header()->RuntimeHeight(), 0);
}

void TBriskScrollManager::ClampOffsets(int& X, int& Y) const {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) {
    X = Y = 0;
    return;
  }
  if (HorzSnap && !owner->VerticalFlowView()) {
    const int w = SnapCellWidth();
    // Close to the end X rounds up whatever the remainder, so the last cell can be reached.
    // Elsewhere it goes to the nearest cell: with a width of 200, 250 becomes 200 and 310 becomes
    // 400, while exactly half rounds down.
    const bool nearEnd = X > ViewWidth() - w;
    const int rest = X % w;
    X -= rest;
    if (rest > w / 2 || nearEnd) X += w;
  }
  // The limits come after snapping, which may have pushed X past the end.
  Y = std::max(std::min(Y, MaxOffsetY()), 0);
  X = std::max(std::min(X, MaxOffsetX()), 0);
}

void TBriskScrollManager::SetOffsetX(int Value) {
  if (Value != FOffsetX) ScrollBy(Value - FOffsetX, 0);
}

void TBriskScrollManager::SetOffsetY(int Value) {
  if (Value != FOffsetY) ScrollBy(0, Value - FOffsetY);
}

// Stores the clamped sum, so the real movement can be smaller than asked, or none. The bars are
// updated with Force, so they follow even while the owner's update count is above zero.
void TBriskScrollManager::ScrollBy(int DeltaX, int DeltaY) {
  const int oldX = FOffsetX, oldY = FOffsetY;
  FOffsetX += DeltaX;
  FOffsetY += DeltaY;
  ClampOffsets(FOffsetX, FOffsetY);
  if (FOffsetX == oldX && FOffsetY == oldY) return;
  UpdateScrollBars(true, true);
  if (TCustomBriskListview* owner = OwnerListview()) {
    // The distances are taken after UpdateScrollBars, which may clamp again. They are old minus
    // new: going from 0 to 50 down passes -50.
    owner->DoScroll(oldX - FOffsetX, oldY - FOffsetY);
    shell::InvalidateControlRect(owner, nullptr, false);
  }
}

void TBriskScrollManager::SetViewRect(const gui::TRect& Value, bool Force) {
  TCustomBriskListview* owner = OwnerListview();
  if (Value == FViewRect) {
    if (Force && owner) shell::InvalidateControlRect(owner, nullptr, false);
    return;
  }
  // Visibility is read before the update so that a vanished bar can be noticed; the area it
  // covered then needs painting.
  const bool hadH = HorzBarVisible(), hadV = VertBarVisible();
  FViewRect = Value;
  UpdateScrollBars(true, false);
  const bool barWent = (hadH && !HorzBarVisible()) || (hadV && !VertBarVisible());
  if (owner && (Force || barWent)) shell::InvalidateControlRect(owner, nullptr, false);
}

void TBriskScrollManager::SetBar(int Bar, int Maximum, int Position, int Page, bool Redraw) {
  win::SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS;
  info.nMin = 0;
  // The range includes both ends, so callers pass the size minus 1. Content of 1000, a header of
  // 20 and a page of 400 give a maximum of 1019 and a last position of 1019 - 400 + 1 = 620, the
  // same as MaxOffsetY.
  info.nMax = Maximum;
  info.nPos = Position;
  info.nPage = win::UINT(std::max(Page, 0));
  win::SetScrollInfo(OwnerListview()->WindowHandle(), Bar, &info, Redraw);
}

void TBriskScrollManager::UpdateScrollBars(bool Redraw, bool Force) {
  TCustomBriskListview* owner = OwnerListview();
  // Force overrides only the update count, never the busy flag or the need for a window.
  if (FBusy || !owner || !owner->WindowHandle() || (owner->UpdateCount() > 0 && !Force)) return;
  win::HWND window = owner->WindowHandle();
  FBusy = true;
  const bool hadH = HorzBarVisible(), hadV = VertBarVisible();
  try {
    ClampOffsets(FOffsetX, FOffsetY);
    const int header = owner->Header()->RuntimeHeight();
    // A bar is wanted only if the window is larger than the bar's own thickness. Content one pixel
    // over the client width does not ask for one.
    const bool needH = ViewWidth() - 1 > owner->ClientWidth() && win::GetSystemMetrics(win::SM_CYHSCROLL) < owner->Height();
    const bool needV =
        ViewHeight() + header - 1 > owner->ClientHeight() && win::GetSystemMetrics(win::SM_CYVSCROLL) < owner->Width();
    bool changed = false;
    const auto show = [&](bool Enabled, int Bar, bool Shown, bool Need) {
      if (!Enabled) {
        win::ShowScrollBar(window, Bar, false);
      } else if (Shown != Need) {
        win::ShowScrollBar(window, Bar, Need);
        changed = true;
      }
    };
    show(HorzEnabled, win::SB_HORZ, hadH, needH);
    show(VertEnabled, win::SB_VERT, hadV, needV);
    // A bar that appears or goes changes the client area, so the groups are laid out again, once
    // for both bars.
    if (changed) owner->Groups()->Rebuild(true);
    if (VertEnabled && VertBarVisible())
      SetBar(win::SB_VERT, ViewHeight() + header - 1, std::abs(FOffsetY), owner->ClientHeight(), Redraw);
    else
      SetBar(win::SB_VERT, 0, 0, 0, Redraw);
    if (HorzEnabled && HorzBarVisible())
      SetBar(win::SB_HORZ, ViewWidth() - 1, std::abs(FOffsetX), owner->ClientWidth(), Redraw);
    else
      SetBar(win::SB_HORZ, 0, 0, 0, Redraw);
    // The rebuild may have changed the content size, which moves the limits.
    ClampOffsets(FOffsetX, FOffsetY);
  } catch (...) {
    // Left set, the flag would block every later update.
    FBusy = false;
    throw;
  }
  FBusy = false;
  // A new bar lies in the window frame, which invalidating the client area alone would not draw.
  if ((!hadH && HorzBarVisible()) || (!hadV && VertBarVisible()))
    win::RedrawWindow(window, nullptr, nullptr, win::RDW_FRAME | win::RDW_ERASENOW | win::RDW_INVALIDATE);
}

gui::TPoint TBriskScrollManager::MapContentToWindow(gui::TPoint P, bool IncludeHeader) const {
  return {P.x - FOffsetX, P.y - FOffsetY + HeaderHeight(IncludeHeader)};
}

// Exact inverse of MapContentToWindow for the same IncludeHeader: with an offset of 450 and a
// header of 20, content y 500 maps to 70, and 70 maps back to 500.
gui::TPoint TBriskScrollManager::MapWindowToContent(gui::TPoint P, bool IncludeHeader) const {
  return {P.x + FOffsetX, P.y + FOffsetY - HeaderHeight(IncludeHeader)};
}

gui::TRect TBriskScrollManager::MapContentToWindow(const gui::TRect& R, bool IncludeHeader) const {
  const gui::TPoint a = MapContentToWindow(gui::TPoint{R.left, R.top}, IncludeHeader);
  const gui::TPoint b = MapContentToWindow(gui::TPoint{R.right, R.bottom}, IncludeHeader);
  return {a.x, a.y, b.x, b.y};
}

gui::TRect TBriskScrollManager::MapWindowToContent(const gui::TRect& R, bool IncludeHeader) const {
  const gui::TPoint a = MapWindowToContent(gui::TPoint{R.left, R.top}, IncludeHeader);
  const gui::TPoint b = MapWindowToContent(gui::TPoint{R.right, R.bottom}, IncludeHeader);
  return {a.x, a.y, b.x, b.y};
}

}  // namespace lv
