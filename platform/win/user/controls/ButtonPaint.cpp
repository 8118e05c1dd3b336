// The classic look of the system's buttons: raised push buttons (pressed ones flat in the
// shadow colour, the default one in a dark frame), check boxes and radio buttons with a
// sunken box or ring beside their text, group boxes as an etched frame under a caption.
// Disabled text is embossed.
#include <algorithm>
#include <string>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/ButtonState.h"

namespace win::detail {
namespace {

// Paints from the style and the state bits passed in, and stores nothing itself. PaintButton
// selects the control's font and picks one of three painters by kind; DrawOwnerButton instead
// describes the button to its parent, which draws it. The painters place their captions through
// DrawLabel, and PaintCheck uses the rectangle it returns to fit the focus frame to the text.
// Drawing order matters throughout, since later steps cover earlier ones.
constexpr int kBoxSize = 13;  // check box square and radio ring
constexpr int kBoxGap = 4;    // between the box and the text

RECT Inset(RECT r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Where the text goes in `r` by the BS_ alignment bits (`horizontal` is the kind's default).
UINT TextFormat(DWORD style, UINT horizontal) {
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask as well as a value. With
  // neither bit set, the kind's default applies.
  switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= horizontal;
  }
  switch (style & BS_VCENTER) {
    case BS_TOP: return format | DT_TOP;
    case BS_BOTTOM: return format | DT_BOTTOM;
    default: return format | DT_VCENTER;
  }
}

// Draws text placed in `r`; returns the rectangle the text covers. Several lines are
// centred as a block, since DT_VCENTER only places single lines.
RECT DrawLabel(HDC dc, const std::u16string& text, RECT r, UINT format, bool enabled) {
  RECT box = r;
  // Measures only. The vertical flags are left out here and when drawing, because `place` already
  // holds the vertical position.
  DrawTextW(dc, text.c_str(), int(text.size()), &box, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
  const int height = box.bottom - box.top, width = box.right - box.left;
  RECT place = r;
  if (format & DT_VCENTER) place.top = r.top + (r.bottom - r.top - height) / 2;
  else if (format & DT_BOTTOM) place.top = r.bottom - height;
  place.bottom = place.top + height;
  const UINT draw = format & ~(DT_VCENTER | DT_BOTTOM);
  SetBkMode(dc, TRANSPARENT);
  if (enabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, text.c_str(), int(text.size()), &place, draw);
  } else {
    // The highlight copy goes one pixel right and down, and the shadow copy is drawn over it; the
    // light edge that still shows makes the text look embossed.
    RECT light{place.left + 1, place.top + 1, place.right + 1, place.bottom + 1};
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, text.c_str(), int(text.size()), &light, draw);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawTextW(dc, text.c_str(), int(text.size()), &place, draw);
  }
  // `place` spans the full width, so the text's own left edge is worked out again: 40 wide,
  // centred between 17 and 117, it covers 47 to 87.
  const int left = (format & DT_CENTER) ? place.left + (place.right - place.left - width) / 2
                   : (format & DT_RIGHT) ? place.right - width
                                         : place.left;
  return {left, place.top, left + width, place.bottom};
}

// The BM_SETIMAGE image centred in `r`, or at its left when text follows; the room left for the text.
RECT DrawPushImage(HWND hwnd, HDC dc, RECT r, bool withText) {
  const auto image = reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, kControlImageSlot));
  // Without an image the text keeps the whole rectangle.
  if (!image) return r;
  const bool icon = GetWindowLongPtrW(hwnd, kControlImageTypeSlot) == IMAGE_ICON;
  SIZE size{0, 0};
  BITMAP bm{};
  if (icon) GetIconSize(static_cast<HICON>(image), &size);
  else if (GetObjectW(image, sizeof bm, &bm)) size = {bm.bmWidth, bm.bmHeight};
  const int x = withText ? r.left + 2 : r.left + (r.right - r.left - size.cx) / 2;
  const int y = r.top + (r.bottom - r.top - size.cy) / 2;
  if (icon) {
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, which the
    // centring above relies on.
    DrawIconEx(dc, x, y, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
  } else {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, image);
    BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    // The bitmap belongs to the caller, so it is taken out of the memory DC before that is
    // deleted.
    SelectObject(source, old);
    DeleteDC(source);
  }
  // With text, a 16-wide image in a rectangle starting at 3 is drawn at 5, and the text begins at
  // 23.
  r.left = x + size.cx + 2;
  return r;
}

void PaintPush(HWND hwnd, HDC dc, DWORD style, LRESULT state, bool enabled) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, ParentBrush(hwnd, dc, WM_CTLCOLORBTN));
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // The dark frame takes one pixel on each side, and the rest is drawn inside it, so the face gets
  // smaller when the button gains the focus.
  if (ButtonKind(style) == BS_DEFPUSHBUTTON || (state & BST_FOCUS)) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = Inset(r, 1);
  }
  // A push-like check box or radio button stays down while it is checked, even when nothing
  // presses it.
  const bool pushed = (state & BST_PUSHED) || ((style & BS_PUSHLIKE) && (state & BST_CHECKED));
  if (pushed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT frame = r;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | ((style & BS_FLAT) ? DFCS_FLAT : 0));
  }
  // The image and text move one pixel right and down with the press; the focus rectangle stays
  // where it is.
  const int shift = pushed ? 1 : 0;
  RECT text = Inset(r, 2);
  text = {text.left + shift, text.top + shift, text.right + shift, text.bottom + shift};
  // Either style bit drops the caption and centres the image; without them an image set by
  // BM_SETIMAGE stands left of the text.
  const bool imageOnly = style & (BS_BITMAP | BS_ICON);
  text = DrawPushImage(hwnd, dc, text, !imageOnly);
  if (!imageOnly) DrawLabel(dc, ControlText(hwnd), text, TextFormat(style, DT_CENTER), enabled);
  if (state & BST_FOCUS) {
    const RECT focus = Inset(r, 3);
    DrawFocusRect(dc, &focus);
  }
}

