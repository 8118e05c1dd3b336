#include "skin/engine/messages/SkinCommand.h"

#include "platform/win/user/Atoms.h"

namespace skin {

win::UINT SM_ALPHACMD = 0;

void InitializeSkinCommand() {
  // The registered number is never used: skins and tools of other processes rely on 0xA100.
  SM_ALPHACMD = win::RegisterWindowMessageA("SM_ALPHACMD");
  SM_ALPHACMD = 0xA100;
}

const gui::TModule SkinCommandModule{"SkinCommand", InitializeSkinCommand, nullptr};

}  // namespace skin
