// The combo box's drop-down explorer on the headless screen, over fixture folders: what the
// classic and the enhanced style show, hover selection, picking with Enter or a click,
// Escape and other keys, the scroll bar, auto-scroll beyond the list, and a fresh tree on
// every opening. Steps run inside the drop-down's own loop while it is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "explorer/PopupExplorer.h"
#include "explorer/tests/DropDownKit.h"
#include "explorer/tests/ComboKit.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/Input.h"
#include "shell/Namespace.h"
#include "shell/StandardFolders.h"

namespace {

using namespace gui;
using namespace vet;
using namespace vet::testing;
using namespace win;
using vt::PVirtualNode;

class PopupExplorerTest : public ComboTest {
protected:
  PopupExplorerTest() {
    Make({"a/b/c/d/", "a/b/y/", "a/x/z/", "a/b/c/file.txt"});
    combo = MakeCombo();
    dropDown = combo->ExplorerDropDown();
  }

  shell::TNamespace* Folder(const std::string& Path) {
    items.push_back(std::unique_ptr<shell::TNamespace>(shell::TNamespace::CreateFromFileName(PosixPathToWide(Tree / Path))));
    return items.back().get();
  }
  // Opens the list from the combo box's button on its current item, a fixture folder ("" for
  // none); the steps run while it is open, and Escape closes it when they leave it open.
  // Whether the steps left the list open for Escape to close (steps not run once it closed
  // are dropped).
  bool LeftOpen = false;
  void Open(const std::string& Path, bool SelectCurrent, std::vector<std::function<void()>> Steps) {
    combo->SelectNamespace(Path.empty() ? nullptr : Folder(Path));
    TComboOptions options = combo->ComboOptions();
    if (SelectCurrent) options.Include(coSelectPathOnDropDown);
    else options.Exclude(coSelectPathOnDropDown);
    combo->SetComboOptions(options);
    PathChanges.clear();
    LeftOpen = false;
    Steps.push_back([this] {
      LeftOpen = dropDown->RolledDown();
      if (LeftOpen) QueueKey(VK_ESCAPE);
    });
    session.AdvanceTime(1000);  // a click, not the second of a double click
    Script(std::move(Steps));
    QueueClick(Center(combo, combo->ButtonRect()));
    session.PumpUntilIdle();
    EndScript();
  }
  static POINT Center(TControl* Control, TRect R) {
    const TPoint p = Control->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    return {p.x, p.y};
  }
  using ComboTest::Center;
  TPopupExplorerTree* List() { return dropDown->Tree(); }
  // The node reached from the desktop through the fixture's folders (below its path).
  PVirtualNode FixtureNode(const std::string& Below = "") {
    std::vector<std::string> names{"/"};
    for (const auto& part : std::filesystem::path(Tree.Path() + (Below.empty() ? "" : "/" + Below)))
      if (part != "/") names.push_back(part.string());
    PVirtualNode node = List()->GetFirstNode();
    for (const std::string& name : names) {
      if (!node || !List()->GetNodeExpanded(node)) return nullptr;
      node = Child(List(), node, name);
    }
    return node;
  }
  std::string SelectedText() {
    PVirtualNode node = List()->GetFirstSelectedNode();
    return node ? Utf16ToUtf8(List()->GetCellText(node, vt::NoColumn)) : "(none)";
  }
  // The screen point over a node's text.
  POINT Over(PVirtualNode Node) {
    const TRect r = List()->GetNodeDisplayRect(Node, vt::NoColumn, true);
    const TPoint p = List()->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return {p.x, p.y};
  }
  // The screen point over a node's expand button.
  POINT OverButton(PVirtualNode Node) {
    const TRect r = List()->GetNodeDisplayRect(Node, vt::NoColumn, false);
    const int y = (r.top + r.bottom) / 2;
    for (int x = 0; x < List()->ClientWidth(); ++x) {
      vt::TNodeHitInfo hit;
      List()->GetHitTestInfoAt(x, y, true, hit);
      if (hit.HitNode == Node && hit.HitPositions.Contains(vt::hpOnButton)) {
        const TPoint p = List()->ClientToScreen({x + 2, y});
        return {p.x, p.y};
      }
    }
    ADD_FAILURE() << "no expand button";
    return {};
  }

