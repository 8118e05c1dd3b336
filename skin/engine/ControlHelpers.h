#pragma once
// Small questions about controls and windows that the painters and adapters ask.
#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/win/Types.h"

namespace skin {

// False for nil, for a windowed control without a window, for one being created, read,
// loaded or destroyed, and for one without a parent.
bool ControlCanPaint(gui::TControl* Control);
// The first form among the component, its owner, the owner's owner and so on; nil for none.
gui::TCustomForm* OwnerFormOf(gui::TComponent* Component);
// The DrawText flag of an alignment: DT_LEFT, DT_RIGHT or DT_CENTER. The value is taken modulo
// 128; one that names no alignment (a hostile form description's) reads as left.
win::UINT AlignmentFlag(gui::TAlignment Alignment);
// DrawText flags for the alignment, vertically centred with tabs expanded, turned for a
// control that reads from right to left.
win::UINT DrawTextFlagsFor(gui::TControl* Control, gui::TAlignment Alignment);
// The summed heights (top and bottom) or widths (left and right) of the visible children with
// that alignment; 0 for any other alignment. Graphic children count only when asked.
int AlignedChildrenExtent(gui::TWinControl* Control, gui::TAlign Alignment, bool IncludeGraphic);
// The client rectangle in the window's own coordinates.
void ClientRectInWindow(win::HWND Wnd, win::RECT& Rect);
// The window at the top of Wnd's chain of parents.
win::HWND TopParentWindow(win::HWND Wnd);
void QueryCursorPos(win::POINT& Point);
// Moves Control in its parent's child order to just above Sibling, counting the children of
// Control's kind (windowed or not); nothing when Sibling is not such a child of that parent.
void PlaceControlAfter(gui::TControl* Control, gui::TControl* Sibling);

}  // namespace skin
