/*
 * Builds, updates, opens and drops the window menu kept in the systemMenu field of a Window.
 * GetSystemMenu makes the menu on first request and stores it under the system lock;
 * TrackSystemMenu fetches it, sets the items' states from the window's styles and sends the choice
 * back as WM_SYSCOMMAND. The states are refreshed only on opening, so a menu fetched directly may
 * show older ones. SystemMenuOrigin and DrawCaptionIcon supply the opening point and the caption's
 * icon.
 */
#include "platform/win/user/SystemMenu.h"

#include <algorithm>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/MenuInternal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Metrics.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

struct Entry {
  UINT command;  // 0: a separator
  const char16_t* text;
};
constexpr Entry kEntries[] = {
    {SC_RESTORE, u"&Restore"}, {SC_MOVE, u"&Move"},      {SC_SIZE, u"&Size"}, {SC_MINIMIZE, u"Mi&nimize"},
    {SC_MAXIMIZE, u"Ma&ximize"}, {0, nullptr}, {SC_CLOSE, u"&Close\tAlt+F4"},
};

HMENU Build() {
  HMENU menu = CreatePopupMenu();
  for (const Entry& e : kEntries)
    AppendMenuW(menu, e.command ? MF_STRING : MF_SEPARATOR, e.command, reinterpret_cast<const WCHAR*>(e.text));
  SetMenuDefaultItem(menu, UINT(SC_CLOSE), FALSE);
  return menu;
}

// Enables the items the window's styles and state allow at this moment.
void Refresh(HWND hwnd, HMENU menu) {
  const auto style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto classStyle = DWORD(GetClassLongPtrW(hwnd, GCL_STYLE));
  const bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
  // A maximized window with a sizing border and both boxes gets Restore and Minimize enabled, and
  // Move, Size and Maximize greyed. Close depends on the class style alone.
  const struct {
    UINT command;
    bool enabled;
  } states[] = {
      {UINT(SC_RESTORE), minimized || maximized},
      {UINT(SC_MOVE), !maximized},
      {UINT(SC_SIZE), (style & WS_THICKFRAME) && !minimized && !maximized},
      {UINT(SC_MINIMIZE), (style & WS_MINIMIZEBOX) && !minimized},
      {UINT(SC_MAXIMIZE), (style & WS_MAXIMIZEBOX) && !maximized},
      {UINT(SC_CLOSE), !(classStyle & CS_NOCLOSE)},
  };
  for (const auto& s : states) EnableMenuItem(menu, s.command, MF_BYCOMMAND | (s.enabled ? MF_ENABLED : MF_GRAYED));
}

bool HasSystemMenu(const Window& w) { return (w.style & WS_SYSMENU) || w.madeWithSystemMenu; }

}  // namespace

void TrackSystemMenu(HWND hwnd, POINT screen, UINT flags) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  // A window made with the menu keeps it after losing WS_SYSMENU, so the current style is checked
  // as well and nothing opens.
  if (!menu || !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_SYSMENU)) return;
  Refresh(hwnd, menu);
  // TPM_RETURNCMD makes the call answer the chosen id, or 0 when the menu is dismissed.
  const UINT command =
      UINT(TrackPopupMenuEx(menu, flags | TPM_RETURNCMD | kTrackSystemMenu, screen.x, screen.y, hwnd, nullptr));
  // The window can be destroyed while the menu is open.
  if (command && IsWindow(hwnd)) SendMessageW(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(screen.x, screen.y));
}

POINT SystemMenuOrigin(HWND hwnd) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  const auto style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  const CaptionLayout caption = LayoutCaption(style, exStyle, window.right - window.left);
  const bool icon = caption.icon.right > caption.icon.left;
  return {window.left + (icon ? caption.icon.left : caption.caption.left),
          window.top + (HasCaption(style) ? caption.caption.bottom + 1 : FrameThickness(style, exStyle))};
}

void DrawCaptionIcon(HWND hwnd, HDC dc, const RECT& rect) {
  // The window's own icons come before those of its class, and small before big; the stock icon
  // ends the chain.
  HICON icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
  if (!icon) icon = LoadIconA(nullptr, IDI_APPLICATION);
  // Keeps the icon inside rect: with 16-pixel small icons, a 30 x 20 rect gives offsets of 7 and
  // 2, and a rect 12 high shrinks the icon to 12.
  const int size = std::min(GetSystemMetrics(SM_CXSMICON), int(std::min(rect.right - rect.left, rect.bottom - rect.top)));
  DrawIconEx(dc, rect.left + (rect.right - rect.left - size) / 2, rect.top + (rect.bottom - rect.top - size) / 2, icon,
             size, size, 0, nullptr, DI_NORMAL);
}

}  // namespace detail

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  HMENU dropped = nullptr, existing = nullptr;
  {
    auto lock = detail::LockSystem();
    detail::Window* w = detail::Peek(hwnd);
    // A window made without the style and without it now has no system menu to hand out (nor
    // to revert); one made with it keeps it, the style saying only whether the frame shows it.
    if (!w || !detail::HasSystemMenu(*w)) return nullptr;
    // Detached under the lock and destroyed after its release, so no other thread can fetch the
    // handle from the window meanwhile.
    if (revert) dropped = std::exchange(w->systemMenu, nullptr);
    existing = w->systemMenu;
  }
  if (revert) {
    if (dropped) DestroyMenu(dropped);
    return nullptr;
  }
  if (existing) return existing;
  HMENU made = detail::Build();
  {
    // The lock was free while Build ran, so the window is looked up again and its slot checked
    // before the menu is stored.
    auto lock = detail::LockSystem();
    detail::Window* w = detail::Peek(hwnd);
    if (w && detail::HasSystemMenu(*w) && !w->systemMenu) return w->systemMenu = made;
    existing = w ? w->systemMenu : nullptr;
  }
  DestroyMenu(made);  // the window went, or another thread was first
  // The other thread's menu, or null if the window is gone.
  return existing;
}

}  // namespace win