  TCustomVirtualExplorerCombobox* combo;
  TPopupExplorerDropDown* dropDown;
  std::vector<std::unique_ptr<shell::TNamespace>> items;
};

TEST_F(PopupExplorerTest, ClassicStyleShowsTheDesktopsItemsAndOnlyTheFoldersOnThePath) {
  std::vector<std::string> desktop, root, tmp, a, b, c;
  std::string selected;
  Open("a/b/c", true, {[&] {
         PVirtualNode top = List()->GetFirstNode();
         desktop = Children(List(), top);
         root = Children(List(), Child(List(), top, "/"));
         tmp = Children(List(), FixtureNode()->Parent);
         a = Children(List(), FixtureNode("a"));
         b = Children(List(), FixtureNode("a/b"));
         c = Children(List(), FixtureNode("a/b/c"));
         selected = SelectedText();
       }});
  // Home and the root, expanded on the way down, and the root's children all there.
  EXPECT_EQ(desktop, (std::vector<std::string>{"home+", "/+"}));
  EXPECT_GT(root.size(), 1u);
  EXPECT_NE(std::find(root.begin(), root.end(), "tmp+"), root.end());
  // Three levels down only the folders on the path are left.
  EXPECT_EQ(tmp, (std::vector<std::string>{std::filesystem::path(Tree.Path()).filename().string() + "+"}));
  EXPECT_EQ(a, (std::vector<std::string>{"b+"}));
  EXPECT_EQ(b, (std::vector<std::string>{"c"}));  // expanded: its folders are off the path
  EXPECT_EQ(c, (std::vector<std::string>{}));
  EXPECT_EQ(selected, "c");
  EXPECT_FALSE(List()->Active());  // emptied on closing
  EXPECT_EQ(PathChanges, std::vector<std::string>{});
}

TEST_F(PopupExplorerTest, EnhancedStyleShowsEveryFolderAndAButtonReleaseKeepsItOpen) {
  dropDown->SetComboBoxStyle(cbsVETEnhanced);
  EXPECT_TRUE(List()->TreeOptions()->PaintOptions().Contains(vt::toShowButtons));
  std::vector<std::string> a, b, x;
  bool openAfterButton = false;
  Open("a/b/c", false, {[&] {
                          a = Children(List(), FixtureNode("a"));
                          b = Children(List(), FixtureNode("a/b"));
                          // A press and release on x's expand button.
                          QueueClick(OverButton(FixtureNode("a/x")));
                        },
                        [&] {
                          openAfterButton = dropDown->RolledDown();
                          x = Children(List(), FixtureNode("a/x"));
                        }});
  EXPECT_EQ(a, (std::vector<std::string>{"b+", "x+"}));
  EXPECT_EQ(b, (std::vector<std::string>{"c+", "y"}));
  EXPECT_TRUE(openAfterButton);
  EXPECT_EQ(x, (std::vector<std::string>{"z"}));  // expanded by the button
  EXPECT_EQ(PathChanges, std::vector<std::string>{});
  // Back to classic: no buttons or lines.
  dropDown->SetComboBoxStyle(cbsClassic);
  EXPECT_FALSE(List()->TreeOptions()->PaintOptions().Contains(vt::toShowButtons));
  EXPECT_FALSE(List()->TreeOptions()->PaintOptions().Contains(vt::toShowTreeLines));
}

// Moving over a row selects it; Enter or a click picks it for the combo box, Escape leaves
// the combo box alone.
TEST_F(PopupExplorerTest, HoverSelectsTheRowAndEnterOrAClickPicksIt) {
  struct Case {
    const char* how;
    std::function<void(POINT)> close;
    bool picked;
  } cases[] = {
      {"Enter", [](POINT) { QueueKey(VK_RETURN); }, true},
      {"click", [](POINT p) { QueueClick(p); }, true},
      {"Escape", [](POINT) { QueueKey(VK_ESCAPE); }, false},
  };
  int shift = 0;  // the cursor moves on every opening: hover needs a move
  for (const Case& c : cases) {
    std::string hovered;
    POINT over{};
    shift += 3;
    Open("a/b/c", true, {[&] {
                           over = Over(FixtureNode("a/b"));
                           over.x += shift;
                           QueueMove(over);
                         },
                         [&] {
                           hovered = SelectedText();
                           c.close(over);
                         }});
    EXPECT_EQ(hovered, "b") << c.how;
    EXPECT_EQ(PathChanges, c.picked ? std::vector<std::string>{Tree / "a/b"} : std::vector<std::string>{}) << c.how;
    EXPECT_EQ(Item(combo), Tree / (c.picked ? "a/b" : "a/b/c")) << c.how;
    EXPECT_EQ(EditText(combo), c.picked ? "b" : "c") << c.how;
    EXPECT_FALSE(dropDown->RolledDown()) << c.how;
  }
}

// A click on the combo box's button while the list is open closes it and opens nothing: also
// when it lands where the opening click did, soon enough to make a double click of the two.
TEST_F(PopupExplorerTest, TheButtonClosesTheOpenList) {
  struct Case {
    const char* what;
    int dy;  // from the opening click, which hits the button's middle
  } cases[] = {{"a click elsewhere on the button", 5}, {"a second click on the same spot", 0}};
  for (const Case& c : cases) {
    bool openBefore = false;
    Open("a/b", false, {[&] {
           openBefore = dropDown->RolledDown();
           POINT p = Center(combo, combo->ButtonRect());
           p.y += c.dy;
           QueueClick(p);
         }});
    EXPECT_TRUE(openBefore) << c.what;
    EXPECT_FALSE(LeftOpen) << c.what << ": open after the click, or opened again";
    EXPECT_FALSE(dropDown->RolledDown()) << c.what;
    EXPECT_EQ(Item(combo), Tree / "a/b") << c.what;
    EXPECT_EQ(PathChanges, std::vector<std::string>{}) << c.what;
  }
}

// Arrow keys move the selection inside the list; Tab counts as Down; a key the list does
// not use closes it without a pick.
TEST_F(PopupExplorerTest, KeysMoveTheSelectionAndOtherKeysClose) {
  struct Case {
    const char* what;
    bool selectCurrent;
    std::vector<UINT> keys;
    std::string selected;  // while open, after the keys
    bool open;
  } cases[] = {
      {"Up from c", true, {VK_UP}, "b", true},
      {"Down from b", true, {VK_UP, VK_DOWN}, "c", true},
      {"Tab as Down", true, {VK_UP, VK_TAB}, "c", true},
      {"no selection: Down selects the first node", false, {VK_DOWN}, "Desktop", true},
      {"a letter closes", true, {'Q'}, "(closed)", false},
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> steps;
    for (UINT key : c.keys) steps.push_back([key] { QueueKey(key); });
    std::string selected = "(closed)";
    bool open = false;
    steps.push_back([&] {
      open = dropDown->RolledDown();
      if (open) selected = SelectedText();
    });
    Open("a/b/c", c.selectCurrent, steps);
    EXPECT_EQ(open, c.open) << c.what;
    EXPECT_EQ(selected, c.selected) << c.what;
    EXPECT_EQ(PathChanges, std::vector<std::string>{}) << c.what;
    EXPECT_EQ(Item(combo), Tree / "a/b/c") << c.what;
  }
}

// Each opening builds the tree from scratch for the path it is given.
TEST_F(PopupExplorerTest, OpeningTwiceBuildsAFreshTree) {
  std::vector<std::string> first, second;
  bool bExpanded = true;
  Open("a/b/c", true, {[&] { first = Children(List(), FixtureNode("a")); }});
  EXPECT_EQ(List()->RootNodeCount(), 0u);
  Make({"a/b/new/"});
  dropDown->SetComboBoxStyle(cbsVETEnhanced);
  Open("a/x", true, {[&] {
         second = Children(List(), FixtureNode("a"));
         bExpanded = List()->GetNodeExpanded(FixtureNode("a/b"));
       }});
  EXPECT_EQ(first, (std::vector<std::string>{"b+"}));
  EXPECT_EQ(second, (std::vector<std::string>{"b+", "x+"}));
  EXPECT_FALSE(bExpanded);  // not on the new path
  dropDown->SetComboBoxStyle(cbsClassic);
  Open("a/x", true, {[&] { second = Children(List(), FixtureNode("a")); }});
  EXPECT_EQ(second, (std::vector<std::string>{"x"}));
}

// Without a path the list opens on the desktop, selected.
TEST_F(PopupExplorerTest, WithoutAPathTheDesktopIsSelected) {
  std::string selected;
  bool expanded = false;
  Open("", true, {[&] {
         selected = SelectedText();
         expanded = List()->GetNodeExpanded(List()->GetFirstNode());
       }});
  EXPECT_EQ(selected, "Desktop");
  EXPECT_TRUE(expanded);
}

// A list taller than the window shows the scroll bar over the tree's range; a short one
// hides it and draws the grip over the tree.
TEST_F(PopupExplorerTest, ScrollBarFollowsTheTree) {
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back("a/b/c/many" + std::to_string(100 + i) + "/");
  for (const std::string& m : many) Make({m});
  dropDown->SetComboBoxStyle(cbsVETEnhanced);
  dropDown->SetPopupOptions({poEnabled, poSizeable});
  struct Seen {
    bool shown = false, transparent = false;
    int max = 0, page = 0, position = 0, treeWidth = 0, range = 0, gripPixels = 0;
  } tall, scrolled, shortList;
  Open("a/b/c", true, {[&] {
                         TOwnerDrawScrollbar* bar = dropDown->ScrollBar();
                         tall = {bar->Visible(), dropDown->Grabber()->Transparent(), bar->Max(), bar->PageSize(),
                                 bar->Position(), List()->Width(), List()->RangeY()};
                         SaveScreenshot(dropDown->Handle(), "popup_explorer_open.png");
                         SendMessageW(dropDown->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 17), 0);
                       },
                       [&] {
                         scrolled.position = -List()->OffsetY();
                         scrolled.max = dropDown->ScrollBar()->Position();
                       }});
  const int client = List()->ClientHeight();
  EXPECT_TRUE(tall.shown);
  EXPECT_GT(tall.range, client);
  EXPECT_FALSE(tall.transparent);
  EXPECT_EQ(tall.page, client);
  EXPECT_GT(tall.max, 0);
  EXPECT_EQ(tall.max, tall.range - client);
  EXPECT_EQ(tall.treeWidth, dropDown->Width() - dropDown->ScrollBar()->Width() - 2);
  EXPECT_EQ(scrolled.position, 17);
  EXPECT_EQ(scrolled.max, 17);
  // Room for every row: no bar, and the grip drawn over the tree's corner.
  dropDown->SetComboBoxStyle(cbsClassic);
  combo->ExplorerOptions()->SetDropDownCount(60);
  Open("a/b/c", false, {[&] {
         shortList.shown = dropDown->ScrollBar()->Visible();
         shortList.transparent = dropDown->Grabber()->Transparent();
         shortList.treeWidth = List()->Width();
         SaveScreenshot(dropDown->Handle(), "popup_explorer_short.png");
         // The grip's lines in the tree's empty bottom-right corner.
         const TPoint corner{List()->ClientWidth(), List()->ClientHeight()};
         for (int y = corner.y - 16; y < corner.y; ++y)
           for (int x = corner.x - 16; x < corner.x; ++x)
             shortList.gripPixels += session.PixelAt(List()->Handle(), x, y) != RGB(255, 255, 255);
       }});
  EXPECT_FALSE(shortList.shown);
  EXPECT_TRUE(shortList.transparent);
  EXPECT_EQ(shortList.treeWidth, dropDown->Width() - 2);
  EXPECT_GT(shortList.gripPixels, 10);
}

