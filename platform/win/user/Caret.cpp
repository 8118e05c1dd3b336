// The caret: one per system, owned by a window, blinking on a window-manager timer.
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Metrics.h"

namespace win {
namespace detail {
namespace {

constexpr uintptr_t kBlinkTimer = 0xFFFF0001;

struct Caret {
  HWND hwnd = nullptr;
  DWORD thread = 0;
  int width = 0, height = 0;
  POINT pos;
  int hidden = 1;      // created hidden; ShowCaret and HideCaret nest
  bool drawn = false;  // currently inverted on screen
  UINT blinkMs = 530;
};
Caret caret;

RECT CaretRect() { return {caret.pos.x, caret.pos.y, caret.pos.x + caret.width, caret.pos.y + caret.height}; }

// Lock held on entry; toggles the drawn state and inverts the pixels without the lock.
void Toggle(SystemGuard& lock) {
  const HWND hwnd = caret.hwnd;
  const RECT rect = CaretRect();
  caret.drawn = !caret.drawn;
  lock.unlock();
  InvertCaretRect(hwnd, rect);
  lock.lock();
}

void Blink() {
  auto lock = LockSystem();
  if (caret.hwnd && caret.hidden == 0) Toggle(lock);
}

// Lock held. Takes the caret off the screen (if drawn) before a change.
void Erase(SystemGuard& lock) {
  if (caret.drawn) Toggle(lock);
}

void Restart(SystemGuard& lock) {
  if (caret.hwnd && caret.hidden == 0 && caret.thread == GetCurrentThreadId()) {
    if (!caret.drawn) Toggle(lock);
    SetSystemTimer(caret.hwnd, kBlinkTimer, caret.blinkMs, Blink);
  }
}

bool Owns(HWND hwnd) { return caret.hwnd && (!hwnd || caret.hwnd == hwnd) && caret.thread == GetCurrentThreadId(); }

}  // namespace

void ForgetCaret(HWND hwnd) {  // lock held; the window is going away
  if (caret.hwnd != hwnd) return;
  KillSystemTimer(hwnd, kBlinkTimer);
  const UINT blink = caret.blinkMs;
  caret = Caret{};
  caret.blinkMs = blink;
}

}  // namespace detail

using namespace detail;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  auto lock = LockSystem();
  Window* w = Find(hwnd);
  if (!w || w->thread != GetCurrentThreadId()) return FALSE;
  if (caret.hwnd) {
    Erase(lock);
    KillSystemTimer(caret.hwnd, kBlinkTimer);
  }
  const UINT blink = caret.blinkMs;
  caret = Caret{hwnd, GetCurrentThreadId(), width > 0 ? width : Metric(M::Border),
                height > 0 ? height : Metric(M::Border), {}, 1, false, blink};
  return TRUE;
}

BOOL DestroyCaret() {
  auto lock = LockSystem();
  if (!Owns(nullptr)) return FALSE;
  Erase(lock);
  ForgetCaret(caret.hwnd);
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  auto lock = LockSystem();
  if (!Owns(hwnd) || caret.hidden == 0) return FALSE;
  if (--caret.hidden == 0) Restart(lock);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  auto lock = LockSystem();
  if (!Owns(hwnd)) return FALSE;
  if (caret.hidden++ == 0) {
    Erase(lock);
    KillSystemTimer(caret.hwnd, kBlinkTimer);
  }
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto lock = LockSystem();
  if (!Owns(nullptr)) return FALSE;
  if (caret.pos == POINT{x, y}) return TRUE;
  Erase(lock);
  caret.pos = {x, y};
  Restart(lock);
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  if (!point) return FALSE;
  auto lock = LockSystem();
  if (!caret.hwnd) return FALSE;
  *point = caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() {
  auto lock = LockSystem();
  return caret.blinkMs;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
  auto lock = LockSystem();
  caret.blinkMs = milliseconds;
  return TRUE;
}

}  // namespace win
