// Menu shortcuts as text: "Ctrl+S", "Shift+Ctrl+F1".
#include <string>

#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/user/Input.h"

namespace gui {
using namespace win;

namespace {

struct KeyName {
  WORD Key;
  const char* Name;
};
// KeyText searches this table only after letters, digits and function keys, so a key missing from
// all of them has no text and can't be part of a written shortcut.
constexpr KeyName kKeyNames[] = {{VK_BACK, "BkSp"}, {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
                                 {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
                                 {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
                                 {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"}};

struct Modifier {
  TShortCut Bit;
  const char* Name;
};
// The order here is the order in the text: Shift, Ctrl, Alt, as in "Shift+Ctrl+F1".
constexpr Modifier kModifiers[] = {{scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

std::string KeyText(WORD key) {
  // Virtual-key codes of digits and capital letters equal their ASCII codes, so the code is the
  // text.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  if (key >= VK_F1 && key <= VK_F1 + 11) return "F" + std::to_string(key - VK_F1 + 1);
  for (const KeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  return {};
}

}  // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // The low byte holds the key and the modifier bits are added to it, so a wider key code is
  // refused.
  if (Key & 0xFF00) return scNone;
  TShortCut result = Key;
  if (Shift.Contains(ssShift)) result |= scShift;
  if (Shift.Contains(ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

std::string ShortCutToText(TShortCut ShortCut) {
  const std::string key = KeyText(ShortCut & 0xFF);
  // Without a key name the result is empty, even when modifier bits are set.
  if (key.empty()) return {};
  std::string text;
  for (const Modifier& m : kModifiers)
    if (ShortCut & m.Bit) text += m.Name;
  return text + key;
}

TShortCut TextToShortCut(std::string_view Text) {
  TShortCut modifiers = 0;
  // Repeats until a pass strips nothing, so modifiers may come in any order: "Alt+Shift+F4" loses
  // "Alt+" in the first pass, "Shift+" in the second.
  for (bool found = true; found;) {
    found = false;
    for (const Modifier& m : kModifiers) {
      const std::string_view name = m.Name;
      if (Text.size() > name.size() && SameText(Text.substr(0, name.size()), name)) {
        modifiers |= m.Bit;
        Text.remove_prefix(name.size());
        found = true;
      }
    }
  }
  // Runs KeyText backwards by trying each code, so both directions share one set of names.
  for (WORD key = 1; key < 0x100; ++key) {
    const std::string name = KeyText(key);
    if (!name.empty() && SameText(name, Text)) return TShortCut(modifiers | key);
  }
  return scNone;
}

}  // namespace gui
