#pragma once
// X key events as Windows virtual keys: the key's unshifted symbol names the key, as a
// virtual-key code names a key and not a character; keypad keys follow Num Lock.
#include <string>

#include "platform/display/x11/Xlib.h"
#include "platform/win/Types.h"

namespace display::x11 {

struct VirtualKey {
  win::UINT vk = 0;  // 0: a key the window manager has no code for
  bool extended = false;
  // The character the key types under its modifiers (UTF-16); empty for keys that type
  // none, control characters and Ctrl combinations, which the window manager derives
  // from the virtual key.
  std::u16string text{};
};

// Lock held (reads the connection's keyboard mapping). A key known only by the character
// it types is VK_PACKET, the code of keys that carry a character, as is text an input
// method sends (key code 0). A press's text comes from the window's input `context`
// (dead keys, Compose, an input method's commits), or from the key's symbol without one.
VirtualKey TranslateKey(XKeyEvent& event, XIC context);

// The character a key symbol types (0: none), in every layout's symbols: Latin-1, the
// legacy sets (Cyrillic, Greek, Latin-2, ...), the keypad, and Unicode symbols.
char32_t CharacterOf(KeySym sym);

}  // namespace display::x11
