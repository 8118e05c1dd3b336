#include "graphics/MessageBoxes.h"

#include <string>

#include "graphics/SkinShared.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/user/Windows.h"

namespace graphics {
namespace {

using namespace win;
using gui::TMsgDlgButtons;

struct TKind {
  const char* Caption;
  UINT Icon;
};
constexpr TKind kKinds[] = {
    {"Warning", MB_ICONEXCLAMATION}, {"Error", MB_ICONSTOP}, {"Information", MB_ICONINFORMATION},
    {"Confirm", MB_ICONQUESTION},    {"", 0},
};

// A kind outside the table is shown as the plain one.
const TKind& KindOf(gui::TMsgDlgType Kind) {
  return kKinds[size_t(Kind) < std::size(kKinds) ? size_t(Kind) : std::size(kKinds) - 1];
}

UINT ButtonStyle(TMsgDlgButtons Buttons) {
  using namespace gui;
  const auto has = [&](TMsgDlgBtn b) { return Buttons.Contains(b); };
  if (has(mbOK)) return has(mbCancel) ? MB_OKCANCEL : MB_OK;
  if (has(mbAbort) || has(mbIgnore)) return MB_ABORTRETRYIGNORE;
  if (has(mbYes) || has(mbNo)) return has(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  if (has(mbRetry)) return MB_RETRYCANCEL;
  return MB_OK;
}

// The Help button: the application's help for the box's context, when it has one.
void AskApplicationHelp(HELPINFO* Info) {
  if (Info->dwContextId && gui::Application)
    SendMessageA(gui::Application->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(Info));
}

// Everything the box changes while it is up, undone however it ends.
class TBoxScope {
public:
  // The dialog skinning places a box it takes over where the position asks.
  TBoxScope(int X, int Y) { MessageBoxPosition = {X, Y}; }
  // A handler of the start that raises leaves the end untold but the rest undone.
  void ModalStarted() {
    if (!gui::Application) return;
    gui::Application->ModalStarted();
    FModal = true;
  }
  ~TBoxScope() {
    if (FModal) gui::Application->ModalFinished();
    MessageBoxPosition = {-1, -1};
  }
  TBoxScope(const TBoxScope&) = delete;
  TBoxScope& operator=(const TBoxScope&) = delete;

private:
  bool FModal = false;
};

}  // namespace

int ShowMessageBoxByType(std::string_view Caption, std::string_view Text, gui::TMsgDlgType Kind,
                         TMsgDlgButtons Buttons, int HelpContext, int X, int Y, int) {
  const TKind& kind = KindOf(Kind);
  const std::string caption(Caption.empty() ? std::string_view(kind.Caption) : Caption);
  const std::string text(Text);
  MSGBOXPARAMSA params;
  params.lpszCaption = caption.c_str();
  params.lpszText = text.c_str();
  params.dwStyle = kind.Icon | ButtonStyle(Buttons) | (Buttons.Contains(gui::mbHelp) ? MB_HELP : 0);
  params.dwContextHelpId = uintptr_t(uint32_t(HelpContext));
  params.lpfnMsgBoxCallback = &AskApplicationHelp;
  TBoxScope scope(X, Y);
  scope.ModalStarted();
  params.hwndOwner = gui::Application ? gui::Application->Handle() : nullptr;
  return MessageBoxIndirectA(&params);
}

int ShowMessageBoxSimple(std::string_view Text, gui::TMsgDlgType Kind, TMsgDlgButtons Buttons, int HelpContext) {
  return ShowMessageBoxByType("", Text, Kind, Buttons, HelpContext, -1, -1);
}

int ShowErrorBox(std::string_view Text) { return ShowMessageBoxSimple(Text, gui::mtError, {gui::mbOK}, 0); }

}  // namespace graphics
