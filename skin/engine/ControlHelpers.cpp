/*
 * Answers small questions about controls and windows, and in one case reorders a parent's
 * children. The functions keep no state between calls. Null is accepted where a control is tested,
 * its owners are searched or it is reordered; the text flags and the children's extent need a real
 * control.
 */
#include "skin/engine/ControlHelpers.h"

#include <iterator>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace skin {

bool ControlCanPaint(gui::TControl* Control) {
  if (!Control) return false;
  // Only windowed controls have a handle to test; a graphic one goes straight on to the state
  // checks.
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(Control); windowed && !windowed->HandleAllocated()) return false;
  const gui::TControlState state = Control->ControlState();
  if (state.Contains(gui::csCreating) || state.Contains(gui::csReadingState)) return false;
  const gui::TComponentState component = Control->ComponentState();
  if (component.Contains(gui::csLoading) || component.Contains(gui::csDestroying)) return false;
  return Control->Parent() != nullptr;
}

gui::TCustomForm* OwnerFormOf(gui::TComponent* Component) {
  for (; Component; Component = Component->Owner())
    if (auto* form = dynamic_cast<gui::TCustomForm*>(Component)) return form;
  return nullptr;
}

win::UINT AlignmentFlag(gui::TAlignment Alignment) {
  static constexpr win::UINT kAlignments[] = {win::DT_LEFT, win::DT_RIGHT, win::DT_CENTER};
  // The unsigned cast keeps a negative value from indexing before the table. 129 gives 1, right; 5
  // stays 5, past the end, and reads as left.
  const unsigned index = unsigned(Alignment) % 128;
  return index < std::size(kAlignments) ? kAlignments[index] : win::DT_LEFT;
}

win::UINT DrawTextFlagsFor(gui::TControl* Control, gui::TAlignment Alignment) {
  win::UINT flags = AlignmentFlag(Alignment) | win::DT_VCENTER | win::DT_EXPANDTABS;
  // A right-to-left control mirrors left and right and reads from the right.
  if (Control->UseRightToLeftAlignment()) {
    // DT_LEFT is zero and cannot be tested as a bit, so left is what remains when neither right
    // nor centre is set. Centred text stays centred.
    if (flags & win::DT_RIGHT)
      flags &= ~win::DT_RIGHT;
    else if (!(flags & win::DT_CENTER))
      flags |= win::DT_RIGHT;
  }
  if (gui::SysLocale.MiddleEast && Control->BiDiMode() != gui::bdLeftToRight) flags |= win::DT_RTLREADING;
  return flags;
}

int AlignedChildrenExtent(gui::TWinControl* Control, gui::TAlign Alignment, bool IncludeGraphic) {
  const bool vertical = Alignment == gui::alTop || Alignment == gui::alBottom;
  if (!vertical && Alignment != gui::alLeft && Alignment != gui::alRight) return 0;
  int extent = 0;
  for (int i = 0; i < Control->ControlCount(); ++i) {
    gui::TControl* child = Control->Controls(i);
    if (!child->Visible() || child->Align() != Alignment) continue;
    if (!IncludeGraphic && !dynamic_cast<gui::TWinControl*>(child)) continue;
    // Two visible top-aligned children 20 and 30 high give 50; gaps between them are not counted.
    extent += vertical ? child->Height() : child->Width();
  }
  return extent;
}

void ClientRectInWindow(win::HWND Wnd, win::RECT& Rect) {
  win::GetClientRect(Wnd, &Rect);
  win::POINT origin{0, 0};
  win::ClientToScreen(Wnd, &origin);
  win::RECT window{};
  win::GetWindowRect(Wnd, &window);
  // A client area starting at screen x 104 in a window whose left edge is at 100 gives dx 4, the
  // width of the frame on that side.
  const int dx = origin.x - window.left, dy = origin.y - window.top;
  win::OffsetRect(&Rect, dx, dy);
}

win::HWND TopParentWindow(win::HWND Wnd) {
  for (win::HWND parent = win::GetParent(Wnd); parent; parent = win::GetParent(Wnd)) Wnd = parent;
  return Wnd;
}

void QueryCursorPos(win::POINT& Point) { win::GetCursorPos(&Point); }

void PlaceControlAfter(gui::TControl* Control, gui::TControl* Sibling) {
  gui::TWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent || !Sibling || Sibling == Control) return;
  const bool windowed = dynamic_cast<gui::TWinControl*>(Control) != nullptr;
  // Positions count only children of Control's kind, and -1 means not found. Among A, B, C,
  // placing A after C finds own 0 and sibling 2 and asks for 2, giving B, C, A; placing C after A
  // finds own 2 and sibling 0 and asks for 1, giving A, C, B.
  int index = 0, own = -1, sibling = -1;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    gui::TControl* child = parent->Controls(i);
    if ((dynamic_cast<gui::TWinControl*>(child) != nullptr) != windowed) continue;
    if (child == Control) own = index;
    if (child == Sibling) sibling = index;
    ++index;
  }
  if (sibling < 0) return;
  // Taken out first, the control leaves a gap below the sibling when it stood there.
  parent->SetChildOrder(Control, own >= 0 && own < sibling ? sibling : sibling + 1);
}

}  // namespace skin
