// Converts the text-carrying messages between the UTF-8 (A) and UTF-16 (W) forms when a
// caller and a window procedure disagree. A text is often a file name, whose bytes need not
// be UTF-8: the path conversions keep each such byte (as U+DC80 + byte in UTF-16), so a text
// passed through a procedure of the other form (a skin's subclass) comes back unchanged.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/SystemLock.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Dispatch.h"
#include "platform/win/user/WindowHold.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/TextBufferRoom.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"

namespace win::detail {
namespace {

std::unordered_map<WNDPROC, bool>& Charsets() {
  static std::unordered_map<WNDPROC, bool> charsets;
  return charsets;
}

size_t Length(const char* s) { return std::strlen(s); }
size_t Length(const WCHAR* s) { return std::char_traits<WCHAR>::length(s); }

std::u16string Convert(const char* s, size_t n, WCHAR*) { return PosixPathToWide(std::string_view(s, n)); }
std::string Convert(const WCHAR* s, size_t n, char*) { return WidePathToPosix(std::u16string_view(s, n)); }

// Copies `text` into a caller buffer of `size` units, cutting at a character boundary
// and terminating; returns the units copied without the terminator.
LRESULT CopyOut(std::string_view text, char* buffer, size_t size) { return CopyTextOutA(text, size, buffer); }
LRESULT CopyOut(std::u16string_view text, WCHAR* buffer, size_t size) {
  return CopyTextOut(text, WPARAM(size), reinterpret_cast<LPARAM>(buffer));
}

// Reads the full text of the window in the procedure's form by asking it for its length
// and then for the text.
template <class ProcChar>
std::basic_string<ProcChar> FetchText(WNDPROC proc, HWND hwnd) {
  const LRESULT length = proc(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::basic_string<ProcChar> text(size_t(length) + 1, ProcChar(0));
  const LRESULT got = proc(hwnd, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

// The item-text messages of list and combo boxes: those carrying a string in lParam, those
// fetching an item's text (with the message measuring it) and those measuring one (with
// the message fetching it).
enum class ItemText { In, Get, Length };
struct ItemMessage {
  UINT message;
  ItemText kind;
  UINT partner;
  DWORD hasStrings;  // the style that keeps texts in an owner-drawn box
};
constexpr DWORD kOwnerDrawStyles = 0x30;  // fixed or variable, the same bits in both kinds of box
constexpr DWORD kComboHasStrings = 0x200;
constexpr ItemMessage kItemMessages[] = {
    {LB_ADDSTRING, ItemText::In, 0, LBS_HASSTRINGS},
    {LB_INSERTSTRING, ItemText::In, 0, LBS_HASSTRINGS},
    {LB_FINDSTRING, ItemText::In, 0, LBS_HASSTRINGS},
    {LB_FINDSTRINGEXACT, ItemText::In, 0, LBS_HASSTRINGS},
    {LB_SELECTSTRING, ItemText::In, 0, LBS_HASSTRINGS},
    {LB_GETTEXT, ItemText::Get, LB_GETTEXTLEN, LBS_HASSTRINGS},
    {LB_GETTEXTLEN, ItemText::Length, LB_GETTEXT, LBS_HASSTRINGS},
    {CB_ADDSTRING, ItemText::In, 0, kComboHasStrings},
    {CB_INSERTSTRING, ItemText::In, 0, kComboHasStrings},
    {CB_FINDSTRING, ItemText::In, 0, kComboHasStrings},
    {CB_FINDSTRINGEXACT, ItemText::In, 0, kComboHasStrings},
    {CB_SELECTSTRING, ItemText::In, 0, kComboHasStrings},
    {CB_GETLBTEXT, ItemText::Get, CB_GETLBTEXTLEN, kComboHasStrings},
    {CB_GETLBTEXTLEN, ItemText::Length, CB_GETLBTEXT, kComboHasStrings},
};

const ItemMessage* FindItemMessage(UINT message) {
  for (const ItemMessage& m : kItemMessages)
    if (m.message == message) return &m;
  return nullptr;
}

// An owner-drawn box without its HASSTRINGS style keeps the caller's item data, not text.
bool KeepsText(HWND hwnd, const ItemMessage& m) {
  const auto style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
  return !(style & kOwnerDrawStyles) || (style & m.hasStrings);
}

// Reads item `index` in the procedure's form: its length first, then the text. Answers the
// procedure's error (LB_ERR/CB_ERR) for a bad index, else 0.
template <class ProcChar>
LRESULT FetchItem(WNDPROC proc, HWND hwnd, UINT lengthMessage, UINT getMessage, WPARAM index,
                  std::basic_string<ProcChar>& text) {
  const LRESULT length = proc(hwnd, lengthMessage, index, 0);
  if (length < 0) return length;
  text.assign(size_t(length) + 1, ProcChar(0));
  const LRESULT got = proc(hwnd, getMessage, index, reinterpret_cast<LPARAM>(text.data()));
  if (got < 0) return got;
  text.resize(size_t(std::min(got, length)));
  return 0;
}

// The caller's buffer holds the length it was told plus a terminator, in its own units.
template <class CallerChar, class ProcChar>
LRESULT TranslateItemText(WNDPROC proc, HWND hwnd, const ItemMessage& m, WPARAM wParam, LPARAM lParam) {
  if (m.kind == ItemText::In) {
    auto* text = reinterpret_cast<const CallerChar*>(lParam);
    if (!text) return proc(hwnd, m.message, wParam, 0);
    auto converted = Convert(text, Length(text), static_cast<ProcChar*>(nullptr));
    return proc(hwnd, m.message, wParam, reinterpret_cast<LPARAM>(converted.c_str()));
  }
  if (m.kind == ItemText::Get && !lParam) return LB_ERR;
  std::basic_string<ProcChar> text;
  const bool get = m.kind == ItemText::Get;
  if (const LRESULT error = FetchItem(proc, hwnd, get ? m.partner : m.message, get ? m.message : m.partner,
                                      wParam, text))
    return error;
  auto converted = Convert(text.data(), text.size(), static_cast<CallerChar*>(nullptr));
  if (!get) return LRESULT(converted.size());
  // As much as the caller said its buffer holds, when it said.
  auto* out = reinterpret_cast<CallerChar*>(lParam);
  return CopyOut(converted, out, TextBufferRoom::Of(out));
}

template <class CallerChar, class ProcChar, class CallerCreate, class ProcCreate>
LRESULT Translate(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<const CallerChar*>(lParam);
      if (!text) return proc(hwnd, message, wParam, 0);
      auto converted = Convert(text, Length(text), static_cast<ProcChar*>(nullptr));
      return proc(hwnd, message, wParam, reinterpret_cast<LPARAM>(converted.c_str()));
    }
    case WM_GETTEXT: {
      auto text = FetchText<ProcChar>(proc, hwnd);
      auto converted = Convert(text.data(), text.size(), static_cast<CallerChar*>(nullptr));
      return CopyOut(converted, reinterpret_cast<CallerChar*>(lParam), size_t(wParam));
    }
    case WM_GETTEXTLENGTH: {
      auto text = FetchText<ProcChar>(proc, hwnd);
      return LRESULT(Convert(text.data(), text.size(), static_cast<CallerChar*>(nullptr)).size());
    }
    case WM_NCCREATE:
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CallerCreate*>(lParam);
      if (!cs) break;
      ProcCreate copy;
      std::memcpy(static_cast<void*>(&copy), cs, sizeof copy);
      std::basic_string<ProcChar> name, cls;
      copy.lpszName = nullptr;
      if (cs->lpszName) {
        name = Convert(cs->lpszName, Length(cs->lpszName), static_cast<ProcChar*>(nullptr));
        copy.lpszName = name.c_str();
      }
      if (cs->lpszClass && !IS_INTRESOURCE(cs->lpszClass)) {
        cls = Convert(cs->lpszClass, Length(cs->lpszClass), static_cast<ProcChar*>(nullptr));
        copy.lpszClass = cls.c_str();
      } else {
        copy.lpszClass = reinterpret_cast<const ProcChar*>(cs->lpszClass);
      }
      return proc(hwnd, message, wParam, reinterpret_cast<LPARAM>(&copy));
    }
  }
  if (const ItemMessage* item = FindItemMessage(message); item && KeepsText(hwnd, *item))
    return TranslateItemText<CallerChar, ProcChar>(proc, hwnd, *item, wParam, lParam);
  return proc(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT InvokeProc(WNDPROC proc, bool procUnicode, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                   bool callerUnicode) {
  if (!proc) return 0;
  const WindowCall call(hwnd);
  if (procUnicode == callerUnicode) return proc(hwnd, message, wParam, lParam);
  return callerUnicode ? Translate<WCHAR, char, CREATESTRUCTW, CREATESTRUCTA>(proc, hwnd, message, wParam, lParam)
                       : Translate<char, WCHAR, CREATESTRUCTA, CREATESTRUCTW>(proc, hwnd, message, wParam, lParam);
}

bool ProcIsUnicode(WNDPROC proc, bool fallback) {
  auto lock = LockSystem();
  auto it = Charsets().find(proc);
  return it == Charsets().end() ? fallback : it->second;
}

void RecordProcCharset(WNDPROC proc, bool unicode) {
  if (proc) Charsets()[proc] = unicode;
}

}  // namespace win::detail
