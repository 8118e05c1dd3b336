// The window tree: parents, owners, z-order, enumeration and look-up.
#include <algorithm>
#include <functional>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

// Lock held. A handle without a live window counts as not topmost.
bool IsTopmost(HWND hwnd) {
  const Window* w = Peek(hwnd);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// Lock held. Child lists run from top to bottom, so the first match is the highest one in the
// z-order.
template <class Pred>
HWND FirstWindow(const std::vector<HWND>& list, Pred pred) {
  for (HWND hwnd : list)
    if (Window* w = Peek(hwnd); w && pred(*w)) return hwnd;
  return nullptr;
}

// Lock held. Snapshot of the descendants of `w`, depth first, parents before children.
void Descendants(const Window& w, std::vector<HWND>& out) {
  for (HWND child : w.children) {
    out.push_back(child);
    if (const Window* c = Peek(child)) Descendants(*c, out);
  }
}

// Called without the lock and on a copied list, so the callback may create, destroy or reorder
// windows.
BOOL Enumerate(const std::vector<HWND>& list, WNDENUMPROC fn, LPARAM lParam) {
  if (!fn) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  for (HWND hwnd : list) {
    // An earlier callback may have destroyed this window since the list was copied.
    if (!IsWindow(hwnd)) continue;
    if (!fn(hwnd, lParam)) break;
  }
  return TRUE;
}

template <class Char>
HWND FindWindowImpl(HWND parent, HWND after, const Char* className, const Char* windowName) {
  const AtomName cls = ParseName(className);
  std::u16string name;
  if (windowName) {
    // Window text is compared as UTF-16, so a narrow name is converted once before the search.
    if constexpr (sizeof(Char) == 1) name = Utf8ToUtf16(windowName);
    else name = windowName;
  }
  auto lock = LockSystem();
  Window* p = Find(parent ? parent : User().desktop);
  if (!p) return nullptr;
  const WindowClass* wanted = className ? FindClass(cls) : nullptr;
  // A class name that is not registered cannot match a window, and without this test the null
  // `wanted` would accept every class.
  if (className && !wanted) return nullptr;
  auto& list = p->children;
  auto it = list.begin();
  // The search resumes behind `after`, so passing each result back in walks through all matches. A
  // handle that is not a child of this parent ends the search.
  if (after) {
    it = std::find(list.begin(), list.end(), after);
    if (it == list.end()) return nullptr;
    ++it;
  }
  for (; it != list.end(); ++it) {
    const Window* w = Peek(*it);
    if (!w || (wanted && w->cls != wanted)) continue;
    // A null window name accepts any text; otherwise the whole text must be equal, including case.
    if (windowName && w->text != name) continue;
    return *it;
  }
  return nullptr;
}

}  // namespace

// Lock held. Serves for new children and for restacking: the child is removed first, so it cannot
// appear in the list twice. Its WS_EX_TOPMOST bit must already be up to date, as it selects the
// band.
void LinkChild(Window& parent, Window& child, HWND insertAfter) {
  auto& list = parent.children;
  list.erase(std::remove(list.begin(), list.end(), child.handle), list.end());
  const bool topmost = child.exStyle & WS_EX_TOPMOST;
  // Topmost windows stay in a band above all others.
  auto bandStart = list.begin();
  // The topmost band ends at the first window without the style. In [T1, T2, A, B] it covers
  // positions 0 to 2, and the other band covers 2 to 4.
  auto bandEnd = std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmost(h); });
  if (!topmost) bandStart = bandEnd, bandEnd = list.end();
  auto pos = bandStart;
  if (insertAfter == HWND_BOTTOM) {
    pos = bandEnd;
  } else if (insertAfter && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    auto it = std::find(list.begin(), list.end(), insertAfter);
    // The clamp keeps the child inside its band: placing a normal window after T1 would give
    // position 1, which becomes 2, just above A. An unknown sibling leaves it at the front of the
    // band.
    if (it != list.end()) pos = std::clamp(it + 1, bandStart, bandEnd);
  }
  list.insert(pos, child.handle);
}

