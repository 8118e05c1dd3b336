// The keyboard as a user meets it: keys pressed on the headless display (modifiers held
// through the real key state) move the focus, select, expand, walk cells, check, ask for
// help, edit and reach the clipboard operations.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "platform/gui/controls/Edit.h"
#include "platform/win/user/RecordedCalls.h"
#include "platform/win/user/controls/StdControls.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using Lines = std::vector<std::string>;

// A tree that logs the operations keys call and may allow editing.
class TKeyTree : public TNodeTree {
  QUORVEX_CLASS(TKeyTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  // Filled by the overrides below in the order the keys call them, one line per call: "copy",
  // "cut" and "paste" alone, "edit" and "popup" followed by the node path and the column, as in
  // "edit 1 -1".
  std::shared_ptr<Lines> Calls = std::make_shared<Lines>();
  // CanEditNode answers with this for whatever node and column it is asked about, so with it false
  // F2 must leave the log empty.
  bool Editable = false;
  // Stays empty until DoPopupMenu runs, which tells "no menu" apart from a menu at some point. A
  // test that presses the menu key twice has to reset it in between.
  std::optional<TPoint> PopupAt;

  // This and the two overrides after it log without calling the base class, so a clipboard key
  // ends here and the clipboard's contents play no part in the tests.
  void CopyToClipboard() override { Calls->push_back("copy"); }
  void CutToClipboard() override { Calls->push_back("cut"); }
  bool PasteFromClipboard() override {
    Calls->push_back("paste");
    return true;
  }
  bool CanEditNode(PVirtualNode, TColumnIndex) override { return Editable; }

protected:
  void DoEdit() override { Calls->push_back("edit " + PathOf(FocusedNode()) + " " + std::to_string(FEditColumn)); }
  // The position is kept out of the log line, so the table of clipboard and menu keys can compare
  // whole lines without knowing pixel coordinates.
  void DoPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Position) override {
    Calls->push_back("popup " + PathOf(Node) + " " + std::to_string(Column));
    PopupAt = Position;
  }
};

