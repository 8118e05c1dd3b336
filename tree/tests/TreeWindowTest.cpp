// The tree's window: creation parameters, re-creation, the end of the window, the window
// procedure's order towards the header, notifications and copying between trees.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/controls/DragObjects.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Timers.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

using TreeWindow = TreeTest;

// One tree goes through all the cases, so each case sets all three properties again and nothing
// carries over from the one before.
TEST_F(TreeWindow, CreationParametersFollowBorderStyle3DLookAndScrollBars) {
  struct Case {
    TBorderStyle Border;
    bool Ctl3D;
    TScrollStyle ScrollBars;
    DWORD Style;    // expected among WS_BORDER, WS_HSCROLL, WS_VSCROLL
    DWORD ExStyle;  // expected among WS_EX_CLIENTEDGE
  };
  // A single border is drawn in one of two ways. With Ctl3D on it becomes WS_EX_CLIENTEDGE and
  // WS_BORDER stays off; with Ctl3D off it is the plain WS_BORDER. With bsNone neither appears,
  // whatever Ctl3D says.
  const Case cases[] = {
      {bsSingle, true, ssBoth, WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE},
      {bsSingle, false, ssNone, WS_BORDER, 0},
      {bsNone, true, ssVertical, WS_VSCROLL, 0},
      {bsNone, false, ssHorizontal, WS_HSCROLL, 0},
  };
  auto* tree = MakeTree();
  for (const Case& c : cases) {
    tree->SetBorderStyle(c.Border);
    tree->SetCtl3D(c.Ctl3D);
    tree->ScrollBarOptions()->SetScrollBars(c.ScrollBars);
    TCreateParams params;
    tree->CreateParams(params);
    // The masked bits are compared for equality, so a bit too many fails just as a missing one
    // does, for example WS_BORDER next to the client edge in the first case.
    EXPECT_EQ(params.Style & (WS_BORDER | WS_HSCROLL | WS_VSCROLL), c.Style) << c.Border << c.Ctl3D << c.ScrollBars;
    EXPECT_EQ(params.ExStyle & WS_EX_CLIENTEDGE, c.ExStyle) << c.Border << c.Ctl3D;
    EXPECT_EQ(params.Style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS), WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    // The window really has them.
    EXPECT_EQ(DWORD(GetWindowLongA(tree->Handle(), GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, c.ExStyle);
  }
  TCreateParams params;
  tree->CreateParams(params);
  EXPECT_EQ(params.WindowClass.style & (CS_HREDRAW | CS_VREDRAW), CS_HREDRAW | CS_VREDRAW);
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() - TVTMiscOptions{toFullRepaintOnResize});
  // The argument clears params before the call, so redraw bits left from the previous call cannot
  // be mistaken for new ones.
  tree->CreateParams(params = {});
  EXPECT_EQ(params.WindowClass.style & (CS_HREDRAW | CS_VREDRAW), 0u);
  tree->SetBiDiMode(bdRightToLeft);
  tree->CreateParams(params = {});
  EXPECT_EQ(params.ExStyle & (WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT),
            WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT);
}

TEST_F(TreeWindow, ReCreatingTheWindowKeepsNodesAndState) {
  auto* tree = MakeTree();
  tree->SetRootNodeCount(5);
  tree->SetDefaultNodeHeight(20);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  const HWND before = tree->Handle();
  // Taken while the first window exists, to be compared with the states after the second one has
  // been made.
  const TVirtualTreeStates states = tree->TreeStates();
  tree->SetBorderStyle(bsNone);  // re-creates the window
  EXPECT_NE(tree->Handle(), before);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_EQ(tree->RootNodeCount(), 5u);
  EXPECT_EQ(tree->VisibleCount(), 5u);
  EXPECT_EQ(tree->DefaultNodeHeight(), 20u);
  EXPECT_EQ(tree->TreeOptions()->SelectionOptions(), TVTSelectionOptions{toMultiSelect});
  EXPECT_EQ(tree->TreeStates(), states);
  // Checked apart from the comparison above, which would also pass if the flag had already been
  // stuck in the earlier snapshot.
  EXPECT_FALSE(tree->TreeStates().Contains(tsWindowCreating));
}

// A tree that checks, while its window ends, which of its timers are still running.
class TTimerTree : public TTestTree {
  QUORVEX_CLASS(TTimerTree, TTestTree)

public:
  using TTestTree::TTestTree;
  // Ids of the timers that were still alive after the inherited handler, in the order of the loop
  // that asks for them.
  std::vector<uintptr_t> Running;

protected:
  // The handle is read before the inherited call, so the timer checks do not depend on what
  // WindowHandle returns afterwards. KillTimer serves as the question: it succeeds only for a
  // timer that exists, and it stops that timer as well.
  void WMNCDestroy(TMessage& Message) override {
    const HWND window = WindowHandle();
    inherited::WMNCDestroy(Message);
    for (uintptr_t id : {ChangeTimer, StructureChangeTimer, SearchTimer})
      if (KillTimer(window, id)) Running.push_back(id);
  }
};

TEST_F(TreeWindow, TheWindowsEndStopsTheChangeTimers) {
  auto* tree = MakeTree<TTimerTree>();
  // The timers are set straight on the window, without the tree's own actions that would start
  // them. All three therefore run for certain when the window ends.
  for (uintptr_t id : {ChangeTimer, StructureChangeTimer, SearchTimer}) SetTimer(tree->Handle(), id, 1000, nullptr);
  tree->RecreateWnd();
  // The search timer is expected to outlast the inherited handler. Finding it also proves that the
  // check can see a running timer, so the absence of the other two means something.
  EXPECT_EQ(tree->Running, std::vector<uintptr_t>{SearchTimer});
}

// The form owns the lists and the menu, and the tree only refers to them. Each is deleted while
// the tree lives on, so a reference that is kept would dangle.
TEST_F(TreeWindow, RemovedImageListsAndMenusAreForgotten) {
  auto* tree = MakeTree();
  auto* images = new TImageList(Form());
  auto* states = new TImageList(Form());
  auto* checks = new TImageList(Form());
  auto* menu = new TPopupMenu(Form());
  tree->SetImages(images);
  tree->SetStateImages(states);
  tree->SetCustomCheckImages(checks);
  // CheckImages answers with the custom list only under this kind, which makes the fallback after
  // the deletion visible.
  tree->SetCheckImageKind(ckCustom);
  tree->SetPopupMenu(menu);
  EXPECT_EQ(tree->CheckImages(), checks);
  delete images;
  delete states;
  EXPECT_EQ(tree->Images(), nullptr);
  EXPECT_EQ(tree->StateImages(), nullptr);
  delete checks;
  EXPECT_EQ(tree->CustomCheckImages(), nullptr);
  EXPECT_EQ(tree->CheckImageKind(), ckSystemDefault);
  EXPECT_EQ(tree->CheckImages(), TreeGlobals().SystemCheckImages);  // not the freed list
  delete menu;
  EXPECT_EQ(tree->PopupMenu(), nullptr);
  session.PumpUntilIdle();  // repaints with what is left
}

TEST_F(TreeWindow, CopyingPropertiesBetweenTrees) {
  auto* source = MakeTree();
  auto* target = MakeTree();
  // Property names and values as text. A dotted name reaches into a sub-object, such as the header
  // or the paint options. The same table fills the source and checks the target, so a new row
  // tests another property without further code.
  const std::pair<const char*, const char*> settings[] = {
      {"AutoScrollDelay", "500"},  {"BorderStyle", "bsNone"},     {"ChangeDelay", "40"},
      {"CheckImageKind", "ckFlat"}, {"DefaultNodeHeight", "22"},  {"DefaultPasteMode", "amInsertAfter"},
      {"DragImageKind", "diNoImage"}, {"DragKind", "dkDock"},     {"DragMode", "dmAutomatic"},
      {"HintMode", "hmTooltip"},   {"Indent", "24"},             {"Margin", "6"},
      {"NodeAlignment", "naFromTop"}, {"BevelKind", "bkFlat"},   {"BiDiMode", "bdRightToLeft"},
      {"Ctl3D", "False"},          {"Constraints.MaxWidth", "900"}, {"ImeName", "input"},
      {"SelectionBlendFactor", "64"}, {"SelectionCurveRadius", "3"}, {"RootNodeCount", "3"},
      {"TreeOptions.PaintOptions", "toHotTrack,toShowRoot"}, {"ScrollBarOptions.ScrollBars", "ssVertical"},
      {"Colors.GridLineColor", "255"}, {"Header.Height", "30"},
  };
  for (const auto& [name, value] : settings) SetProp(source, name, value);
  target->Assign(source);
  for (const auto& [name, value] : settings) EXPECT_EQ(GetProp(target, name), value) << name;
  EXPECT_EQ(target->RootNodeCount(), 3u);

  // A read-only tree takes nothing: the class library's assignment error.
  target->TreeOptions()->SetMiscOptions({toReadOnly});
  // Caught by hand instead of with EXPECT_THROW, because the message is checked too. It names the
  // same class twice since both trees are TTestTree.
  try {
    target->Assign(source);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TTestTree to a TTestTree");
  }
}

// A header that counts what the tree's window procedure hands it.
class TCountingHeader : public TVTHeader {
  QUORVEX_CLASS(TCountingHeader, TVTHeader)

public:
  using TVTHeader::TVTHeader;
  std::vector<UINT> Seen;
  // Records the message and returns false without calling the inherited handler, so the header's
  // own tracking code never runs on the states the test has set.
  bool HandleHeaderMessage(TMessage& Message) override {
    Seen.push_back(Message.Msg);
    return false;
  }
};

class THeaderTree : public TTestTree {
  QUORVEX_CLASS(THeaderTree, TTestTree)

public:
  using TTestTree::TTestTree;

protected:
  // The static_cast in the test below relies on this class being the one returned here.
  TClass GetHeaderClass() override { return TCountingHeader::StaticClass(); }
};

TEST_F(TreeWindow, TheHeaderSeesEachMessageOnceWhileTracking) {
  auto* tree = MakeTree<THeaderTree>();
  auto* header = static_cast<TCountingHeader*>(tree->Header());
  const std::pair<UINT, WPARAM> messages[] = {{WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_KEYDOWN, VK_ESCAPE}};
  for (THeaderState tracking : {hstColumnTracking, hstHeightTracking, hstDragging, hstDragPending}) {
    // The state is written directly, without a real drag, and again for each of the four states
    // before its four messages are sent.
    header->StatesField() = {tracking};
    for (const auto& [msg, wparam] : messages) {
      header->Seen.clear();
      Send(tree, msg, wparam, MAKELPARAM(5, 5));
      // Messages the sent one causes (capture changes, mouse enter) come on their own.
      EXPECT_EQ(std::count(header->Seen.begin(), header->Seen.end(), msg), 1) << tracking << " " << msg;
    }
  }
  // With no tracking state a mouse move must also arrive exactly once.
  header->StatesField() = {};
  header->Seen.clear();
  Send(tree, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(std::count(header->Seen.begin(), header->Seen.end(), UINT(WM_MOUSEMOVE)), 1);
}

TEST_F(TreeWindow, TheTreeWithAnAutomaticDragTakesTheLeftButtonItself) {
  auto* tree = MakeTree();
  TEventRecorder record;
  tree->OnMouseDown = record.Hook<void, TObject*, TMouseButton, TShiftState, int, int>("OnMouseDown");
  tree->SetDragMode(dmAutomatic);
  ClickAt(tree, 20, 20);
  EXPECT_EQ(record.Lines().size(), 1u);
  // The click alone must not set the flag; it appears only after DoStartDrag has been given a drag
  // object.
  EXPECT_FALSE(tree->TreeStates().Contains(tsUserDragObject));
  TDragObject object;
  TDragObject* given = &object;
  tree->DoStartDrag(given);
  EXPECT_TRUE(tree->TreeStates().Contains(tsUserDragObject));
}

TEST_F(TreeWindow, InternalAreasAreReservedFromAConstructorAndRefusedOnceNodesExist) {
  auto* tree = MakeTree();
  EXPECT_EQ(tree->InternalDataOffset(), TVirtualNode::HeaderSize());
  // The request for 6 bytes is rounded up to 8. The area starts 8 bytes past the header because
  // that much is already reserved, which gives the total of 16 below.
  EXPECT_EQ(tree->AllocateInternalDataArea(6), TVirtualNode::HeaderSize() + 8);
  EXPECT_EQ(tree->TotalInternalDataSize(), 16u);
  EXPECT_EQ(TBaseVirtualTree::OwnerTreeOfNode(tree->RootNode()), tree);
  // The root node alone does not block a reservation, as the calls above show; the first ordinary
  // node does.
  tree->SetRootNodeCount(1);
  EXPECT_THROW(tree->AllocateInternalDataArea(4), EAssertionFailed);
  EXPECT_EQ(TBaseVirtualTree::OwnerTreeOfNode(tree->RootNode()->FirstChild), tree);
  EXPECT_THROW(TBaseVirtualTree::OwnerTreeOfNode(nullptr), EAssertionFailed);
}

TEST_F(TreeWindow, ADisabledFormsTreeCannotTakeTheFocus) {
  auto* tree = MakeTree();
  EXPECT_TRUE(tree->CanFocus());
  // Only the form is disabled. The tree's own Enabled is left alone, so the refusal has to come
  // from its parent.
  Form()->SetEnabled(false);
  EXPECT_FALSE(tree->CanFocus());
}

}  // namespace
}  // namespace vt::testing
