// Hints and tooltips as a user meets them: where the mouse rests over a string tree decides
// what shows (CM_HINTSHOW asked directly for the decision tables, the application's hint
// manager for the rest), the tooltip's pixels over the cell, the animations on the virtual
// clock, and what may happen while a hint animates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/rtl/Timer.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/SettingSwitches.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "tree/DrawTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"
#include "tree/core/AlphaBlend.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

const std::u16string kShort = u"ab";
const std::u16string kLong = u"A caption far too long to fit into the narrow tree it is shown in";

class THintTree : public TTestTree {
  QUORVEX_CLASS(THintTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TBaseVirtualTree::DoStateChange;
  using TBaseVirtualTree::EffectiveHintAnimation;
  std::vector<std::u16string> Texts;
};

class TreeHints : public TreeTest {
protected:
  // Rows of 18 pixels: "ab", the long text, "ab"; white, no animation unless a test asks.
  THintTree* MakeHintTree(TVTHintMode Mode = hmTooltip) {
    auto* tree = MakeTree<THintTree>();
    tree->Texts = {kShort, kLong, kShort};
    tree->OnGetText = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType,
                             std::u16string& Text) { Text = tree->Texts[Node->Index % tree->Texts.size()]; };
    tree->SetRootNodeCount(3);
    tree->SetColor(clWhite);
    tree->SetShowHint(true);
    tree->SetHint("Tree|The whole tree");
    tree->SetHintMode(Mode);
    tree->SetHintAnimation(hatNone);
    session.PumpUntilIdle();
    return tree;
  }

  // CM_HINTSHOW at a client point, with the record filled as the hint manager fills it.
  struct TAnswer {
    LRESULT Result;
    THintInfo Info;
  };
  TAnswer Ask(TBaseVirtualTree* Tree, int X, int Y) {
    TAnswer answer;
    THintInfo& info = answer.Info;
    info.HintControl = Tree;
    info.HintWindowClass = THintWindow::StaticClass();
    const TPoint screen = Tree->ClientToScreen({X, Y});
    info.HintPos = {screen.x, screen.y + 20};
    info.HintMaxWidth = 1280;
    info.HintStr = GetShortHint(Tree->Hint());
    info.CursorRect = Tree->ClientRect();
    info.CursorPos = {X, Y};
    answer.Result = Tree->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return answer;
  }

  // The mouse comes from the desktop's corner (it stays where an earlier test left it) and rests
  // at a client point until the hint manager has shown what it shows.
  void RestAt(TControl* Control, int X, int Y) {
    session.MoveMouse({1279, 1023});
    session.MoveMouse(ScreenPoint(Control, X, Y));
    session.AdvanceTime(Application->HintPause() + 20);
  }
  TVirtualTreeHintWindow* ShownTreeHint() {
    auto* window = dynamic_cast<TVirtualTreeHintWindow*>(Application->HintWindow());
    return window && IsWindowVisible(window->Handle()) ? window : nullptr;
  }
  // After handlers removed nodes: a hint still shown names no removed node and paints again.
  void ExpectTheShownHintRepaintsWithoutRemovedNodes() {
    if (TVirtualTreeHintWindow* window = ShownTreeHint()) {
      if (PVirtualNode node = window->HintData().CellNode) {
        EXPECT_FALSE(TBaseVirtualTree::IsRemoved(node));
      }
      InvalidateRect(window->Handle(), nullptr, FALSE);
      session.PumpUntilIdle();
    }
  }
  static RECT WindowRect(TWinControl* Control) {
    RECT r;
    GetWindowRect(Control->Handle(), &r);
    return r;
  }
  // 0 for white, 255 for black (a surface pixel: B, G, R).
  static int Ink(uint32_t Pixel) { return 255 - int((Pixel & 0xFF) + (Pixel >> 8 & 0xFF) + (Pixel >> 16 & 0xFF)) / 3; }
  // The part of the screen a form covers (hints over it included), as an opaque PNG.
  static void SaveScreen(win::Surface& Screen, TWinControl* Form, const std::string& Name) {
    RECT r;
    GetWindowRect(Form->Handle(), &r);
    win::Surface part;
    part.Resize(r.right - r.left, r.bottom - r.top);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) part.Row(y)[x] = Screen.Row(r.top + y)[r.left + x] | 0xFF000000u;
    EXPECT_TRUE(display::SavePng(part, Name));
  }

  // Animations switched on for a test and back off after it.
  struct TSystemTooltips {
    TSystemTooltips(bool Animate, bool Fade) { Set(Animate, Fade); }
    ~TSystemTooltips() { Set(true, true); }
    static void Set(bool Animate, bool Fade) {
      SystemParametersInfoA(SPI_SETTOOLTIPANIMATION, 0, reinterpret_cast<void*>(intptr_t(Animate)), 0);
      SystemParametersInfoA(SPI_SETTOOLTIPFADE, 0, reinterpret_cast<void*>(intptr_t(Fade)), 0);
    }
  };
  ~TreeHints() override { SetProcessorHasMMXOverride(std::nullopt); }
};

