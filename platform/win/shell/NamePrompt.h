#pragma once
// The small modal box that asks for an item's new name: a label, an edit box holding the
// current name (selected, so typing replaces it), OK and Cancel. Modal like a message box,
// so the dialog responder sees it (kind "Prompt", text the current name); the edit box is
// the dialog's item kNamePromptEdit. Internal to the shell.
#include <optional>
#include <string>

#include "platform/win/Types.h"

namespace win {

inline constexpr int kNamePromptEdit = 100;

// The name given, or nothing when the box was cancelled.
std::optional<std::u16string> AskForName(HWND owner, const std::u16string& caption, const std::u16string& current);

}  // namespace win
