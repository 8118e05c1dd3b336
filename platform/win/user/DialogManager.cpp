/*
 * Runs dialogs: their window class and procedure, keyboard navigation, and the modal loop.
 * Messages reach IsDialogMessageW first, which turns Tab, Enter, Escape and mnemonics into focus
 * changes or WM_COMMAND and dispatches the rest. DefDlgProcW then offers each message to the
 * dialog's own procedure before applying defaults. A per-thread map holds the default button id
 * and the outcome; EndDialog only records the outcome there, and RunModalDialog notices it,
 * restores the owner and hides the dialog.
 */
#include "platform/win/user/DialogManager.h"

#include <map>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace {

// What the dialog manager keeps per dialog; dialogs belong to the thread that made them.
struct DialogState {
  bool ended = false;
  intptr_t result = 0;
  int defaultId = 0;
};
thread_local std::map<HWND, DialogState> dialogs;

// Creates an empty entry on first use, so code that may run after the dialog is destroyed must
// look in the map itself.
DialogState& StateOf(HWND dialog) { return dialogs[dialog]; }

bool IsPushButton(HWND hwnd) { return SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

bool TakesTab(HWND hwnd) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  return (style & WS_TABSTOP) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

void SetDefaultId(HWND dialog, int id) {
  DialogState& state = StateOf(dialog);
  // The old default button is made plain before the new one is marked. Controls that do not report
  // themselves as push buttons keep their style.
  for (int old : {state.defaultId, id}) {
    HWND button = GetDlgItem(dialog, old);
    if (button && IsPushButton(button)) SendMessageW(button, BM_SETSTYLE, old == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
  state.defaultId = id;
}

void Command(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // A disabled button blocks its command even from the keyboard. When no control has the id, the
  // command is still sent, with a null handle, so Escape works in a dialog without a Cancel
  // button.
  if (button && !IsWindowEnabled(button)) return;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The character a caption marks with '&' ("&&" shows one), upper-cased; 0: none. A
// static control that shows its text as it stands (SS_NOPREFIX) marks none.
char16_t MnemonicOf(HWND control) {
  WCHAR name[16];
  if (GetClassNameW(control, name, 16) && lstrcmpiW(name, u"Static") == 0 &&
      (GetWindowLongPtrW(control, GWL_STYLE) & SS_NOPREFIX))
    return 0;
  WCHAR text[256];
  const int n = GetWindowTextW(control, text, 256);
  for (int i = 0; i + 1 < n; ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return UpperCaseOf(text[i + 1]);
    // Skips the second '&' of a pair so it is not taken for a marker. In "&&A&b" the pair at 0 is
    // passed over, and the '&' at 3 gives 'B'.
    ++i;
  }
  return 0;
}

bool Usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

// The control a mnemonic character names: the first usable one whose caption marks it.
HWND MnemonicControl(HWND dialog, char16_t c) {
  const char16_t wanted = UpperCaseOf(c);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (Usable(child) && MnemonicOf(child) == wanted) return child;
  return nullptr;
}

// A button's mnemonic presses it; a label's (or a group box's) moves the focus on to the
// first usable control after it that is not a label too.
void UseMnemonic(HWND control) {
  const LRESULT code = SendMessageW(control, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    for (HWND next = GetWindow(control, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
      if (!Usable(next) || (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) continue;
      SetDialogFocus(next);
      return;
    }
  } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendMessageW(control, BM_CLICK, 0, 0);
  } else if (code & DLGC_BUTTON) {  // a check box or an option: focused, then pressed
    SetFocus(control);
    SendMessageW(control, BM_CLICK, 0, 0);
  } else {
    SetDialogFocus(control);
  }
}

// Answers true when the key is used up. The caller then neither translates nor dispatches it, so
// an Enter or Tab handled here produces no WM_CHAR.
bool HandleKey(HWND dialog, const MSG& msg) {
  if (msg.message == WM_SYSCHAR) {  // Alt and a letter: a mnemonic wherever the focus is
    HWND control = MnemonicControl(dialog, char16_t(msg.wParam));
    if (control) UseMnemonic(control);
    return control != nullptr;
  }
  // The focused control says which keys it wants for itself, and it is given the message so its
  // answer can depend on the key.
  const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
  if (code & DLGC_WANTALLKEYS) return false;
  if (msg.message == WM_CHAR) {
    if (code & DLGC_WANTCHARS) return false;
    HWND control = MnemonicControl(dialog, char16_t(msg.wParam));
    if (control) UseMnemonic(control);
    return control != nullptr;
  }
  switch (msg.wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0)) SetDialogFocus(next);
      return true;
    case VK_RETURN: {
      HWND focus = GetFocus();
      const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
      // A focused push button wins, then the dialog's default id, then IDOK. The default is asked
      // for by message, so the dialog procedure can supply its own.
      Command(dialog, focus && IsPushButton(focus) ? GetDlgCtrlID(focus)
                      : HIWORD(uintptr_t(def)) == DC_HASDEFID ? LOWORD(uintptr_t(def))
                                                               : IDOK);
      return true;
    }
    case VK_ESCAPE: Command(dialog, IDCANCEL); return true;
  }
  return false;
}

// The messages whose handled result is the dialog procedure's return value itself.
bool ReturnsDirectly(UINT message) {
  // For these messages the return value is itself the answer, such as a brush or whether to set
  // the focus; the others report theirs through DWLP_MSGRESULT.
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG;
}

}  // namespace

void RegisterDialogClass() {
  WNDCLASSW wc{};
  // Registering is skipped when the class already exists, so repeated calls do no harm.
  if (GetClassInfoW(nullptr, MAKEINTATOMW(WC_DIALOG_ATOM), &wc)) return;
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A class background can be a system colour index plus one in place of a brush; the one keeps
  // colour 0 apart from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  wc.lpszClassName = MAKEINTATOMW(WC_DIALOG_ATOM);
  RegisterClassW(&wc);
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC))) {
    // Cleared before each call so that a handler which sets no result answers 0 and not a value
    // left by an earlier message.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    if (const intptr_t handled = proc(dialog, message, wParam, lParam))
      return ReturnsDirectly(message) ? handled : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  }
  switch (message) {
    case WM_CLOSE: Command(dialog, IDCANCEL); return 0;
    case DM_GETDEFID: {
      const int id = StateOf(dialog).defaultId;
      // The high word marks that a default exists, which lets HandleKey tell an id from no answer.
      return id ? MAKELONG(WORD(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: SetDefaultId(dialog, int(wParam)); return TRUE;
    case WM_SETFOCUS: {
      // Focus goes on to the default button, else to the first control that takes Tab.
      HWND target = GetDlgItem(dialog, StateOf(dialog).defaultId);
      if (!target || !TakesTab(target)) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (target) SetDialogFocus(target);
      return 0;
    }
    case WM_NCDESTROY: dialogs.erase(dialog); break;
  }
  return DefWindowProcW(dialog, message, wParam, lParam);
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(dialog, message, wParam, lParam);
}

// TRUE means the message has been dealt with, dispatched included, so the caller must not dispatch
// it again.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  const bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key || !HandleKey(dialog, *msg)) {
    TranslateMessage(msg);
    DispatchMessageW(msg);
  }
  return TRUE;
}