TEST_F(TreeHints, TooltipsShowOnlyForTextThatDoesNotFit) {
  THintTree* tree = MakeHintTree();
  struct Case {
    const char* Name;
    int X, Y;
    bool Shown;
  } cases[] = {
      {"short text", 25, 9, false},
      {"clipped text", 60, 27, true},
      {"clipped text, right edge", 178, 27, true},
      {"right of the short text", 150, 45, false},
      {"below the nodes", 60, 80, false},
  };
  for (const Case& c : cases) {
    tree->ResetLastHintRect();
    const TAnswer answer = Ask(tree, c.X, c.Y);
    EXPECT_EQ(answer.Result == 0, c.Shown) << c.Name;
    EXPECT_EQ(tree->TreeStates().Contains(tsHint), c.Shown) << c.Name;
    if (!c.Shown) continue;
    EXPECT_EQ(answer.Info.HintWindowClass, TVirtualTreeHintWindow::StaticClass()) << c.Name;
    const TRect text = tree->GetNodeDisplayRect(tree->GetFirstNode()->NextSibling, NoColumn, true, true, true);
    EXPECT_EQ(answer.Info.CursorRect, text) << c.Name;
    EXPECT_EQ(tree->LastHintRect(), text) << c.Name;
    const TPoint topLeft = tree->ClientToScreen({text.left, text.top});
    EXPECT_EQ(answer.Info.HintPos, topLeft) << c.Name;
  }
}

