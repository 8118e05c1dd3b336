// The explorer combo box as a user meets it on the headless display: its current item and
// who may veto a change, the Active switch, the link with an explorer tree, hot tracking on
// the virtual clock, and the classic painting read back as pixels.
#include <gtest/gtest.h>

#include "explorer/tests/ComboKit.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/win/gdi/Gdi.h"
#include "shell/SysImages.h"

namespace vet::testing {
namespace {

using win::COLORREF;

class ExplorerCombobox : public ComboTest {
protected:
  ExplorerCombobox() { Make({"a/b/c/", "a/d/"}); }
  shell::TNamespace* Folder(const std::string& Path) {
    Items.push_back(std::unique_ptr<shell::TNamespace>(
        shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / Path))));
    return Items.back().get();
  }
  COLORREF Pixel(TCustomVirtualExplorerCombobox* Combo, int X, int Y) {
    return session.PixelAt(Combo->Handle(), X, Y);
  }
  static COLORREF Sys(int Index) { return win::GetSysColor(Index); }

  std::vector<std::unique_ptr<shell::TNamespace>> Items;
};

TEST_F(ExplorerCombobox, AVetoedChangeKeepsTheItemAndTheText) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  combo->SelectNamespace(Folder("a/b"));
  ASSERT_EQ(EditText(combo), "b");
  std::vector<std::string> asked;
  bool allow = false;
  combo->OnPathChanging = [&](gui::TObject*, shell::TNamespace* Current, bool& Allow) {
    asked.push_back(Current ? win::Utf16ToUtf8(Current->DisplayNameForParsing()) : "(none)");
    Allow = allow;
  };
  PathChanges.clear();
  combo->SelectNamespace(Folder("a/d"));
  combo->SelectNamespace(nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{Tree / "a/b", Tree / "a/b"}));
  EXPECT_EQ(Item(combo), Tree / "a/b");
  EXPECT_EQ(EditText(combo), "b");
  EXPECT_TRUE(PathChanges.empty());
  allow = true;
  combo->SelectNamespace(Folder("a/d"));
  EXPECT_EQ(Item(combo), Tree / "a/d");
  EXPECT_EQ(EditText(combo), "d");
  EXPECT_EQ(Selected(combo), "d");
  EXPECT_EQ(PathChanges, std::vector<std::string>{Tree / "a/d"});
  // The combo box keeps its own copy.
  Items.clear();
  EXPECT_EQ(Item(combo), Tree / "a/d");
}

TEST_F(ExplorerCombobox, AnInactiveComboBoxShowsAndDispatchesNothing) {
  auto* combo = new TCustomVirtualExplorerCombobox(Form());
  combo->SetParent(Form());
  TTestExplorerTree* tree = TreeAt("a");
  tree->SetExplorerComboBox(combo);
  session.PumpUntilIdle();
  EXPECT_EQ(EditText(combo), "");
  EXPECT_FALSE(combo->ComboEdit()->Enabled());
  combo->SelectNamespace(Folder("a/b"));
  EXPECT_EQ(EditText(combo), "");
  EXPECT_EQ(tree->SelectedParsingPath(), u"");
  combo->SetActive(true);
  EXPECT_EQ(EditText(combo), "b");
  EXPECT_TRUE(combo->ComboEdit()->Enabled());
  EXPECT_EQ(win::Utf16ToUtf8(tree->SelectedParsingPath()), Tree / "a/b");
  combo->SetActive(false);
  EXPECT_EQ(EditText(combo), "");
  EXPECT_FALSE(combo->ComboEdit()->Enabled());
}

TEST_F(ExplorerCombobox, ALinkedComboBoxAndTreeFollowEachOtherOncePerChange) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  TTestExplorerTree* tree = TreeAt("a");
  tree->SetExplorerComboBox(combo);
  combo->SetVirtualExplorerTree(tree);
  // A third control counts what each of the two broadcasts.
  int fromTree = 0, fromCombo = 0;
  gui::TComponent spy(nullptr);
  GlobalChangeDispatch->AddLink(tree, &spy, [&](gui::TObject*, shell::PItemIDList) { ++fromTree; }, nullptr);
  GlobalChangeDispatch->AddLink(combo, &spy, [&](gui::TObject*, shell::PItemIDList) { ++fromCombo; }, nullptr);
  PathChanges.clear();

  combo->SelectNamespace(Folder("a/b/c"));
  EXPECT_EQ(win::Utf16ToUtf8(tree->SelectedParsingPath()), Tree / "a/b/c");
  EXPECT_EQ(fromCombo, 1);
  EXPECT_EQ(PathChanges, std::vector<std::string>{Tree / "a/b/c"});

  fromTree = fromCombo = 0;
  PathChanges.clear();
  vt::PVirtualNode d = Child(tree, tree->GetFirstChildNode(nullptr), "d");
  ASSERT_NE(d, nullptr);
  const gui::TRect row = tree->GetNodeDisplayRect(d, vt::NoColumn, true);
  const gui::TPoint at = tree->ClientToScreen({(row.left + row.right) / 2, (row.top + row.bottom) / 2});
  session.Click({at.x, at.y});
  EXPECT_EQ(Item(combo), Tree / "a/d");
  EXPECT_EQ(EditText(combo), "d");
  EXPECT_EQ(PathChanges, std::vector<std::string>{Tree / "a/d"});
  EXPECT_EQ(fromTree, 1);
  EXPECT_EQ(win::Utf16ToUtf8(tree->SelectedParsingPath()), Tree / "a/d");

  GlobalChangeDispatch->RemoveLinks(nullptr, &spy, clmClient);
  GlobalChangeDispatch->RemoveLinks(nullptr, &spy, clmClient);
  // A tree that goes takes its link and the combo box's reference with it.
  delete tree;
  EXPECT_EQ(combo->VirtualExplorerTree(), nullptr);
}

