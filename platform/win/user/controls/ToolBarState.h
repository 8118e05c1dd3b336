#pragma once
// Internal: the tool bar's record and layout, shared by its messages and painting.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/user/controls/ToolBar.h"

namespace win::detail {

struct ToolButton {
  TBBUTTON b{};
  std::string text;  // iString resolved
  RECT rect{};       // laid out; empty when hidden
  // Names the button while the program inserts and deletes others (a press outlives both).
  uint64_t serial = 0;
};

struct ToolBar {
  std::vector<ToolButton> buttons;
  std::vector<std::string> strings;  // TB_ADDSTRING's pool
  size_t structSize = sizeof(TBBUTTON);
  SIZE bitmap{16, 15};
  SIZE buttonSize{0, 0};  // set by TB_SETBUTTONSIZE; 0: from the bitmap and the texts
  HIMAGELIST images = nullptr, hot = nullptr, disabled = nullptr;
  DWORD exStyle = 0;
  int hotItem = -1;
  uint64_t serials = 0;
  uint64_t pressed = 0;  // the serial of the button held down (0: none)
  int rows = 1;
  bool tracking = false;  // asked for WM_MOUSELEAVE
};

inline constexpr int kDropArrowWidth = 14;

ToolBar& Tool(HWND hwnd);
void LayOutToolBar(HWND hwnd);
// Whether the button shows its text, and where (beside the image with TBSTYLE_LIST).
bool ShowsText(HWND hwnd, const ToolBar& tb, const ToolButton& b);
bool ListStyle(HWND hwnd);
// The separate drop-down arrow part of a BTNS_DROPDOWN button (TBSTYLE_EX_DRAWDDARROWS), or empty.
RECT DropArrowPart(const ToolBar& tb, const ToolButton& b);
void PaintToolBar(HWND hwnd, HDC dc);

}  // namespace win::detail