// The tooltip lies over the cell with a one-pixel frame, and its text falls on the very
// pixels the tree paints the text on, in the tree's font.
TEST_F(TreeHints, TheTooltipCoversTheCellExactlyInTheTreesFont) {
  THintTree* tree = MakeHintTree();
  auto font = std::make_unique<TFont>();
  font->SetName("Tahoma");
  font->SetHeight(-15);
  font->SetStyle({fsBold});
  tree->SetFont(font.get());
  tree->SetDefaultNodeHeight(22);
  session.PumpUntilIdle();
  PVirtualNode node = tree->GetFirstNode()->NextSibling;
  const TRect text = tree->GetNodeDisplayRect(node, NoColumn, true, true, true);
  const int y = (text.top + text.bottom) / 2;
  win::Surface before = session.Display().Screen();

  RestAt(tree, 60, y);
  TVirtualTreeHintWindow* hint = ShownTreeHint();
  ASSERT_NE(hint, nullptr);
  win::Surface after = session.Display().Screen();
  SaveScreen(after, Form(), "tree_tooltip.png");
  const RECT r = WindowRect(hint);
  const TPoint topLeft = tree->ClientToScreen({text.left, text.top});
  EXPECT_EQ(r.left, topLeft.x - 1);
  EXPECT_EQ(r.top, topLeft.y - 1);
  EXPECT_EQ(r.right - r.left, RectWidth(text) + 2);
  EXPECT_EQ(r.bottom - r.top, RectHeight(text) + 2);

  // Where the tree shows the text (its text margin short of the client's edge) the hint's text
  // lies on it: each pixel as dark (the backgrounds differ a little, which the edge pixels of
  // the glyphs show a little).
  int compared = 0, differing = 0;
  for (int cy = text.top; cy < text.bottom; ++cy)
    for (int cx = text.left; cx < tree->ClientWidth() - tree->TextMargin(); ++cx) {
      const TPoint p = tree->ClientToScreen({cx, cy});
      const int treeInk = Ink(before.Row(p.y)[p.x]), hintInk = Ink(after.Row(p.y)[p.x]);
      compared += treeInk > 128;
      differing += std::abs(treeInk - hintInk) > 40;
    }
  EXPECT_GT(compared, 100);
  EXPECT_EQ(differing, 0);
  // Past the tree's edge the text goes on in the hint.
  EXPECT_GT(r.right, tree->ClientToScreen({tree->ClientWidth(), 0}).x + 50);
  EXPECT_EQ(session.PixelAt(hint->Handle(), 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(session.PixelAt(hint->Handle(), r.right - r.left - 2, 1), ColorToRGB(clInfoBk));
}

TEST_F(TreeHints, NoNewHintWhileTheMouseStaysInTheLastHintRectangle) {
  THintTree* tree = MakeHintTree();
  ASSERT_EQ(Ask(tree, 60, 27).Result, 0);
  EXPECT_EQ(Ask(tree, 100, 30).Result, 1);  // moved, but still over the same cell
  EXPECT_FALSE(tree->TreeStates().Contains(tsHint));
  tree->ResetLastHintRect();  // the mouse left the control
  EXPECT_EQ(Ask(tree, 100, 30).Result, 0);

  // Through the hint manager: the tooltip stays while the mouse moves over its cell, and a
  // hint that timed out does not come back there.
  tree->ResetLastHintRect();
  RestAt(tree, 60, 27);
  ASSERT_NE(ShownTreeHint(), nullptr);
  session.AdvanceTime(Application->HintHidePause() + 10);
  EXPECT_EQ(ShownTreeHint(), nullptr);
  RestAt(tree, 120, 28);
  EXPECT_EQ(ShownTreeHint(), nullptr);
}

// The node a tooltip shows goes while it shows (whether or not the tree still notes the hint):
// the tooltip goes with it, neither the window nor the tree keeps the node, and the row is
// asked about again as it is now.
TEST_F(TreeHints, ATooltipGoesWithItsNode) {
  for (const bool stateLeft : {false, true}) {
    SCOPED_TRACE(stateLeft);
    THintTree* tree = MakeHintTree();
    RestAt(tree, 60, 27);
    TVirtualTreeHintWindow* window = ShownTreeHint();
    ASSERT_NE(window, nullptr);
    const PVirtualNode shown = tree->GetFirstNode()->NextSibling;
    ASSERT_EQ(window->HintData().CellNode, shown);
    if (stateLeft) tree->DoStateChange({}, {tsHint});
    tree->RemoveNode(shown);
    EXPECT_EQ(ShownTreeHint(), nullptr);
    EXPECT_EQ(window->HintData().CellNode, nullptr);
    EXPECT_FALSE(tree->TreeStates().Contains(tsHint));
    tree->ResetLastHintRect();
    Ask(tree, 60, 27);  // the row is asked about again: nothing of the freed node is read
    tree->Texts = {kShort, kShort, kShort};
    tree->ResetLastHintRect();
    EXPECT_EQ(Ask(tree, 60, 27).Result, 1);  // the node now there fits: no tooltip
    delete tree;
  }
}

// The hint window asks the tree for the tooltip's text and font as it measures and paints,
// outside any message of the tree: a handler of those events that removes the node or every
// node leaves no tooltip on a removed node, and painting it again reads nothing freed (the
// sanitizer builds watch).
TEST_F(TreeHints, HandlersTheTooltipCallsMayRemoveItsNode) {
  enum TVictim { Node, All };
  const struct {
    const char* Name;
    std::function<void(THintTree*, std::function<void(PVirtualNode)>)> Hook;
  } events[] = {
      {"OnPaintText",
       [](THintTree* Tree, std::function<void(PVirtualNode)> Act) {
         Tree->OnPaintText = [Act](TBaseVirtualTree*, const TCanvas*, PVirtualNode Node, TColumnIndex,
                                   TVSTTextType) { Act(Node); };
       }},
      {"OnGetHint",
       [](THintTree* Tree, std::function<void(PVirtualNode)> Act) {
         Tree->OnGetHint = [Act](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVTTooltipLineBreakStyle&,
                                 std::u16string& Text) {
           Text = kLong;
           Act(Node);
         };
       }},
      {"OnGetText", [](THintTree* Tree, std::function<void(PVirtualNode)> Act) {
         Tree->OnGetText = [Tree, Act](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType,
                                       std::u16string& Text) {
           Text = Tree->Texts[Node->Index % Tree->Texts.size()];
           Act(Node);
         };
       }},
  };
  for (const auto& event : events) {
    for (const TVictim victim : {Node, All}) {
      for (const int every : {1, 2, 3}) {
        SCOPED_TRACE(std::string(event.Name) + " victim " + std::to_string(int(victim)) + " every " +
                     std::to_string(every));
        THintTree* tree = MakeHintTree();
        // Removed with its children.
        tree->SetNodeChildCount(tree->GetFirstNode()->NextSibling, 2);
        int calls = 0;
        bool armed = false;
        event.Hook(tree, [&](PVirtualNode Node) {
          // The tree's own painting is covered elsewhere: only what the hint asks.
          if (!armed || tree->TreeStates().Contains(tsPainting)) return;
          if (++calls % every != 0 || !Node || TBaseVirtualTree::IsRemoved(Node)) return;
          if (victim == All) return tree->RemoveAllNodes();
          tree->RemoveNode(Node);
        });
        armed = true;
        RestAt(tree, 60, 27);
        session.PumpUntilIdle();
        EXPECT_GT(calls, 0) << "never fired";
        ExpectTheShownHintRepaintsWithoutRemovedNodes();
        armed = false;
        Application->CancelHint();
        delete tree;
      }
    }
  }
}

// A draw tree's hint is sized in CM_HINTSHOW (OnGetHintSize) and drawn by the hint window
// (OnDrawHint): handlers of either may remove the node, its parent or every node.
TEST_F(TreeHints, ADrawTreesHintHandlersMayRemoveItsNode) {
  enum TVictim { Node, Parent, All };
  for (const bool inSize : {true, false}) {
    for (const TVictim victim : {Node, Parent, All}) {
      SCOPED_TRACE(std::string(inSize ? "OnGetHintSize" : "OnDrawHint") + " victim " + std::to_string(int(victim)));
      auto* tree = MakeTree<TCustomVirtualDrawTree>();
      tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode, PVirtualNode, TVirtualNodeInitStates& States) {
        States.Include(ivsHasChildren);
        States.Include(ivsExpanded);
      };
      tree->OnInitChildren = [](TBaseVirtualTree* Sender, PVirtualNode Node, uint32_t& Count) {
        Count = Sender->GetNodeLevel(Node) == 0 ? 1 : 0;
      };
      tree->SetRootNodeCount(3);
      tree->SetShowHint(true);
      tree->SetHintMode(hmHint);
      tree->SetHintAnimation(hatNone);
      int calls = 0;
      auto remove = [&](PVirtualNode Node) {
        ++calls;
        if (!Node || TBaseVirtualTree::IsRemoved(Node)) return;
        if (victim == All) return tree->RemoveAllNodes();
        if (victim == Parent && Node->Parent != tree->RootNode()) Node = Node->Parent;
        tree->RemoveNode(Node);
      };
      tree->OnGetHintSize = [&, inSize](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TRect& R) {
        R = {0, 0, 60, 20};
        if (inSize) remove(Node);
      };
      tree->OnDrawHint = [&, inSize](TBaseVirtualTree*, TCanvas*, PVirtualNode Node, TRect, TColumnIndex) {
        if (!inSize) remove(Node);
      };
      session.PumpUntilIdle();
      RestAt(tree, 40, 27);  // the first child
      session.PumpUntilIdle();
      EXPECT_GT(calls, 0) << "never fired";
      ExpectTheShownHintRepaintsWithoutRemovedNodes();
      Application->CancelHint();
      delete tree;
    }
  }
}

// A tooltip names its cell's column by index. Columns before it go: it follows its column and
// still shows that cell. Its own column goes (the explorer clears its columns while it lists a
// folder): it ends. Either way painting the window again reads no column that is gone.
TEST_F(TreeHints, ATooltipFollowsItsColumnAndEndsWithIt) {
  for (const bool ownGoes : {false, true}) {
    SCOPED_TRACE(ownGoes ? "its own column goes" : "a column before it goes");
    THintTree* tree = MakeHintTree();
    for (const int width : {60, 60, 50}) tree->Header()->Columns()->AddColumn()->SetWidth(width);
    session.PumpUntilIdle();
    RestAt(tree, 140, 27);
    TVirtualTreeHintWindow* window = ShownTreeHint();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->HintData().CellColumn, 2);
    if (ownGoes) tree->Header()->Columns()->Clear();
    else tree->Header()->Columns()->Delete(0);
    EXPECT_EQ(ShownTreeHint() != nullptr, !ownGoes);
    EXPECT_EQ(window->HintData().CellColumn, ownGoes ? NoColumn : 1);
    EXPECT_EQ(window->HintData().CellNode, ownGoes ? nullptr : tree->GetFirstNode()->NextSibling);
    int errors = 0;
    Application->OnException = [&errors](TObject*, Exception&) { ++errors; };
    Send(window, WM_PAINT);
    EXPECT_EQ(errors, 0);
    Application->OnException = {};
    delete tree;
  }
}

