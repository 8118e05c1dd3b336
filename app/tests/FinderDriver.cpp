/*
 * Turns each user step into input on the headless session, aimed at screen points worked out from
 * the controls' current geometry. The constructor installs two hooks that the steps rely on: a
 * dialog responder, which answers from FChoice or FPicks and collects message box texts, and a
 * window procedure on the counter label, which records its captions. The steps that open a dialog
 * therefore store the answer first and click afterwards. Both hooks hold a pointer to the driver,
 * so it must outlive their use.
 */
#include "app/tests/FinderDriver.h"

#include <sstream>

#include "explorer/ExplorerTreeDriver.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Windows.h"

namespace app::testing {

using namespace gui;

namespace {

win::POINT Screen(TControl* Control, int X, int Y) {
  const TPoint p = Control->ClientToScreen({X, Y});
  return {p.x, p.y};
}

}  // namespace

TFinderDriver::TFinderDriver(display::HeadlessSession& Session, TSimilarForm& Form) : FSession(Session), F(Form) {
  // The open dialog gets the name typed in and Open pressed; a message box gets OK.
  win::SetDialogResponder([this](win::HWND window, const win::DialogInfo& info) -> std::optional<intptr_t> {
    if (info.Kind == "OpenDialog") {
      // Names to double-click take precedence over FChoice. When all were found no result is
      // returned, as the clicks have already worked the dialog; a missing name cancels it.
      if (!FPicks.empty()) return DoubleClickEach(window, FPicks) ? std::nullopt : std::optional<intptr_t>(win::IDCANCEL);
      if (FChoice.empty()) return win::IDCANCEL;
      // Bytes that are not UTF-8 cannot be typed: such a name is picked in the lists instead,
      // one folder after the other from the top.
      if (win::Utf16ToUtf8(win::Utf8ToUtf16(FChoice)) != FChoice) {
        win::SetWindowTextW(win::GetDlgItem(window, kOpenDialogFileNameId), u"/");
        win::SendMessageW(window, win::WM_COMMAND, win::IDOK, 0);
        std::vector<std::string> names;
        // The path is made absolute because the walk starts at the root: "/a/b.png" yields "a" and
        // "b.png", the empty piece before the first slash being dropped.
        std::istringstream parts(ExpandFileName(FChoice));
        for (std::string part; std::getline(parts, part, '/');)
          if (!part.empty()) names.push_back(part);
        return DoubleClickEach(window, names) ? std::nullopt : std::optional<intptr_t>(win::IDCANCEL);
      }
      win::SetWindowTextW(win::GetDlgItem(window, kOpenDialogFileNameId), win::PosixPathToWide(FChoice).c_str());
      return win::IDOK;
    }
    if (info.Kind == "MessageBox") {
      FMessages.push_back(info.Text);
      return win::IDOK;
    }
    return std::nullopt;
  });
  TLabel* counter = F.Label8;
  // The former procedure is captured before the assignment replaces it, and it runs first, so the
  // caption is read after the message has taken effect.
  counter->WindowProc = [this, counter, shown = counter->WindowProc](TMessage& Message) {
    shown(Message);
    if (Message.Msg == CM_TEXTCHANGED) FCounters.push_back(counter->Caption());
  };
}

std::string TFinderDriver::LastCounter() const {
  // Searched from the newest back: after "3 images be compared" and then an empty text, the former
  // is returned.
  for (auto it = FCounters.rbegin(); it != FCounters.rend(); ++it)
    if (!it->empty()) return *it;
  return {};
}

void TFinderDriver::Click(TControl* Control) {
  Pause();
  FSession.Click(Screen(Control, Control->Width() / 2, Control->Height() / 2));
}

void TFinderDriver::OpenReference(const std::string& Path) {
  // The choice stays set after the click, so later open dialogs get the same answer until another
  // is given.
  FChoice = Path;
  Click(F.BitBtn1);
}

void TFinderDriver::PickReference(const std::vector<std::string>& Names) {
  FPicks = Names;
  Click(F.BitBtn1);
  // Emptied so that the next open dialog is answered from FChoice again.
  FPicks.clear();
}

bool TFinderDriver::DoubleClickEach(win::HWND Dialog, const std::vector<std::string>& Names) {
  for (const std::string& name : Names) {
    win::HWND list = nullptr;
    win::LRESULT index = -1;
    // Both lists are searched anew for each name, as entering a folder changes what they hold.
    // Folders come first, so a name found in both is taken as a folder.
    for (int id : {kOpenDialogFoldersId, kOpenDialogFilesId}) {
      list = win::GetDlgItem(Dialog, id);
      index = win::SendMessageW(list, win::LB_FINDSTRINGEXACT, win::WPARAM(-1),
                                reinterpret_cast<win::LPARAM>(win::PosixPathToWide(name).c_str()));
      if (index >= 0) break;
    }
    if (index < 0) return false;
    // Scrolled into view first, as a person scrolls to a name below the list's end.
    win::SendMessageW(list, win::LB_SETTOPINDEX, win::WPARAM(index), 0);
    win::RECT r{};
    win::SendMessageW(list, win::LB_GETITEMRECT, win::WPARAM(index), reinterpret_cast<win::LPARAM>(&r));
    // The item's rectangle is in the list's client coordinates; the point lies just inside its
    // left edge at mid-height and is then converted to screen coordinates.
    win::POINT p{r.left + 5, (r.top + r.bottom) / 2};
    win::ClientToScreen(list, &p);
    Pause();
    FSession.Click(p);
    // No time is advanced between these two clicks, so they count as a double click, while the
    // pause before them keeps the first from pairing with an earlier click.
    FSession.Click(p);
  }
  return true;
}

void TFinderDriver::SelectFolder(const std::string& Path) {
  const bool reached = vet::SelectFolderByInput(
      *F.Tree1, win::PosixPathToWide(Path),
      [this](win::POINT Screen) {
        Pause();
        FSession.Click(Screen);
      },
      [this](win::UINT Key) { FSession.Key(Key); });
  // Throwing stops the caller from going on with some other folder selected.
  if (!reached) throw EInvalidOperation("The folder tree does not lead to " + Path);
}

void TFinderDriver::ClickAbout() {
  win::RECT r{};
  // This rectangle is already in screen coordinates, so its centre needs no conversion.
  win::GetMenuItemRect(F.Handle(), F.MainMenu1->Handle(), 0, &r);
  // Pressing on the menu bar starts the menu's own loop, which waits for the release: both
  // are queued before the pump.
  Pause();
  display::InputEvent e;
  e.pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  for (auto kind : {display::InputEvent::MouseMove, display::InputEvent::ButtonDown, display::InputEvent::ButtonUp}) {
    e.kind = kind;
    win::DeliverInput(e);
  }
  FSession.PumpUntilIdle();
}

void TFinderDriver::SetLevel(int Level) {
  TComboBox* combo = F.ComboBox3;
  Click(combo);
  Pause();
  const int row = int(win::SendMessageA(combo->Handle(), win::CB_GETITEMHEIGHT, 0, 0));
  // The first click dropped the list, whose rows start one pixel below the combo box. With a
  // height of 21, rows of 13 and level 2, y is 21 + 1 + 26 + 6 = 54, the middle of the third row.
  FSession.Click(Screen(combo, 20, combo->Height() + 1 + Level * row + row / 2));
}

void TFinderDriver::SetSubfolders(bool Checked) {
  Pause();
  // A click toggles the box, so it is made only when the state differs; x = 6 falls on the box
  // itself.
  if (F.CheckBox1->Checked() != Checked) FSession.Click(Screen(F.CheckBox1, 6, F.CheckBox1->Height() / 2));
}

void TFinderDriver::ClickResult(int Index) {
  TListView* list = F.ListView1;
  // For a negative index the click lands 8 pixels above the bottom edge, which is empty only while
  // the rows end higher up.
  int y = list->Height() - 8;
  if (Index >= 0) {
    // The message reads the wanted part of the item from the rectangle's left field; zero asks for
    // the whole row.
    win::RECT r{};
    win::SendMessageW(list->Handle(), win::LVM_GETITEMRECT, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&r));
    y = (r.top + r.bottom) / 2;
  }
  Pause();
  FSession.Click(Screen(list, 50, y));
}

std::vector<std::string> TFinderDriver::Results() const {
  std::vector<std::string> out;
  for (int i = 0; i < F.ListView1->Items()->Count(); ++i) out.push_back(F.ListView1->Items()->Item(i)->Caption());
  return out;
}

}  // namespace app::testing
