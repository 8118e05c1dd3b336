/*
 * Turns a test's calls into input events, hands them to the window layer and pumps the thread's
 * messages after each one, so a call returns once its effects have been dispatched. Time is
 * virtual and moves in steps from one due timer to the next. Captures read the top-level window's
 * own pixels, not the composed screen, so a window lying over it does not show in them.
 */
#include <algorithm>

#include "platform/display/Headless.h"
#include "platform/win/user/Windows.h"

namespace display {
namespace {

// Long enough for any real burst of messages; a window that posts to itself forever
// stops the pump here instead of hanging the test.
constexpr int kPumpLimit = 1'000'000;

// Collects the handles first and destroys afterwards, because destroying inside the enumeration
// would change the list being walked.
void DestroyThreadWindows() {
  std::vector<win::HWND> mine;
  win::EnumThreadWindows(
      win::GetCurrentThreadId(),
      [](win::HWND hwnd, win::LPARAM list) {
        reinterpret_cast<std::vector<win::HWND>*>(list)->push_back(hwnd);
        return win::TRUE;
      },
      reinterpret_cast<win::LPARAM>(&mine));
  // Destroying one window also destroys those it owns, so a later handle in the list may already
  // be dead.
  for (win::HWND hwnd : mine)
    if (win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
}

}  // namespace

HeadlessSession::HeadlessSession(win::SIZE screen) : display_(screen) {
  win::clock::SetVirtual(true);
  win::SetDisplayBackend(&display_);
}

HeadlessSession::~HeadlessSession() {
  // An exception leaving a destructor would end the program, so whatever a window procedure throws
  // stops here.
  try {
    DestroyThreadWindows();
    PumpUntilIdle();
  } catch (...) {
    // Tearing down after a failed test: the windows are gone either way.
  }
  // Drops what is still queued without dispatching it, including a quit message that the pump
  // posted back, so that the next session on this thread does not start with it.
  win::MSG msg;
  while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
  }
  win::SetDisplayBackend(nullptr);
  win::clock::SetVirtual(false);
}

bool HeadlessSession::PumpUntilIdle() {
  win::MSG msg;
  for (int i = 0; i < kPumpLimit; ++i) {
    if (!win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) return true;
    if (msg.message == win::WM_QUIT) {
      win::PostQuitMessage(int(msg.wParam));  // leave it for the code under test
      return true;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessageW(&msg);
  }
  return false;
}

void HeadlessSession::AdvanceTime(win::DWORD milliseconds) {
  // Widened before multiplying: 5,000,000 ms is 5,000,000,000 us, more than 32 bits hold.
  const uint64_t target = win::clock::NowUs() + uint64_t(milliseconds) * 1000;
  PumpUntilIdle();
  // The next due time is asked for again after each pump, since handlers may set or kill timers.
  // With a 30 ms timer just started, advancing by 100 stops at 30, 60 and 90, then goes on to 100.
  for (uint64_t next = win::NextDueTimerUs(); next <= target; next = win::NextDueTimerUs()) {
    win::clock::AdvanceTo(next);
    PumpUntilIdle();
  }
  win::clock::AdvanceTo(target);
  PumpUntilIdle();
}

void HeadlessSession::Deliver(const InputEvent& event) {
  win::DeliverInput(event);
  PumpUntilIdle();
}

void HeadlessSession::MoveMouse(win::POINT screen) {
  InputEvent e;
  e.kind = InputEvent::MouseMove;
  e.pt = screen;
  Deliver(e);
}

void HeadlessSession::Button(InputEvent::Kind kind, int button) {
  InputEvent e;
  e.kind = kind;
  // A button event takes the current cursor position, which is why Click moves the mouse before
  // pressing.
  win::GetCursorPos(&e.pt);
  e.button = uint8_t(button);
  Deliver(e);
}

void HeadlessSession::Press(int button) { Button(InputEvent::ButtonDown, button); }
void HeadlessSession::Release(int button) { Button(InputEvent::ButtonUp, button); }

void HeadlessSession::Click(win::POINT screen, int button) {
  MoveMouse(screen);
  Press(button);
  Release(button);
}

void HeadlessSession::Wheel(int delta) {
  InputEvent e;
  e.kind = InputEvent::Wheel;
  e.delta = delta;
  Deliver(e);
}

void HeadlessSession::KeyEvent(InputEvent::Kind kind, win::UINT vk) {
  InputEvent e;
  e.kind = kind;
  e.vk = vk;
  Deliver(e);
}

void HeadlessSession::KeyDown(win::UINT vk) { KeyEvent(InputEvent::KeyDown, vk); }
void HeadlessSession::KeyUp(win::UINT vk) { KeyEvent(InputEvent::KeyUp, vk); }

void HeadlessSession::Key(win::UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void HeadlessSession::Type(std::u16string_view text) {
  for (char16_t c : text) {
    // The low byte is the key and bit 0x100 means Shift; -1 means no key makes the character,
    // which is then skipped. 'A' gives 0x141: Shift down, key 0x41 down and up, Shift up.
    const win::SHORT scan = win::VkKeyScanW(c);
    if (scan == -1) continue;
    const bool shift = scan & 0x100;
    if (shift) KeyDown(win::VK_SHIFT);
    Key(win::UINT(scan & 0xFF));
    if (shift) KeyUp(win::VK_SHIFT);
  }
}

void HeadlessSession::RequestClose(win::HWND hwnd) {
  InputEvent e;
  e.kind = InputEvent::Close;
  e.window = hwnd;
  Deliver(e);
}

const win::Surface* HeadlessSession::CaptureSource(win::HWND hwnd, bool clientOnly, win::RECT& area,
                                                  win::POINT& origin) {
  const win::HWND root = win::GetAncestor(hwnd, win::GA_ROOT);
  const WindowInfo* info = display_.Info(root);
  // On null, area and origin are left unset, so callers must test the result before using them.
  if (!info || !info->pixels) return nullptr;
  if (clientOnly) {
    win::GetClientRect(hwnd, &area);
    // The rectangle is passed as its two corner points, and the null target maps them to screen
    // coordinates.
    win::MapWindowPoints(hwnd, nullptr, reinterpret_cast<win::POINT*>(&area), 2);
  } else {
    win::GetWindowRect(hwnd, &area);
  }
  win::RECT rootRect;
  win::GetWindowRect(root, &rootRect);
  origin = {rootRect.left, rootRect.top};
  return info->pixels;
}

win::Surface HeadlessSession::Capture(win::HWND hwnd, bool clientOnly) {
  win::Surface out;
  win::RECT area;
  win::POINT origin;
  const win::Surface* src = CaptureSource(hwnd, clientOnly, area, origin);
  if (!src) return out;
  out.Resize(area.right - area.left, area.bottom - area.top);
  for (int y = 0; y < out.height; ++y) {
    // From output row to source row: with the top-level window at y 50 and the area starting at y
    // 80, output row 0 reads source row 30. Rows and columns outside the source are not written.
    const int sy = area.top - origin.y + y;
    if (sy < 0 || sy >= src->height) continue;
    for (int x = 0; x < out.width; ++x) {
      const int sx = area.left - origin.x + x;
      if (sx >= 0 && sx < src->width) out.Row(y)[x] = src->pixels[size_t(sy) * size_t(src->width) + size_t(sx)];
    }
  }
  return out;
}

// One pixel as Capture would show it, without copying the rest: tests read pixels in loops.
win::COLORREF HeadlessSession::PixelAt(win::HWND hwnd, int x, int y, bool clientOnly) {
  win::RECT area;
  win::POINT origin;
  const win::Surface* src = CaptureSource(hwnd, clientOnly, area, origin);
  // RGB leaves the top byte zero, so this value cannot be mistaken for a real pixel. A point
  // inside the area but outside the source reads as black instead.
  if (!src || x < 0 || y < 0 || x >= area.right - area.left || y >= area.bottom - area.top) return 0xFFFFFFFF;
  const int sx = area.left - origin.x + x, sy = area.top - origin.y + y;
  const uint32_t p =
      sx >= 0 && sy >= 0 && sx < src->width && sy < src->height ? src->pixels[size_t(sy) * size_t(src->width) + size_t(sx)] : 0;
  // Pixels keep red in bits 16 to 23, a COLORREF in its low byte: 0xFFFF8000 becomes 0x000080FF.
  return win::RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

}  // namespace display