// The tests share one sequence: MakeKeyTree builds a focused tree, Prepare brings it to the
// starting state, Keys sends the strokes, and Name, Selected and Expanded turn the result into
// text such as "1 1.0" for comparing with a table. Nodes are written as zero-based child indexes
// from the top, so "1.0" is the first child of the second top-level node. Table tests delete the
// tree after each case, so no focus, selection or expansion carries over to the next.
class TreeKeyboard : public TreeTest {
protected:
  // Four top-level nodes of three children each; the first child of each has two children.
  // All collapsed. Top-level texts: alpha, beta, gamma, delta.
  TKeyTree* MakeKeyTree(TVTSelectionOptions Selection = {toMultiSelect}, TVTMiscOptions Misc = {}) {
    auto* tree = MakeTree<TKeyTree>();
    // The selection options replace whatever the tree had, while the miscellaneous options in the
    // next line are added to the ones already set. Passing {} for Selection therefore really means
    // single selection.
    tree->TreeOptions()->SetSelectionOptions(Selection);
    tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + Misc);
    // Parent is null for a top-level node, so that test has to come before Parent is dereferenced.
    // For "1.0" the parent's parent is the root and the index is 0, so it gets children; "1.1"
    // fails on the index and "1.0.0" on the level, which ends the tree at three levels.
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& States) {
      if (!Parent || (Parent->Parent->IsRoot() && Node->Index == 0)) States.Include(ivsHasChildren);
    };
    // The level is read from Node->Parent here, which is the root node for a top-level node, not
    // null as the Parent argument of OnInitNode is.
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode Node, uint32_t& Count) {
      Count = Node->Parent->IsRoot() ? 3 : 2;
    };
    // The node index goes straight into the array of four names, so the root node count set below
    // must not grow beyond four without more names.
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      static const char16_t* const names[] = {u"alpha", u"beta", u"gamma", u"delta"};
      Text = Node->Parent->IsRoot() ? names[Node->Index] : u"child";
    };
    // The handlers above are in place before the tree gets its nodes, so whatever is initialised
    // from here on goes through them. Focus and pumping come last, so that keys reach this tree
    // and no message from its creation is still waiting.
    tree->SetRootNodeCount(4);
    tree->SetFocus();
    session.PumpUntilIdle();
    return tree;
  }
  // Finds a node by descending from the root, one index at a time. "1.0" takes the root's first
  // child, steps one sibling on to node 1, then takes that node's first child. Empty text gives
  // the root node itself. An index past the last sibling gives null, which is allowed only in the
  // last part, since the next part would start from it.
  static PVirtualNode Path(TBaseVirtualTree* Tree, const std::string& Text) {
    PVirtualNode node = Tree->RootNode();
    std::istringstream in(Text);
    for (std::string part; std::getline(in, part, '.');) {
      Tree->EnsureNodeInitialized(node);
      // Children come into being on demand, so FirstChild means nothing before this call. It lets
      // a path reach into a collapsed node without expanding it.
      if (!node->IsRoot() && !Tree->GetChildrenInitialized(node)) Tree->EnsureChildrenInitialized(node);
      node = node->FirstChild;
      for (int i = std::stoi(part); node && i > 0; --i) node = node->NextSibling;
    }
    return node;
  }
  // Expands the nodes named ("1 1.0") and focuses and selects one ("" for none).
  static void Prepare(TBaseVirtualTree* Tree, const std::string& Expanded, const std::string& Focus) {
    std::istringstream in(Expanded);
    for (std::string path; in >> path;) Tree->SetNodeExpanded(Path(Tree, path), true);
    // Without this check an empty Focus would make Path return the root node, and the cases that
    // start with no focused node would focus that instead.
    if (!Focus.empty()) {
      Tree->SetFocusedNode(Path(Tree, Focus));
      Tree->SetNodeSelected(Path(Tree, Focus), true);
    }
  }
  // Presses keys written as "S+Down C+A Tab": S+, C+ and A+ hold Shift, Ctrl and Alt.
  void Keys(std::string_view Text) {
    // Letters and digits stand for themselves as virtual key codes. "=" and "-" are the keys of
    // the main keyboard, apart from "Add" and "Sub" on the keypad, because the tree is expected to
    // treat both kinds alike.
    static const std::map<std::string, win::UINT> names = {
        {"Down", win::VK_DOWN},      {"Up", win::VK_UP},           {"Left", win::VK_LEFT},
        {"Right", win::VK_RIGHT},    {"Home", win::VK_HOME},       {"End", win::VK_END},
        {"PgUp", win::VK_PRIOR},     {"PgDn", win::VK_NEXT},       {"Tab", win::VK_TAB},
        {"Back", win::VK_BACK},      {"Space", win::VK_SPACE},     {"Add", win::VK_ADD},
        {"Sub", win::VK_SUBTRACT},   {"Mul", win::VK_MULTIPLY},    {"Div", win::VK_DIVIDE},
        {"=", win::VK_OEM_PLUS},     {"-", win::VK_OEM_MINUS},     {"8", '8'},
        {"/", win::VK_OEM_2},        {"F1", win::VK_F1},           {"F2", win::VK_F2},
        {"Apps", win::VK_APPS},      {"Esc", win::VK_ESCAPE},      {"Ins", win::VK_INSERT},
        {"Del", win::VK_DELETE},     {"A", 'A'},                   {"C", 'C'},
        {"X", 'X'},                  {"V", 'V'},                   {"G", 'G'}};
    std::istringstream in{std::string(Text)};
    // Strokes are split at white space, so empty text presses nothing. The Space test relies on
    // that when no key comes in between.
    for (std::string stroke; in >> stroke;) {
      std::vector<win::UINT> held;
      // Strips one modifier per round: "C+S+Add" holds Ctrl, then Shift, and leaves "Add". The
      // size check keeps at least one character for the key itself. A prefix other than S or C
      // counts as Alt.
      while (stroke.size() > 2 && stroke[1] == '+') {
        held.push_back(stroke[0] == 'S' ? win::VK_SHIFT : stroke[0] == 'C' ? win::VK_CONTROL : win::VK_MENU);
        stroke.erase(0, 2);
      }
      // An unknown name stops here, before any modifier goes down, so no key stays held. The
      // assertion leaves only this function; the calling test goes on and reports its own
      // mismatches as well.
      ASSERT_TRUE(names.count(stroke)) << stroke;
      for (win::UINT key : held) session.KeyDown(key);
      session.Key(names.at(stroke));
      // Modifiers are released in reverse order after every stroke, so "S+Down Down" presses the
      // second Down without Shift.
      for (auto key = held.rbegin(); key != held.rend(); ++key) session.KeyUp(*key);
    }
  }
  static std::string Name(PVirtualNode Node) { return Node ? PathOf(Node) : "nil"; }
  // The selected nodes in tree order.
  static std::string Selected(TBaseVirtualTree* Tree) {
    // Reads the flag from the nodes themselves and joins the paths with single spaces, giving "0 1
    // 2" for three nodes and an empty string for none. The expected strings in the tables must
    // follow tree order, not the order of selecting.
    std::string text;
    for (PVirtualNode node = Tree->GetFirstNodeNoInit(); node; node = Tree->GetNextNodeNoInit(node))
      if (node->Flags.Contains(nfSelected)) text += (text.empty() ? "" : " ") + PathOf(node);
    return text;
  }
  static std::string Expanded(TBaseVirtualTree* Tree) {
    std::string text;
    for (PVirtualNode node = Tree->GetFirstNodeNoInit(); node; node = Tree->GetNextNodeNoInit(node))
      if (node->Flags.Contains(nfExpanded)) text += (text.empty() ? "" : " ") + PathOf(node);
    return text;
  }
};

