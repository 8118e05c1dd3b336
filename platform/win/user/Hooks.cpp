/*
 * Keeps hook records in one process-wide handle table and, in every thread queue, one chain of
 * handles per hook type. Installing and unhooking must change both the table and the chain, and do
 * so under the system lock. A run takes the first handle of the calling thread's chain, and the
 * procedure itself decides whether CallNextHookEx goes on to the following one. Procedures are
 * called with the lock released, so a handle is looked up afresh before each call and may have
 * gone by then. Window creation has its own path, which converts the creation record between text
 * forms.
 */
#include "platform/win/user/Hooks.h"

#include <algorithm>
#include <string>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/UserState.h"

namespace win {
namespace detail {
namespace {

struct Hook {
  int type;
  HOOKPROC proc;
  // Already resolved by Install, so 0 never appears here; unhooking uses it to find the queue that
  // holds the handle.
  DWORD thread;
  // Read only by CallCreateHooks, to choose the text form of the creation record.
  bool unicode;
};

HandleTable<Hook>& Hooks() {
  static HandleTable<Hook> hooks;
  return hooks;
}

// Hook types start at WH_MSGFILTER, which is -1, so the shift by one makes that type index 0.
// ValidType's upper bound keeps the shifted value below kHookTypes.
int Slot(int type) { return type + 1; }
bool ValidType(int type) { return type >= WH_MSGFILTER && type < kHookTypes - 1; }

Hook* FindHook(HHOOK handle) { return Hooks().Find(reinterpret_cast<uintptr_t>(handle)); }

// Lock held. The hook after `after` in the calling thread's chain (the first when null).
HHOOK NextHook(int type, HHOOK after) {
  auto& chain = CurrentQueue().hooks[Slot(type)];
  if (!after) return chain.empty() ? nullptr : chain.front();
  // A handle that is not in this thread's chain ends the walk, just as the last one does.
  auto it = std::find(chain.begin(), chain.end(), after);
  return it == chain.end() || ++it == chain.end() ? nullptr : *it;
}

LRESULT Call(HHOOK handle, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC proc;
  {
    // The procedure is copied out under the lock and run without it, since it may call back into
    // functions that take the lock or remove its own hook. A handle unhooked in the meantime
    // counts as 0, the same as no hook.
    auto lock = LockSystem();
    Hook* hook = FindHook(handle);
    if (!hook) return 0;
    proc = hook->proc;
  }
  return proc(code, wParam, lParam);
}

HHOOK Install(int type, HOOKPROC proc, DWORD threadId, bool unicode) {
  if (!ValidType(type) || !proc) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto lock = LockSystem();
  const DWORD self = GetCurrentThreadId();
  if (threadId == 0) threadId = self;
  // Another thread can only be hooked once it has a queue; otherwise the install fails with
  // ERROR_INVALID_PARAMETER.
  ThreadQueue* queue = threadId == self ? &CurrentQueue() : FindQueue(threadId);
  if (!queue) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto handle = reinterpret_cast<HHOOK>(Hooks().Insert(std::make_unique<Hook>(Hook{type, proc, threadId, unicode})));
  auto& chain = queue->hooks[Slot(type)];
  chain.insert(chain.begin(), handle);
  return handle;
}

BOOL MsgFilter(MSG* msg, int code) {
  if (!msg) return FALSE;
  // A nonzero answer from the first type ends the run, so the WH_MSGFILTER hooks never see that
  // message.
  if (CallHooks(WH_SYSMSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg))) return TRUE;
  return CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

}  // namespace

bool HasHooks(int type) {
  auto lock = LockSystem();
  return !CurrentQueue().hooks[Slot(type)].empty();
}

LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  HHOOK first;
  {
    auto lock = LockSystem();
    first = NextHook(type, nullptr);
  }
  return first ? Call(first, code, wParam, lParam) : 0;
}

// The record matching `unicodeCaller` must be non-null: `wide` for a Unicode caller, `narrow`
// otherwise. The other one is not read.
LRESULT CallCreateHooks(HWND hwnd, CREATESTRUCTW* wide, CREATESTRUCTA* narrow, bool unicodeCaller) {
  HHOOK handle;
  bool hookUnicode;
  {
    auto lock = LockSystem();
    handle = NextHook(WH_CBT, nullptr);
    Hook* hook = handle ? FindHook(handle) : nullptr;
    if (!hook) return 0;
    hookUnicode = hook->unicode;
  }
  if (hookUnicode == unicodeCaller) {
    if (unicodeCaller) {
      CBT_CREATEWNDW info{wide, nullptr};
      return Call(handle, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&info));
    }
    CBT_CREATEWNDA info{narrow, nullptr};
    return Call(handle, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&info));
  }
  // The hook wants the other text form: give it a converted copy and carry back the
  // fields a hook may change (placement).
  auto carryBack = [](auto& from, auto& to) {
    to.x = from.x, to.y = from.y, to.cx = from.cx, to.cy = from.cy;
    to.style = from.style, to.dwExStyle = from.dwExStyle;
  };
  if (hookUnicode) {
    CREATESTRUCTW copy{narrow->lpCreateParams, narrow->hInstance, narrow->hMenu, narrow->hwndParent, narrow->cy,
                       narrow->cx, narrow->y, narrow->x, narrow->style, nullptr, nullptr, narrow->dwExStyle};
    // These strings back the pointers in `copy`, so they have to live until the hook returns. A
    // class given as an atom has no text to convert and its value is passed through unchanged.
    std::u16string name = narrow->lpszName ? Utf8ToUtf16(narrow->lpszName) : u"";
    std::u16string cls = IS_INTRESOURCE(narrow->lpszClass) ? u"" : Utf8ToUtf16(narrow->lpszClass);
    copy.lpszName = narrow->lpszName ? name.c_str() : nullptr;
    copy.lpszClass = IS_INTRESOURCE(narrow->lpszClass) ? reinterpret_cast<const WCHAR*>(narrow->lpszClass) : cls.c_str();
    CBT_CREATEWNDW info{&copy, nullptr};
    const LRESULT result = Call(handle, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&info));
    // Done whatever the hook answered. Names, parent, menu and create parameters changed by the
    // hook stay in the copy and are lost.
    carryBack(copy, *narrow);
    return result;
  }
  CREATESTRUCTA copy{wide->lpCreateParams, wide->hInstance, wide->hMenu, wide->hwndParent, wide->cy,
                     wide->cx, wide->y, wide->x, wide->style, nullptr, nullptr, wide->dwExStyle};
  std::string name = wide->lpszName ? Utf16ToUtf8(wide->lpszName) : "";
  std::string cls = IS_INTRESOURCE(wide->lpszClass) ? "" : Utf16ToUtf8(wide->lpszClass);
  copy.lpszName = wide->lpszName ? name.c_str() : nullptr;
  copy.lpszClass = IS_INTRESOURCE(wide->lpszClass) ? reinterpret_cast<const char*>(wide->lpszClass) : cls.c_str();
  CBT_CREATEWNDA info{&copy, nullptr};
  const LRESULT result = Call(handle, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&info));
  carryBack(copy, *wide);
  return result;
}