TEST_F(TreeHints, TheHintModesDecideWhatShowsOnAndBesideNodes) {
  struct Case {
    const char* Name;
    TVTHintMode Mode;
    std::string Hint;
    int Y;  // 9: on the first node; 80: below every node
    LRESULT Result;
    bool TreeWindow;
    std::string HintStr;
    std::u16string Preset;
  } cases[] = {
      {"default on a node", hmDefault, "Tree|long", 9, 0, false, "Tree", u""},
      {"default, no hint", hmDefault, "", 9, 0, false, "", u""},
      {"hint on a node", hmHint, "Tree|long", 9, 0, true, " ", u""},
      {"hint beside the nodes", hmHint, "Tree|long", 80, 1, false, " ", u""},
      {"hint and default on a node", hmHintAndDefault, "Tree|long", 9, 0, true, " ", u""},
      {"hint and default beside", hmHintAndDefault, "Tree|long", 80, 0, true, " ", u"Tree"},
      {"hint and default beside, no hint", hmHintAndDefault, "", 80, 1, false, " ", u""},
      {"tooltip beside the nodes", hmTooltip, "Tree|long", 80, 1, false, " ", u""},
  };
  THintTree* tree = MakeHintTree();
  for (const Case& c : cases) {
    tree->SetHintMode(c.Mode);
    tree->SetHint(c.Hint);
    tree->ResetLastHintRect();
    const TAnswer answer = Ask(tree, 20, c.Y);
    EXPECT_EQ(answer.Result, c.Result) << c.Name;
    EXPECT_EQ(answer.Info.HintWindowClass == TVirtualTreeHintWindow::StaticClass(), c.TreeWindow) << c.Name;
    if (answer.Result == 0) {
      EXPECT_EQ(answer.Info.HintStr, c.HintStr) << c.Name;
    }
    if (c.TreeWindow) {
      const auto* data = static_cast<const TVTHintData*>(answer.Info.HintData);
      ASSERT_NE(data, nullptr) << c.Name;
      EXPECT_EQ(data->OwnerTree, tree) << c.Name;
      EXPECT_EQ(data->CellNode, c.Y < 54 ? tree->GetFirstNode() : nullptr) << c.Name;
      EXPECT_EQ(data->PresetHint, c.Preset) << c.Name;
    }
  }
  // A node hint sits below the row and stays while the mouse is in the row.
  tree->SetHintMode(hmHint);
  tree->SetHint("Tree");
  tree->ResetLastHintRect();
  const TAnswer answer = Ask(tree, 20, 25);
  EXPECT_EQ(answer.Info.CursorRect, Rect(0, 18, tree->ClientWidth(), 36));
  const int below = std::max(tree->ClientToScreen({0, 25}).y + 20, tree->ClientToScreen({0, 36}).y);
  EXPECT_EQ(answer.Info.HintPos.y, below + 2);

  // Shown by the hint manager: the node hint in the screen's hint font, below the mouse.
  tree->ResetLastHintRect();
  RestAt(tree, 20, 25);
  TVirtualTreeHintWindow* hint = ShownTreeHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->HintData().ShownText, u"Tree");
  EXPECT_GT(WindowRect(hint).top, tree->ClientToScreen({0, 36}).y);
}

