// The status bar: parts, texts, placement and the classic look.
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/controls/StatusBar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/TextBufferRoom.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlDispatch.h"
#include "platform/win/user/controls/ControlState.h"
#include "platform/win/user/controls/SizeGrip.h"

namespace win {
namespace statusbar {
namespace {

using namespace detail;

// The largest count SB_SETPARTS accepts; a count of 0 or above this is answered FALSE and leaves
// the parts as they were.
constexpr int kMaxParts = 256;
constexpr int kBorderY = 2, kBetween = 2;  // what SB_GETBORDERS reports, with no side border

// One field of the bar. type keeps bits 8 to 15 of SB_SETTEXTA's wParam, the SBT_ flags. With
// SBT_OWNERDRAW the content is data and text is empty; otherwise text counts and data is ignored.
struct Part {
  int right = -1;  // -1: to the bar's right end
  std::string text;
  UINT type = 0;
  LPARAM data = 0;  // an owner-drawn part's value
};

// The bar starts with one part that fills it. The simple text lives apart from the parts, so
// switching modes back and forth loses neither.
struct StatusBar {
  std::vector<Part> parts{Part{}};
  Part simple;
  bool isSimple = false;
  int minHeight = 0;
  // Set while Place moves the window: the WM_SIZE that comes of the move calls Place again, and
  // this makes that inner call return at once.
  bool placing = false;
};

bool HasGrip(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE) & SBARS_SIZEGRIP; }

// The larger of what the font and the requested minimum need. A font 16 high gives 16 + 4 + 4 =
// 24; a minimum of 30 gives 30 + 4 = 34 and wins.
int BarHeight(HWND hwnd, const StatusBar& sb) {
  const WindowDc dc(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  return std::max<int>(tm.tmHeight + 2 * kBorderY + 4, sb.minHeight + 2 * kBorderY);
}

// Keeps the bar along the parent's bottom edge, as wide as the parent, in its own height;
// CCS_NOPARENTALIGN keeps its place and width, CCS_NORESIZE the size it was given.
void Place(HWND hwnd, StatusBar& sb) {
  HWND parent = GetParent(hwnd);
  if (!parent || sb.placing) return;
  RECT p, own;
  GetClientRect(parent, &p);
  GetWindowRect(hwnd, &own);
  // SetWindowPos takes a child's place in its parent's client coordinates, so the screen rectangle
  // is converted before its left and top are reused.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&own), 2);
  const DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
  const bool keepPlace = style & CCS_NOPARENTALIGN, keepSize = style & CCS_NORESIZE;
  const int h = keepSize ? own.bottom - own.top : BarHeight(hwnd, sb);
  const int w = keepSize || keepPlace ? own.right - own.left : p.right;
  // In a parent whose client area is 300 high, a bar of 24 lands at y = 276. CCS_NORESIZE alone
  // still moves the bar to the left and bottom edge; it keeps the size, not the place.
  const int x = keepPlace ? own.left : 0, y = keepPlace ? own.top : p.bottom - h;
  sb.placing = true;
  SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindow(hwnd)) return;  // destroyed by whoever heard of the move
  sb.placing = false;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A square in the bottom right corner, one vertical scroll bar wide. Painting, clicks and the
// cursor share it, so the grip reacts where it is drawn.
RECT GripRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int size = GetSystemMetrics(SM_CXVSCROLL);
  return {r.right - size, r.bottom - size, r.right, r.bottom};
}

// Works out a part's rectangle from its own right edge and its left neighbour's. With edges 100,
// 200, -1 in a bar 400 wide without a grip, the parts span 0 to 100, 102 to 200 and 202 to 400.
// The index isn't checked here: outside simple mode callers must pass an existing part.
RECT PartRect(HWND hwnd, const StatusBar& sb, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (sb.isSimple) return {0, kBorderY, client.right, client.bottom};
  // The grip keeps its corner: parts end left of it.
  const int end = int(client.right) - (HasGrip(hwnd) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  // The parts' edges are the caller's ints: the gap after one is added in 64 bits.
  const int left = index == 0 ? 0 : gdi::ClampCoord(int64_t(sb.parts[size_t(index - 1)].right) + kBetween);
  int right = sb.parts[size_t(index)].right;
  if (right < 0 || right > end) right = end;
  // Edges need not ascend. With 200 then 100 the second part would start at 202 and end at 100;
  // its left is pulled back to 100, which makes it empty instead of inverted.
  return {std::min(left, right), kBorderY, right, client.bottom};
}

// Finds the part named by the low byte, ignoring the drawing flags above it. 0xFF means the simple
// text in either mode, and a number past the last part gives null. The pointer lasts until
// SB_SETPARTS resizes the list.
Part* PartOf(StatusBar& sb, WPARAM number) {
  const UINT index = UINT(number & 0xFF);
  if (index == SB_SIMPLEID) return &sb.simple;
  return index < sb.parts.size() ? &sb.parts[index] : nullptr;
}

// Relies on Paint having selected the font, text colour and transparent background.
void DrawPart(HWND hwnd, HDC dc, const Part& p, RECT r, UINT index) {
  if (!(p.type & SBT_NOBORDERS)) {
    RECT edge = r;
    DrawEdge(dc, &edge, (p.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  }
  if (p.type & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlID = UINT(GetWindowLongPtrW(hwnd, GWLP_ID));
    dis.itemID = index;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    // The parent is given the area one pixel inside the border, so filling rcItem leaves the edge
    // intact.
    dis.rcItem = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dis.itemData = ULONG_PTR(p.data);
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Up to three pieces separated by tabs: left, centred, right-aligned.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  RECT text{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
  size_t start = 0;
  for (UINT align : kAlign) {
    // "Ready\t12:30" has its tab at 5: "Ready" is drawn left, then the search resumes at 6 and
    // "12:30" is centred. What follows a third tab isn't drawn. The pieces share one rectangle, so
    // long ones can overlap.
    const size_t tab = p.text.find('\t', start);
    const std::string piece = p.text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    RECT t = text;
    DrawTextA(dc, piece.c_str(), int(piece.size()), &t, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
}

void Paint(HWND hwnd, HDC dc) {
  const StatusBar& sb = *ControlState<StatusBar>(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // The background is laid here because WM_ERASEBKGND is answered without drawing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  if (sb.isSimple) DrawPart(hwnd, dc, sb.simple, PartRect(hwnd, sb, 0), SB_SIMPLEID);
  else
    for (int i = 0; i < int(sb.parts.size()); ++i) DrawPart(hwnd, dc, sb.parts[size_t(i)], PartRect(hwnd, sb, i), UINT(i));
  SelectObject(dc, old);
  // The grip comes last since the simple text's rectangle runs the full width beneath it.
  if (HasGrip(hwnd)) {
    RECT grip = GripRect(hwnd);
    DrawSizeGrip(dc, grip);
  }
}

// Length in the low word, drawing type in the high one: "Ready" with SBT_POPOUT answers
// 0x02000005.
LRESULT TextAnswer(const Part& p) { return MAKELONG(WORD(std::min<size_t>(p.text.size(), 0xFFFF)), WORD(p.type)); }

constexpr MessageHandler<StatusBar> kParts[] = {
    {SB_SETPARTS,
     [](HWND hwnd, StatusBar& sb, WPARAM w, LPARAM l) -> LRESULT {
       const auto* rights = reinterpret_cast<const int*>(l);
       if (w == 0 || w > kMaxParts || !rights) return FALSE;
       // Parts that remain keep their text and type, added ones start empty, and surplus ones are
       // dropped from the end.
       sb.parts.resize(w);
       for (size_t i = 0; i < w; ++i) sb.parts[i].right = rights[i];
       InvalidateRect(hwnd, nullptr, TRUE);
       return TRUE;
     }},
    {SB_GETPARTS,
     [](HWND, StatusBar& sb, WPARAM w, LPARAM l) -> LRESULT {
       // Copies no more edges than the caller has room for, yet answers the full count, so a null
       // pointer can be used to ask for the count first.
       if (auto* out = reinterpret_cast<int*>(l))
         for (size_t i = 0; i < std::min<size_t>(w, sb.parts.size()); ++i) out[i] = sb.parts[i].right;
       return LRESULT(sb.parts.size());
     }},
    {SB_GETRECT,
     [](HWND hwnd, StatusBar& sb, WPARAM w, LPARAM l) -> LRESULT {
       // In simple mode the index is ignored and the whole bar is answered.
       if (!l || (!sb.isSimple && w >= sb.parts.size())) return FALSE;
       *reinterpret_cast<RECT*>(l) = PartRect(hwnd, sb, int(sb.isSimple ? 0 : w));
       return TRUE;
     }},
    {SB_GETBORDERS,
     [](HWND, StatusBar&, WPARAM, LPARAM l) -> LRESULT {
       auto* out = reinterpret_cast<int*>(l);
       if (!out) return FALSE;
       out[0] = 0, out[1] = kBorderY, out[2] = kBetween;
       return TRUE;
     }},
    {SB_SIMPLE,
     [](HWND hwnd, StatusBar& sb, WPARAM w, LPARAM) -> LRESULT {
       // Setting the mode it already has sends no notification and causes no redraw.
       if (sb.isSimple == (w != 0)) return 0;
       sb.isSimple = w != 0;
       SendNotify(hwnd, SBN_SIMPLEMODECHANGE);
       InvalidateRect(hwnd, nullptr, TRUE);
       return 0;
     }},
    {SB_ISSIMPLE, [](HWND, StatusBar& sb, WPARAM, LPARAM) -> LRESULT { return sb.isSimple; }},
    {SB_SETMINHEIGHT,
     [](HWND, StatusBar& sb, WPARAM w, LPARAM) -> LRESULT {
       // The cap keeps the sum in BarHeight from overflowing. The new minimum takes effect when
       // Place next runs, not here.
       sb.minHeight = int(std::min<WPARAM>(w, 0x7FFF));
       return 0;
     }},
};

constexpr MessageHandler<StatusBar> kTexts[] = {
    {SB_SETTEXTA,
     [](HWND hwnd, StatusBar& sb, WPARAM w, LPARAM l) -> LRESULT {
       Part* p = PartOf(sb, w);
       if (!p) return FALSE;
       // A wParam of 0x1002 sets part 2 to type 0x1000, owner-drawn.
       p->type = UINT(w) & 0xFF00;
       if (p->type & SBT_OWNERDRAW) p->data = l, p->text.clear();
       // The length answers hold the length in one word: a part keeps no more than that.
       else p->text = l ? std::string(reinterpret_cast<const char*>(l), strnlen(reinterpret_cast<const char*>(l), 0xFFFF)) : "";
       InvalidateRect(hwnd, nullptr, TRUE);
       return TRUE;
     }},
    {SB_GETTEXTA,
     [](HWND, StatusBar& sb, WPARAM w, LPARAM l) -> LRESULT {
       const Part* p = PartOf(sb, w);
       if (!p) return 0;
       // An owner-drawn part answers the caller's value in place of a length, and the buffer isn't
       // written.
       if (p->type & SBT_OWNERDRAW) return p->data;
       if (auto* out = reinterpret_cast<char*>(l)) CopyTextOutA(p->text, TextBufferRoom::Of(out), out);
       return TextAnswer(*p);
     }},
    {SB_GETTEXTLENGTHA,
     [](HWND, StatusBar& sb, WPARAM w, LPARAM) -> LRESULT {
       const Part* p = PartOf(sb, w);
       return p ? TextAnswer(*p) : 0;
     }},
};

constexpr MessageHandler<StatusBar> kWindow[] = {
    {WM_CREATE, [](HWND hwnd, StatusBar& sb, WPARAM, LPARAM) -> LRESULT { return Place(hwnd, sb), 0; }},
    {WM_SIZE, [](HWND hwnd, StatusBar& sb, WPARAM, LPARAM) -> LRESULT { return Place(hwnd, sb), 0; }},
    {WM_LBUTTONDOWN,
     [](HWND hwnd, StatusBar&, WPARAM, LPARAM l) -> LRESULT {
       if (HasGrip(hwnd) && RectContainsPoint(GripRect(hwnd), ClientPoint(l))) StartGripSizing(hwnd);
       return 0;
     }},
    {WM_SETCURSOR,
     [](HWND hwnd, StatusBar&, WPARAM, LPARAM l) -> LRESULT {
       POINT pt;
       GetCursorPos(&pt);
       ScreenToClient(hwnd, &pt);
       // The low word of lParam is the hit-test code, so the grip cursor is shown just for the
       // client area; elsewhere the default handling picks the cursor.
       if (LOWORD(uintptr_t(l)) == HTCLIENT && HasGrip(hwnd) && RectContainsPoint(GripRect(hwnd), pt))
         return SetGripCursor(), TRUE;
       return DefWindowProcW(hwnd, WM_SETCURSOR, WPARAM(hwnd), l);
     }},
};

}  // namespace
}  // namespace statusbar

// State tracking runs first because the handlers below need the state. Without one, messages other
// than the font's go to the default procedure. Painting and grip sizing are tried before the
// tables, and result is read when a handler reports that it took the message.
LRESULT StatusBarWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace statusbar;
  TrackControlState<StatusBar>(hwnd, message);
  LRESULT result;
  if (HandleFontMessage(hwnd, message, wParam, lParam, &result)) return result;
  auto* sb = ControlState<StatusBar>(hwnd);
  if (!sb) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_PRINTCLIENT)
    return PaintControl(hwnd, message, wParam, [hwnd](HDC dc) { Paint(hwnd, dc); });
  if (message == WM_ERASEBKGND) return 1;
  if (TrackGripSizing(hwnd, message)) return 0;
  if (DispatchMessageTables<StatusBar>({kParts, kTexts, kWindow}, hwnd, *sb, message, wParam, lParam, &result))
    return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win
