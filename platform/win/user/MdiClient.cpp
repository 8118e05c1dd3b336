// The "MDIClient" window: its children in creation and z-order, activation, arranging,
// scrolling, and its WM_MDI* messages.
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/MdiInternal.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ControlState.h"

namespace win {
namespace detail {
namespace {

// Runs the MDI client window. Its state keeps the children in two lists, one in creation order for
// command ids and one from front to back for activation and arranging. Children enter through
// Adopt and leave through Remove, and ActivateMdiChild switches between them, passing on the
// maximised state and refreshing the frame's menu. Many of these steps send messages in which a
// child or the client itself may be destroyed, so handles and state are looked up again
// afterwards. Changes to the layout end in CalcChildScroll, which refits the scroll bars.
bool Contains(const std::vector<HWND>& list, HWND hwnd) {
  return std::find(list.begin(), list.end(), hwnd) != list.end();
}

void Erase(std::vector<HWND>& list, HWND hwnd) { list.erase(std::remove(list.begin(), list.end(), hwnd), list.end()); }

// A child of `client` by the handle a message names; null for anything else.
HWND OwnChild(HWND client, WPARAM wParam) {
  const auto child = reinterpret_cast<HWND>(wParam);
  MdiClientState* state = MdiState(client);
  // Both tests are needed: a live window may belong to another client, and a listed one may
  // already be destroyed.
  return state && child && Contains(state->children, child) && IsWindow(child) ? child : nullptr;
}

// Gives the children the command ids of their place in the list.
void Renumber(MdiClientState& state) {
  // Ids stay without gaps: with firstId 100 and three children, removing the second turns the
  // third's 102 into 101.
  for (size_t i = 0; i < state.children.size(); ++i)
    SetWindowLongPtrW(state.children[i], GWLP_ID, LONG_PTR(state.firstId + i));
}

// May run twice for one child, from WM_PARENTNOTIFY during its creation and again from Create; the
// second call changes nothing. A new child starts at the back until it is activated.
void Adopt(HWND client, HWND child) {
  MdiClientState* state = MdiState(client);
  if (!state || Contains(state->children, child)) return;
  state->children.push_back(child);
  state->zorder.push_back(child);
  Renumber(*state);
}

// A child going: the next one behind it becomes active (maximised when it was).
void Remove(HWND client, HWND child) {
  MdiClientState* state = MdiState(client);
  if (!state || !Contains(state->children, child)) return;
  const bool wasActive = state->active == child;
  // Read before the child leaves the lists, because the active child's maximised state has to pass
  // to its successor.
  const bool wasMaximized = wasActive && IsZoomed(child);
  Erase(state->children, child);
  Erase(state->zorder, child);
  Renumber(*state);
  if (wasActive) {
    // With no active child, ActivateMdiChild sends no deactivation to the window that is going. It
    // then has no old child to take the maximised state from either, so that is carried over by
    // hand below.
    state->active = nullptr;
    UpdateMaximizedBar(client);
    HWND next = nullptr;
    for (HWND h : state->zorder)
      if (IsWindowVisible(h)) {
        next = h;
        break;
      }
    if (next) {
      if (wasMaximized && !IsZoomed(next)) ShowWindow(next, SW_SHOWMAXIMIZED);
      ActivateMdiChild(client, next);
    }
  }
  RefreshWindowMenu(client);
  CalcChildScroll(client);
}

// The children an arrangement moves: shown, not minimised, enabled unless asked.
std::vector<HWND> Arrangeable(const MdiClientState& state, bool skipDisabled) {
  // The result is a copy in front-to-back order, so the callers' loops are unaffected when placing
  // a child edits the client's lists.
  std::vector<HWND> out;
  for (HWND h : state.zorder)
    if (IsWindowVisible(h) && !IsIconic(h) && !(skipDisabled && !IsWindowEnabled(h))) out.push_back(h);
  return out;
}

// Tiling and cascading show every child: a maximised one is restored first.
void RestoreMaximized(MdiClientState& state) {
  if (state.active && IsZoomed(state.active)) ShowWindow(state.active, SW_RESTORE);
}

RECT ClientArea(HWND client) {
  RECT r{};
  GetClientRect(client, &r);
  return r;
}

// Leaves z-order and activation alone, so arranging children does not change which one is active.
void Place(HWND child, int x, int y, int cx, int cy) {
  SetWindowPos(child, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Tile(HWND client, UINT how) {
  MdiClientState& state = *MdiState(client);
  RestoreMaximized(state);
  const std::vector<HWND> list = Arrangeable(state, how & MDITILE_SKIPDISABLED);
  if (list.empty()) return FALSE;
  const RECT area = ClientArea(client);
  const int n = int(list.size());
  // Up to three side by side (or one above the other); more in a near-square grid.
  int across = n <= 3 ? n : int(std::ceil(std::sqrt(double(n))));
  // Rounds up so that every child gets a cell: 5 children give across 3 and down (5 + 2) / 3 = 2.
  // Horizontal tiling swaps the two.
  int down = (n + across - 1) / across;
  if (how & MDITILE_HORIZONTAL) std::swap(across, down);
  // At least one pixel each way, even when the client is smaller than the grid.
  const int width = std::max(1, int(area.right) / across), height = std::max(1, int(area.bottom) / down);
  for (int i = 0; i < n; ++i) {
    // Horizontal tiling fills column by column, the other row by row. With 5 children, across 2
    // and down 3, the last one (i = 4) lands in column 1, row 1.
    const int column = (how & MDITILE_HORIZONTAL) ? i / down : i % across;
    const int row = (how & MDITILE_HORIZONTAL) ? i % down : i / across;
    Place(list[size_t(i)], column * width, row * height, width, height);
  }
  CalcChildScroll(client);
  return TRUE;
}

LRESULT Cascade(HWND client, UINT how) {
  MdiClientState& state = *MdiState(client);
  RestoreMaximized(state);
  const std::vector<HWND> list = Arrangeable(state, how & MDITILE_SKIPDISABLED);
  if (list.empty()) return FALSE;
  const RECT area = ClientArea(client);
  const int n = int(list.size());
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // The size shrinks so the last child still ends at the client's edge, but not below half the
  // client. With a width of 800, a step of 30 and 4 children it is 800 - 90 = 710; with 20
  // children 230 would be left, so 400 is used.
  const int width = std::max(int(area.right) / 2, int(area.right) - step * (n - 1));
  const int height = std::max(int(area.bottom) / 2, int(area.bottom) - step * (n - 1));
  // From the back to the front, so the active child ends furthest in.
  for (int i = 0; i < n; ++i) Place(list[size_t(n - 1 - i)], i * step, i * step, width, height);
  CalcChildScroll(client);
  return TRUE;
}

LRESULT ArrangeIcons(HWND client) {
  MdiClientState& state = *MdiState(client);
  const RECT area = ClientArea(client);
  int x = 0;
  // A copy: a child placed may destroy itself or others, which edits the list.
  for (HWND h : std::vector<HWND>(state.children)) {
    if (!IsIconic(h)) continue;
    RECT r;
    GetWindowRect(h, &r);
    // Each icon keeps its size and stands on the client's bottom edge, to the right of the one
    // before.
    Place(h, x, area.bottom - (r.bottom - r.top), r.right - r.left, r.bottom - r.top);
    x += r.right - r.left;
  }
  CalcChildScroll(client);
  return TRUE;
}

// "Next" brings the child behind forward and sends the current one to the back;
// "previous" brings the rearmost forward.
LRESULT Next(HWND client, HWND from, bool previous) {
  MdiClientState& state = *MdiState(client);
  if (!from) from = state.active;
  std::vector<HWND> shown;
  for (HWND h : state.zorder)
    if (IsWindowVisible(h)) shown.push_back(h);
  const auto at = std::find(shown.begin(), shown.end(), from);
  // There is nothing to switch to with fewer than two visible children, or when the starting child
  // is not among them.
  if (shown.size() < 2 || at == shown.end()) return 0;
  const size_t n = shown.size(), i = size_t(at - shown.begin());
  // Wraps at both ends: of three children with the first current, next is index 1 and previous is
  // (0 + 3 - 1) % 3 = 2.
  HWND target = shown[previous ? (i + n - 1) % n : (i + 1) % n];
  ActivateMdiChild(client, target);
  // Without this the child just left would stay second, and repeated "next" would only swap the
  // same two. The state is fetched again because activation may have destroyed the client.
  if (!previous && MdiState(client) && IsWindow(from)) {
    MdiClientState& now = *MdiState(client);
    Erase(now.zorder, from);
    now.zorder.push_back(from);
    SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT Create(HWND client, const MDICREATESTRUCTW* create) {
  MdiClientState* state = MdiState(client);
  if (!state || !create) return 0;
  // A new child also opens maximised when the active one is, which keeps the maximised state with
  // whichever child is in front.
  const bool maximize = (create->style & WS_MAXIMIZE) || (state->active && IsZoomed(state->active));
  // The visible, minimised and maximised bits are held back so the child is created hidden and in
  // normal state; ShowWindow applies the wanted state once the client has adopted it.
  const DWORD style = (create->style & ~(WS_POPUP | WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) | WS_CHILD |
                      WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // Unplaced children go where the cascade would put the next one.
  const RECT area = ClientArea(client);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // The offset starts over after eight children: the ninth, with 8 already listed, goes back to 0.
  const int slot = int(state->children.size() % 8) * step;
  const int x = create->x == CW_USEDEFAULT ? slot : create->x, y = create->y == CW_USEDEFAULT ? slot : create->y;
  const int cx = create->cx == CW_USEDEFAULT ? std::max(100, int(area.right) * 3 / 4) : create->cx;
  const int cy = create->cy == CW_USEDEFAULT ? std::max(80, int(area.bottom) * 3 / 4) : create->cy;
  // The id the child will have once it is appended to the list, so it is already right while the
  // child is being created.
  const auto id = reinterpret_cast<HMENU>(uintptr_t(state->firstId + state->children.size()));
  HWND child = CreateWindowExW(WS_EX_MDICHILD, create->szClass, create->szTitle, style, x, y, cx, cy, client, id,
                               create->hOwner, const_cast<MDICREATESTRUCTW*>(create));
  // Creation runs the child's own code, which may have destroyed the client.
  if (!child || !MdiState(client)) return 0;
  Adopt(client, child);  // also when its creation told us already
  // Showing does not activate an unmaximised child; ActivateMdiChild does that below, with its
  // messages in order.
  ShowWindow(child, maximize ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
  if (!IsWindow(child)) return 0;
  ActivateMdiChild(client, child);
  RefreshWindowMenu(client);
  CalcChildScroll(client);
  return reinterpret_cast<LRESULT>(child);
}

void Scroll(HWND client, int bar, WORD code, int thumb) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(client, bar, &info)) return;
  const int page = int(info.nPage), line = 8;
  int pos = info.nPos;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK: pos = info.nTrackPos; break;
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = info.nMin; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
  }
  // The last position leaves a full page in view: for a range of -50 to 849 and a page of 600 it
  // is 849 - 600 + 1 = 250.
  pos = std::clamp(pos, info.nMin, std::max(info.nMin, info.nMax - page + 1));
  const int delta = pos - info.nPos;
  if (!delta) return;
  // Scrolling moves the child windows themselves, by the opposite of the thumb's movement.
  // CalcChildScroll then builds a new range around position 0: after scrolling by 250, -50 to 849
  // becomes -300 to 599.
  if (bar == SB_HORZ) ScrollWindow(client, -delta, 0, nullptr, nullptr);
  else ScrollWindow(client, 0, -delta, nullptr, nullptr);
  CalcChildScroll(client);
}

}  // namespace

// Returns null for a window of another class, whose data slot must not be read as this type.
// Callers also use it to learn whether the client still exists.
MdiClientState* MdiState(HWND client) {
  char name[16] = {};
  if (!client || !GetClassNameA(client, name, sizeof name) || strcasecmp(name, MDICLIENTA) != 0) return nullptr;
  return reinterpret_cast<MdiClientState*>(GetWindowLongPtrW(client, kControlDataSlot));
}

// The style alone is not enough: a child the client has not adopted yet, or has already removed,
// gives null.
HWND MdiClientOf(HWND child) {
  if (!child || !(GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_MDICHILD)) return nullptr;
  HWND client = GetParent(child);
  MdiClientState* state = MdiState(client);
  return state && Contains(state->children, child) ? client : nullptr;
}

void ActivateMdiChild(HWND client, HWND child) {
  MdiClientState* state = MdiState(client);
  if (!state || !Contains(state->children, child)) return;
  const HWND old = state->active;
  // Activating the active child sends no messages. It only brings the focus back when the frame is
  // active and the focus lies outside the child.
  if (old == child) {
    if (GetActiveWindow() == GetAncestor(client, GA_ROOT) && !IsChild(child, GetFocus()) && GetFocus() != child)
      SetFocus(child);
    return;
  }
  // Taken before any message is sent, since the old child is restored below and may even be
  // destroyed.
  const bool carryMaximized = old && IsWindow(old) && IsZoomed(old);
  // The state changes before the messages go out, so a handler that asks for the active child gets
  // the new one, and a nested request for the same child ends in the early return above.
  state->active = child;
  Erase(state->zorder, child);
  state->zorder.insert(state->zorder.begin(), child);
  if (old && IsWindow(old)) {
    // The old child hears of the change before the new one; both get the same WM_MDIACTIVATE pair,
    // the child losing activation in wParam and the one gaining it in lParam.
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    if (carryMaximized) ShowWindow(old, SW_SHOWNOACTIVATE);
  }
  // The old child's handlers may have destroyed the new child or the client.
  if (!IsWindow(child) || !MdiState(client)) return;
  if (carryMaximized && !IsZoomed(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  // The focus moves only if the frame is the active window, so activation from the background does
  // not pull it away from elsewhere.
  if (IsWindow(child) && GetActiveWindow() == GetAncestor(client, GA_ROOT)) SetFocus(child);
  UpdateMaximizedBar(client);
  RefreshWindowMenu(client);
  // The child learns that it came forward once the client's state is complete.
  if (IsWindow(child)) SendMessageW(child, WM_CHILDACTIVATE, 0, 0);
}

RECT MaximizedChildRect(HWND client, HWND child) {
  RECT r = ClientArea(client);
  // Grows the client area by the child's caption and borders, so those fall outside the client and
  // the child's own client area fills it.
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(child, GWL_STYLE)) & ~WS_MAXIMIZE, FALSE,
                     DWORD(GetWindowLongPtrW(child, GWL_EXSTYLE)));
  return r;
}

void CalcChildScroll(HWND client) {
  MdiClientState* state = MdiState(client);
  // Showing or hiding a bar resizes the client, whose WM_SIZE leads back here; the flag ends that
  // recursion.
  if (!state || state->calculating) return;
  state->calculating = true;
  const bool maximized = state->active && IsZoomed(state->active);
  // Twice: one bar taking room can make the other needed.
  for (int pass = 0; pass < 2; ++pass) {
    const RECT area = ClientArea(client);
    // Starting from the visible area means the range covers at least what is in view. With a
    // maximised child nothing is added, so both bars are hidden.
    RECT content = area;
    if (!maximized)
      for (HWND h : state->children) {
        if (!IsWindowVisible(h)) continue;
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
        content = {std::min(content.left, r.left), std::min(content.top, r.top), std::max(content.right, r.right),
                   std::max(content.bottom, r.bottom)};
      }
    const struct {
      int bar;
      LONG low, high, page;
    } bars[] = {{SB_HORZ, content.left, content.right, area.right}, {SB_VERT, content.top, content.bottom, area.bottom}};
    for (const auto& b : bars) {
      // A bar is needed when children reach past either edge: children from -50 to 850 in a client
      // 600 wide give the range -50 to 849 with a page of 600.
      if (b.low < 0 || b.high > b.page) {
        // The view is at 0: what lies before it is the negative part of the range.
        const SCROLLINFO info{sizeof info, SIF_ALL, int(b.low), int(b.high) - 1, UINT(b.page), 0, 0};
        SetScrollInfo(client, b.bar, &info, TRUE);
      } else {
        ShowScrollBar(client, b.bar, FALSE);
      }
    }
  }
  // The client may have been destroyed by the messages sent above, so the flag is cleared through
  // a fresh lookup.
  if (MdiClientState* still = MdiState(client)) still->calculating = false;
}

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      // The state goes with the window's record: arranging and activating keep reading it
      // across the messages they send, in which a child may destroy the client.
      MdiClientState* state = TrackControlState<MdiClientState>(hwnd, message);
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (state && create && create->lpCreateParams) {
        const auto& params = *static_cast<const CLIENTCREATESTRUCT*>(create->lpCreateParams);
        state->windowMenu = params.hWindowMenu;
        state->firstId = params.idFirstChild;
      }
      break;
    }
    case WM_ERASEBKGND: {
      RECT r = ClientArea(hwnd);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_APPWORKSPACE));
      return 1;
    }
    case WM_PARENTNOTIFY: {
      const auto child = reinterpret_cast<HWND>(lParam);
      // Only direct children with the MDI style are tracked; notifications about other windows go
      // to the default handling.
      if (GetParent(child) != hwnd || !(GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_MDICHILD)) break;
      if (LOWORD(wParam) == WM_CREATE) Adopt(hwnd, child);
      if (LOWORD(wParam) == WM_DESTROY) Remove(hwnd, child);
      return 0;
    }
    case WM_SIZE: {
      MdiClientState* state = MdiState(hwnd);
      // A maximised child has to be refitted whenever the client changes size, and this comes
      // before the scroll bars are worked out.
      if (state && state->active && IsZoomed(state->active)) {
        const RECT r = MaximizedChildRect(hwnd, state->active);
        Place(state->active, r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      CalcChildScroll(hwnd);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The thumb position is read as signed because the range starts below 0 when children lie
      // left of or above the view.
      Scroll(hwnd, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), int16_t(HIWORD(wParam)));
      return 0;
    case WM_MDICALCCHILDSCROLL: CalcChildScroll(hwnd); return 0;
    case WM_MDICREATE: return Create(hwnd, reinterpret_cast<const MDICREATESTRUCTW*>(lParam));
    case WM_MDIDESTROY:
      if (HWND child = OwnChild(hwnd, wParam)) DestroyWindow(child);
      return 0;
    case WM_MDIACTIVATE:
      if (HWND child = OwnChild(hwnd, wParam)) ActivateMdiChild(hwnd, child);
      return 0;
    case WM_MDIGETACTIVE: {
      MdiClientState* state = MdiState(hwnd);
      HWND active = state ? state->active : nullptr;
      // The caller may pass null when it does not need to know whether the active child is
      // maximised.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && IsZoomed(active);
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDIMAXIMIZE:
      if (HWND child = OwnChild(hwnd, wParam)) ShowWindow(child, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (HWND child = OwnChild(hwnd, wParam)) ShowWindow(child, SW_RESTORE);
      return 0;
    case WM_MDINEXT: {
      // Null stands for the active child, but a handle that is not one of this client's children
      // is refused.
      if (wParam && !OwnChild(hwnd, wParam)) return 0;
      return Next(hwnd, reinterpret_cast<HWND>(wParam), lParam != 0);
    }
    case WM_MDITILE: return Tile(hwnd, UINT(wParam));
    case WM_MDICASCADE: return Cascade(hwnd, UINT(wParam));
    case WM_MDIICONARRANGE: return ArrangeIcons(hwnd);
    case WM_MDISETMENU: {
      MdiClientState* state = MdiState(hwnd);
      HWND frame = GetParent(hwnd);
      // Read before SetMenu replaces it, because the previous menu is the message's result.
      HMENU old = GetMenu(frame);
      if (!state) return 0;
      if (wParam && !IsMenu(reinterpret_cast<HMENU>(wParam))) return 0;
      // The list must come out while windowMenu still names the menu that holds it; the refresh
      // below puts it into the new one. A null lParam keeps the current window menu.
      RemoveWindowList(hwnd);
      if (lParam) state->windowMenu = reinterpret_cast<HMENU>(lParam);
      if (wParam) SetMenu(frame, reinterpret_cast<HMENU>(wParam));
      UpdateMaximizedBar(hwnd);
      RefreshWindowMenu(hwnd);
      DrawMenuBar(frame);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
      HWND frame = GetParent(hwnd);
      UpdateMaximizedBar(hwnd);
      RefreshWindowMenu(hwnd);
      DrawMenuBar(frame);
      return reinterpret_cast<LRESULT>(GetMenu(frame));
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace detail

void RegisterMdiClientClass() {
  detail::RegisterControlClass(u"MDIClient", detail::MdiClientProc, 0);
}

}  // namespace win