TEST_F(TreeHints, NoHintWhileDraggingSelectingScrollingOrCaptured) {
  THintTree* tree = MakeHintTree();
  struct Case {
    const char* Name;
    TVirtualTreeStates States;
    bool Capture;
    bool ShowHint;
  } cases[] = {
      {"OLE drag", {tsOLEDragging}, false, true},         {"library drag", {tsLibDragging}, false, true},
      {"draw selection pending", {tsDrawSelPending}, false, true},
      {"draw selecting", {tsDrawSelecting}, false, true}, {"scrolling", {tsScrolling}, false, true},
      {"captured", {}, true, true},                       {"hints off", {}, false, false},
  };
  for (const Case& c : cases) {
    tree->ResetLastHintRect();
    tree->DoStateChange({tsHint});
    tree->DoStateChange(c.States);
    if (c.Capture) SetCapture(Form()->Handle());
    tree->SetShowHint(c.ShowHint);
    EXPECT_EQ(Ask(tree, 60, 27).Result, 1) << c.Name;
    EXPECT_FALSE(tree->TreeStates().Contains(tsHint)) << c.Name;
    tree->DoStateChange({}, c.States);
    if (c.Capture) ReleaseCapture();
    tree->SetShowHint(true);
    tree->ResetLastHintRect();
    EXPECT_EQ(Ask(tree, 60, 27).Result, 0) << c.Name;
  }
}