BOOL EndDialog(HWND dialog, intptr_t result) {
  if (!IsWindow(dialog)) return FALSE;
  DialogState& state = StateOf(dialog);
  state.ended = true;
  state.result = result;
  // The loop may be asleep in WaitMessage, and recording the outcome alone would not make it look
  // again.
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the loop
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetWindowLongPtrW(child, GWLP_ID) == id) return child;
  return nullptr;
}

void SetDialogFocus(HWND control) {
  if (!control) return;
  // An edit control has its whole text selected on arrival, so typing replaces it.
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

int GetDlgCtrlID(HWND control) { return int(GetWindowLongPtrW(control, GWLP_ID)); }

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (TakesTab(child)) stops.push_back(child);
  // With nowhere to go, the control passed in is answered back, which may be null.
  if (stops.empty()) return control;
  size_t at = stops.size();
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == control) at = i;
  if (at == stops.size()) return previous ? stops.back() : stops.front();
  // Wraps at both ends. The count is added before subtracting because the index is unsigned: with
  // three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
  return stops[previous ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size()];
}

intptr_t RunModalDialog(HWND dialog, const DialogInfo& info) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  // An owner that was already disabled is neither disabled nor re-enabled here, so a nested dialog
  // does not wake a window that an outer one holds off.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  bool asked = false;
  while (IsWindow(dialog) && !StateOf(dialog).ended) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Noted before the call, which is handed `asked`. The first time the queue is empty and no
      // answer comes, the loop checks the queue again before it waits.
      const bool first = !asked;
      if (const auto answer = AnswerIdleDialog(dialog, info, asked)) {
        if (IsWindow(dialog)) Command(dialog, int(*answer));
      } else if (!first) {
        WaitMessage();
      }
      continue;
    }
    if (msg.message == WM_QUIT) {
      // The quit message is posted again so that the outer message loop sees it too; without an
      // earlier EndDialog the result is then 0.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Looked up without creating an entry, since a destroyed dialog has already been removed from
  // the map; its result is 0.
  const auto it = dialogs.find(dialog);
  const intptr_t result = it != dialogs.end() && it->second.ended ? it->second.result : 0;
  // The owner comes back before the dialog goes, so activation returns to it.
  if (disableOwner) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
  return result;
}

}  // namespace win