// Holding the button and leaving the list above or below scrolls it, faster beyond 20
// pixels; back inside, the scrolling stops.
TEST_F(PopupExplorerTest, DraggingBeyondTheListAutoScrolls) {
  struct Seen {
    bool active;
    uint16_t bits;
  } above{}, farAbove{}, below{}, inside{};
  const auto seen = [this] {
    return Seen{dropDown->AutoScrollActive(),
                uint16_t(dropDown->DropDownState() & (dsScrollUp | dsScrollDown | dsFastScroll | dsSlowScroll))};
  };
  POINT top{}, middle{};
  Open("a/b/c", true, {[&] {
                         middle = Center(List());
                         const TPoint t = List()->ClientToScreen({List()->Width() / 2, 0});
                         top = {t.x, t.y};
                         QueueMove(middle);
                         QueueMouse(display::InputEvent::ButtonDown, middle);
                       },
                       [&] { QueueMove({top.x, top.y - 5}); },
                       [&] {
                         above = seen();
                         QueueMove({top.x, top.y - 30});
                       },
                       [&] {
                         farAbove = seen();
                         QueueMove({top.x, top.y + List()->ClientHeight() + 5});
                       },
                       [&] {
                         below = seen();
                         QueueMove(middle);
                       },
                       [&] {
                         inside = seen();
                         QueueKey(VK_ESCAPE);
                       }});
  EXPECT_TRUE(above.active);
  EXPECT_EQ(above.bits, dsScrollUp | dsSlowScroll);
  EXPECT_EQ(farAbove.bits, dsScrollUp | dsFastScroll);
  EXPECT_EQ(below.bits, dsScrollDown | dsSlowScroll);
  EXPECT_FALSE(inside.active);
  EXPECT_EQ(inside.bits, 0);
}