// Lock held. Changes only the parent's list; the child's own `parent` field is left for the caller
// to update.
void UnlinkChild(Window& parent, HWND child) {
  auto& list = parent.children;
  list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

}  // namespace detail

using namespace detail;

BOOL IsWindow(HWND hwnd) {
  auto lock = LockSystem();
  return Peek(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  return w && IsShowing(*w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsWindowUnicode(HWND hwnd) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  return w && w->unicode ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto lock = LockSystem();
  const Window* p = Peek(parent);
  if (!p) return FALSE;
  // Only the WS_CHILD chain counts: owned popups are not children.
  for (const Window* w = Peek(hwnd); w && (w->style & WS_CHILD); w = Peek(w->parent))
    if (w->parent == parent) return TRUE;
  // Reached for the window itself too: a window is not its own child.
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  auto lock = LockSystem();
  const Window* w = Peek(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  auto lock = LockSystem();
  const Window* w = Find(hwnd);
  if (!w) return 0;
  // Left unwritten when the handle is invalid, so callers should go by the return value.
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}

HWND GetDesktopWindow() {
  auto lock = LockSystem();
  return User().desktop;
}

HWND GetParent(HWND hwnd) {
  auto lock = LockSystem();
  const Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  // A popup reports its owner here. A window with neither style gets null, even if it has an
  // owner.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w || IsDesktop(*w)) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return TopLevelOf(*w).handle;
    case GA_ROOTOWNER: {
      Window* root = &TopLevelOf(*w);
      // Climbs from owner to owner and stops at the last one that still exists, since an owner
      // handle may outlive its window.
      while (root->owner)
        if (Window* owner = Peek(root->owner)) root = owner;
        else break;
      return root->handle;
    }
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  auto lock = LockSystem();
  // A null handle asks for the topmost window on the desktop.
  const Window* w = Find(hwnd ? hwnd : User().desktop);
  return w && !w->children.empty() ? w->children.front() : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_ENABLEDPOPUP) {
    // Owned windows are found in the desktop's list, not in their owner's children, so the whole
    // list is searched from the top.
    return FirstWindow(Peek(User().desktop)->children, [&](const Window& c) {
      return c.owner == hwnd && (c.style & WS_VISIBLE) && !(c.style & WS_DISABLED);
    });
  }
  Window* parent = Peek(w->parent);
  if (!parent) return nullptr;
  const auto& list = parent->children;
  auto it = std::find(list.begin(), list.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    // The end test comes first because it + 1 must not be formed from the end iterator.
    case GW_HWNDNEXT: return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == list.begin() || it == list.end() ? nullptr : *(it - 1);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// Hides the window, relinks it under the lock and shows it again. ShowWindow sends messages and so
// needs the lock released, which is why everything is looked up and checked twice.
HWND SetParent(HWND hwnd, HWND newParent) {
  HWND old;
  bool visible;
  {
    auto lock = LockSystem();
    Window* w = Find(hwnd);
    if (!w || IsDesktop(*w)) return nullptr;
    Window* target = Find(newParent ? newParent : User().desktop);
    if (!target) return nullptr;
    // Moving a window under itself or one of its descendants would turn the tree into a cycle, and
    // walks such as Descendants would not end.
    if (target == w || IsDescendant(*w, target->handle)) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    // A window being destroyed goes with its parent, and one being destroyed takes no new
    // child: either would hear one of WM_DESTROY and WM_NCDESTROY without the other.
    if (w->destroying || target->destroying) return SetLastError(ERROR_ACCESS_DENIED), nullptr;
    old = w->parent;
    visible = w->style & WS_VISIBLE;
  }
  if (visible) ShowWindow(hwnd, SW_HIDE);
  std::vector<HWND> becameTopLevel;
  {
    auto lock = LockSystem();
    Window* w = Peek(hwnd);
    Window* target = Peek(newParent ? newParent : User().desktop);
    Window* previous = Peek(old);
    // The messages sent while hiding may have destroyed either window or begun to.
    if (!w || !target || w->destroying || target->destroying) return nullptr;
    // Keep the screen position, now relative to the new parent's client area.
    const POINT screen = WindowOrigin(*w);
    if (previous) UnlinkChild(*previous, hwnd);
    // Asked before `parent` changes and again after relinking, so that the two answers show
    // whether the window crossed the top-level boundary.
    const bool wasTopLevel = IsTopLevel(*w);
    w->parent = target->handle;
    const POINT origin = IsDesktop(*target) ? POINT{0, 0} : ClientOrigin(*target);
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    // A window at screen position (300, 200) moved under a client area that starts at (250, 150)
    // gets the corner (50, 50), with its size unchanged.
    w->rect = {screen.x - origin.x, screen.y - origin.y, screen.x - origin.x + width, screen.y - origin.y + height};
    LinkChild(*target, *w, HWND_TOP);
    const bool nowTopLevel = IsTopLevel(*w);
    // A window that becomes top-level gets a surface of its own, and one that stops being
    // top-level gives its surface up.
    if (nowTopLevel && !w->surface) {
      w->surface = std::make_unique<Surface>();
      becameTopLevel.push_back(hwnd);
    } else if (!nowTopLevel && wasTopLevel) {
      w->surface.reset();
    }
    if (wasTopLevel && !nowTopLevel) {
      // ForgetTopLevels runs without the lock. The window pointers may be stale once it has been
      // released, so nothing after this may use them.
      lock.unlock();
      ForgetTopLevels({hwnd});
      lock.lock();
    }
  }
  for (HWND top : becameTopLevel) SyncWindow(top);
  // SW_SHOWNA brings the window back without activating it and without changing its minimised or
  // maximised state.
  if (visible) ShowWindow(hwnd, SW_SHOWNA);
  // A window that was directly on the desktop reports null, as it had no parent window; null is
  // therefore not a sure sign of failure.
  return old == GetDesktopWindow() ? nullptr : old;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lParam) {
  std::vector<HWND> list;
  {
    auto lock = LockSystem();
    // Copied so that the callbacks run without the lock and a changing z-order cannot disturb the
    // walk.
    list = Peek(User().desktop)->children;
  }
  return Enumerate(list, fn, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam) {
  std::vector<HWND> list;
  {
    auto lock = LockSystem();
    const Window* w = Find(parent ? parent : User().desktop);
    if (!w) return FALSE;
    // Takes in all levels, not just direct children; with a null parent that is every window below
    // the desktop.
    Descendants(*w, list);
  }
  return Enumerate(list, fn, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC fn, LPARAM lParam) {
  std::vector<HWND> list;
  {
    auto lock = LockSystem();
    // Looks only at the desktop's children, so child windows of the thread are not reported.
    for (HWND top : Peek(User().desktop)->children)
      if (const Window* w = Peek(top); w && w->thread == threadId) list.push_back(top);
  }
  return Enumerate(list, fn, lParam);
}

// The null parent limits the search to the desktop's direct children, that is, top-level windows.
HWND FindWindowA(const char* className, const char* windowName) {
  return FindWindowImpl<char>(nullptr, nullptr, className, windowName);
}
HWND FindWindowW(const WCHAR* className, const WCHAR* windowName) {
  return FindWindowImpl<WCHAR>(nullptr, nullptr, className, windowName);
}
HWND FindWindowExA(HWND parent, HWND after, const char* className, const char* windowName) {
  return FindWindowImpl<char>(parent, after, className, windowName);
}
HWND FindWindowExW(HWND parent, HWND after, const WCHAR* className, const WCHAR* windowName) {
  return FindWindowImpl<WCHAR>(parent, after, className, windowName);
}

}  // namespace win
