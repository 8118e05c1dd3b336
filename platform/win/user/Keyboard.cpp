// Key state and the US keyboard layout.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/UserState.h"

namespace win {
namespace {

// Answers key-state queries from the calling thread's queue and maps virtual keys to characters
// and scan codes, and back, through two constant tables. Text made by the display's layout is
// stored per thread by NoteTypedText, becomes current in KeyMessageRetrieved when its key message
// is taken out, and is then preferred by ToUnicode over the table lookup in CharOf. Key states and
// typed text are shared under the system lock: the public functions that touch them take it
// themselves, while the functions in detail expect it held.
struct KeyChars {
  UINT vk;
  char plain, shifted;
};
// Keys whose character depends on Shift (letters are handled apart, with Caps Lock).
constexpr KeyChars kChars[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {VK_SPACE, ' ', ' '}, {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'},
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DIVIDE, '/', '/'},
    {VK_RETURN, '\r', '\r'}, {VK_BACK, '\b', '\b'}, {VK_TAB, '\t', '\t'}, {VK_ESCAPE, 0x1B, 0x1B},
};

// Set 1 scan codes of the keys tests and the class library use.
struct Scan {
  UINT vk, scan;
};
// Searched front to back in both directions, and the first match wins. Numeric pad digits have no
// entry, so 0x47 maps to VK_HOME and VK_NUMPAD7 maps to 0.
constexpr Scan kScans[] = {
    {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
    {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D},
    {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14},
    {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B},
    {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22},
    {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28}, {VK_OEM_3, 0x29},
    {VK_SHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30},
    {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35},
    {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B},
    {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F10, 0x44}, {VK_NUMLOCK, 0x45},
    {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B},
    {VK_RIGHT, 0x4D}, {VK_ADD, 0x4E}, {VK_END, 0x4F}, {VK_DOWN, 0x50}, {VK_NEXT, 0x51},
    {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_F12, 0x58},
};

// What the display's layout typed, per thread: presses whose key messages wait in the
// queue, and the last key press retrieved.
struct Typing {
  // The key and message time together identify the press, since the same key can wait in the queue
  // several times.
  struct Press {
    UINT vk;
    DWORD time;
    std::u16string text;
  };
  std::deque<Press> pending;
  UINT lastVk = 0;
  std::u16string lastText;  // empty: the US layout answers
};
constexpr size_t kMostPending = 64;  // presses whose messages a hook dropped are forgotten

// The system lock must be held for as long as the returned map is used. Only NoteTypedText adds a
// thread; one without an entry gets the US layout.
std::map<DWORD, Typing>& Typed() {
  static std::map<DWORD, Typing> typed;
  return typed;
}

bool Down(const BYTE* state, UINT vk) { return state[vk] & 0x80; }

// Returns 0 when the key makes no character. Ctrl and Alt together make none, while Alt alone
// changes nothing here.
WCHAR CharOf(UINT vk, const BYTE* state) {
  const bool shift = Down(state, VK_SHIFT);
  const bool ctrl = Down(state, VK_CONTROL);
  const bool alt = Down(state, VK_MENU);
  if (ctrl && alt) return 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control code: for 'C', 67 - 65 + 1 = 3.
    if (ctrl) return WCHAR(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out: with both on, 'A' (65) becomes 65 + 32 = 97, 'a'.
    const bool upper = shift != bool(state[VK_CAPITAL] & 1);
    return WCHAR(upper ? vk : vk + 32);
  }
  // Under Ctrl only these keys still make a character; the return of 0 keeps digits, Tab and the
  // rest from reaching the plain lookup below.
  if (ctrl) {
    if (vk == VK_OEM_4) return 0x1B;
    if (vk == VK_OEM_5) return 0x1C;
    if (vk == VK_OEM_6) return 0x1D;
    if (vk == VK_RETURN) return '\n';
    if (vk == VK_BACK) return 0x7F;
    if (vk == VK_SPACE) return ' ';
    return 0;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return WCHAR('0' + (vk - VK_NUMPAD0));
  if (vk == VK_DECIMAL) return '.';
  for (const KeyChars& k : kChars)
    if (k.vk == vk) return WCHAR(shift ? k.shifted : k.plain);
  return 0;
}

}  // namespace

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  auto lock = detail::LockSystem();
  const BYTE state = detail::CurrentQueue().keyState[size_t(vk)];
  // Only the down and toggle bits survive, the down bit moving to the sign: 0x81 becomes 0x8001,
  // so a held key tests as negative.
  return SHORT(((state & 0x80) ? 0x8000 : 0) | (state & 1));
}

// Reads the state shared by all threads instead of the queue's copy, and reports only the down
// bit, never a toggle.
SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  auto lock = detail::LockSystem();
  return (detail::User().asyncKeys[size_t(vk)] & 0x80) ? SHORT(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = detail::LockSystem();
  std::memcpy(state, detail::CurrentQueue().keyState.data(), 256);
  return TRUE;
}

// Replaces the calling thread's table only; GetAsyncKeyState does not see the change.
BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto lock = detail::LockSystem();
  std::memcpy(detail::CurrentQueue().keyState.data(), state, 256);
  return TRUE;
}

namespace detail {

void NoteTypedText(DWORD thread, UINT vk, DWORD time, const std::u16string& text) {
  Typing& t = Typed()[thread];
  // At the limit the oldest press gives way, so the 65th waiting press pushes out the first.
  if (t.pending.size() == kMostPending) t.pending.pop_front();
  t.pending.push_back({vk, time, text});
}

void KeyMessageRetrieved(DWORD thread, const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  auto found = Typed().find(thread);
  if (found == Typed().end()) return;
  Typing& t = found->second;
  t.lastVk = UINT(msg.wParam);
  // Cleared before the search, so a key without a noted press does not answer with the text of an
  // earlier one.
  t.lastText.clear();
  auto press = std::ranges::find_if(t.pending, [&](const Typing::Press& p) {
    return p.vk == UINT(msg.wParam) && p.time == msg.time;
  });
  if (press == t.pending.end()) return;
  t.lastText = std::move(press->text);
  t.pending.erase(press);
}

}  // namespace detail

int ToUnicode(UINT vk, UINT, const BYTE* keyState, WCHAR* buffer, int bufferSize, UINT) {
  if (!keyState || !buffer || bufferSize <= 0 || vk > 255) return 0;
  {
    auto lock = detail::LockSystem();
    auto found = Typed().find(GetCurrentThreadId());
    // Typed text counts only for the key last retrieved, and then keyState plays no part. The text
    // is not used up, so asking again gives the same answer.
    if (found != Typed().end() && found->second.lastVk == vk && !found->second.lastText.empty()) {
      const std::u16string& text = found->second.lastText;
      const int n = std::min(int(text.size()), bufferSize);
      std::copy_n(text.begin(), n, buffer);
      return n;
    }
  }
  const WCHAR c = CharOf(vk, keyState);
  if (!c) return 0;
  buffer[0] = c;
  return 1;
}

int ToAscii(UINT vk, UINT scanCode, const BYTE* keyState, WORD* chars, UINT flags) {
  WCHAR c;
  if (!chars || ToUnicode(vk, scanCode, keyState, &c, 1, flags) != 1) return 0;
  *chars = c;
  return 1;
}

UINT MapVirtualKeyW(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC:
      for (const Scan& s : kScans)
        if (s.vk == code) return s.scan;
      return 0;
    case MAPVK_VSC_TO_VK:
      for (const Scan& s : kScans)
        if (s.scan == code) return s.vk;
      return 0;
    case MAPVK_VK_TO_CHAR: {
      // With no key held, CharOf gives the unshifted character, so a letter comes back small and
      // is raised again: 'A' gives 97, then 65.
      const BYTE none[256] = {};
      const WCHAR c = code <= 255 ? CharOf(code, none) : 0;
      return c >= 'a' && c <= 'z' ? UINT(c - 32) : c;
    }
  }
  return 0;
}
UINT MapVirtualKeyA(UINT code, UINT mapType) { return MapVirtualKeyW(code, mapType); }

SHORT VkKeyScanW(WCHAR ch) {
  if (ch >= 'a' && ch <= 'z') return SHORT(ch - 32);
  if (ch >= 'A' && ch <= 'Z') return SHORT(0x100 | ch);
  // Table order decides between keys that make the same character: '*' is found as Shift+8 (0x138)
  // before VK_MULTIPLY is reached.
  for (const KeyChars& k : kChars) {
    if (WCHAR(k.plain) == ch) return SHORT(k.vk);
    if (WCHAR(k.shifted) == ch) return SHORT(0x100 | k.vk);
  }
  return -1;
}
// Going through uint8_t stops a negative char from being sign-extended: 0xE9 stays 0x00E9 instead
// of becoming 0xFFE9.
SHORT VkKeyScanA(char ch) { return VkKeyScanW(WCHAR(uint8_t(ch))); }

}  // namespace win
