// The MDI frame's and children's default procedures, the maximised child's items on the
// frame's menu bar and the window list in the window menu.
#include <string>

#include "platform/win/user/MdiInternal.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/WindowHold.h"
#include "platform/win/user/Windows.h"

namespace win {
namespace detail {
namespace {

constexpr UINT kListed = 9;  // children named in the window menu

bool IsBarBitmap(HBITMAP bitmap) {
  return bitmap == HBMMENU_SYSTEM || bitmap == HBMMENU_MBAR_RESTORE || bitmap == HBMMENU_MBAR_MINIMIZE ||
         bitmap == HBMMENU_MBAR_CLOSE;
}

// Takes a maximised child's items off a menu bar (its system menu stays the child's).
void RemoveBarItems(HMENU menu) {
  if (!IsMenu(menu)) return;
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_BITMAP;
    if (GetMenuItemInfoW(menu, UINT(i), TRUE, &info) && (info.fType & MFT_BITMAP) && IsBarBitmap(info.hbmpItem))
      RemoveMenu(menu, UINT(i), MF_BYPOSITION);
  }
}

bool HasBarItems(HMENU menu) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_BITMAP;
  return GetMenuItemInfoW(menu, 0, TRUE, &info) && (info.fType & MFT_BITMAP) && info.hbmpItem == HBMMENU_SYSTEM;
}

void AddBarItems(HMENU menu, HWND child) {
  InsertMenuW(menu, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<uintptr_t>(GetSystemMenu(child, FALSE)),
              reinterpret_cast<const WCHAR*>(HBMMENU_SYSTEM));
  MENUITEMINFOW data{};
  data.cbSize = sizeof data;
  data.fMask = MIIM_DATA;
  data.dwItemData = reinterpret_cast<ULONG_PTR>(child);  // whose icon the bar shows
  SetMenuItemInfoW(menu, 0, TRUE, &data);
  const struct {
    UINT command;
    HBITMAP bitmap;
  } buttons[] = {{UINT(SC_MINIMIZE), HBMMENU_MBAR_MINIMIZE},
                 {UINT(SC_RESTORE), HBMMENU_MBAR_RESTORE},
                 {UINT(SC_CLOSE), HBMMENU_MBAR_CLOSE}};
  for (const auto& b : buttons)
    AppendMenuW(menu, MF_BITMAP | (b.command == UINT(SC_MINIMIZE) ? MF_RIGHTJUSTIFY : 0), b.command,
                reinterpret_cast<const WCHAR*>(b.bitmap));
}

// What DefMDIChildProc does after a child changed size or state.
void ChildSized(HWND client, HWND child, WPARAM kind) {
  MdiClientState* state = MdiState(client);
  if (!state) return;
  if (kind == SIZE_MAXIMIZED && state->active != child) ActivateMdiChild(client, child);
  UpdateMaximizedBar(client);
  SendMessageW(client, WM_MDICALCCHILDSCROLL, 0, 0);
}

bool IsButtonDown(UINT mouse) {
  return mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN ||
         mouse == WM_NCLBUTTONDOWN || mouse == WM_NCRBUTTONDOWN;
}

}  // namespace

void UpdateMaximizedBar(HWND client) {
  MdiClientState* state = MdiState(client);
  if (!state) return;
  HWND frame = GetParent(client);
  HMENU menu = GetMenu(frame);
  HWND want = state->active && IsWindow(state->active) && IsZoomed(state->active) ? state->active : nullptr;
  // Unchanged, unless the menu was rebuilt without the items meanwhile.
  if (want == state->barChild && menu == state->barMenu && (!want || HasBarItems(menu))) return;
  RemoveBarItems(state->barMenu);
  state->barChild = nullptr;
  state->barMenu = nullptr;
  if (want && IsMenu(menu)) {
    AddBarItems(menu, want);
    state->barChild = want;
    state->barMenu = menu;
  }
  DrawMenuBar(frame);
}

void RemoveWindowList(HWND client) {
  MdiClientState* state = MdiState(client);
  if (!state || !IsMenu(state->windowMenu)) return;
  HMENU menu = state->windowMenu;
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    const UINT id = GetMenuItemID(menu, i);
    if (id >= state->firstId && id < state->firstId + kListed) RemoveMenu(menu, UINT(i), MF_BYPOSITION);
  }
  const int last = GetMenuItemCount(menu) - 1;
  if (state->listSeparator && last >= 0 && (GetMenuState(menu, UINT(last), MF_BYPOSITION) & MF_SEPARATOR))
    RemoveMenu(menu, UINT(last), MF_BYPOSITION);
  state->listSeparator = false;
}

