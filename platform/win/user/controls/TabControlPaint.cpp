// The tab control's classic look: raised tabs joined to a raised page, the selected tab
// drawn last and larger; or push buttons (flat ones only sink when selected).
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/TabControlState.h"

namespace win::detail {
namespace {

// The edges a tab shows: all but the one facing the page.
UINT TabEdges(HWND hwnd) {
  const bool far = TabsAtFarSide(hwnd);
  if (TabVertical(hwnd)) return far ? BF_TOP | BF_RIGHT | BF_BOTTOM : BF_LEFT | BF_TOP | BF_BOTTOM;
  return far ? BF_LEFT | BF_BOTTOM | BF_RIGHT : BF_LEFT | BF_TOP | BF_RIGHT;
}

// The selected tab stands out 2 pixels along and away from the page, and covers the
// page's edge under it.
RECT Raised(HWND hwnd, RECT r) {
  // The side toward the page moves by 1 and the other three by 2. For tabs on top, {52, 2, 102,
  // 24} becomes {50, 0, 104, 25}.
  const bool far = TabsAtFarSide(hwnd);
  if (TabVertical(hwnd)) {
    r.top -= 2, r.bottom += 2;
    if (far) r.left -= 1, r.right += 2;
    else r.left -= 2, r.right += 1;
  } else {
    r.left -= 2, r.right += 2;
    if (far) r.top -= 1, r.bottom += 2;
    else r.top -= 2, r.bottom += 1;
  }
  return r;
}

void DrawLabel(HWND hwnd, HDC dc, const TabControl& tc, const Tab& t, RECT r) {
  // Draws with the font PaintTabs has selected. The 6-pixel inset and the 3 pixels after the icon
  // are the ones TabLength counted.
  int x = r.left + 6;
  if (tc.images && t.image >= 0 && !TabVertical(hwnd)) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(tc.images, &cx, &cy);
    ImageList_Draw(tc.images, t.image, dc, x, r.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
    x += cx + 3;
  }
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  if (!TabVertical(hwnd)) {
    RECT text{x, r.top, r.right - 6, r.bottom};
    DrawTextA(dc, t.text.c_str(), int(t.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return;
  }
  // Vertical tabs read upward on the left side and downward on the right.
  const bool right = TabsAtFarSide(hwnd);
  LOGFONTW lf{};
  GetObjectW(ControlFont(hwnd), sizeof lf, &lf);
  // Angles are in tenths of a degree, counter-clockwise: 900 reads upward and 2700 downward.
  lf.lfEscapement = lf.lfOrientation = right ? 2700 : 900;
  HFONT rotated = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, rotated);
  // Measured along the text, so once turned, cx runs down the tab and cy across it.
  SIZE ext{};
  GetTextExtentPoint32A(dc, t.text.c_str(), int(t.text.size()), &ext);
  const int width = r.right - r.left, length = r.bottom - r.top;
  // TextOutA places the corner where the text begins, which is at the bottom left when it reads
  // upward and at the top right when it reads downward. For a 40-pixel text on a tab 100 long,
  // upward text starts 70 below the tab's top and downward text 30 below it.
  const int px = right ? r.right - (width - ext.cy) / 2 : r.left + (width - ext.cy) / 2;
  const int py = right ? r.top + (length - ext.cx) / 2 : r.top + (length + ext.cx) / 2;
  TextOutA(dc, px, py, t.text.c_str(), int(t.text.size()));
  // The rotated font has to leave the dc before it can be deleted, and the next label needs the
  // ordinary one back.
  SelectObject(dc, old);
  DeleteObject(rotated);
}

void DrawTab(HWND hwnd, HDC dc, const TabControl& tc, int index, bool selected) {
  const Tab& t = tc.tabs[size_t(index)];
  RECT r = ShownTabRect(hwnd, index);
  const DWORD style = TabStyle(hwnd);
  if (TabButtons(hwnd)) {
    const bool down = selected || (t.state & TCIS_BUTTONPRESSED);
    FillRect(dc, &r, GetSysColorBrush(down && !(style & TCS_FLATBUTTONS) ? COLOR_3DLIGHT : COLOR_BTNFACE));
    RECT edge = r;
    if (!(style & TCS_FLATBUTTONS)) DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    else if (down) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    // Only the contents move by a pixel, since the face and edge are already drawn; this makes the
    // button look pushed in.
    if (down) OffsetRect(&r, 1, 1);
  } else {
    if (selected) r = Raised(hwnd, r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, TabEdges(hwnd) | BF_SOFT);
  }
  // Face and edges are done by now, so the parent draws just the inside. The label and the focus
  // rectangle are left to it as well.
  if (style & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_TAB;
    dis.CtlID = UINT(GetWindowLongPtrW(hwnd, GWLP_ID));
    dis.itemID = UINT(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = selected ? ODS_SELECTED : 0;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = {r.left + 3, r.top + 3, r.right - 3, r.bottom - 2};
    dis.itemData = ULONG_PTR(t.param);
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  DrawLabel(hwnd, dc, tc, t, r);
  if (selected && GetFocus() == hwnd) {
    const RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace

void PaintTabs(HWND hwnd, HDC dc) {
  LayOutTabs(hwnd);
  const TabControl& tc = Tabs(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // Buttons stand alone, without a page frame.
  if (!TabButtons(hwnd)) {
    RECT page = PageRect(hwnd);
    DrawEdge(dc, &page, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  // Selected once for all the labels; DrawLabel measures and draws with whatever font the dc
  // holds.
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  // The selected tab has to wait until the end, because its enlarged rectangle overlaps its
  // neighbours and the page's edge, and would be cut into by anything drawn later.
  for (int i = 0; i < int(tc.tabs.size()); ++i)
    if (i != tc.sel) DrawTab(hwnd, dc, tc, i, false);
  if (tc.sel >= 0 && tc.sel < int(tc.tabs.size())) DrawTab(hwnd, dc, tc, tc.sel, true);
  SelectObject(dc, old);
}

}  // namespace win::detail
