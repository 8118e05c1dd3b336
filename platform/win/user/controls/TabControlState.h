#pragma once
// Internal: the tab control's record and its layout, shared by its messages and painting.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/user/controls/TabControl.h"

namespace win::detail {

struct Tab {
  std::string text;
  int image = -1;
  DWORD state = 0;
  LPARAM param = 0;
  RECT rect{};  // laid out; before scrolling
  int row = 0;
  uint64_t serial = 0;  // names the tab while the parent answers a notification
};

struct TabControl {
  std::vector<Tab> tabs;
  int sel = -1, focus = -1;
  int first = 0;       // the first tab shown of a scrolled single row
  int rows = 1;
  HIMAGELIST images = nullptr;
  HWND upDown = nullptr;
  bool dirty = true;  // the layout must be made again
  uint64_t serials = 0;
};

TabControl& Tabs(HWND hwnd);
// Lays the tabs out when something changed since the last time.
void LayOutTabs(HWND hwnd);
// A tab's rectangle as shown (scrolling applied); empty for a bad index.
RECT ShownTabRect(HWND hwnd, int index);
// The page: the client area less the strip (TCM_ADJUSTRECT's display area, before its inset).
RECT PageRect(HWND hwnd);
int TabRowHeight(HWND hwnd);
void PaintTabs(HWND hwnd, HDC dc);

inline DWORD TabStyle(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
inline bool TabButtons(HWND hwnd) { return TabStyle(hwnd) & (TCS_BUTTONS | TCS_FLATBUTTONS); }
inline bool TabVertical(HWND hwnd) { return TabStyle(hwnd) & TCS_VERTICAL; }
// The strip's side: TCS_BOTTOM and TCS_RIGHT are one bit, read by orientation.
inline bool TabsAtFarSide(HWND hwnd) { return TabStyle(hwnd) & TCS_BOTTOM; }

}  // namespace win::detail
