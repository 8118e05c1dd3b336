#include "platform/display/x11/Keys.h"

#include <algorithm>

#include <xkbcommon/xkbcommon.h>

#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Input.h"

namespace display::x11 {
namespace {

using namespace win;

constexpr UINT kVkOem102 = 0xE2;  // the key between left Shift and Z on ISO keyboards
constexpr UINT kVkPacket = 0xE7;

struct KeyEntry {
  KeySym sym;
  UINT vk;
  bool extended;
};

// Keys that are not letters, digits, function keys or keypad digits.
constexpr KeyEntry kKeys[] = {
    {XK_BackSpace, VK_BACK, false},     {XK_Tab, VK_TAB, false},           {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_Return, VK_RETURN, false},      {XK_Escape, VK_ESCAPE, false},     {XK_space, VK_SPACE, false},
    {XK_Pause, VK_PAUSE, false},        {XK_Scroll_Lock, VK_SCROLL, false}, {XK_Caps_Lock, VK_CAPITAL, false},
    {XK_Num_Lock, VK_NUMLOCK, true},    {XK_Print, VK_SNAPSHOT, true},     {XK_Clear, VK_CLEAR, false},
    {XK_Help, VK_HELP, false},          {XK_Insert, VK_INSERT, true},      {XK_Delete, VK_DELETE, true},
    {XK_Home, VK_HOME, true},           {XK_End, VK_END, true},            {XK_Prior, VK_PRIOR, true},
    {XK_Next, VK_NEXT, true},           {XK_Left, VK_LEFT, true},          {XK_Up, VK_UP, true},
    {XK_Right, VK_RIGHT, true},         {XK_Down, VK_DOWN, true},          {XK_Shift_L, VK_SHIFT, false},
    {XK_Shift_R, VK_SHIFT, false},      {XK_Control_L, VK_CONTROL, false}, {XK_Control_R, VK_CONTROL, true},
    {XK_Alt_L, VK_MENU, false},         {XK_Meta_L, VK_MENU, false},       {XK_Alt_R, VK_MENU, true},
    {XK_Super_L, VK_LWIN, true},        {XK_Super_R, VK_RWIN, true},
    {XK_Menu, VK_APPS, true},           {XK_semicolon, VK_OEM_1, false},   {XK_equal, VK_OEM_PLUS, false},
    {XK_comma, VK_OEM_COMMA, false},    {XK_minus, VK_OEM_MINUS, false},   {XK_period, VK_OEM_PERIOD, false},
    {XK_slash, VK_OEM_2, false},        {XK_grave, VK_OEM_3, false},       {XK_bracketleft, VK_OEM_4, false},
    {XK_backslash, VK_OEM_5, false},    {XK_bracketright, VK_OEM_6, false}, {XK_apostrophe, VK_OEM_7, false},
    {XK_less, kVkOem102, false},
    // The keypad without Num Lock, and its operators.
    {XK_KP_Enter, VK_RETURN, true},     {XK_KP_Home, VK_HOME, false},      {XK_KP_End, VK_END, false},
    {XK_KP_Prior, VK_PRIOR, false},     {XK_KP_Next, VK_NEXT, false},      {XK_KP_Left, VK_LEFT, false},
    {XK_KP_Up, VK_UP, false},           {XK_KP_Right, VK_RIGHT, false},    {XK_KP_Down, VK_DOWN, false},
    {XK_KP_Begin, VK_CLEAR, false},     {XK_KP_Insert, VK_INSERT, false},  {XK_KP_Delete, VK_DELETE, false},
    {XK_KP_Multiply, VK_MULTIPLY, false}, {XK_KP_Add, VK_ADD, false},      {XK_KP_Separator, VK_SEPARATOR, false},
    {XK_KP_Subtract, VK_SUBTRACT, false}, {XK_KP_Decimal, VK_DECIMAL, false}, {XK_KP_Divide, VK_DIVIDE, true},
};

VirtualKey FromSymbol(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return {UINT('A' + (sym - XK_a))};
  if (sym >= XK_A && sym <= XK_Z) return {UINT('A' + (sym - XK_A))};
  if (sym >= XK_0 && sym <= XK_9) return {UINT('0' + (sym - XK_0))};
  if (sym >= XK_F1 && sym <= XK_F24) return {UINT(VK_F1 + (sym - XK_F1))};
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return {UINT(VK_NUMPAD0 + (sym - XK_KP_0))};
  for (const KeyEntry& k : kKeys)
    if (k.sym == sym) return {k.vk, k.extended};
  return {};
}

// AltGr and the other keys that choose a level or group of the layout: the characters
// they lead to are typed; they are no Alt, Ctrl or any other key of their own.
bool ChoosesLevel(KeySym sym) {
  return (sym >= XK_ISO_Lock && sym <= XK_ISO_Level5_Lock) || sym == XK_Mode_switch;
}

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

// What the input context makes of a press; empty when it types nothing.
std::string LookedUp(XKeyEvent& event, XIC context) {
  std::string text(64, '\0');
  KeySym sym = NoSymbol;
  Status status = 0;
  int n = Xutf8LookupString(context, &event, text.data(), int(text.size()), &sym, &status);
  if (status == XBufferOverflow && n > 0) {
    text.assign(size_t(n), '\0');
    n = Xutf8LookupString(context, &event, text.data(), n, &sym, &status);
  }
  if ((status != XLookupChars && status != XLookupBoth) || n <= 0) return {};
  text.resize(size_t(std::min<int>(n, int(text.size()))));
  return text;
}

// The character of the key's symbol under its modifiers, without an input method.
char32_t SymbolCharacter(XKeyEvent& event) {
  KeySym sym = NoSymbol;
  XLookupString(&event, nullptr, 0, &sym, nullptr);
  return CharacterOf(sym);
}

std::u16string TypedText(XKeyEvent& event, XIC context) {
  if (event.type != KeyPress) return {};
  std::u16string text;
  if (context) {
    text = win::Utf8ToUtf16(LookedUp(event, context));
  } else {
    const char32_t c = SymbolCharacter(event);
    if (c >= 0x10000)
      text = {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
    else if (c)
      text = std::u16string(1, char16_t(c));
  }
  std::erase_if(text, IsControl);
  return text;
}

}  // namespace

char32_t CharacterOf(KeySym sym) {
  const char32_t c = xkb_keysym_to_utf32(xkb_keysym_t(sym));
  return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? 0 : c;
}

VirtualKey TranslateKey(XKeyEvent& event, XIC context) {
  KeySym sym = XLookupKeysym(&event, 0);
  // Keypad keys mean digits or movement depending on Num Lock (and Shift).
  if (IsKeypadKey(sym)) XLookupString(&event, nullptr, 0, &sym, nullptr);
  if (ChoosesLevel(sym)) return {};
  VirtualKey key = FromSymbol(sym);
  // A symbol without a code (a letter of another alphabet): name the key by where it
  // sits, as a US keyboard would. Evdev key codes are PC scan codes plus 8.
  constexpr unsigned kEvdevOffset = 8, kLastPlainScan = 0x58;
  if (!key.vk && event.keycode > kEvdevOffset && event.keycode - kEvdevOffset <= kLastPlainScan)
    key.vk = MapVirtualKeyW(event.keycode - kEvdevOffset, MAPVK_VSC_TO_VK);
  key.text = TypedText(event, context);
  if (!key.vk && (!key.text.empty() || SymbolCharacter(event))) key.vk = kVkPacket;
  if (event.state & ControlMask) key.text.clear();  // Ctrl combinations make control characters
  return key;
}

}  // namespace display::x11