void PaintCheck(HWND hwnd, HDC dc, DWORD style, LRESULT state, bool enabled) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC));
  const DWORD kind = ButtonKind(style);
  const bool boxRight = style & BS_LEFTTEXT;
  // Centres the box vertically: in a client area 20 high it starts at 3.
  const int top = r.top + (r.bottom - r.top - kBoxSize) / 2;
  RECT box = boxRight ? RECT{r.right - kBoxSize, top, r.right, top + kBoxSize} : RECT{r.left, top, r.left + kBoxSize, top + kBoxSize};
  UINT look = IsRadioKind(kind) ? DFCS_BUTTONRADIO : (state & BST_INDETERMINATE) ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
  // The indeterminate state sets DFCS_CHECKED too, on top of the three-state look chosen above.
  if (state & (BST_CHECKED | BST_INDETERMINATE)) look |= DFCS_CHECKED;
  if (state & BST_PUSHED) look |= DFCS_PUSHED;
  if (!enabled) look |= DFCS_INACTIVE;
  if (style & BS_FLAT) look |= DFCS_FLAT;
  DrawFrameControl(dc, &box, DFC_BUTTON, look);
  // The text gets what the box and the gap leave: with the box at the left it starts 17 pixels in.
  RECT text = boxRight ? RECT{r.left, r.top, r.right - kBoxSize - kBoxGap, r.bottom}
                       : RECT{r.left + kBoxSize + kBoxGap, r.top, r.right, r.bottom};
  const std::u16string caption = ControlText(hwnd);
  const RECT drawn = DrawLabel(dc, caption, text, TextFormat(style, boxRight ? DT_RIGHT : DT_LEFT), enabled);
  if ((state & BST_FOCUS) && !caption.empty()) {
    // One pixel wider than the text at each side, but kept within the client area.
    const RECT focus{std::max(drawn.left - 1, r.left), std::max(drawn.top, r.top), std::min(drawn.right + 1, r.right),
                     std::min(drawn.bottom + 1, r.bottom)};
    DrawFocusRect(dc, &focus);
  }
}

void PaintGroup(HWND hwnd, HDC dc, DWORD style, bool enabled) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC);
  const std::u16string caption = ControlText(hwnd);
  SIZE extent{0, 0};
  // Measured from fixed letters rather than the caption, so the frame's top edge stays in place
  // when the caption is empty.
  GetTextExtentPoint32W(dc, u"Xy", 2, &extent);
  RECT frame{r.left, r.top + extent.cy / 2, r.right, r.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (caption.empty()) return;
  RECT text{r.left + 8, r.top, r.right - 8, r.top + extent.cy};
  RECT box = text;
  DrawTextW(dc, caption.c_str(), int(caption.size()), &box, DT_SINGLELINE | DT_CALCRECT);
  const int width = box.right - box.left;
  // Moves the left edge itself, so the label below can be drawn with DT_LEFT for each alignment.
  if ((style & BS_CENTER) == BS_CENTER) text.left += (text.right - text.left - width) / 2;
  else if ((style & BS_CENTER) == BS_RIGHT) text.left = text.right - width;
  // Covers the etched line behind the caption, with two pixels to spare at each side. It must
  // follow DrawEdge and precede the label. The rest of the group's inside is left unpainted.
  const RECT back{text.left - 2, r.top, std::min(text.left + width + 2, r.right), r.top + extent.cy};
  FillRect(dc, &back, brush);
  DrawLabel(dc, caption, text, DT_SINGLELINE | DT_LEFT | DT_TOP, enabled);
}

}  // namespace

void PaintButton(HWND hwnd, HDC dc, LRESULT state) {
  const auto style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const bool enabled = IsWindowEnabled(hwnd);
  // Selected before any painter runs, since they measure text with it, and put back because the DC
  // is the caller's.
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  const DWORD kind = ButtonKind(style);
  if (kind == BS_GROUPBOX) PaintGroup(hwnd, dc, style, enabled);
  else if ((IsCheckKind(kind) || IsRadioKind(kind)) && !(style & BS_PUSHLIKE)) PaintCheck(hwnd, dc, style, state, enabled);
  else PaintPush(hwnd, dc, style, state, enabled);
  SelectObject(dc, oldFont);
}

void DrawOwnerButton(HWND hwnd, HDC dc, LRESULT state) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = UINT(GetWindowLongPtrW(hwnd, GWLP_ID));
  item.itemAction = ODA_DRAWENTIRE;
  // Carries the press, the focus and the disabled state; the check bits are not passed on.
  item.itemState = ((state & BST_PUSHED) ? ODS_SELECTED : 0) | ((state & BST_FOCUS) ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hDC = dc;
  GetClientRect(hwnd, &item.rcItem);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  // SendMessageW returns only after the parent has handled the message, so `item` can live on the
  // stack. Without a parent nothing is drawn.
  if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, WPARAM(item.CtlID), reinterpret_cast<LPARAM>(&item));
  SelectObject(dc, oldFont);
}

}  // namespace win::detail
