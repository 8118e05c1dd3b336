#pragma once
// Plays the user at the finder's main window on the headless display: every step is
// injected input (clicks, keys) or an answer to a dialog, as a person would give it.
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/display/Headless.h"

namespace app::testing {

class TFinderDriver {
public:
  TFinderDriver(display::HeadlessSession& Session, TSimilarForm& Form);

  // "Open..." with the open dialog answered by choosing Path (cancelled when empty). The
  // driver answers the open dialog, and message boxes with OK, from its start on.
  void OpenReference(const std::string& Path);
  // "Open..." with the open dialog worked by the mouse: each name is double-clicked in turn,
  // in the folder list (entering it) or in the file list (choosing it). The dialog is
  // cancelled when a name is in neither list.
  void PickReference(const std::vector<std::string>& Names);
  // Opens the folder picker's nodes down to Path ("/" and the folders below it) and
  // clicks Path's node.
  void SelectFolder(const std::string& Path);
  // Picks the level in the drop-down list.
  void SetLevel(int Level);
  // Ticks or clears "Find in SubFolders".
  void SetSubfolders(bool Checked);
  // Presses "Find"; the search runs while the click is handled.
  void Find() { Click(F.BitBtn2); }
  // Clicks a result's row (or, with -1, the list's empty area).
  void ClickResult(int Index);
  void Click(gui::TControl* Control);
  // Clicks "About" on the menu bar.
  void ClickAbout();

  // The result list's captions, in the list's order.
  std::vector<std::string> Results() const;
  // Every text the counter label has shown since the driver started, in order.
  const std::vector<std::string>& Counters() const { return FCounters; }
  // The last count shown (the label is emptied when the search ends); empty for none.
  std::string LastCounter() const;
  // The texts of the message boxes answered, in order.
  const std::vector<std::string>& Messages() const { return FMessages; }

private:
  // False when a name is in neither of the open dialog's lists.
  bool DoubleClickEach(win::HWND Dialog, const std::vector<std::string>& Names);
  // A person's pause between two clicks, so that no two clicks make a double click.
  void Pause() { FSession.AdvanceTime(1000); }

  std::vector<std::string> FCounters, FMessages;
  std::string FChoice;  // what the open dialog is answered with
  std::vector<std::string> FPicks;  // or the names double-clicked in it

  display::HeadlessSession& FSession;
  TSimilarForm& F;
};

}  // namespace app::testing
