#pragma once
// Internal: what the bar-type common controls share: WM_NOTIFY to the parent, and message
// dispatch through small tables of handlers, one table per message family.
#include <initializer_list>
#include <span>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win::detail {

// Fills the header of `nm` (code, sender, id) and sends it to the parent; the parent's answer.
template <class Record>
LRESULT SendNotify(HWND hwnd, UINT code, Record* nm) {
  auto* hdr = reinterpret_cast<NMHDR*>(nm);
  *hdr = {hwnd, uintptr_t(GetWindowLongPtrW(hwnd, GWLP_ID)), code};
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(nm)) : 0;
}
inline LRESULT SendNotify(HWND hwnd, UINT code) {
  NMHDR nm{};
  return SendNotify(hwnd, code, &nm);
}

// One handler of a message family; `State` is the control's record.
template <class State>
struct MessageHandler {
  UINT message;
  LRESULT (*handle)(HWND hwnd, State& state, WPARAM wParam, LPARAM lParam);
};

// Runs the handler of `message` from the first table that has one; false when none has.
template <class State>
bool DispatchMessageTables(std::initializer_list<std::span<const MessageHandler<State>>> tables, HWND hwnd,
                           State& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  for (const auto& table : tables)
    for (const auto& h : table)
      if (h.message == message) {
        *result = h.handle(hwnd, state, wParam, lParam);
        return true;
      }
  return false;
}

inline POINT ClientPoint(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// The parent's WM_CTLCOLORSTATIC brush over the whole client area, as the static-like
// controls (track bar, link) erase.
inline void EraseWithParentBrush(HWND hwnd, HDC dc, UINT message = WM_CTLCOLORSTATIC) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, ParentBrush(hwnd, dc, message));
}

}  // namespace win::detail