TEST_F(TreeHints, HeaderColumnsShowTheirOwnHints) {
  THintTree* tree = MakeHintTree(hmHint);
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  for (const char16_t* hint : {u"First column", u""}) {
    TVirtualTreeColumn* column = columns->AddColumn();
    column->SetWidth(80);
    column->SetHint(hint);
  }
  tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible, hoShowHint});
  session.PumpUntilIdle();
  const TRect header = tree->Header()->ClientHeaderRect();
  ASSERT_GT(RectHeight(header), 0);
  const int y = (header.top + header.bottom) / 2, nodeY = header.bottom + 9;

  TAnswer answer = Ask(tree, 30, y);
  EXPECT_EQ(answer.Result, 0);
  EXPECT_EQ(answer.Info.CursorRect, Rect(0, header.top, 80, header.bottom));
  EXPECT_GE(answer.Info.HintPos.y, tree->ClientToScreen({0, header.bottom}).y);
  EXPECT_EQ(static_cast<const TVTHintData*>(answer.Info.HintData)->PresetHint, u"First column");
  tree->ResetLastHintRect();
  EXPECT_EQ(Ask(tree, 100, y).Result, 1);  // a column without a hint
  tree->ResetLastHintRect();
  EXPECT_EQ(Ask(tree, 180, y).Result, 1);  // right of the last column

  // Without hoShowHint the header point goes by the node rules (no clipped text there).
  tree->Header()->SetOptions(tree->Header()->Options() - TVTHeaderOptions{hoShowHint});
  tree->SetHintMode(hmTooltip);
  tree->ResetLastHintRect();
  EXPECT_EQ(Ask(tree, 30, y).Result, 1);

  // The pause: none for tooltips, none in the header while no hint window is around.
  struct Case {
    const char* Name;
    TVTHintMode Mode;
    bool ShowHintOption;
    int Y;
    int Pause;
  } cases[] = {
      {"tooltip mode", hmTooltip, false, nodeY, 0},
      {"header with hints", hmHint, true, y, 0},
      {"header without hints", hmHint, false, y, 500},
      {"on a node", hmHint, true, nodeY, 500},
  };
  ASSERT_TRUE(TreeGlobals().StopHintAnimations);
  for (const Case& c : cases) {
    tree->SetHintMode(c.Mode);
    TVTHeaderOptions options = tree->Header()->Options() - TVTHeaderOptions{hoShowHint};
    if (c.ShowHintOption) options.Include(hoShowHint);
    tree->Header()->SetOptions(options);
    SetCursorPos(ScreenPoint(tree, 30, c.Y).x, ScreenPoint(tree, 30, c.Y).y);
    int pause = 500;
    tree->Perform(CM_HINTSHOWPAUSE, 0, reinterpret_cast<LPARAM>(&pause));
    EXPECT_EQ(pause, c.Pause) << c.Name;
  }
}

TEST_F(TreeHints, TheEffectiveAnimationFollowsTheSystemAndTheProcessor) {
  THintTree* tree = MakeHintTree();
  struct Case {
    THintAnimationType Set;
    bool Animate, Fade, MMX;
    THintAnimationType Effective;
  } cases[] = {
      {hatSystemDefault, false, true, true, hatNone}, {hatSystemDefault, true, true, true, hatFade},
      {hatSystemDefault, true, false, true, hatSlide}, {hatSystemDefault, true, true, false, hatSlide},
      {hatFade, false, false, false, hatSlide},       {hatFade, false, false, true, hatFade},
      {hatNone, true, true, true, hatNone},           {hatSlide, false, true, true, hatSlide},
  };
  for (const Case& c : cases) {
    TSystemTooltips system(c.Animate, c.Fade);
    SetProcessorHasMMXOverride(c.MMX);
    tree->SetHintAnimation(c.Set);
    EXPECT_EQ(tree->EffectiveHintAnimation(), c.Effective)
        << int(c.Set) << " " << c.Animate << c.Fade << c.MMX;
  }
}