// Each row of the table is one key sequence with the whole state expected after it. In "shift down
// three times then up" the focus goes 0, 1, 2, 3, 2 while the range stays anchored at 0, so node 3
// must drop out again and "0 1 2" remains. Left and Right take two steps: the first press
// collapses or expands, and only the next one moves to the parent or the first child. Shift with
// Left skips the collapsing and extends the selection to the parent.
TEST_F(TreeKeyboard, KeysMoveTheFocusSelectAndExpand) {
  struct Case {
    const char* Name;
    bool MultiSelect;
    const char* Expanded;  // before
    const char* Focus;     // before, selected too
    const char* Keys;
    const char* NewFocus;
    const char* NewSelection;
    const char* NewExpanded;
  };
  const Case cases[] = {
      {"down without a focused node", true, "", "", "Down", "0", "0", ""},
      {"up without a focused node", true, "", "", "Up", "3", "3", ""},
      {"down and up", false, "", "1", "Down Down Up", "2", "2", ""},
      {"down at the end stays", false, "", "3", "Down", "3", "3", ""},
      {"down enters an expanded node", false, "1", "1", "Down", "1.0", "1.0", "1"},
      {"shift down three times then up", true, "", "0", "S+Down S+Down S+Down S+Up", "2", "0 1 2", ""},
      {"shift up then down", true, "", "3", "S+Up S+Up S+Down", "2", "2 3", ""},
      {"shift without multi-selection", false, "", "0", "S+Down", "1", "1", ""},
      {"plain key after a range", true, "", "0", "S+Down S+Down Down", "3", "3", ""},
      {"shift end as one range", true, "0", "0.1", "S+End", "3", "0.1 0.2 1 2 3", "0"},
      {"shift home as one range", true, "", "2", "S+Home", "0", "0 1 2", ""},
      {"home", true, "", "2", "Home", "0", "0", ""},
      {"end", true, "1", "0", "End", "3", "3", "1"},
      {"left collapses", false, "1 1.0", "1.0", "Left", "1.0", "1.0", "1"},
      {"left collapses then goes to the parent", false, "1 1.0", "1.0", "Left Left", "1", "1", "1"},
      {"shift left extends to the parent", true, "1 1.0", "1.0", "S+Left", "1", "1 1.0", "1 1.0"},
      {"left on a top-level leaf", false, "", "2", "Left", "2", "2", ""},
      {"right expands", false, "", "2", "Right", "2", "2", "2"},
      {"right expands then enters", false, "", "2", "Right Right", "2.0", "2.0", "2"},
      {"right on a leaf", false, "2", "2.1", "Right", "2.1", "2.1", "2"},
      {"left without a focused node", false, "", "", "Left", "0", "0", ""},
      {"backspace to the parent", false, "2", "2.1", "Back", "2", "2", "2"},
      {"keypad plus expands", false, "", "1", "Add", "1", "1", "1"},
      {"keypad minus collapses", false, "1", "1", "Sub", "1", "1", ""},
      {"shift and = is plus", false, "", "1", "S+=", "1", "1", "1"},
      {"the minus key is minus", false, "1", "1", "-", "1", "1", ""},
      {"keypad star expands the subtree", false, "", "1", "Mul", "1", "1", "1 1.0"},
      {"shift and 8 is star", false, "", "1", "S+8", "1", "1", "1 1.0"},
      {"keypad slash collapses the subtree", false, "1 1.0 2", "1", "Div", "1", "1", "2"},
      {"the slash key is slash", false, "1 1.0", "1", "/", "1", "1", ""},
      {"ctrl shift plus expands everything", false, "", "1", "C+S+Add", "1", "1", "0 0.0 1 1.0 2 2.0 3 3.0"},
      {"ctrl shift minus collapses everything", false, "1 1.0 3", "1", "C+S+Sub", "1", "1", ""},
      {"ctrl a selects every visible node", true, "1", "0", "C+A", "0", "0 1 1.0 1.1 1.2 2 3", "1"},
      {"ctrl a without multi-selection", false, "", "0", "C+A", "0", "0", ""},
      {"ctrl down scrolls only", true, "", "1", "C+Down", "1", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeyTree* tree = MakeKeyTree(c.MultiSelect ? TVTSelectionOptions{toMultiSelect} : TVTSelectionOptions{});
    Prepare(tree, c.Expanded, c.Focus);
    Keys(c.Keys);
    EXPECT_EQ(Name(tree->FocusedNode()), c.NewFocus);
    EXPECT_EQ(Selected(tree), c.NewSelection);
    EXPECT_EQ(Expanded(tree), c.NewExpanded);
    delete tree;
  }
}

// With five whole rows in view, PgDn from row 0 lands on row 5, which is "1.0", and PgUp from row
// 9 on row 4, which is "1". From "1.2", row 7, the target 12 is past the end and becomes the last
// row; from "0.1" the target is above the start and becomes row 0. With nothing focused PgDn goes
// to the last row and PgUp to the first, the reverse of what Down and Up do.
TEST_F(TreeKeyboard, PagingMovesByAClientHeightOfRows) {
  struct Case {
    const char* Focus;
    const char* Keys;
    const char* NewFocus;
  };
  // Rows in view order: 0 0.0 0.1 0.2 1 1.0 1.1 1.2 2 3, 18 pixels each.
  const Case cases[] = {
      {"0", "PgDn", "1.0"}, {"3", "PgUp", "1"}, {"1.2", "PgDn", "3"}, {"0.1", "PgUp", "0"},
      // Without a focused node paging starts at the end it leads away from.
      {"", "PgDn", "3"},    {"", "PgUp", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Focus) + " " + c.Keys);
    TKeyTree* tree = MakeKeyTree();
    // The expected nodes depend on this page size. If the form or the row height changes, this
    // fails first and points to the cause.
    ASSERT_EQ(tree->ClientHeight() / 18, 5);  // five whole rows and a part
    Prepare(tree, "0 1", c.Focus);
    Keys(c.Keys);
    EXPECT_EQ(Name(tree->FocusedNode()), c.NewFocus);
    // Prepare selected the starting node, so this also checks that paging drops the old selection.
    EXPECT_EQ(Selected(tree), c.NewFocus);
    delete tree;
  }
}

