// The tool bar: its buttons, layout and input.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/TextBufferRoom.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/ToolBarState.h"

namespace win {
namespace detail {

// Runs a tool bar: messages change a per-window record of buttons, which are laid out in rows and
// follow the mouse through hover, press and release. Changes that can move buttons call
// LayOutToolBar at once, so hit tests can read the stored rectangles directly. A press is
// remembered by the button's serial, not its index, so inserting or deleting buttons before the
// release does not pass it to another one. A finished click sends WM_COMMAND to the parent, while
// a drop-down press sends TBN_DROPDOWN and never becomes a click.
ToolBar& Tool(HWND hwnd) { return *ControlState<ToolBar>(hwnd); }

bool ListStyle(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE) & TBSTYLE_LIST; }

// Text is held back only when list style and TBSTYLE_EX_MIXEDBUTTONS are both on and the button
// lacks BTNS_SHOWTEXT.
bool ShowsText(HWND hwnd, const ToolBar& tb, const ToolButton& b) {
  if (b.text.empty()) return false;
  return !ListStyle(hwnd) || !(tb.exStyle & TBSTYLE_EX_MIXEDBUTTONS) || (b.b.fsStyle & BTNS_SHOWTEXT);
}

// The arrow is the strip at the right end that LayOutToolBar added to the button's width. An empty
// result means there is no separate arrow to hit.
RECT DropArrowPart(const ToolBar& tb, const ToolButton& b) {
  if (!(b.b.fsStyle & BTNS_DROPDOWN) || !(tb.exStyle & TBSTYLE_EX_DRAWDDARROWS)) return {};
  return {b.rect.right - kDropArrowWidth, b.rect.top, b.rect.right, b.rect.bottom};
}

namespace {

bool IsSeparator(const ToolButton& b) { return b.b.fsStyle & BTNS_SEP; }
// Covers more than DropArrowPart: a BTNS_WHOLEDROPDOWN button also gets room for an arrow, though
// the arrow is no target of its own.
bool HasArrow(const ToolBar& tb, const ToolButton& b) {
  return (b.b.fsStyle & BTNS_WHOLEDROPDOWN) || ((b.b.fsStyle & BTNS_DROPDOWN) && (tb.exStyle & TBSTYLE_EX_DRAWDDARROWS));
}

}  // namespace

// Buttons share one size (the widest text decides) except beside-the-image text, which
// sizes each button to its own; a separator is as wide as its iBitmap (8 when 0).
void LayOutToolBar(HWND hwnd) {
  ToolBar& tb = Tool(hwnd);
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const bool list = ListStyle(hwnd);
  int textWidest = 0;
  bool anyText = false;
  // Runs parallel to tb.buttons. A 0 marks a button that shows no text, which the second loop
  // relies on.
  std::vector<int> textWidth(tb.buttons.size(), 0);
  for (size_t i = 0; i < tb.buttons.size(); ++i) {
    const ToolButton& b = tb.buttons[i];
    if (!ShowsText(hwnd, tb, b) || IsSeparator(b)) continue;
    SIZE s{};
    GetTextExtentPoint32A(dc, b.text.c_str(), int(b.text.size()), &s);
    textWidth[i] = s.cx;
    textWidest = std::max<int>(textWidest, s.cx);
    anyText = true;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // The image gets 7 pixels in each direction, so 16 x 15 makes a 23 x 22 button. With text
  // beneath, 40 wide in a 13-pixel font, that grows to 46 x 37.
  int w = tb.bitmap.cx + 7, h = tb.bitmap.cy + 7;
  if (anyText && !list) {
    w = std::max(w, textWidest + 6);
    h += tm.tmHeight + 2;
  }
  // Text beside the image adds height only when it is taller than the image.
  if (anyText && list) h = std::max<int>(h, tm.tmHeight + 7);
  // A size from TB_SETBUTTONSIZE replaces the measured one and also turns off the per-button
  // widths of list style below.
  if (tb.buttonSize.cx > 0) w = tb.buttonSize.cx, h = tb.buttonSize.cy;
  RECT client;
  GetClientRect(hwnd, &client);
  const bool wrap = GetWindowLongPtrW(hwnd, GWL_STYLE) & TBSTYLE_WRAPABLE;
  int x = 0, y = 0, rows = 1;
  bool breakNext = false;
  for (size_t i = 0; i < tb.buttons.size(); ++i) {
    ToolButton& b = tb.buttons[i];
    if (b.b.fsState & TBSTATE_HIDDEN) {
      // A hidden button takes up no room. Its own TBSTATE_WRAP is passed over too, while a break
      // asked for by the button before it still waits for the next visible one.
      b.rect = {};
      continue;
    }
    int bw = IsSeparator(b) ? (b.b.iBitmap > 0 ? b.b.iBitmap : 8) : w;
    // In list style a button is as wide as its own text needs: a 16-pixel image with 40 pixels of
    // text gives 67, and the line below gives 23 to a button without text.
    if (!IsSeparator(b) && list && textWidth[i] > 0 && tb.buttonSize.cx <= 0) bw = tb.bitmap.cx + textWidth[i] + 11;
    if (!IsSeparator(b) && list && textWidth[i] == 0 && anyText && tb.buttonSize.cx <= 0) bw = tb.bitmap.cx + 7;
    // The arrow's room comes on top, even when the button size was set by the caller.
    if (!IsSeparator(b) && HasArrow(tb, b)) bw += kDropArrowWidth;
    // A button with TBSTATE_WRAP ends its row whatever the bar's style, while running out of width
    // counts only with TBSTYLE_WRAPABLE. The x > 0 test keeps a button wider than the bar from
    // leaving an empty row before it.
    if (x > 0 && (breakNext || (wrap && x + bw > client.right))) {
      x = 0;
      y += h;
      ++rows;
    }
    breakNext = b.b.fsState & TBSTATE_WRAP;
    b.rect = {x, y, x + bw, y + h};
    x += bw;
  }
  tb.rows = rows;
}

namespace {

// If several buttons share a command id, the first one answers.
int IndexOfCommand(const ToolBar& tb, WPARAM id) {
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (tb.buttons[i].b.idCommand == int(id)) return int(i);
  return -1;
}
// The pointer goes stale as soon as buttons are inserted or deleted, so use it at once.
ToolButton* ByCommand(ToolBar& tb, WPARAM id) {
  const int i = IndexOfCommand(tb, id);
  return i < 0 ? nullptr : &tb.buttons[size_t(i)];
}
bool Valid(const ToolBar& tb, intptr_t index) { return index >= 0 && index < intptr_t(tb.buttons.size()); }

// The layout is made right away, because ButtonAt and TB_GETITEMRECT read the rectangles without
// checking that they are current.
void Changed(HWND hwnd) {
  LayOutToolBar(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Also returns separators and disabled buttons; Clickable sorts those out.
int ButtonAt(HWND hwnd, const ToolBar& tb, POINT pt) {
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (RectContainsPoint(tb.buttons[i].rect, pt)) return int(i);
  (void)hwnd;
  return -1;
}
// Accepts the -1 that ButtonAt returns for a miss, but not an index past the end.
bool Clickable(const ToolBar& tb, int i) {
  return i >= 0 && !IsSeparator(tb.buttons[size_t(i)]) && (tb.buttons[size_t(i)].b.fsState & TBSTATE_ENABLED);
}

// A caller's record of `structSize` bytes; larger records are read as far as ours goes.
ToolButton Read(HWND hwnd, const ToolBar& tb, const BYTE* record) {
  ToolButton out;
  // Copying the smaller of the two sizes keeps a short record from being read past its end and a
  // long one from overrunning ours.
  std::memcpy(&out.b, record, std::min(tb.structSize, sizeof(TBBUTTON)));
  const intptr_t s = out.b.iString;
  // iString is -1 for no text, an address, or an index into the strings from TB_ADDSTRINGA. Values
  // below 0x10000 cannot be addresses, as Windows leaves that range unmapped. The text is copied,
  // so the caller need not keep its own.
  if (s != -1 && uintptr_t(s) >= 0x10000) {
    out.text = reinterpret_cast<const char*>(s);
  } else if (s >= 0 && size_t(s) < tb.strings.size()) {
    out.text = tb.strings[size_t(s)];
  }
  (void)hwnd;
  return out;
}

LRESULT Insert(HWND hwnd, ToolBar& tb, intptr_t index, const BYTE* records, size_t count) {
  if (!records) return FALSE;
  // A negative index or one past the end appends; TB_ADDBUTTONSA passes -1 for this.
  size_t at = index < 0 || index > intptr_t(tb.buttons.size()) ? tb.buttons.size() : size_t(index);
  for (size_t i = 0; i < count; ++i) {
    // Steps by the caller's record size, not ours: with 20-byte records the third begins at byte
    // 40. The place moves on with each insert, so the buttons keep the caller's order.
    ToolButton button = Read(hwnd, tb, records + i * tb.structSize);
    // Must not be 0, since tb.pressed uses 0 for no press.
    button.serial = ++tb.serials;
    tb.buttons.insert(tb.buttons.begin() + intptr_t(at++), std::move(button));
  }
  Changed(hwnd);
  return TRUE;
}

// What TB_GETBUTTON reports: the record as given, with a text address pointing at our copy.
TBBUTTON Report(const ToolButton& b) {
  TBBUTTON out = b.b;
  // The caller's own address may no longer be good. Ours lasts only as long as the button and its
  // text stay as they are.
  if (out.iString != -1 && uintptr_t(out.iString) >= 0x10000) out.iString = reinterpret_cast<intptr_t>(b.text.c_str());
  return out;
}

LRESULT SetState(HWND hwnd, ToolBar& tb, WPARAM id, BYTE bits, bool on) {
  ToolButton* b = ByCommand(tb, id);
  if (!b) return FALSE;
  const BYTE old = b->b.fsState;
  b->b.fsState = on ? BYTE(old | bits) : BYTE(old & ~bits);
  if (old != b->b.fsState) {
    // The XOR leaves just the bits that flipped. Only hiding and wrapping move buttons; the other
    // states need no more than a repaint.
    if ((old ^ b->b.fsState) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) LayOutToolBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return TRUE;
}

// Yields the bit itself, not 1, and -1 for an unknown id, which a caller must not mistake for a
// set bit.
LRESULT StateBit(ToolBar& tb, WPARAM id, BYTE bit) {
  const ToolButton* b = ByCommand(tb, id);
  return b ? LRESULT(b->b.fsState & bit) : -1;
}

void SetHot(HWND hwnd, ToolBar& tb, int index) {
  // Mouse moves call this again and again, so nothing is repainted until the hot button really
  // changes.
  if (index == tb.hotItem) return;
  tb.hotItem = index;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The group of a check-group button: the run of check-group buttons around it.
void CheckInGroup(ToolBar& tb, int index) {
  auto inGroup = [&](int i) {
    // BTNS_CHECKGROUP is more than one bit, so the whole value is compared; testing for any of its
    // bits would also let in plain check buttons.
    return i >= 0 && i < int(tb.buttons.size()) && (tb.buttons[size_t(i)].b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
  };
  // Any other button, a separator included, ends the group. If buttons 2 to 4 are check-group
  // buttons, a click on 3 unchecks all three and then checks 3.
  int first = index, last = index;
  while (inGroup(first - 1)) --first;
  while (inGroup(last + 1)) ++last;
  for (int i = first; i <= last; ++i) tb.buttons[size_t(i)].b.fsState &= BYTE(~TBSTATE_CHECKED);
  tb.buttons[size_t(index)].b.fsState |= TBSTATE_CHECKED;
}

// Whoever answers the paint or the notification may insert and delete buttons: the one that
// drops down is found again after each.
void DropDown(HWND hwnd, ToolBar& tb, int index) {
  const uint64_t serial = tb.buttons[size_t(index)].serial;
  tb.buttons[size_t(index)].b.fsState |= TBSTATE_PRESSED;
  InvalidateRect(hwnd, nullptr, FALSE);
  // Paints the pressed look now, because the parent may show a menu before it returns from the
  // notification.
  UpdateWindow(hwnd);
  if (!IsWindow(hwnd)) return;  // the paint asked the parent, which may destroy the bar
  if ((index = IndexOfSerial(tb.buttons, serial)) >= 0) {
    const ToolButton& b = tb.buttons[size_t(index)];
    NMTOOLBARA nm{};
    nm.iItem = b.b.idCommand;
    nm.tbButton = Report(b);
    nm.rcButton = b.rect;
    SendNotify(hwnd, TBN_DROPDOWN, &nm);
    if (!IsWindow(hwnd)) return;
  }
  // The button stays down for as long as the parent takes to answer.
  if ((index = IndexOfSerial(tb.buttons, serial)) >= 0) tb.buttons[size_t(index)].b.fsState &= BYTE(~TBSTATE_PRESSED);
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT OnButtonDown(HWND hwnd, ToolBar& tb, WPARAM, LPARAM lParam) {
  const POINT pt = ClientPoint(lParam);
  const int i = ButtonAt(hwnd, tb, pt);
  if (!Clickable(tb, i)) return 0;
  const ToolButton& b = tb.buttons[size_t(i)];
  const RECT arrow = DropArrowPart(tb, b);
  // A BTNS_DROPDOWN button drops from anywhere on its face when no arrows are drawn. With a drawn
  // arrow only that part drops, and the rest works as an ordinary button.
  const bool drop =
      (b.b.fsStyle & BTNS_WHOLEDROPDOWN) ||
      ((b.b.fsStyle & BTNS_DROPDOWN) && (!(tb.exStyle & TBSTYLE_EX_DRAWDDARROWS) || PtInRect(&arrow, pt)));
  // Neither the capture nor tb.pressed is set on this path, so the release that follows does not
  // count as a click.
  if (drop) return DropDown(hwnd, tb, i), 0;
  tb.pressed = b.serial;
  tb.buttons[size_t(i)].b.fsState |= TBSTATE_PRESSED;
  // With the capture the release arrives even when the mouse has left the bar.
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnMouseMove(HWND hwnd, ToolBar& tb, WPARAM, LPARAM lParam) {
  const int i = ButtonAt(hwnd, tb, ClientPoint(lParam));
  // While a press lasts, its button goes up when the mouse leaves it and down again when it
  // returns. No other button turns hot in the meantime.
  if (tb.pressed) {
    // A button deleted while held down leaves the press to its release.
    const int pressed = IndexOfSerial(tb.buttons, tb.pressed);
    if (pressed < 0) return 0;
    BYTE& state = tb.buttons[size_t(pressed)].b.fsState;
    const BYTE was = state;
    state = i == pressed ? BYTE(state | TBSTATE_PRESSED) : BYTE(state & ~TBSTATE_PRESSED);
    if (was != state) InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
  }
  if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & TBSTYLE_FLAT)) return 0;
  // A request for WM_MOUSELEAVE is good for one message, so the flag is set while one is pending
  // and OnMouseLeave clears it.
  if (!tb.tracking) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
    tb.tracking = TrackMouseEvent(&track);
  }
  SetHot(hwnd, tb, Clickable(tb, i) ? i : -1);
  return 0;
}

// The capture goes with the press, even when its button went meanwhile.
LRESULT OnButtonUp(HWND hwnd, ToolBar& tb, WPARAM, LPARAM lParam) {
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged then
  // sees no press and has nothing to cancel.
  const uint64_t pressed = std::exchange(tb.pressed, 0);
  if (!pressed) return 0;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return 0;
  const int i = IndexOfSerial(tb.buttons, pressed);
  if (i < 0) return 0;
  ToolButton& b = tb.buttons[size_t(i)];
  b.b.fsState &= BYTE(~TBSTATE_PRESSED);
  InvalidateRect(hwnd, nullptr, FALSE);
  // Letting go elsewhere cancels the click: the button comes up, but no check changes and no
  // command is sent.
  if (ButtonAt(hwnd, tb, ClientPoint(lParam)) != i) return 0;
  // The group test comes first because a check-group button carries the BTNS_CHECK bit too and
  // would otherwise only toggle.
  if ((b.b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) CheckInGroup(tb, i);
  else if (b.b.fsStyle & BTNS_CHECK) b.b.fsState ^= TBSTATE_CHECKED;
  // The id is copied and the command sent last, since the parent may delete the button or destroy
  // the bar while handling it.
  const int id = b.b.idCommand;
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
  return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, ToolBar& tb, WPARAM, LPARAM) {
  // The capture went elsewhere in mid-press, so the press is dropped without a command. tb.pressed
  // is cleared even if the button itself has been deleted.
  if (tb.pressed && GetCapture() != hwnd) {
    if (const int i = IndexOfSerial(tb.buttons, std::exchange(tb.pressed, 0)); i >= 0)
      tb.buttons[size_t(i)].b.fsState &= BYTE(~TBSTATE_PRESSED);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return 0;
}

LRESULT OnMouseLeave(HWND hwnd, ToolBar& tb, WPARAM, LPARAM) {
  tb.tracking = false;
  SetHot(hwnd, tb, -1);
  return 0;
}

// The set and get messages of a pair share a case, so both reach the same list. The main image
// list is the default.
HIMAGELIST* ListOf(ToolBar& tb, UINT message) {
  switch (message) {
    case TB_SETHOTIMAGELIST:
    case TB_GETHOTIMAGELIST: return &tb.hot;
    case TB_SETDISABLEDIMAGELIST:
    case TB_GETDISABLEDIMAGELIST: return &tb.disabled;
    default: return &tb.images;
  }
}

// The table's functions are not told which message they answer, so it is given as a template
// argument, one function for each.
template <UINT Message>
LRESULT SetList(HWND hwnd, ToolBar& tb, WPARAM, LPARAM l) {
  HIMAGELIST* slot = ListOf(tb, Message);
  HIMAGELIST old = *slot;
  *slot = reinterpret_cast<HIMAGELIST>(l);
  int cx = 0, cy = 0;
  // Only the main list decides the image size. A null list, or one whose size cannot be read,
  // leaves the old size in place.
  if (Message == TB_SETIMAGELIST && *slot && ImageList_GetIconSize(*slot, &cx, &cy)) tb.bitmap = {cx, cy};
  Changed(hwnd);
  return reinterpret_cast<LRESULT>(old);
}
template <UINT Message>
LRESULT GetList(HWND, ToolBar& tb, WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(*ListOf(tb, Message));
}

constexpr MessageHandler<ToolBar> kToolBarInput[] = {
    {WM_LBUTTONDOWN, OnButtonDown},   {WM_LBUTTONDBLCLK, OnButtonDown}, {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},       {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_MOUSELEAVE, OnMouseLeave},
    {WM_SIZE, [](HWND hwnd, ToolBar&, WPARAM, LPARAM) -> LRESULT { return Changed(hwnd), 0; }},
    {WM_STYLECHANGED, [](HWND hwnd, ToolBar&, WPARAM, LPARAM) -> LRESULT { return Changed(hwnd), 0; }},
};

// Mind what wParam means here: inserting, deleting, TB_GETBUTTON and the hot item go by index,
// while the state and text messages go by command id.
constexpr MessageHandler<ToolBar> kToolBarButtons[] = {
    {TB_BUTTONSTRUCTSIZE,
     [](HWND, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT {
       // A size too small to reach past the state and style bytes is ignored, and the earlier one
       // stays.
       if (w >= offsetof(TBBUTTON, bReserved)) tb.structSize = w;
       return 0;
     }},
    {TB_ADDBUTTONSA,
     [](HWND hwnd, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       return Insert(hwnd, tb, -1, reinterpret_cast<const BYTE*>(l), w);
     }},
    {TB_INSERTBUTTONA,
     [](HWND hwnd, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       return Insert(hwnd, tb, intptr_t(w), reinterpret_cast<const BYTE*>(l), 1);
     }},
    {TB_DELETEBUTTON,
     [](HWND hwnd, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT {
       if (!Valid(tb, intptr_t(w))) return FALSE;
       tb.buttons.erase(tb.buttons.begin() + intptr_t(w));
       // The hot item is an index, which could now name a different button. The next mouse move
       // finds it again.
       tb.hotItem = -1;
       Changed(hwnd);
       return TRUE;
     }},
    {TB_BUTTONCOUNT, [](HWND, ToolBar& tb, WPARAM, LPARAM) -> LRESULT { return LRESULT(tb.buttons.size()); }},
    {TB_GETBUTTON,
     [](HWND, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       if (!Valid(tb, intptr_t(w)) || !l) return FALSE;
       *reinterpret_cast<TBBUTTON*>(l) = Report(tb.buttons[w]);
       return TRUE;
     }},
    {TB_COMMANDTOINDEX, [](HWND, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT { return IndexOfCommand(tb, w); }},
    {TB_GETBUTTONTEXTA,
     [](HWND, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       const ToolButton* b = ByCommand(tb, w);
       if (!b) return -1;
       // Without a buffer the caller gets just the length.
       if (auto* out = reinterpret_cast<char*>(l)) return CopyTextOutA(b->text, TextBufferRoom::Of(out), out);
       return LRESULT(b->text.size());
     }},
    {TB_ADDSTRINGA,
     [](HWND, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       const auto* s = reinterpret_cast<const char*>(l);
       if (w || !s) return -1;
       const LRESULT first = LRESULT(tb.strings.size());
       // The strings lie end to end and an empty one closes the list: "Cut", "Copy" and an empty
       // string add two. The result is the index of the first, which a button then gives as its
       // iString.
       for (; *s; s += std::strlen(s) + 1) tb.strings.emplace_back(s);
       return first;
     }},
    {TB_SETSTATE,
     [](HWND hwnd, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       ToolButton* b = ByCommand(tb, w);
       if (!b) return FALSE;
       const BYTE old = b->b.fsState;
       // Replaces all the state bits at once, where the messages that go through SetState change
       // one and keep the rest.
       b->b.fsState = BYTE(LOWORD(uintptr_t(l)));
       if ((old ^ b->b.fsState) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) LayOutToolBar(hwnd);
       InvalidateRect(hwnd, nullptr, TRUE);
       return TRUE;
     }},
    {TB_GETSTATE,
     [](HWND, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT {
       const ToolButton* b = ByCommand(tb, w);
       return b ? LRESULT(b->b.fsState) : -1;
     }},
    {TB_ENABLEBUTTON, [](HWND h, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT { return SetState(h, tb, w, TBSTATE_ENABLED, LOWORD(uintptr_t(l))); }},
    {TB_CHECKBUTTON, [](HWND h, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT { return SetState(h, tb, w, TBSTATE_CHECKED, LOWORD(uintptr_t(l))); }},
    {TB_PRESSBUTTON, [](HWND h, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT { return SetState(h, tb, w, TBSTATE_PRESSED, LOWORD(uintptr_t(l))); }},
    {TB_HIDEBUTTON, [](HWND h, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT { return SetState(h, tb, w, TBSTATE_HIDDEN, LOWORD(uintptr_t(l))); }},
    {TB_INDETERMINATE, [](HWND h, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT { return SetState(h, tb, w, TBSTATE_INDETERMINATE, LOWORD(uintptr_t(l))); }},
    {TB_ISBUTTONENABLED, [](HWND, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT { return StateBit(tb, w, TBSTATE_ENABLED); }},
    {TB_ISBUTTONCHECKED, [](HWND, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT { return StateBit(tb, w, TBSTATE_CHECKED); }},
    {TB_ISBUTTONPRESSED, [](HWND, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT { return StateBit(tb, w, TBSTATE_PRESSED); }},
    {TB_ISBUTTONHIDDEN, [](HWND, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT { return StateBit(tb, w, TBSTATE_HIDDEN); }},
    {TB_GETHOTITEM, [](HWND, ToolBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.hotItem; }},
    {TB_SETHOTITEM,
     [](HWND hwnd, ToolBar& tb, WPARAM w, LPARAM) -> LRESULT {
       const int old = tb.hotItem;
       // A bad index becomes -1 before Clickable sees it. An index that is out of range, a
       // separator or a disabled button therefore clears the hot item.
       SetHot(hwnd, tb, Clickable(tb, Valid(tb, intptr_t(w)) ? int(w) : -1) ? int(w) : -1);
       return old;
     }},
};

constexpr MessageHandler<ToolBar> kToolBarLook[] = {
    {TB_SETIMAGELIST, SetList<TB_SETIMAGELIST>},
    {TB_GETIMAGELIST, GetList<TB_GETIMAGELIST>},
    {TB_SETHOTIMAGELIST, SetList<TB_SETHOTIMAGELIST>},
    {TB_GETHOTIMAGELIST, GetList<TB_GETHOTIMAGELIST>},
    {TB_SETDISABLEDIMAGELIST, SetList<TB_SETDISABLEDIMAGELIST>},
    {TB_GETDISABLEDIMAGELIST, GetList<TB_GETDISABLEDIMAGELIST>},
    {TB_GETITEMRECT,
     [](HWND, ToolBar& tb, WPARAM w, LPARAM l) -> LRESULT {
       // A hidden button has only an empty rectangle, so the call fails rather than reporting it.
       if (!Valid(tb, intptr_t(w)) || !l || (tb.buttons[w].b.fsState & TBSTATE_HIDDEN)) return FALSE;
       *reinterpret_cast<RECT*>(l) = tb.buttons[w].rect;
       return TRUE;
     }},
    {TB_SETBITMAPSIZE,
     [](HWND hwnd, ToolBar& tb, WPARAM, LPARAM l) -> LRESULT {
       tb.bitmap = {LOWORD(uintptr_t(l)), HIWORD(uintptr_t(l))};
       return Changed(hwnd), TRUE;
     }},
    {TB_SETBUTTONSIZE,
     [](HWND hwnd, ToolBar& tb, WPARAM, LPARAM l) -> LRESULT {
       // A width of 0 goes back to measured sizes.
       tb.buttonSize = {LOWORD(uintptr_t(l)), HIWORD(uintptr_t(l))};
       return Changed(hwnd), TRUE;
     }},
    {TB_GETBUTTONSIZE,
     [](HWND hwnd, ToolBar& tb, WPARAM, LPARAM) -> LRESULT {
       // The first visible button that is not a separator speaks for the whole bar, though widths
       // can differ in list style or with arrows. With no such button the answer is the size for
       // an image alone.
       LayOutToolBar(hwnd);
       for (const ToolButton& b : tb.buttons)
         if (!IsSeparator(b) && b.rect.right > b.rect.left)
           return MAKELONG(WORD(b.rect.right - b.rect.left), WORD(b.rect.bottom - b.rect.top));
       return MAKELONG(WORD(tb.bitmap.cx + 7), WORD(tb.bitmap.cy + 7));
     }},
    {TB_GETROWS, [](HWND, ToolBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.rows; }},
    {TB_AUTOSIZE,
     [](HWND hwnd, ToolBar& tb, WPARAM, LPARAM) -> LRESULT {
       LayOutToolBar(hwnd);
       int bottom = 0;
       // The height follows the lowest button and the width stays as it is: two rows of 22 make
       // the bar 46 high. Hidden buttons have an empty rectangle and do not count.
       for (const ToolButton& b : tb.buttons) bottom = std::max<int>(bottom, b.rect.bottom);
       RECT r;
       GetWindowRect(hwnd, &r);
       SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, bottom + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
       return 0;
     }},
    {TB_SETEXTENDEDSTYLE,
     [](HWND hwnd, ToolBar& tb, WPARAM, LPARAM l) -> LRESULT {
       const DWORD old = tb.exStyle;
       tb.exStyle = DWORD(l);
       return Changed(hwnd), LRESULT(old);
     }},
    {TB_GETEXTENDEDSTYLE, [](HWND, ToolBar& tb, WPARAM, LPARAM) -> LRESULT { return tb.exStyle; }},
};

}  // namespace
}  // namespace detail

// Follows the same order as the tab control: track the record, then fonts, then default handling
// if there is no record, then painting, then the tables.
LRESULT ToolBarWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace detail;
  TrackControlState<ToolBar>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) {
    // Text widths and height depend on the font, and nothing later lays out on demand before a hit
    // test, so it is done here.
    if (message == WM_SETFONT && ControlState<ToolBar>(hwnd)) LayOutToolBar(hwnd);
    return result;
  }
  auto* tb = ControlState<ToolBar>(hwnd);
  if (!tb) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { PaintToolBar(hwnd, dc); });
  if (message == WM_ERASEBKGND) return 1;
  if (DispatchMessageTables<ToolBar>({kToolBarInput, kToolBarButtons, kToolBarLook}, hwnd, *tb, message, wParam, lParam,
                                     &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
