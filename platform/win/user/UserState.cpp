/*
 * Owns the one UserState and answers questions about the window tree. A handle is resolved in
 * steps: PeekHeld reads the table, Peek hides dead records and Find also sets the last error.
 * Positions, visibility and ancestry are worked out by following parent handles up to the desktop,
 * whose parent is null.
 */
#include "platform/win/user/UserState.h"

#include "platform/win/kernel/LastError.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Styles.h"

namespace win::detail {
namespace {

constexpr SIZE kDefaultScreen{1280, 1024};  // as GDI assumes until a display says otherwise

void CreateDesktop(UserState& state) {
  auto desktop = std::make_unique<Window>();
  const SIZE screen = BackendLocked() ? BackendLocked()->ScreenSize() : kDefaultScreen;
  desktop->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
  desktop->rect = {0, 0, screen.cx, screen.cy};
  desktop->client = desktop->rect;
  desktop->normalRect = desktop->rect;
  Window* raw = desktop.get();
  // The table hands out the handle, so the record goes in first and is given its own handle
  // through the raw pointer.
  state.desktop = ToHwnd(state.windows.Insert(std::move(desktop)));
  raw->handle = state.desktop;
  DesktopSurface().Resize(screen.cx, screen.cy);
  SetThreadEndHandler(DestroyThreadWindows);
}

}  // namespace

// Never destroyed: a thread that ends while the process ends still destroys its windows.
UserState& User() {
  static UserState* const state = new UserState;
  // CreateDesktop gets the state as an argument, because calling User() before the desktop handle
  // is set would start it again.
  if (!state->desktop) CreateDesktop(*state);
  return *state;
}

Window::~Window() {
  for (auto& release : afterCalls) release();
  for (auto it = releases.rbegin(); it != releases.rend(); ++it) (*it)();
}

Window* PeekHeld(HWND hwnd) { return User().windows.Find(HandleValue(hwnd)); }

Window* Peek(HWND hwnd) {
  Window* w = PeekHeld(hwnd);
  return w && !w->dead ? w : nullptr;
}

Window* Find(HWND hwnd) {
  Window* w = Peek(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// The desktop itself has no parent and so is not top-level.
bool IsTopLevel(const Window& w) { return w.parent == User().desktop; }

Window& TopLevelOf(Window& w) {
  Window* current = &w;
  while (current->parent && !IsTopLevel(*current)) current = Peek(current->parent);
  return *current;
}

// Adds up offsets recursively: with a top-level window at (100,50), its client area at (4,24) and
// a child at (10,10), the child's origin is (114,84).
POINT WindowOrigin(const Window& w) {
  if (!w.parent) return {w.rect.left, w.rect.top};
  const POINT parent = ClientOrigin(*Peek(w.parent));
  return {parent.x + w.rect.left, parent.y + w.rect.top};
}

POINT ClientOrigin(const Window& w) {
  const POINT origin = WindowOrigin(w);
  return {origin.x + w.client.left, origin.y + w.client.top};
}

RECT ScreenRect(const Window& w) {
  const POINT origin = WindowOrigin(w);
  return {origin.x, origin.y, origin.x + (w.rect.right - w.rect.left), origin.y + (w.rect.bottom - w.rect.top)};
}

bool IsShowing(const Window& w) {
  for (const Window* current = &w; current; current = current->parent ? Peek(current->parent) : nullptr)
    if (!(current->style & WS_VISIBLE)) return false;
  return true;
}

// The desktop counts as an ancestor of its windows; an unknown or dead handle gives false.
bool IsDescendant(const Window& ancestor, HWND descendant) {
  const Window* w = Peek(descendant);
  while (w && w->parent) {
    if (w->parent == ancestor.handle) return true;
    w = Peek(w->parent);
  }
  return false;
}

}  // namespace win::detail
