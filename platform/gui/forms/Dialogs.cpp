/*
 * Shows message boxes through Application->MessageBox. MessageDlg matches the requested buttons
 * against one table, picks caption and icon from another by dialog type, and joins the flags into
 * one style; ShowMessage needs neither table. An unmatched button set throws before a box is
 * shown.
 */
#include "platform/gui/forms/Dialogs.h"

#include <string>

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/MessageBox.h"

namespace gui {
using namespace win;

namespace {

struct ButtonSet {
  TMsgDlgButtons Buttons;
  UINT Style;
};
constexpr ButtonSet kButtonSets[] = {{{mbOK}, MB_OK},
                                     {mbOKCancel, MB_OKCANCEL},
                                     {{mbYes, mbNo}, MB_YESNO},
                                     {mbYesNoCancel, MB_YESNOCANCEL},
                                     {{mbRetry, mbCancel}, MB_RETRYCANCEL},
                                     {mbAbortRetryIgnore, MB_ABORTRETRYIGNORE}};

struct DialogType {
  const char* Caption;
  UINT Icon;
};
// Indexed directly by TMsgDlgType, so the rows must keep the enum's order. The null caption in the
// mtCustom row makes MessageDlg use the application's title.
constexpr DialogType kTypes[] = {{"Warning", MB_ICONWARNING},
                                 {"Error", MB_ICONERROR},
                                 {"Information", MB_ICONINFORMATION},
                                 {"Confirm", MB_ICONQUESTION},
                                 {nullptr, 0}};

}  // namespace

void ShowMessage(std::string_view Msg) { Application->MessageBox(Msg, Application->Title(), MB_OK); }

TModalResult MessageDlg(std::string_view Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  // Help is left out of the match and added back as MB_HELP: {mbOK, mbHelp} finds the MB_OK row.
  const TMsgDlgButtons standard = Buttons - TMsgDlgButtons{mbHelp};
  const ButtonSet* set = nullptr;
  for (const ButtonSet& s : kButtonSets)
    if (s.Buttons == standard) set = &s;
  if (!set) throw EInvalidOperation("A message box has no such set of buttons");
  const DialogType& type = kTypes[DlgType];
  const std::string caption = type.Caption ? type.Caption : Application->Title();
  const UINT style = set->Style | type.Icon | (Buttons.Contains(mbHelp) ? MB_HELP : 0);
  return Application->MessageBox(Msg, caption, style);
}

}  // namespace gui