// OffsetY is 0 at the top and goes negative as the view moves down. Arrows move it by one row and
// paging by the full client height, not rounded to rows. From one row plus one page down, the
// first C+PgUp leaves one row and the second is cut off at 0. Four expanded nodes give sixteen
// rows, enough for the page down not to hit the end.
TEST_F(TreeKeyboard, CtrlWithArrowsAndPagingScrollsWithoutMovingTheFocus) {
  TKeyTree* tree = MakeKeyTree();
  Prepare(tree, "0 1 2 3", "1");
  // Starts from a known offset whatever setting the focus did to the view, so the values below are
  // absolute.
  tree->SetOffsetY(0);
  const int row = int(tree->DefaultNodeHeight());
  Keys("C+Down C+Down");
  EXPECT_EQ(tree->OffsetY(), -2 * row);
  Keys("C+Up");
  EXPECT_EQ(tree->OffsetY(), -row);
  Keys("C+PgDn");
  EXPECT_EQ(tree->OffsetY(), -row - tree->ClientHeight());
  Keys("C+PgUp C+PgUp");
  EXPECT_EQ(tree->OffsetY(), 0);
  EXPECT_EQ(Name(tree->FocusedNode()), "1");
  EXPECT_EQ(Selected(tree), "1");
}

// Three columns make cells 0 to 2. Arrows stop at the edge of a row, while Tab goes on: from cell
// 0, three Tabs visit 1 and 2 and then cell 0 of the next row. At either end of the tree Tab
// changes nothing. A column without coAllowFocus is stepped over in both modes.
TEST_F(TreeKeyboard, GridExtensionsMoveBetweenCellsAndTabWalksCellsAndRows) {
  struct Case {
    const char* Name;
    TVTMiscOptions Misc;
    const char* Focus;
    TColumnIndex Column;
    bool SecondFocusable;
    const char* Keys;
    const char* NewFocus;
    TColumnIndex NewColumn;
    const char* NewExpanded;
  };
  const TVTMiscOptions grid{toGridExtensions};
  const Case cases[] = {
      {"right moves a cell", grid, "1", 0, true, "Right", "1", 1, ""},
      {"right stops at the last cell", grid, "1", 0, true, "Right Right Right", "1", 2, ""},
      {"left stops at the first cell", grid, "1", 1, true, "Left Left", "1", 0, ""},
      {"right skips a cell that takes no focus", grid, "1", 0, false, "Right", "1", 2, ""},
      {"end moves to the last cell of the row", grid, "1", 0, true, "End", "1", 2, ""},
      {"ctrl home moves to the first cell of the first row", grid, "2", 2, true, "C+Home", "0", 0, ""},
      {"without grid extensions right expands", {}, "1", 0, true, "Right", "1", 0, "1"},
      {"tab to the next cell", {}, "0", 0, true, "Tab", "0", 1, ""},
      {"tab from the last cell to the next row", {}, "0", 0, true, "Tab Tab Tab", "1", 0, ""},
      {"tab skips a cell that takes no focus", {}, "0", 0, false, "Tab", "0", 2, ""},
      {"shift tab back over a row", {}, "1", 0, true, "S+Tab", "0", 2, ""},
      {"tab stops at the end of the tree", {}, "3", 2, true, "Tab", "3", 2, ""},
      {"shift tab stops at the start", {}, "0", 0, true, "S+Tab", "0", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // toExtendedFocus takes the place of the default toMultiSelect here, because these cases are
    // about the focused column as well as the focused node.
    TKeyTree* tree = MakeKeyTree({toExtendedFocus}, c.Misc);
    tree->SetWantTabs(true);
    TVirtualTreeColumns* columns = tree->Header()->Columns();
    // The columns have to exist before SetFocusedColumn below is given an index into them.
    for (int i = 0; i < 3; ++i) columns->AddColumn()->SetWidth(60);
    if (!c.SecondFocusable) columns->ItemAt(1)->SetOptions(columns->ItemAt(1)->Options() - TVTColumnOptions{coAllowFocus});
    Prepare(tree, "", c.Focus);
    tree->SetFocusedColumn(c.Column);
    Keys(c.Keys);
    EXPECT_EQ(Name(tree->FocusedNode()), c.NewFocus);
    EXPECT_EQ(tree->FocusedColumn(), c.NewColumn);
    EXPECT_EQ(Expanded(tree), c.NewExpanded);
    delete tree;
  }
}

// WM_GETDLGCODE answers a sum of flags: 128 for characters plus 1 for arrows makes 129, and
// WantTabs adds 2 for Tab, making 131. The second half checks that the answer has its effect, with
// real key presses going through the message loop.
TEST_F(TreeKeyboard, TheDialogCodeAsksForArrowsCharactersAndTabsByWantTabs) {
  TKeyTree* tree = MakeKeyTree();
  // Gives Tab another control to move to; without one, the focus could not show that Tab left the
  // tree.
  auto* edit = new TEdit(Form());
  edit->SetParent(Form());
  edit->SetBounds(10, 150, 100, 24);
  EXPECT_EQ(Send(tree, win::WM_GETDLGCODE), 129);
  // Through the application's loop: arrows reach the tree, Tab leaves it.
  PressKey(win::VK_DOWN);
  EXPECT_EQ(Name(tree->FocusedNode()), "0");
  PressKey(win::VK_TAB);
  EXPECT_EQ(win::GetFocus(), edit->Handle());

  tree->SetWantTabs(true);
  EXPECT_EQ(Send(tree, win::WM_GETDLGCODE), 131);
  // The Tab above moved the focus to the edit, so the tree needs it back before the next one.
  tree->SetFocus();
  PressKey(win::VK_TAB);
  EXPECT_EQ(win::GetFocus(), tree->Handle());
}

// The search goes up from the focused node "1.2" to its parent "1", then to the tree and the form,
// and ends at the first context that is not 0. With 42 from node 1, the 7 and 9 behind it are not
// used. Without a handler there is no help at all, even though the tree has a context.
TEST_F(TreeKeyboard, F1AsksTheNodesThenTheControlsForAHelpContext) {
  struct Case {
    const char* Name;
    bool Handler;
    int NodeContext;  // what the handler answers for node 1
    int TreeContext, FormContext;
    int Shown;  // 0: no help
  };
  const Case cases[] = {
      {"no handler: no help even with a tree context", false, 0, 7, 0, 0},
      {"the focused node's parent answers", true, 42, 7, 9, 42},
      {"the tree's context when no node answers", true, 0, 7, 9, 7},
      {"the form's context after the tree's", true, 0, 0, 9, 9},
      {"nothing anywhere", true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeyTree* tree = MakeKeyTree();
    Prepare(tree, "1", "1.2");
    auto asked = std::make_shared<Lines>();
    if (c.Handler)
      tree->OnGetHelpContext = [asked, context = c.NodeContext](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex,
                                                               int& HelpContext) {
        asked->push_back(PathOf(Node));
        // Node "1.2" is asked first and leaves HelpContext as it is, which sends the question on
        // to its parent.
        if (PathOf(Node) == "1") HelpContext = context;
      };
    tree->SetHelpContext(c.TreeContext);
    Form()->SetHelpContext(c.FormContext);
    // Created just before the key, so calls made while building the tree are not among those
    // counted.
    win::CallRecorder recorder;
    Keys("F1");
    std::vector<int> shown;
    for (const win::RecordedCall& call : recorder.Calls())
      if (call.function == "WinHelpW") shown.push_back(call.numbers.at(1));
    // Compares the whole list, so "no help" means that WinHelpW was not called, not that it was
    // called with context 0, and a second call would fail too.
    EXPECT_EQ(shown, c.Shown ? std::vector<int>{c.Shown} : std::vector<int>{});
    EXPECT_EQ(*asked, c.Handler ? (Lines{"1.2", "1"}) : Lines{});
    delete tree;
  }
}

// Space works like a mouse click: pressing shows the pressed state, and releasing completes the
// check with one OnChecked. Another key in between takes the pressed state back at once, so the
// later release does nothing. A disabled node or a refusal in OnChecking never shows as pressed.
TEST_F(TreeKeyboard, SpaceChecksOnReleaseOnTheSameNodeOnly) {
  struct Case {
    const char* Name;
    bool Disabled, Veto;
    const char* Between;  // keys pressed while Space is down
    TCheckState WhileDown, After;
    int Checked;  // OnChecked calls
  };
  const Case cases[] = {
      {"a click", false, false, "", csUncheckedPressed, csCheckedNormal, 1},
      {"another key releases without a click", false, false, "Down", csUncheckedNormal, csUncheckedNormal, 0},
      {"disabled", true, false, "", csUncheckedNormal, csUncheckedNormal, 0},
      {"refused by OnChecking", false, true, "", csUncheckedNormal, csUncheckedNormal, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeyTree* tree = MakeKeyTree({}, {toCheckSupport});
    Prepare(tree, "", "1");
    PVirtualNode node = tree->FocusedNode();
    tree->SetNodeCheckType(node, ctCheckBox);
    if (c.Disabled) node->Flags.Include(nfDisabled);
    auto checked = std::make_shared<int>(0);
    tree->OnChecked = [checked](TBaseVirtualTree*, PVirtualNode) { ++*checked; };
    tree->OnChecking = [veto = c.Veto](TBaseVirtualTree*, PVirtualNode, TCheckState&, bool& Allowed) {
      Allowed = !veto;
    };
    // Sent directly because Keys releases each stroke before it returns, and here Space must stay
    // down while other keys are pressed.
    session.KeyDown(win::VK_SPACE);
    Keys(c.Between);
    EXPECT_EQ(node->CheckState, c.WhileDown);
    session.KeyUp(win::VK_SPACE);
    EXPECT_EQ(node->CheckState, c.After);
    EXPECT_EQ(*checked, c.Checked);
    // Must hold in each case, including the refused ones; a flag left behind would make a later
    // release of Space act on a press that is over.
    EXPECT_FALSE(tree->TreeStates().Contains(tsKeyCheckPending));
    delete tree;
  }
}

// The tree remembers the press until Space is released, so removing the node has to end that as
// well. After RemoveNode the test looks only at the counter and the tree's states, never at the
// node.
TEST_F(TreeKeyboard, ANodeFreedWhileSpaceIsDownIsNotChecked) {
  TKeyTree* tree = MakeKeyTree({}, {toCheckSupport});
  Prepare(tree, "", "1");
  tree->SetNodeCheckType(tree->FocusedNode(), ctCheckBox);
  auto checked = std::make_shared<int>(0);
  tree->OnChecked = [checked](TBaseVirtualTree*, PVirtualNode) { ++*checked; };
  session.KeyDown(win::VK_SPACE);
  tree->RemoveNode(tree->FocusedNode());
  session.KeyUp(win::VK_SPACE);
  EXPECT_EQ(*checked, 0);
  EXPECT_FALSE(tree->TreeStates().Contains(tsKeyCheckPending));
}

// From node 1 an unchanged Down would lead to node 2, so both expected results differ from a
// handler that has no effect: swallowing stays at 1 and rewriting to Up gives 0.
TEST_F(TreeKeyboard, OnKeyActionRewritesOrSwallowsKeys) {
  struct Case {
    const char* Name;
    win::WORD Rewrite;  // 0: swallow
    const char* NewFocus;
  };
  const Case cases[] = {{"swallowed", 0, "1"}, {"rewritten", win::WORD(win::VK_UP), "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeyTree* tree = MakeKeyTree();
    Prepare(tree, "", "1");
    tree->OnKeyAction = [rewrite = c.Rewrite](TBaseVirtualTree*, win::WORD& CharCode, TShiftState&, bool& DoDefault) {
      if (CharCode != win::VK_DOWN) return;
      CharCode = rewrite;
      DoDefault = rewrite != 0;
    };
    Keys("Down");
    EXPECT_EQ(Name(tree->FocusedNode()), c.NewFocus);
    delete tree;
  }
}

// An empty list is an expectation too: Ins alone, Ctrl+Shift+C and Shift+F2 must call nothing, so
// an extra or missing modifier turns the operation off. The column is -1 in "edit 1 -1" and "popup
// 1 -1" because this tree has no columns.
TEST_F(TreeKeyboard, ClipboardEditAndMenuKeysCallTheirOperations) {
  struct Case {
    const char* Keys;
    bool Editable;
    Lines Calls;
  };
  const Case cases[] = {
      {"C+C", false, {"copy"}},       {"C+Ins", false, {"copy"}},      {"C+X", false, {"cut"}},
      {"S+Del", false, {"cut"}},      {"C+V", false, {"paste"}},       {"S+Ins", false, {"paste"}},
      {"Ins", false, {}},             {"C+S+C", false, {}},            {"F2", true, {"edit 1 -1"}},
      {"F2", false, {}},              {"S+F2", true, {}},              {"Apps", false, {"popup 1 -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    TKeyTree* tree = MakeKeyTree();
    tree->Editable = c.Editable;
    Prepare(tree, "", "1");
    Keys(c.Keys);
    EXPECT_EQ(*tree->Calls, c.Calls);
    delete tree;
  }
}

TEST_F(TreeKeyboard, TheMenuKeyOpensTheMenuAtTheMiddleOfTheFocusedText) {
  TKeyTree* tree = MakeKeyTree();
  Prepare(tree, "", "2");
  Keys("Apps");
  ASSERT_TRUE(tree->PopupAt);
  // Asks for the text rectangle rather than the whole row, so the bounds below are those of the
  // label. Horizontally any point inside it will do; vertically it must be the exact middle, with
  // the same integer division.
  const TRect text = tree->GetNodeDisplayRect(tree->FocusedNode(), NoColumn, true);
  EXPECT_GT(tree->PopupAt->x, text.left);
  EXPECT_LT(tree->PopupAt->x, text.right);
  EXPECT_EQ(tree->PopupAt->y, (text.top + text.bottom) / 2);
  // Nothing without a focused node.
  tree->SetFocusedNode(nullptr);
  // Forgets the first menu, otherwise its position would pass for a second one.
  tree->PopupAt.reset();
  Keys("Apps");
  EXPECT_FALSE(tree->PopupAt);
}

// The search starts at "alpha", and "g" jumps to "gamma", node 2. Ctrl+G comes first and must
// leave the focus alone, which shows that the letter searches only as typed text. Backspace then
// shortens "g" to nothing instead of moving to a parent.
TEST_F(TreeKeyboard, PrintableKeysSearchAndCtrlKeysDoNot) {
  TKeyTree* tree = MakeKeyTree();
  tree->SetIncrementalSearch(isAll);
  Prepare(tree, "", "0");
  Keys("C+G");
  EXPECT_EQ(Name(tree->FocusedNode()), "0");
  Keys("G");
  EXPECT_EQ(tree->IncrementalSearchText(), u"g");
  EXPECT_EQ(Name(tree->FocusedNode()), "2");
  EXPECT_EQ(tree->IncrementalSearchText(), u"g");
  // While searching, Backspace belongs to the search.
  Keys("Back");
  EXPECT_EQ(tree->IncrementalSearchText(), u"");
}

// Both columns start at 12, too narrow for their text, so fitting has to widen them. The second
// key must bring back exactly those widths, not some default.
TEST_F(TreeKeyboard, CtrlPlusFitsTheColumnsAndCtrlMinusTakesThatBack) {
  TKeyTree* tree = MakeKeyTree();
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  for (int i = 0; i < 2; ++i) columns->AddColumn()->SetWidth(12);
  Prepare(tree, "", "1");
  Keys("C+Add");
  EXPECT_GT(columns->ItemAt(0)->Width(), 40);  // "gamma" with its indent and margins
  EXPECT_GT(columns->ItemAt(1)->Width(), 12);
  // Plain keypad plus would expand node 1; with Ctrl alone it must act on the columns and leave
  // the nodes as they are.
  EXPECT_EQ(Expanded(tree), "");
  Keys("C+Sub");
  EXPECT_EQ(columns->ItemAt(0)->Width(), 12);
  EXPECT_EQ(columns->ItemAt(1)->Width(), 12);
}

// The state is set directly instead of by a mouse drag, so the test covers only how Escape ends
// it.
TEST_F(TreeKeyboard, EscapeEndsAPendingRubberBand) {
  TKeyTree* tree = MakeKeyTree();
  tree->DoStateChange({tsDrawSelPending});
  Keys("Esc");
  EXPECT_FALSE(tree->TreeStates().Contains(tsDrawSelPending));
}

TEST_F(TreeKeyboard, ARangeSelectedByKeysShowsSelected) {
  TKeyTree* tree = MakeKeyTree();
  // A fixed background lets the unselected row be compared with an exact colour.
  tree->SetColor(clWhite);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect, toFullRowSelect});
  Prepare(tree, "", "1");
  Keys("S+End");
  // Lets the repaint caused by the selection finish before pixels are read.
  session.PumpUntilIdle();
  SaveScreenshot(tree->Handle(), "TreeKeyboard_ShiftEnd.png");
  const int row = int(tree->DefaultNodeHeight());
  // Samples the middle of a row, counted from an unscrolled top. Column 150 is meant to be away
  // from the short labels, which is why toFullRowSelect is on: the highlight must reach across the
  // row.
  const auto rowColour = [&](int Row) { return PixelAt(tree, 150, Row * row + row / 2); };
  EXPECT_EQ(rowColour(0), win::RGB(255, 255, 255));
  // Shift+End from node 1 selects rows 1 to 3. Any colour but white counts as selected, so the
  // test does not depend on a particular highlight colour.
  for (int r = 1; r < 4; ++r) EXPECT_NE(rowColour(r), win::RGB(255, 255, 255)) << r;
}

}  // namespace
}  // namespace vt::testing
