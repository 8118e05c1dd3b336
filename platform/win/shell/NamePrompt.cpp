/*
 * Shows a modal box with one edit field and returns the text entered. AskForName builds the dialog
 * by hand instead of from a template, creates its controls through Child, and hands the window to
 * RunModalDialog. PromptProc ends that loop with the id of the button pressed. The window must
 * outlive the loop, because the edit field is read only afterwards and the dialog is destroyed
 * last.
 */
#include "platform/win/shell/NamePrompt.h"

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/NonClient.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace {

constexpr int kWidth = 320, kMargin = 11, kRow = 23, kButtonWidth = 75, kLabelId = 101;

intptr_t PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  // The id becomes the result of the modal loop. Commands from other controls, such as the edit
  // field's notifications, are taken as handled without any effect.
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
  return TRUE;
}

HWND Child(HWND dialog, const char16_t* cls, const std::u16string& text, DWORD style, RECT r, int id) {
  // Callers give edges, while the window call wants a size, hence the subtractions. For a child
  // window the menu parameter carries the control id.
  HWND child = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, dialog, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

}  // namespace

std::optional<std::u16string> AskForName(HWND owner, const std::u16string& caption, const std::u16string& current) {
  // Both registrations come first because the windows below can be created only from registered
  // classes.
  RegisterDialogClass();
  RegisterSystemControlClasses();
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME;
  // Adds up the rows from top to bottom: 11 + 16 + 4 + 23 + 11 + 23 + 11 = 99 pixels of client
  // area.
  const int height = kMargin + 16 + 4 + kRow + kMargin + kRow + kMargin;
  RECT frame{0, 0, kWidth, height};
  // Grows the client rectangle by caption and border. Its left and top become negative, so the
  // size is taken as differences below.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  // The owner passed in may be a child window; the dialog is attached to its top-level window.
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, MAKEINTATOMW(WC_DIALOG_ATOM), caption.c_str(), style, 200, 200,
                                frame.right - frame.left, frame.bottom - frame.top, root, nullptr, nullptr, nullptr);
  if (!dialog) return std::nullopt;
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&PromptProc));
  Child(dialog, u"Static", u"New name:", SS_LEFT, {kMargin, kMargin, kWidth - kMargin, kMargin + 16}, kLabelId);
  const int editTop = kMargin + 20;
  HWND edit = Child(dialog, u"Edit", current, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                    {kMargin, editTop, kWidth - kMargin, editTop + kRow}, kNamePromptEdit);
  // The button row runs from 65 to 88. OK spans 153 to 228 and Cancel 234 to 309, which leaves 6
  // pixels between them and the margin of 11 at the right.
  const int buttonsTop = editTop + kRow + kMargin;
  Child(dialog, u"Button", u"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
        {kWidth - 2 * (kButtonWidth + 6) - kMargin + 6, buttonsTop, kWidth - kButtonWidth - 6 - kMargin, buttonsTop + kRow},
        IDOK);
  Child(dialog, u"Button", u"Cancel", WS_TABSTOP,
        {kWidth - kButtonWidth - kMargin, buttonsTop, kWidth - kMargin, buttonsTop + kRow}, IDCANCEL);
  SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
  SetDialogFocus(edit);

  DialogInfo info;
  info.Kind = "Prompt";
  info.Name = "#32770";
  info.Caption = Utf16ToUtf8(caption);
  info.Text = Utf16ToUtf8(current);
  info.Choices = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
  const intptr_t result = RunModalDialog(dialog, info);
  std::optional<std::u16string> name;
  if (result == IDOK) {
    // One extra character leaves room for the NUL that GetWindowTextW writes; the returned count
    // then trims it off. For "abc" the buffer holds 4 and ends at 3. An emptied field yields an
    // empty name, which differs from cancelling.
    std::u16string text(size_t(GetWindowTextLengthW(edit)) + 1, u'\0');
    text.resize(size_t(GetWindowTextW(edit, text.data(), int(text.size()))));
    name = std::move(text);
  }
  DestroyWindow(dialog);
  return name;
}

}  // namespace win