// A tree without columns measures a multi-line cell against its client width.
// A multi-line cell wraps at its cell's width: a column's, or without columns the row's,
// which the widest row in view sets (explicit line breaks still break). The tooltip shows the
// text as wrapped there, and only when it does not fit where the node is painted.
TEST_F(TreeHints, AMultiLineTooltipShowsOnlyWhenTheWrappedTextDoesNotFit) {
  struct Case {
    const char* Name;
    std::u16string Text;  // the second row's
    int ColumnWidth;      // 0: no columns
    bool Shown;
    int Lines;  // 0: more than two
    bool WiderThanClient;
  } cases[] = {
      {"fits in its row", u"Two words", 0, false, 0, false},
      {"fits in its column", u"Two words", 100, false, 0, false},
      {"line breaks past its row", u"One\nTwo\nThree\nFour", 0, true, 4, false},
      {"wider than the client, unwrapped", kLong, 0, true, 1, true},
      {"wraps in its column", kLong, 100, true, 0, false},
  };
  for (const Case& c : cases) {
    THintTree* tree = MakeHintTree();
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode, PVirtualNode, TVirtualNodeInitStates& States) {
      States.Include(ivsMultiline);
    };
    if (c.ColumnWidth > 0) {
      tree->Header()->Columns()->AddColumn()->SetWidth(c.ColumnWidth);
      tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
    }
    tree->Texts = {kShort, c.Text, kShort};
    tree->SetRootNodeCount(0);
    tree->SetRootNodeCount(3);
    session.PumpUntilIdle();
    PVirtualNode node = tree->GetNextNode(tree->GetFirstNode());
    const TColumnIndex column = c.ColumnWidth > 0 ? 0 : NoColumn;
    const TRect row = tree->GetNodeDisplayRect(node, column, false);
    auto* window = TVirtualTreeHintWindow::StaticClass()->CreateWith<TVirtualTreeHintWindow>(Form());
    const TAnswer answer = Ask(tree, 30, (row.top + row.bottom) / 2);
    ASSERT_EQ(answer.Result, 0) << c.Name;
    const TRect r = window->CalcHintRect(1280, " ", answer.Info.HintData);
    EXPECT_EQ(!win::IsRectEmpty(&r), c.Shown) << c.Name;
    if (c.Shown) {
      EXPECT_EQ(window->HintData().BreakStyle, hlbForceMultiLine) << c.Name;
      EXPECT_EQ(r.left, -1) << c.Name;
      EXPECT_EQ(r.top, -1) << c.Name;
      tree->Canvas()->Font()->Assign(tree->Font());
      const int line = tree->Canvas()->TextHeight("Ag");
      // The text and a frame of one pixel.
      if (c.Lines > 0) {
        EXPECT_EQ(RectHeight(r), c.Lines * line + 2) << c.Name;
      } else {
        EXPECT_GT(RectHeight(r), 2 * line + 2) << c.Name;
      }
      if (c.ColumnWidth > 0) {
        EXPECT_LE(RectWidth(r), c.ColumnWidth + 3) << c.Name;
      }
      EXPECT_EQ(RectWidth(r) > tree->ClientWidth() + 3, c.WiderThanClient) << c.Name;
    }
    delete window;
    delete tree;
  }
}

TEST_F(TreeHints, HintsAnimateToTheSamePixelsAsWithoutAnimation) {
  SetProcessorHasMMXOverride(true);
  THintTree* tree = MakeHintTree();
  tree->SetColor(clBlack);
  tree->SetAnimationDuration(100);
  std::vector<uint32_t> reference;
  for (const THintAnimationType animation : {hatNone, hatFade, hatSlide}) {
    tree->SetHintAnimation(animation);
    Application->CancelHint();
    tree->ResetLastHintRect();
    session.MoveMouse(ScreenPoint(tree, 5, 80));
    const DWORD start = timeGetTime();
    RestAt(tree, 60, 27);
    TVirtualTreeHintWindow* hint = ShownTreeHint();
    ASSERT_NE(hint, nullptr) << int(animation);
    if (animation != hatNone) {
      EXPECT_GE(timeGetTime() - start, 100u) << int(animation);
    }
    win::Surface shot = session.Capture(hint->Handle());
    std::vector<uint32_t> pixels;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) pixels.push_back(shot.Row(y)[x] & 0xFFFFFF);
    if (animation == hatNone) reference = pixels;
    else EXPECT_EQ(pixels, reference) << int(animation);
  }
}