TEST_F(ExplorerCombobox, HotTrackingStopsItsTimerOnceTheCursorHasLeft) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  // Over the icon, left of the edit.
  const gui::TPoint icon = combo->ClientToScreen({6, combo->Height() / 2});
  session.MoveMouse({icon.x, icon.y});
  gui::Application->ProcessMessages();
  EXPECT_TRUE(combo->HotTracking());
  EXPECT_TRUE(combo->Highlighted());
  session.AdvanceTime(300);
  EXPECT_TRUE(combo->HotTracking());  // still inside
  session.MoveMouse({5, 5});
  session.AdvanceTime(130);
  EXPECT_FALSE(combo->HotTracking());
  EXPECT_FALSE(combo->Highlighted());
}

TEST_F(ExplorerCombobox, ClassicPaintingShowsEdgeButtonAndIconAndAPressedButtonFlat) {
  TCustomVirtualExplorerCombobox* combo = MakeCombo();
  // The lists stay shut (their loops would wait for the user): this is about the frame.
  combo->ExplorerOptions()->SetOptions({});
  combo->AutoCompleteOptions()->SetOptions({});
  combo->SelectNamespace(Folder("a/b"));
  session.PumpUntilIdle();
  const int w = combo->Width(), h = combo->Height();
  // The sunken edge: shadow outside at the top left, highlight outside at the bottom right.
  EXPECT_EQ(Pixel(combo, 0, 0), Sys(win::COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(combo, 1, 1), Sys(win::COLOR_3DDKSHADOW));
  EXPECT_EQ(Pixel(combo, w - 1, h - 1), Sys(win::COLOR_BTNHIGHLIGHT));
  const gui::TRect button = combo->ButtonRect();
  EXPECT_EQ(button.right, w - 2);
  EXPECT_EQ(button.left, w - 2 - win::GetSystemMetrics(win::SM_CXVSCROLL));
  // The raised button's dark outer corner, and its arrow in the middle.
  const COLORREF raisedCorner = Pixel(combo, button.right - 1, button.bottom - 1);
  EXPECT_EQ(raisedCorner, Sys(win::COLOR_3DDKSHADOW));
  int arrow = 0;
  for (int y = button.top + 3; y < button.bottom - 3; ++y)
    for (int x = button.left + 3; x < button.right - 3; ++x) arrow += Pixel(combo, x, y) == Sys(win::COLOR_BTNTEXT);
  EXPECT_GE(arrow, 4);
  // The item's icon: something other than the window colour in its square.
  const int size = shell::SmallSysImages()->Height();
  int iconPixels = 0;
  for (int y = (h - size) / 2; y < (h + size) / 2; ++y)
    for (int x = 4; x < 4 + size; ++x) iconPixels += Pixel(combo, x, y) != Sys(win::COLOR_WINDOW);
  EXPECT_GT(iconPixels, size);
  SaveScreenshot(Form()->Handle(), "explorer_combobox.png");

  // Pressed: flat, so the corner loses its dark edge.
  session.MoveMouse(combo->ClientToScreen({button.left + 3, button.top + 3}));
  session.Press();
  session.PumpUntilIdle();
  EXPECT_TRUE(combo->ButtonState() & cbsButtonPressed);
  EXPECT_NE(Pixel(combo, button.right - 1, button.bottom - 1), raisedCorner);
  SaveScreenshot(Form()->Handle(), "explorer_combobox_pressed.png");
  session.Release();
  session.PumpUntilIdle();
  EXPECT_EQ(combo->ButtonState() & (cbsButtonPressed | cbsButtonPressedOff), 0);
  EXPECT_EQ(Pixel(combo, button.right - 1, button.bottom - 1), raisedCorner);

  // Typing hides the icon until the combo box sets its text again.
  combo->ComboEdit()->SetFocus();
  session.Type(u"x");
  session.PumpUntilIdle();
  int left = 0;
  for (int y = (h - size) / 2; y < (h + size) / 2; ++y)
    for (int x = 4; x < 4 + size; ++x) left += Pixel(combo, x, y) != Sys(win::COLOR_WINDOW);
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace vet::testing