TEST_F(PopupExplorerTest, OptionsReadAndWriteTheDropDownAndItsTree) {
  TPopupExplorerOptions& options = *combo->ExplorerOptions();
  EXPECT_EQ(options.Indent(), 10u);
  EXPECT_EQ(options.DefaultNodeHeight(), 17u);
  EXPECT_EQ(options.DropDownCount(), 8);
  EXPECT_EQ(options.ComboBoxStyle(), cbsClassic);
  EXPECT_EQ(options.Options(), DefaultPopupListOptions);
  EXPECT_EQ(options.Color(), clWindow);
  options.SetIndent(14);
  options.SetDropDownCount(5);
  options.SetComboBoxStyle(cbsVETEnhanced);
  options.SetOptions({poEnabled});
  options.SetAnimationSpeed(90);
  EXPECT_EQ(List()->Indent(), 14u);
  EXPECT_EQ(dropDown->DropDownCount(), 5);
  EXPECT_EQ(dropDown->ComboBoxStyle(), cbsVETEnhanced);
  EXPECT_EQ(dropDown->AnimationSpeed(), 90);
  EXPECT_FALSE(List()->TreeOptions()->PaintOptions().Contains(vt::toThemeAware));
  EXPECT_FALSE(dropDown->ScrollBar()->Options().Contains(soThemeAware));
  int enumerated = 0;
  options.SetOnEnumFolder([&](TCustomVirtualExplorerTree*, shell::TNamespace*, bool&) { ++enumerated; });
  Open("a/b/c", true, {});
  EXPECT_GT(enumerated, 0);
}

}  // namespace