// Samples the hint window's pixels on the virtual clock while the hint fades or slides in.
class TFrameSampler {
public:
  TFrameSampler(TComponent* Owner, std::function<void()> Sample) : FTimer(new TTimer(Owner)) {
    FTimer->SetInterval(10);
    FTimer->SetOnTimer([Sample](TObject*) { Sample(); });
  }
  ~TFrameSampler() { FTimer->SetEnabled(false); }

private:
  TTimer* FTimer;
};

TEST_F(TreeHints, AFadeBlendsInStepsOverTwiceTheAnimationDuration) {
  SetProcessorHasMMXOverride(true);
  THintTree* tree = MakeHintTree();
  tree->SetColor(clBlack);
  tree->SetAnimationDuration(100);
  tree->SetHintAnimation(hatFade);
  std::vector<std::pair<DWORD, int>> blue;  // the frame's inside, black turning into the hint colour
  TFrameSampler sampler(Form(), [&] {
    if (auto* window = Application->HintWindow(); window && IsWindowVisible(window->Handle()))
      blue.push_back({timeGetTime(), GetBValue(session.PixelAt(window->Handle(), 3, 1))});
  });
  RestAt(tree, 60, 27);
  ASSERT_NE(ShownTreeHint(), nullptr);
  ASSERT_GE(blue.size(), 5u);
  const int infoBlue = GetBValue(ColorToRGB(clInfoBk));
  EXPECT_LT(blue.front().second, infoBlue / 4);
  for (size_t i = 1; i < blue.size(); ++i) EXPECT_GE(blue[i].second, blue[i - 1].second);
  EXPECT_EQ(GetBValue(session.PixelAt(ShownTreeHint()->Handle(), 3, 1)), infoBlue);
  // Samples while fading span about the fade's 200 ms.
  const auto fading = std::count_if(blue.begin(), blue.end(), [&](auto& s) { return s.second < infoBlue; });
  EXPECT_GE(fading * 10, 150);
  EXPECT_LE(fading * 10, 220);
  EXPECT_FALSE(tree->TreeStates().Contains(tsInAnimation));
}

TEST_F(TreeHints, AKeyPressedWhileAHintAnimatesReachesTheFocusedControlOnce) {
  SetProcessorHasMMXOverride(true);
  THintTree* tree = MakeHintTree();
  tree->SetAnimationDuration(200);
  tree->SetHintAnimation(hatFade);
  auto* edit = new TEdit(Form());
  edit->SetParent(Form());
  edit->SetBounds(10, 200, 100, 24);
  session.PumpUntilIdle();
  edit->SetFocus();
  bool typed = false, animating = false;
  TFrameSampler sampler(Form(), [&] {
    if (typed || !tree->TreeStates().Contains(tsInAnimation)) return;
    typed = animating = true;
    QueueKey('K');
  });
  RestAt(tree, 60, 27);
  EXPECT_TRUE(animating);
  EXPECT_EQ(edit->Text(), "k");
  EXPECT_NE(ShownTreeHint(), nullptr);  // keys do not end the hint
}

// The hint's form is freed by a handler that runs while the hint fades in: the animation
// ends without touching the freed tree (the sanitizer build checks).
TEST_F(TreeHints, AFormFreedWhileItsHintAnimatesEndsTheAnimationSafely) {
  SetProcessorHasMMXOverride(true);
  auto* form = new TForm(nullptr);
  form->SetBounds(500, 50, 300, 200);
  form->Show();
  auto* tree = new THintTree(form);
  tree->SetParent(form);
  tree->SetBounds(10, 10, 200, 100);
  tree->Texts = {kLong};
  tree->OnGetText = [tree](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, std::u16string& Text) {
    Text = tree->Texts[0];
  };
  tree->SetRootNodeCount(1);
  tree->SetShowHint(true);
  tree->SetHintMode(hmTooltip);
  tree->SetHintAnimation(hatFade);
  tree->SetAnimationDuration(200);
  session.PumpUntilIdle();
  auto freed = std::make_shared<bool>(false);
  TTimer* timer = new TTimer(Application);
  timer->SetInterval(30);
  timer->SetOnTimer([form, freed, tree](TObject*) {
    if (*freed || !tree->TreeStates().Contains(tsInAnimation)) return;
    *freed = true;
    form->BeforeDestruction();
    delete form;
  });
  RestAt(tree, 60, 9);
  session.AdvanceTime(500);
  timer->SetEnabled(false);
  EXPECT_TRUE(*freed);
  EXPECT_EQ(ShownTreeHint() ? ShownTreeHint()->HintData().OwnerTree : nullptr, nullptr);
}

}  // namespace
}  // namespace vt::testing
