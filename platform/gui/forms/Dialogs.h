#pragma once
// Message dialogs: ShowMessage and MessageDlg, shown as the system's message box over the
// application (Application->MessageBox).
#include <cstdint>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Set.h"

namespace gui {

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn, 16>;
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel}, mbOKCancel{mbOK, mbCancel},
                                 mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The text in a box titled with the application's title, with an OK button.
void ShowMessage(std::string_view Msg);
// The text in a box of the type's caption ("Warning", "Error", "Information", "Confirm"; the
// application's title for mtCustom) and icon, with the buttons asked for; answers the modal
// result of the button pressed. The buttons must be one of the sets a message box has (OK;
// OK, Cancel; Yes, No; Yes, No, Cancel; Retry, Cancel; Abort, Retry, Ignore), optionally with
// Help (which sends WM_HELP to the application window; HelpCtx is not used); others raise
// EInvalidOperation.
TModalResult MessageDlg(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);

}  // namespace gui
