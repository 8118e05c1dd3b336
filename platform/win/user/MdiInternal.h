#pragma once
// Internal: what the "MDIClient" window keeps and what the frame's and the children's
// default procedures ask of it.
#include <vector>

#include "platform/win/user/Mdi.h"

namespace win::detail {

struct MdiClientState {
  HMENU windowMenu = nullptr;
  UINT firstId = 0;
  std::vector<HWND> children;  // by creation: child i answers to command id firstId + i
  std::vector<HWND> zorder;    // the front (active) one first
  HWND active = nullptr;
  HMENU barMenu = nullptr;  // the frame menu holding a maximised child's items, and whose
  HWND barChild = nullptr;
  bool listSeparator = false;  // the window list's separator is ours
  bool calculating = false;    // the scroll bars are being set (they resize the client)
};

// The state of an "MDIClient" window; null for any other window.
MdiClientState* MdiState(HWND client);
// The client of an MDI child; null for any window that is not one.
HWND MdiClientOf(HWND child);
LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ActivateMdiChild(HWND client, HWND child);
// Where a maximised child goes: its client area covering the MDI client's.
RECT MaximizedChildRect(HWND client, HWND child);
// The maximised active child's items on the frame's menu bar, there exactly while one is.
void UpdateMaximizedBar(HWND client);
// The children listed at the end of the window menu, the active one checked.
void RefreshWindowMenu(HWND client);
void RemoveWindowList(HWND client);
void CalcChildScroll(HWND client);

}  // namespace win::detail