void RemoveThreadHooks(ThreadQueue& queue) {  // lock held
  for (auto& chain : queue.hooks) {
    // The table entries go along with the chain, so handles still held elsewhere stop resolving.
    for (HHOOK hook : chain) Hooks().Remove(reinterpret_cast<uintptr_t>(hook));
    chain.clear();
  }
}

}  // namespace detail

HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  return detail::Install(type, proc, threadId, false);
}
HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  return detail::Install(type, proc, threadId, true);
}

BOOL UnhookWindowsHookEx(HHOOK handle) {
  auto lock = detail::LockSystem();
  detail::Hook* hook = detail::FindHook(handle);
  if (!hook) return SetLastError(ERROR_INVALID_HOOK_HANDLE), FALSE;
  // Both steps need the record's thread and type, so the table entry is removed last. If the
  // thread's queue is gone, there is only the table entry to drop.
  if (detail::ThreadQueue* queue = detail::FindQueue(hook->thread)) {
    auto& chain = queue->hooks[detail::Slot(hook->type)];
    chain.erase(std::remove(chain.begin(), chain.end(), handle), chain.end());
  }
  detail::Hooks().Remove(reinterpret_cast<uintptr_t>(handle));
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK handle, int code, WPARAM wParam, LPARAM lParam) {
  HHOOK next;
  {
    auto lock = detail::LockSystem();
    // The handle supplies both the hook type and the place in the chain. If the running hook has
    // unhooked itself, its place is lost and the rest of the chain is not run.
    detail::Hook* hook = detail::FindHook(handle);
    if (!hook) return 0;
    next = detail::NextHook(hook->type, handle);
  }
  return next ? detail::Call(next, code, wParam, lParam) : 0;
}

BOOL CallMsgFilterA(MSG* msg, int code) { return detail::MsgFilter(msg, code); }
BOOL CallMsgFilterW(MSG* msg, int code) { return detail::MsgFilter(msg, code); }

}  // namespace win
