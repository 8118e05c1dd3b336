/*
 * Draws an up-down control as two skinned buttons with arrows, composed in CommonData's cache and
 * copied to the window in one go. SkinWndProc records whether the left button is down and triggers
 * the paint; Paint then works out from the cursor which half is hot or pressed, so hover state is
 * never carried over from one paint to the next. PrepareCache draws both halves with the states
 * Paint has just set, and must therefore run after them.
 */
#include "skin/adapters/SpinWnd.h"

#include <algorithm>

#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/UpDown.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/MaskPaint.h"

namespace skin {

// The base constructor runs before FOwnSection is filled, so the name kept is the one the base
// left in CommonData. ChooseSection has to follow, since it may replace that name with "BUTTON".
TacSpinWnd::TacSpinWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                       bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint), FOwnSection(CommonData->SkinSection()) {
  ChooseSection();
}

// Tests FOwnSection rather than the current section, which an earlier skin may have turned into
// "BUTTON": a later skin that has the spin's section gets it back. Without an active manager
// nothing changes.
void TacSpinWnd::ChooseSection() {
  const TsSkinManager* manager = CommonData->SkinManager();
  if (!manager || !manager->Active()) return;
  CommonData->SetSkinSection(SectionIndexOf(&manager->Skin(), FOwnSection) >= 0 ? FOwnSection : "BUTTON");
}

bool TacSpinWnd::IsVertical() const { return !(win::GetWindowLongA(Handle, win::GWL_STYLE) & win::UDS_HORZ); }

gui::TRect TacSpinWnd::FirstButtonRect() const {
  const int cx = WindowWidth, cy = WindowHeight;
  // At height 21 the first button is 21 / 2 + 21 % 2 = 11 rows high, leaving 10 for the second.
  return IsVertical() ? gui::Rect(0, 0, cx, cy / 2 + cy % 2) : gui::Rect(0, 0, cx / 2 + cx % 2, cy);
}

gui::TRect TacSpinWnd::SecondButtonRect() const {
  const gui::TRect first = FirstButtonRect();
  // Starting where the first ends: the odd middle row stays the first button's.
  return IsVertical() ? gui::Rect(0, first.bottom, WindowWidth, WindowHeight)
                      : gui::Rect(first.right, 0, WindowWidth, WindowHeight);
}

void TacSpinWnd::Paint(gui::TMessage& Message) {
  GetWndGeometry(*this);
  win::POINT p{};
  win::GetCursorPos(&p);
  FirstButtonState = SecondButtonState = 0;
  if (win::RectContainsPoint(WindowBounds, p)) {
    // Measured from the far edge to agree with FirstButtonRect: at height 21 the limit is bottom -
    // 10, so the upper 11 rows belong to the first button.
    const bool first = IsVertical() ? p.y < WindowBounds.bottom - WindowHeight / 2
                                    : p.x < WindowBounds.right - WindowWidth / 2;
    (first ? FirstButtonState : SecondButtonState) = SpinPressed ? 2 : 1;
  }
  const TPaintScope paint(Handle);
  CommonData->FInUpdate = CommonData->IsUpdating();
  if (!CommonData->FInUpdate) {
    const auto given = reinterpret_cast<win::HDC>(Message.WParam);
    const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle);
    CommonData->FBgDirty = true;
    PrepareCache();
    win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, CommonData->Cache()->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  }
}

void TacSpinWnd::PrepareCache() {
  TsSkinManager* manager = CommonData->SkinManager();
  EmptyCache(*CommonData, WindowWidth, WindowHeight);
  const TacCommonIndexes* common = manager ? &manager->Skin().CommonIndexes : nullptr;
  const int firstArrow = common ? (IsVertical() ? common->ScrollTopGlyph : common->ScrollLeftGlyph) : -1;
  const int secondArrow = common ? (IsVertical() ? common->ScrollBottomGlyph : common->ScrollRightGlyph) : -1;
  PaintButton(FirstButtonRect(), FirstButtonState, firstArrow);
  PaintButton(SecondButtonRect(), SecondButtonState, secondArrow);
  CommonData->FBgDirty = false;
}

void TacSpinWnd::PaintButton(const gui::TRect& R, int State, int ArrowMask) {
  gui::TBitmap* cache = CommonData->Cache();
  TacBgInfo info;
  QueryWindowBg(info, ParentHandle, false);
  // The offset is the button's place in the parent, not in the spin, so that the parent's
  // background continues under both halves.
  PaintControlItem(*CommonData, BgInfoToCacheInfo(info), true, cache, {PosInParent.x + R.left, PosInParent.y + R.top},
                   R, State);
  TsSkinManager* manager = CommonData->SkinManager();
  if (!manager || !MaskIndexValid(&manager->Skin(), ArrowMask)) return;
  const graphics::TsMaskData& mask = manager->Skin().Masks[size_t(ArrowMask)];
  // SourceRect holds the states side by side, and its height is shared by MaskMode + 1 layers. A
  // 48 by 26 source with 3 states and MaskMode 1 gives a 16 by 13 arrow, which starts 2 pixels in
  // on a button 20 wide.
  const int width = (mask.SourceRect.right - mask.SourceRect.left) / MaskStates(mask);
  const int height = (mask.SourceRect.bottom - mask.SourceRect.top) / (mask.MaskMode + 1);
  const gui::TPoint at{R.left + (R.right - R.left - width) / 2, R.top + (R.bottom - R.top - height) / 2};
  DrawMaskState(cache, at, State, graphics::MakeCacheInfo(cache, 0, 0), mask, 1);
}

void TacSpinWnd::SkinWndProc(gui::TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    const int command = SkinCmdOf(Message.WParam);
    if (command == SMC_NEWSKIN || command == SMC_REFRESH) ChooseSection();
  }
  if (LeftToControl(Message)) return TacMainWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_PAINT:
      return Paint(Message);
    case win::WM_ERASEBKGND:
    case win::WM_NCPAINT:
      return;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
      // Set before the base runs, so a paint caused by the base's handling already sees the new
      // press state.
      SpinPressed = Message.Msg == win::WM_LBUTTONDOWN;
      TacMainWnd::SkinWndProc(Message);
      win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
      return;
    case win::WM_MOUSELEAVE:
      // No state is reset here: the coming Paint finds the cursor outside WindowBounds and leaves
      // both buttons at 0.
      win::InvalidateRect(Handle, nullptr, false);
      return TacMainWnd::SkinWndProc(Message);
    case win::WM_MOUSEMOVE:
      TacMainWnd::SkinWndProc(Message);
      GetWndGeometry(*this);
      if (FollowHover(Handle, WindowBounds)) win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
      return;
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
