#pragma once
// Internal: the combo box's record and what its files share. The box keeps the items and
// the chosen index itself. The drop-down list style draws the chosen item in its field;
// the drop-down and simple styles type into an edit child instead, and the simple style
// shows a list child under it at all times, which copies the items.
#include "platform/win/Types.h"
#include "platform/win/user/controls/StringItems.h"

namespace win::detail {

inline constexpr int kComboListId = 1000, kComboEditId = 1001;
inline constexpr int kComboMaxVisibleItems = 8;

struct Combo {
  StringItems items;
  int sel = -1;
  HWND dropped = nullptr;  // the pop-up list while open
  HWND edit = nullptr;     // the drop-down and simple styles
  HWND list = nullptr;     // the simple style's list
  bool focused = false;
  bool filling = false;    // the box itself is putting text in the edit: not the user's typing
};

Combo& ComboState(HWND combo);
// CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
DWORD ComboKind(HWND combo);
int ComboItemHeight(HWND combo);
// Where the parts lie in the client area: the sunken frame (round the whole box, or round
// the edit of a simple one), the drop button inside it (empty when simple), the field (the
// rest of the inside) and, a pixel inside that, the chosen item or the edit.
struct ComboLayout {
  RECT frame, button, field, text;
};
ComboLayout LayOutCombo(HWND combo);

// The field, the drop button and the pop-up list (ComboBoxDropDown.cpp).
void PaintCombo(HWND combo, HDC dc);
void DropDown(HWND combo);
// Closes the list; accepting makes the item under the mouse or keyboard the selection.
void CloseUp(HWND combo, bool accept);
// The keys the box takes from its own window or its edit; false for others.
bool ComboKeyDown(HWND combo, WPARAM key);

// The edit and the simple style's list (ComboBoxEdit.cpp).
void CreateComboParts(HWND combo, const char16_t* text);
// The box's font (WM_SETFONT) goes to its parts, and their places follow.
void ComboFontChanged(HWND combo);
void LayoutComboParts(HWND combo);
// Shows the chosen item: in the edit (its text selected) and the simple list, or the field.
void ShowSelection(HWND combo);
// Puts text in the edit without telling the parent of an edit by the user; answers the
// edit's WM_SETTEXT.
LRESULT FillEdit(HWND combo, const char16_t* text);
// WM_COMMAND from the edit or the simple list.
void PartNotified(HWND combo, HWND part, WORD code);

}  // namespace win::detail
