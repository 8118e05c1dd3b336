#pragma once
// Answers for modal loops, for programs driven without a user (tests). While a responder is
// set, every modal window the program opens (message boxes, modal forms, menus, later the
// common dialogs) is described to it once it is on screen and waiting for the user. The
// responder may answer with a result, which ends the dialog as if that choice had been made,
// or leave it open and act as the user would (inject input, let a timer close it).
// Without a responder, a modal window on a display nobody watches (the headless one) that
// nothing else can end is ended at once with its default answer, and said on stderr, instead
// of waiting for ever.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Types.h"

namespace win {

struct DialogChoice {
  intptr_t Result;      // what choosing it answers: a button's id, a menu item's command
  std::string Caption;  // as shown, mnemonic '&' included
};

struct DialogInfo {
  std::string Kind;     // "MessageBox", "Form", "Menu", "MenuBar" (worked from the keyboard), ...
  std::string Name;     // the window's class name (a form's class)
  std::string Caption;  // the title bar's text
  std::string Text;     // the message
  std::vector<DialogChoice> Choices;
  UINT Style = 0;       // the kind's own flags (MB_* of a message box)
  intptr_t Default = 2; // the answer when nobody can give one (IDCANCEL unless the kind says otherwise)
};

using DialogResponder = std::function<std::optional<intptr_t>(HWND window, const DialogInfo& info)>;

// Installs the process's responder (an empty one removes it) and forgets what was shown.
void SetDialogResponder(DialogResponder responder);
bool HasDialogResponder();
// Called by a modal loop each time it finds its queue empty, `asked` false until the first
// call (which sets it). The first call records the description and answers what the
// responder answers. Without a responder, when nobody can answer (the display is watched by
// no one, or there is none, and the thread has no timer left that might end the loop), the
// call writes the dialog's kind, caption and text on stderr and answers info.Default.
// Otherwise nothing: the loop waits for input.
std::optional<intptr_t> AnswerIdleDialog(HWND window, const DialogInfo& info, bool& asked);
// The dialogs described since the responder was set, oldest first.
std::vector<DialogInfo> ShownDialogs();

}  // namespace win
