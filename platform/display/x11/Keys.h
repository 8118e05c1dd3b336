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
// it types is VK_PACKET, the code of keys that carry a character.
VirtualKey TranslateKey(XKeyEvent& event);

}  // namespace display::x11
