// The tree view's geometry and picture: rows of equal height; per item its connector column
// (dotted lines, the [+]/[-] button), the image and the label.
#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/TreeViewState.h"

namespace win::treeview {

namespace {


// Top-level items get a connector column of their own with lines or buttons at the root.
int RootColumns(HWND hwnd) {
  const DWORD style = detail::ControlStyle(hwnd);
  return (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0;
}

// Measured once and kept until fontHeight is reset to 0. The minimum of 8 keeps the cached value
// from looking unmeasured and the derived row height above zero.
int FontHeight(HWND hwnd) {
  Tree& t = State(hwnd);
  if (t.fontHeight) return t.fontHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, detail::ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  t.fontHeight = std::max<int>(tm.tmHeight, 8);
  return t.fontHeight;
}

int TextWidth(HWND hwnd, const std::u16string& text) {
  const WindowDc dc(hwnd);
  HGDIOBJ old = SelectObject(dc, detail::ControlFont(hwnd));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, old);
  return size.cx;
}

// Zero in both directions without an image list, so callers can add the size unconditionally.
SIZE ImageSize(const Tree& t) {
  SIZE s{0, 0};
  if (t.images) ImageList_GetIconSize(t.images, reinterpret_cast<int*>(&s.cx), reinterpret_cast<int*>(&s.cy));
  return s;
}

COLORREF Resolve(COLORREF own, int system) { return own == CLR_NONE ? GetSysColor(system) : own; }

// Dotted lines with the dots on even positions, as the classic tree draws them; only the part
// inside `clip` is walked, so a line a wide indent makes long costs what shows of it.
void DotsV(HDC dc, int x, int y0, int y1, COLORREF c, const RECT& clip) {
  if (x < clip.left || x >= clip.right) return;
  y0 = std::max<int>(y0, clip.top), y1 = std::min<int>(y1, clip.bottom);
  // Dots sit where x + y is even: at x = 3 and y0 = 10 the first is at y = 11. Parity is taken
  // after clipping, so clipping does not shift the pattern, and horizontal and vertical lines
  // share one grid.
  for (int y = y0 + ((y0 + x) & 1); y < y1; y += 2) SetPixel(dc, x, y, c);
}
void DotsH(HDC dc, int y, int x0, int x1, COLORREF c, const RECT& clip) {
  if (y < clip.top || y >= clip.bottom) return;
  x0 = std::max<int>(x0, clip.left), x1 = std::min<int>(x1, clip.right);
  for (int x = x0 + ((x0 + y) & 1); x < x1; x += 2) SetPixel(dc, x, y, c);
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void PaintConnector(HWND hwnd, HDC dc, Node* n, const ItemBox& box, int height, COLORREF back, const RECT& clip) {
  Tree& t = State(hwnd);
  const DWORD style = detail::ControlStyle(hwnd);
  const COLORREF line = GetSysColor(COLOR_GRAYTEXT);
  const int bottom = box.top + height, mid = box.top + height / 2;
  if (style & TVS_HASLINES) {
    // Lines of the ancestors whose siblings continue below.
    int x = box.contentLeft - t.indent - t.indent / 2;
    // Lines left of the client area are not drawn, so the walk stops there.
    for (const Node* a = n->parent; a && a != &t.root && x >= 0; a = a->parent, x -= t.indent)
      if (a->next && (Level(a) + RootColumns(hwnd)) > 0) DotsV(dc, x, box.top, bottom, line, clip);
  }
  // A top-level item without a root column has no room to its left for a connector or button.
  if (Level(n) + RootColumns(hwnd) == 0) return;
  // The centre of the item's own column: contentLeft 57 with indent 19 gives 57 - 9 - 1 = 47.
  const int cx = box.contentLeft - t.indent / 2 - 1;
  if (style & TVS_HASLINES) {
    DotsH(dc, mid, cx, box.contentLeft, line, clip);
    // The upper half joins the line to the item above, so only the very first top-level item goes
    // without it. The lower half needs a next sibling; a last child therefore ends in a corner.
    if (n->prev || n->parent != &t.root) DotsV(dc, cx, box.top, mid, line, clip);
    if (n->next) DotsV(dc, cx, mid, bottom, line, clip);
  }
  if ((style & TVS_HASBUTTONS) && HasButton(hwnd, n)) {
    // Right and bottom are exclusive, making a 9 by 9 box centred on (cx, mid). It is filled first
    // to cover the lines already drawn through it.
    const RECT frame{cx - 4, mid - 4, cx + 5, mid + 5};
    Fill(dc, frame, back);
    HBRUSH edge = CreateSolidBrush(line);
    FrameRect(dc, &frame, edge);
    DeleteObject(edge);
    const COLORREF sign = GetSysColor(COLOR_WINDOWTEXT);
    for (int d = -2; d <= 2; ++d) SetPixel(dc, cx + d, mid, sign);
    // The horizontal stroke alone is the minus of an expanded item; a collapsed one gets the
    // vertical stroke that makes it a plus.
    if (!(n->state & TVIS_EXPANDED))
      for (int d = -2; d <= 2; ++d) SetPixel(dc, cx, mid + d, sign);
  }
}

void PaintItem(HWND hwnd, HDC dc, Node* n, int row, const RECT& client, COLORREF back) {
  Tree& t = State(hwnd);
  const DWORD style = detail::ControlStyle(hwnd);
  const int height = ItemHeight(hwnd);
  const ItemBox box = BoxOf(hwnd, n, row);
  const bool enabled = IsWindowEnabled(hwnd);
  const bool selected = n == t.caret || (n->state & TVIS_SELECTED);
  // A drop target is highlighted regardless of focus, a selected item only while the tree has it.
  // Without focus, the selection shows in grey, and only under TVS_SHOWSELALWAYS.
  const bool hot = n == t.drop || (selected && t.focused);
  const bool grey = selected && !hot && (style & TVS_SHOWSELALWAYS);
  // Full-row selection gives way when lines are on.
  const bool fullRow = (style & TVS_FULLROWSELECT) && !(style & TVS_HASLINES);
  RECT label{box.textLeft, box.top, box.textRight, box.top + height};
  if (fullRow) label = {client.left, box.top, client.right, box.top + height};
  // Painted before the connector, image and text, which all go on top of it.
  if (hot || grey) Fill(dc, label, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_BTNFACE));

  PaintConnector(hwnd, dc, n, box, height, back, client);
  if (t.images) {
    const SIZE image = ImageSize(t);
    const int index = ImageOf(hwnd, n, selected);
    // The overlay bits of the state pass unshifted, since the draw flags keep the overlay index in
    // the same bits 8 to 11.
    ImageList_Draw(t.images, index, dc, box.contentLeft, box.top + (height - image.cy) / 2,
                   ILD_TRANSPARENT | (n->state & TVIS_OVERLAYMASK) | (hot && !fullRow ? ILD_SELECTED : 0));
  }
  COLORREF ink = hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Resolve(t.text, COLOR_WINDOWTEXT);
  // Comes last so that a disabled tree overrides the highlight colour too.
  if (!enabled) ink = GetSysColor(COLOR_GRAYTEXT);
  SetTextColor(dc, ink);
  const std::u16string text = TextOf(hwnd, n);
  // BoxOf adds 4 pixels to the text width; starting 2 in leaves 2 on each side.
  RECT textRect{box.textLeft + 2, box.top, box.textRight, box.top + height};
  // DT_NOPREFIX makes an ampersand in an item's text appear as typed.
  DrawTextW(dc, text.c_str(), int(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (n == t.caret && t.focused) DrawFocusRect(dc, &label);
}

}  // namespace

// A height set explicitly is used as it stands, even if odd. Otherwise a font of 16 and images of
// 16 give max(19, 17) = 19, rounded up to 20.
int ItemHeight(HWND hwnd) {
  const Tree& t = State(hwnd);
  if (t.itemHeight > 0) return t.itemHeight;
  const int h = std::max<int>(FontHeight(hwnd) + 3, ImageSize(t).cy + 1);
  return (h + 1) & ~1;  // even, so the dotted lines of consecutive rows meet
}

// Counts whole rows only: 100 pixels at height 18 give 5. A row cut off at the bottom is thus
// scrolled fully into view by EnsureVisible.
int VisibleCount(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(0, int(client.bottom - client.top) / ItemHeight(hwnd));
}

int ContentLeft(HWND hwnd, const Node* n) {
  const Tree& t = State(hwnd);
  // Deep items times a wide indent pass the int range: taken in 64 bits, kept within coordinates.
  return gdi::ClampCoord(int64_t(Level(n) + RootColumns(hwnd)) * t.indent - t.xOffset);
}

// Results are client coordinates with scrolling applied, so rows above the first one shown get a
// negative top. Measuring callback text asks the parent, so the item may be dead on return.
ItemBox BoxOf(HWND hwnd, Node* n, int row) {
  const Tree& t = State(hwnd);
  ItemBox box{};
  box.top = (row - t.top) * ItemHeight(hwnd);
  box.contentLeft = ContentLeft(hwnd, n);
  box.textLeft = box.contentLeft + (t.images ? ImageSize(t).cx + 3 : 0);
  box.textRight = box.textLeft + TextWidth(hwnd, TextOf(hwnd, n)) + 4;
  return box;
}

HTREEITEM HitTest(HWND hwnd, POINT p, UINT* flags) {
  Tree& t = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  UINT f = 0;
  if (p.y < client.top) f |= TVHT_ABOVE;
  if (p.y >= client.bottom) f |= TVHT_BELOW;
  if (p.x < client.left) f |= TVHT_TOLEFT;
  if (p.x >= client.right) f |= TVHT_TORIGHT;
  Node* hit = nullptr;
  // Outside the client area the direction flags stand alone and can combine, as in 0x100 | 0x800
  // for above and to the left; no row is looked up.
  if (!f) {
    const int row = t.top + p.y / ItemHeight(hwnd);
    const auto& rows = Rows(t);
    if (row >= 0 && row < int(rows.size())) {
      // Copied out of the vector because the calls below may notify the parent, and the rows can
      // be rebuilt meanwhile.
      hit = rows[size_t(row)];
      const ItemBox box = BoxOf(hwnd, hit, row);
      // The whole column beside the content counts as the button, not just the drawn box. With
      // contentLeft 57 and indent 19, x from 38 to 56 hits the button and anything further left
      // the indent.
      if (p.x < box.contentLeft)
        f = p.x >= box.contentLeft - t.indent && (GetWindowLongPtrW(hwnd, GWL_STYLE) & TVS_HASBUTTONS) &&
                    HasButton(hwnd, hit) && Level(hit) + RootColumns(hwnd) > 0
                ? TVHT_ONITEMBUTTON
                : TVHT_ONITEMINDENT;
      else if (p.x < box.textLeft) f = TVHT_ONITEMICON;
      else if (p.x < box.textRight) f = TVHT_ONITEMLABEL;
      else f = TVHT_ONITEMRIGHT;
    } else {
      f = TVHT_NOWHERE;
    }
  }
  // Asked for its text or children, the parent may have deleted the item.
  if (hit && !Alive(t, hit)) hit = nullptr, f = TVHT_NOWHERE;
  if (flags) *flags = f;
  return hit ? Handle(hit) : nullptr;
}

void Paint(HWND hwnd, HDC dc) {
  // Comes first because pending changes can still move the scroll position that the rows below are
  // drawn from.
  Layout(hwnd);
  Tree& t = State(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  const COLORREF back = IsWindowEnabled(hwnd) ? Resolve(t.bk, COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
  Fill(dc, client, back);
  HGDIOBJ oldFont = SelectObject(dc, detail::ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  const auto& rows = Rows(t);
  const int height = ItemHeight(hwnd);
  // The size is read on each pass, since painting an item can notify the parent and the rows may
  // shrink. Unlike VisibleCount, this includes a partly visible last row: 100 pixels at height 18
  // paint 6 rows.
  for (int row = t.top; row < int(rows.size()) && (row - t.top) * height < client.bottom; ++row)
    PaintItem(hwnd, dc, rows[size_t(row)], row, client, back);
  SelectObject(dc, oldFont);
}

}  // namespace win::treeview
