#pragma once
// The system's dialog class "#32770" (atom 0x8002): a window whose dialog procedure sees
// its messages first, the dialog keyboard (Tab, Enter, Escape, mnemonics) and the modal
// loop that message boxes and the common dialogs run.
#include <cstdint>

#include "platform/win/Types.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Window.h"

namespace win {

inline constexpr ATOM WC_DIALOG_ATOM = 0x8002;
inline const char* const WC_DIALOG = MAKEINTATOM(WC_DIALOG_ATOM);

inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
                     IDCLOSE = 8, IDHELP = 9, IDTRYAGAIN = 10, IDCONTINUE = 11;

inline constexpr DWORD DS_3DLOOK = 0x4, DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, DS_CENTER = 0x800;
inline constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// The dialog's window extra bytes: the message result, the dialog procedure, the user's value.
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = int(sizeof(LRESULT));
inline constexpr int DWLP_USER = DWLP_DLGPROC + int(sizeof(void*));
inline constexpr int DLGWINDOWEXTRA = 30;

// Answers TRUE when it handled the message; its result then is DWLP_MSGRESULT (or the
// return value itself for the messages that carry one back: WM_CTLCOLOR*, WM_INITDIALOG).
using DLGPROC = intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

// Registers the dialog class (once); whoever creates a dialog window calls it first.
void RegisterDialogClass();

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(dialog, message, wParam, lParam);
}
// Handles a message for the dialog or its controls: the dialog keys, then dispatch. FALSE
// when the message is not for this dialog.
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
inline BOOL IsDialogMessageA(HWND dialog, MSG* msg) { return IsDialogMessageW(dialog, msg); }
inline BOOL IsDialogMessage(HWND dialog, MSG* msg) { return IsDialogMessageW(dialog, msg); }
// Ends the modal loop of a dialog with a result (the dialog is not destroyed here).
BOOL EndDialog(HWND dialog, intptr_t result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Moves the focus to a dialog's control as the dialog manager does when it hands the focus
// on (Tab, the dialog taking the focus): a control that keeps a text selection
// (DLGC_HASSETSEL, as an edit box) gets its whole text selected, so typing replaces it.
void SetDialogFocus(HWND control);

// Shows a dialog window modally: disables its owner, runs the loop until EndDialog (or
// WM_QUIT, which it leaves in the queue and answers 0), tells the dialog responder about
// it once it waits for the user (an answer is sent as WM_COMMAND with that id, as a click
// on that button would), and enables the owner again. The caller destroys the window.
intptr_t RunModalDialog(HWND dialog, const DialogInfo& info);

}  // namespace win