void RefreshWindowMenu(HWND client) {
  RemoveWindowList(client);
  MdiClientState* state = MdiState(client);
  if (!state || !IsMenu(state->windowMenu) || state->children.empty()) return;
  HMENU menu = state->windowMenu;
  if (GetMenuItemCount(menu) > 0) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    state->listSeparator = true;
  }
  for (UINT i = 0; i < state->children.size() && i < kListed; ++i) {
    HWND child = state->children[i];
    WCHAR title[256] = {};
    GetWindowTextW(child, title, 256);
    const std::u16string text = u"&" + std::u16string(1, char16_t(u'1' + i)) + u" " +
                                std::u16string(reinterpret_cast<const char16_t*>(title));
    AppendMenuW(menu, MF_STRING | (child == state->active ? MF_CHECKED : MF_UNCHECKED), state->firstId + i,
                reinterpret_cast<const WCHAR*>(text.c_str()));
  }
}

namespace {

// The defaults in the text form of the caller: what the frame and the children do not
// handle themselves goes to DefWindowProcA or DefWindowProcW.
using DefaultProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// The frame's and the children's defaults hold the client for their call: its state stays
// valid memory across what they send, even when that destroys the client.
LRESULT FrameProc(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam, DefaultProc fallback) {
  const WindowCall hold(client);
  MdiClientState* state = MdiState(client);
  if (!state || GetParent(client) != hwnd) return fallback(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      // The window list first: its ids may lie among the system commands' (0xFF00 up).
      if (id >= state->firstId && id < state->firstId + state->children.size()) {
        HWND child = state->children[id - state->firstId];
        if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
        SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        return 0;
      }
      // The maximised child's system menu and buttons on the frame's bar act on it.
      if (id >= 0xF000 && state->active) {
        SendMessageW(state->active, WM_SYSCOMMAND, id, lParam);
        return 0;
      }
      break;
    }
    case WM_SETFOCUS:
      SetFocus(state->active && IsWindow(state->active) ? state->active : client);
      return 0;
    case WM_SIZE:
      MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
  }
  return fallback(hwnd, message, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DefaultProc fallback) {
  HWND client = MdiClientOf(hwnd);
  if (!client) return fallback(hwnd, message, wParam, lParam);
  const WindowCall hold(client);
  switch (message) {
    case WM_SETCURSOR:
      // A press anywhere on the child (its controls pass this up) makes it active.
      if (IsButtonDown(HIWORD(lParam)) && MdiState(client)->active != hwnd)
        SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
      break;
    case WM_CHILDACTIVATE:
      SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_CLOSE:
      SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
      return 0;
    case WM_GETMINMAXINFO: {
      fallback(hwnd, message, wParam, lParam);
      auto& info = *reinterpret_cast<MINMAXINFO*>(lParam);
      const RECT r = MaximizedChildRect(client, hwnd);
      info.ptMaxPosition = {r.left, r.top};
      info.ptMaxSize = {r.right - r.left, r.bottom - r.top};
      return 0;
    }
    case WM_SIZE:
    case WM_MOVE:
    case WM_SETTEXT: {
      const LRESULT result = fallback(hwnd, message, wParam, lParam);
      if (message == WM_SIZE) ChildSized(client, hwnd, wParam);
      if (message == WM_MOVE) SendMessageW(client, WM_MDICALCCHILDSCROLL, 0, 0);
      if (message == WM_SETTEXT) RefreshWindowMenu(client);  // the title in the window list
      return result;
    }
  }
  return fallback(hwnd, message, wParam, lParam);
}

}  // namespace

}  // namespace detail

using namespace detail;

LRESULT DefFrameProcW(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  return FrameProc(hwnd, client, message, wParam, lParam, DefWindowProcW);
}
LRESULT DefFrameProcA(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  return FrameProc(hwnd, client, message, wParam, lParam, DefWindowProcA);
}
LRESULT DefMDIChildProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ChildProc(hwnd, message, wParam, lParam, DefWindowProcW);
}
LRESULT DefMDIChildProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ChildProc(hwnd, message, wParam, lParam, DefWindowProcA);
}

}  // namespace win
