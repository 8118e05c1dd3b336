// What the explorer relies on in the tree control, shown through a small string-tree
// descendant that keeps its own area in every node and records the operations it overrides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "explorer/tests/ExplorerTestKit.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/com/DropTargetRegistry.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Timers.h"
#include "platform/gui/streams/Streams.h"
#include "tree/TreeDataObject.h"
#include "tree/EnumFormatEtc.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"

namespace vet::testing {
namespace {

using Calls = std::vector<std::string>;
using namespace vt;

// The explorer's data object derives from the tree's: it reads its owner and offered formats,
// answers plain text itself and leaves every other request to the base.
class TServiceDataObject : public TVTDataObject {
public:
  explicit TServiceDataObject(TBaseVirtualTree* AOwner) : TVTDataObject(AOwner, true) {}
  using TVTDataObject::FormatEtcArray;
  using TVTDataObject::Owner;
  win::HRESULT GetData(win::FORMATETC* FormatEtcIn, win::STGMEDIUM* Medium) override {
    if (FormatEtcIn->cfFormat != win::CF_TEXT) return TVTDataObject::GetData(FormatEtcIn, Medium);
    *Medium = win::STGMEDIUM();
    Medium->tymed = win::TYMED_HGLOBAL;
    Medium->hGlobal = win::GlobalAlloc(win::GMEM_MOVEABLE, 3);
    std::memcpy(win::GlobalLock(Medium->hGlobal), "vet", 3);
    win::GlobalUnlock(Medium->hGlobal);
    return win::S_OK;
  }
};

class TServiceTree : public TCustomVirtualStringTree {
  QUORVEX_CLASS(TServiceTree, TCustomVirtualStringTree)

public:
  explicit TServiceTree(gui::TComponent* AOwner) : TCustomVirtualStringTree(AOwner) {
    Offset = AllocateInternalDataArea(6);
  }
  using TBaseVirtualTree::AllocateInternalDataArea;
  using TCustomVirtualStringTree::DoGetNodeHint;
  using TBaseVirtualTree::UnselectAll;
  using TBaseVirtualTree::CanShowDragImage;
  using TBaseVirtualTree::HasPopupMenu;
  using TBaseVirtualTree::TreeFromDataObject;

  uint32_t Offset = 0;
  Calls Log;
  uint32_t ChildrenOfFirst = 2;

  // The entries of one kind ("Change", "Focus" ...).
  Calls Of(const std::string& Kind) const {
    Calls found;
    for (const std::string& line : Log)
      if (line.rfind(Kind + " ", 0) == 0) found.push_back(line);
    return found;
  }

  uint32_t& Area(PVirtualNode Node) { return *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(Node) + Offset); }

protected:
  void DoInitNode(PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& InitStates) override {
    Log.push_back(std::string("InitNode ") + (Parent ? "child" : "top") + " " + std::to_string(Node->Index));
    Area(Node) = 100 + Node->Index;
    if (!Parent && Node->Index == 0) InitStates += TVirtualNodeInitStates{ivsHasChildren};
    inherited::DoInitNode(Parent, Node, InitStates);
  }
  bool DoInitChildren(PVirtualNode Node, uint32_t& ChildCount) override {
    Log.push_back("InitChildren " + std::to_string(Area(Node)));
    ChildCount = ChildrenOfFirst;
    inherited::DoInitChildren(Node, ChildCount);
    return true;
  }
  void DoFreeNode(PVirtualNode Node) override {
    Log.push_back("FreeNode " + std::to_string(Area(Node)));
    inherited::DoFreeNode(Node);
  }
  void DoGetText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, std::u16string& Text) override {
    Log.push_back("GetText " + win::Utf16ToUtf8(Text));
    inherited::DoGetText(Node, Column, TextType, Text);
  }
  bool DoExpanding(PVirtualNode Node) override {
    Log.push_back("Expanding " + std::to_string(Area(Node)));
    return inherited::DoExpanding(Node);
  }
  void DoExpanded(PVirtualNode Node) override {
    Log.push_back("Expanded " + std::to_string(Area(Node)));
    inherited::DoExpanded(Node);
  }
  bool DoCollapsing(PVirtualNode Node) override {
    Log.push_back("Collapsing " + std::to_string(Area(Node)));
    return inherited::DoCollapsing(Node);
  }
  void DoCollapsed(PVirtualNode Node) override {
    Log.push_back("Collapsed " + std::to_string(Area(Node)));
    inherited::DoCollapsed(Node);
  }
  void DoUpdating(TVTUpdateState State) override {
    Log.push_back("Updating " + std::to_string(int(State)));
    inherited::DoUpdating(State);
  }
  int DoCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex) override {
    return int(Area(Node1)) - int(Area(Node2));
  }
  void DoChecked(PVirtualNode Node) override {
    Log.push_back("Checked " + std::to_string(Area(Node)));
    inherited::DoChecked(Node);
  }
  void DoChangeEvent(PVirtualNode Node) override {
    Log.push_back("Change " + (Node ? std::to_string(Area(Node)) : std::string("nil")));
    inherited::DoChangeEvent(Node);
  }
  void DoFocusChange(PVirtualNode Node, TColumnIndex Column) override {
    Log.push_back("Focus " + (Node ? std::to_string(Area(Node)) : std::string("nil")));
    inherited::DoFocusChange(Node, Column);
  }

public:
  bool KeyDefault = true;  // what DoKeyAction answers after the tree's own event
  bool EditAllowed = true;

protected:
  bool DoKeyAction(win::WORD& CharCode, gui::TShiftState& Shift) override {
    Log.push_back("KeyAction " + std::to_string(CharCode));
    return inherited::DoKeyAction(CharCode, Shift) && KeyDefault;
  }
  void DoEditing(PVirtualNode Node, TColumnIndex Column, bool& Allowed) override {
    inherited::DoEditing(Node, Column, Allowed);
    Allowed = Allowed && EditAllowed;
    Log.push_back("Editing " + std::to_string(Area(Node)) + (Allowed ? " allowed" : " refused"));
  }
  void DoNewText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text) override {
    Log.push_back("NewText " + std::to_string(Area(Node)) + " " + win::Utf16ToUtf8(Text));
    inherited::DoNewText(Node, Column, Text);
  }
  // Logged when they end the edit: the editor's own closing calls back into the tree, and
  // those inner calls find nothing left to end.
  bool DoEndEdit() override {
    const bool ended = inherited::DoEndEdit();
    if (ended) Log.push_back("EndEdit");
    return ended;
  }
  bool DoCancelEdit() override {
    const bool cancelled = inherited::DoCancelEdit();
    if (cancelled) Log.push_back("CancelEdit");
    return cancelled;
  }
  void DoPopupMenu(PVirtualNode Node, TColumnIndex Column, TPoint Position) override {
    Log.push_back("PopupMenu " + (Node ? std::to_string(Area(Node)) : std::string("nil")));
    inherited::DoPopupMenu(Node, Column, Position);
  }
  void DoHeaderClick(const TVTHeaderHitInfo& HitInfo) override {
    Log.push_back("HeaderClick " + std::to_string(HitInfo.Column) + " button " + std::to_string(int(HitInfo.Button)));
    inherited::DoHeaderClick(HitInfo);
  }
  void DoHeaderMouseUp(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) override {
    Log.push_back("HeaderMouseUp button " + std::to_string(int(Button)));
    inherited::DoHeaderMouseUp(Button, Shift, X, Y);
  }
  win::ComPtr<win::IDataObject> DoCreateDataObject() override {
    Log.push_back(std::string("CreateDataObject ") + (OwnDataObject ? "own" : "none"));
    if (!OwnDataObject) return inherited::DoCreateDataObject();
    return win::ComPtr<win::IDataObject>(new TServiceDataObject(this));
  }

public:
  bool OwnDataObject = false;

protected:
  // The drag services: the source's operations and the four target operations, each logged
  // with what the tree decided.
  bool DoDragAllowed(PVirtualNode Node, TColumnIndex) override {
    Log.push_back("DragAllowed " + std::to_string(Area(Node)));
    return true;
  }
  uint32_t ProposeDropEffect(TObject* Source, gui::TShiftState Shift, TPoint Pt, uint32_t AllowedEffects) override {
    const uint32_t effect = inherited::ProposeDropEffect(Source, Shift, Pt, AllowedEffects);
    Log.push_back("Propose " + std::to_string(AllowedEffects) + " " + std::to_string(effect));
    return effect;
  }
  win::HRESULT RunOleDragLoop(win::IDataObject* DataObject, uint32_t AllowedEffects, uint32_t& Effect) override {
    const win::HRESULT result = inherited::RunOleDragLoop(DataObject, AllowedEffects, Effect);
    Log.push_back("DragLoop " + std::to_string(AllowedEffects) + " effect " + std::to_string(Effect) +
                  (result == win::DRAGDROP_S_DROP ? " dropped" : ""));
    return result;
  }
  win::HRESULT HandleOleDragEnter(win::IDataObject* DataObject, uint32_t KeyState, TPoint Pt, uint32_t& Effect) override {
    const win::HRESULT result = inherited::HandleOleDragEnter(DataObject, KeyState, Pt, Effect);
    Log.push_back("Ole Enter " + DropTarget() + " effect " + std::to_string(Effect) + (DataObject ? "" : " no data"));
    return result;
  }
  win::HRESULT HandleOleDragOver(TObject* Source, uint32_t KeyState, TPoint Pt, TDragState State,
                                 uint32_t& Effect) override {
    const win::HRESULT result = inherited::HandleOleDragOver(Source, KeyState, Pt, State, Effect);
    Log.push_back("Ole Over " + DropTarget() + " effect " + std::to_string(Effect));
    return result;
  }
  void HandleOleDragLeave() override {
    inherited::HandleOleDragLeave();
    Log.push_back("Ole Leave " + DropTarget());
  }
  win::HRESULT HandleOleDrop(win::IDataObject* DataObject, uint32_t KeyState, TPoint Pt, uint32_t& Effect) override {
    const win::HRESULT result = inherited::HandleOleDrop(DataObject, KeyState, Pt, Effect);
    Log.push_back("Ole Drop " + DropTarget() + " effect " + std::to_string(Effect));
    return result;
  }

private:
  std::string DropTarget() { return DropTargetNode() ? std::to_string(Area(DropTargetNode())) : "nil"; }

protected:
  void WMTimer(gui::TMessage& Message) override {
    Log.push_back("Timer " + std::to_string(uintptr_t(Message.WParam)));
    inherited::WMTimer(Message);
  }
};

// A popup menu that records where it was asked to show instead of running a menu loop.
class TRecordingMenu : public gui::TPopupMenu {
public:
  using gui::TPopupMenu::TPopupMenu;
  std::vector<win::POINT> Shown;
  void Popup(int X, int Y) override { Shown.push_back({X, Y}); }
};

// The nodes of the top level in order.
std::vector<PVirtualNode> TopNodes(TServiceTree* Tree) {
  std::vector<PVirtualNode> nodes;
  for (PVirtualNode n = Tree->GetFirstNode(); n; n = Tree->GetNextSiblingNode(n)) nodes.push_back(n);
  return nodes;
}

class TreeServices : public ExplorerTest {
protected:
  // Shown: in the form with a window, where showing rows initialises the nodes in view.
  TServiceTree* MakeServiceTree(bool Shown = true) {
    auto* tree = new TServiceTree(Form());
    if (!Shown) return tree;
    tree->SetParent(Form());
    tree->SetBounds(10, 10, 200, 150);
    tree->HandleNeeded();
    session.PumpUntilIdle();
    return tree;
  }
  // The middle of the node's text, in screen coordinates.
  static win::POINT LabelOnScreen(TServiceTree* Tree, PVirtualNode Node) {
    const TRect r = Tree->GetNodeDisplayRect(Node, NoColumn, true);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(Tree->Handle(), &p);
    return p;
  }
  // Clicks apart by more than the double-click time, so that two never pair up.
  void ClickAt(win::POINT P, int Button = 0) {
    session.AdvanceTime(1000);
    session.Click(P, Button);
  }
};

TEST_F(TreeServices, EveryNodeHasTheReservedAreaAndTheHiddenRootToo) {
  TServiceTree* tree = MakeServiceTree();
  EXPECT_EQ(tree->Offset % 4, 0u);
  EXPECT_GE(tree->Offset, vt::TreeNodeSize);
  tree->Area(tree->RootNode()) = 7;
  tree->SetRootNodeCount(3);
  EXPECT_EQ(tree->Area(tree->RootNode()), 7u);
  EXPECT_THROW(tree->AllocateInternalDataArea(4), gui::EAssertionFailed);  // nodes exist now
}

TEST_F(TreeServices, NodesAreInitialisedOnDemandWithParentNilAtTheTop) {
  TServiceTree* tree = MakeServiceTree(false);
  tree->SetRootNodeCount(3);
  tree->Log.clear();
  PVirtualNode first = tree->GetFirstNode();
  EXPECT_EQ(tree->Log, Calls({"InitNode top 0"}));
  EXPECT_TRUE(first->Flags.Contains(nfInitialized));
  EXPECT_TRUE(first->Flags.Contains(nfHasChildren));
  EXPECT_EQ(tree->GetNodeChildCount(first), 0u);
  EXPECT_FALSE(tree->GetChildrenInitialized(first));
  tree->Log.clear();
  PVirtualNode child = tree->GetFirstChildNode(first);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(tree->Log, Calls({"InitChildren 100", "InitNode child 0"}));
  EXPECT_TRUE(tree->GetChildrenInitialized(first));
  EXPECT_TRUE(tree->NodeHasAncestor(child, first));
  EXPECT_FALSE(tree->NodeHasAncestor(first, child));
  EXPECT_EQ(tree->GetNextSiblingNode(child), child->NextSibling);
  EXPECT_EQ(tree->GetNextNodeNoInit(first), child);
  EXPECT_EQ(child->Parent, first);
  EXPECT_EQ(first->FirstChild, child);
  EXPECT_EQ(first->LastChild, child->NextSibling);
  EXPECT_EQ(child->NextSibling->PrevSibling, child);
}

TEST_F(TreeServices, TheCellTextArrivesPresetWithTheDefaultText) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(1);
  tree->SetDefaultText(u"Item");
  PVirtualNode node = tree->GetFirstNode();
  tree->Log.clear();
  EXPECT_EQ(tree->GetCellText(node, NoColumn), u"Item");
  EXPECT_EQ(tree->Log, Calls({"GetText Item"}));
}

TEST_F(TreeServices, ExpandingAndCollapsingAskAndReport) {
  TServiceTree* tree = MakeServiceTree(false);
  tree->SetRootNodeCount(2);
  PVirtualNode first = tree->GetFirstNode();
  tree->Log.clear();
  tree->SetNodeExpanded(first, true);
  EXPECT_TRUE(tree->GetNodeExpanded(first));
  EXPECT_FALSE(tree->GetNodeExpanded(nullptr));
  tree->SetNodeExpanded(first, true);  // unchanged: nothing is asked
  tree->ToggleNodeExpansion(first);
  EXPECT_FALSE(tree->GetNodeExpanded(first));
  // The children are made on expansion and initialised only when first reached.
  EXPECT_EQ(tree->Log, Calls({"Expanding 100", "InitChildren 100", "Expanded 100", "Collapsing 100", "Collapsed 100"}));
  EXPECT_EQ(tree->GetNodeChildCount(first), 2u);
}

TEST_F(TreeServices, StructureChangesFreeWhatTheyRemove) {
  TServiceTree* tree = MakeServiceTree(false);
  tree->SetRootNodeCount(3);
  PVirtualNode first = tree->GetFirstNode();
  tree->GetFirstChildNode(first);
  for (PVirtualNode n = tree->GetFirstNode(); n; n = tree->GetNextNode(n)) (void)n;
  tree->Log.clear();
  tree->RemoveChildren(first);
  EXPECT_EQ(tree->Log, Calls({"FreeNode 101", "FreeNode 100"}));  // the children, last first
  EXPECT_EQ(tree->GetNodeChildCount(first), 0u);
  tree->Log.clear();
  tree->ResetNode(first);
  EXPECT_FALSE(first->Flags.Contains(nfInitialized));
  tree->SetNodeHasChildren(first, false);
  EXPECT_FALSE(first->Flags.Contains(nfHasChildren));
  tree->Log.clear();
  tree->RemoveNode(first->NextSibling);
  EXPECT_EQ(tree->Log, Calls({"FreeNode 101"}));
  EXPECT_EQ(tree->RootNodeCount(), 2u);
  tree->Log.clear();
  tree->RemoveAllNodes();
  EXPECT_EQ(tree->RootNodeCount(), 0u);
  EXPECT_EQ(std::count_if(tree->Log.begin(), tree->Log.end(), [](const std::string& l) { return l.rfind("FreeNode", 0) == 0; }),
            2);
}

TEST_F(TreeServices, TheUpdateBracketReportsOnlyItsOuterEnds) {
  TServiceTree* tree = MakeServiceTree();
  tree->Log.clear();
  tree->BeginTreeUpdate();
  tree->BeginUpdate();
  tree->AddChildNode(nullptr);
  tree->EndUpdate();
  tree->EndTreeUpdate();
  EXPECT_EQ(tree->UpdateCount(), 0);
  const std::string begin = "Updating " + std::to_string(int(usBegin)), end = "Updating " + std::to_string(int(usEnd));
  ASSERT_GE(tree->Log.size(), 2u);
  EXPECT_EQ(tree->Log.front(), begin);
  EXPECT_EQ(tree->Log.back(), end);
  EXPECT_EQ(std::count(tree->Log.begin(), tree->Log.end(), begin), 1);
  EXPECT_EQ(std::count(tree->Log.begin(), tree->Log.end(), end), 1);
}

TEST_F(TreeServices, AddedChildrenCarryTheirUserValue) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetNodeDataSize(int(sizeof(void*)));
  int value = 42;
  PVirtualNode node = tree->AddChildNode(nullptr, reinterpret_cast<void*>(intptr_t(value)));
  PVirtualNode child = tree->AddChildNode(node);
  EXPECT_EQ(child->Parent, node);
  EXPECT_EQ(tree->RootNodeCount(), 1u);
  ASSERT_NE(tree->GetNodeUserData(node), nullptr);
  intptr_t stored = 0;
  std::memcpy(&stored, tree->GetNodeUserData(node), sizeof stored);  // user data keeps no alignment
  EXPECT_EQ(stored, 42);
}

TEST_F(TreeServices, ChildrenSortByTheComparison) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(3);
  std::vector<PVirtualNode> nodes;
  for (PVirtualNode n = tree->GetFirstNode(); n; n = tree->GetNextSiblingNode(n)) nodes.push_back(n);
  tree->Area(nodes[0]) = 30;
  tree->Area(nodes[1]) = 10;
  tree->Area(nodes[2]) = 20;
  tree->SortChildren(tree->RootNode(), NoColumn, sdAscending);
  EXPECT_EQ(tree->GetFirstNode(), nodes[1]);
  tree->SortTree(NoColumn, sdDescending);
  EXPECT_EQ(tree->GetFirstNode(), nodes[0]);
}

TEST_F(TreeServices, CheckStatesAndTypesAreKept) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(1);
  PVirtualNode node = tree->GetFirstNode();
  tree->SetNodeCheckType(node, ctCheckBox);
  tree->SetNodeCheckState(node, csCheckedNormal);
  EXPECT_EQ(tree->GetNodeCheckState(node), csCheckedNormal);
  EXPECT_EQ(node->CheckType, ctCheckBox);
  EXPECT_EQ(int(csMixedPressed), 5);
  EXPECT_EQ(int(ctButton), 4);
}

TEST_F(TreeServices, TheHeaderHoldsColumnsMadeByTheTreesClasses) {
  TServiceTree* tree = MakeServiceTree();
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  EXPECT_EQ(tree->Header()->MainColumn(), NoColumn);
  TVirtualTreeColumn* column = columns->AddColumn();
  column->SetText(u"First");
  column->SetWidth(80);
  columns->AddColumn();
  EXPECT_EQ(columns->Count(), 2);
  EXPECT_EQ(columns->ItemAt(0), column);
  EXPECT_EQ(column->Position(), 0u);
  EXPECT_TRUE(column->Options().Contains(coVisible));
  EXPECT_TRUE(tree->Header()->ShouldStoreColumns());
  EXPECT_EQ(tree->Header()->Treeview(), tree);
  columns->Clear();
  EXPECT_EQ(columns->Count(), 0);
}

TEST_F(TreeServices, TheOptionsObjectIsTheStringTreesWithTheOwnerTree) {
  TServiceTree* tree = MakeServiceTree();
  TCustomStringTreeOptions* options = tree->TreeOptions();
  EXPECT_EQ(options->Owner(), tree);
  options->SetSelectionOptions({toMultiSelect});
  options->SetAutoOptions({toAutoSort});
  EXPECT_EQ(options->SelectionOptions(), TVTSelectionOptions{toMultiSelect});
}

// Selected nodes are walked in tree order whatever order they were selected in; every
// selection change is reported, nil when the selection was cleared.
TEST_F(TreeServices, TheSelectionIsWalkedInTreeOrderAndEveryChangeIsReported) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(4);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  tree->Log.clear();
  tree->SetNodeSelected(nodes[2], true);
  tree->SetNodeSelected(nodes[0], true);
  EXPECT_EQ(tree->Of("Change"), Calls({"Change 102", "Change 100"}));
  EXPECT_EQ(tree->SelectedCount(), 2);
  EXPECT_EQ(tree->GetFirstSelectedNode(), nodes[0]);
  EXPECT_EQ(tree->GetNextSelectedNode(nodes[0]), nodes[2]);
  EXPECT_EQ(tree->GetNextSelectedNode(nodes[2]), nullptr);
  EXPECT_TRUE(tree->GetNodeSelected(nodes[2]));
  EXPECT_FALSE(tree->GetNodeSelected(nullptr));
  tree->InvertSelection(false);
  EXPECT_EQ(tree->GetFirstSelectedNode(), nodes[1]);
  EXPECT_EQ(tree->GetNextSelectedNode(nodes[1]), nodes[3]);
  tree->Log.clear();
  tree->UnselectAll();
  EXPECT_EQ(tree->Of("Change"), Calls({"Change nil"}));
  EXPECT_EQ(tree->GetFirstSelectedNode(), nullptr);
  // Without multi-selection a new selection replaces the old one.
  tree->TreeOptions()->SetSelectionOptions({});
  tree->SetNodeSelected(nodes[1], true);
  tree->SetNodeSelected(nodes[3], true);
  EXPECT_EQ(tree->SelectedCount(), 1);
  EXPECT_EQ(tree->GetFirstSelectedNode(), nodes[3]);
}

// With a change delay the change comes once, on the tree's timer, for the last node.
TEST_F(TreeServices, ADelayedChangeComesOnceAfterTheDelay) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(3);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  tree->SetChangeDelay(200);
  tree->Log.clear();
  tree->SetNodeSelected(nodes[0], true);
  tree->SetNodeSelected(nodes[1], true);
  EXPECT_TRUE(tree->Of("Change").empty());
  session.AdvanceTime(150);
  EXPECT_TRUE(tree->Of("Change").empty());
  session.AdvanceTime(100);
  EXPECT_EQ(tree->Of("Change"), Calls({"Change 101"}));
  session.AdvanceTime(500);
  EXPECT_EQ(tree->Of("Change").size(), 1u);
}

TEST_F(TreeServices, TheFocusMovesAndIsReportedOnlyWhenItMoves) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(2);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  tree->Log.clear();
  tree->SetFocusedNode(nodes[1]);
  tree->SetFocusedNode(nodes[1]);
  EXPECT_EQ(tree->FocusedNode(), nodes[1]);
  tree->SetFocusedNode(nullptr);
  EXPECT_EQ(tree->FocusedNode(), nullptr);
  EXPECT_EQ(tree->Of("Focus"), Calls({"Focus 101", "Focus nil"}));
}

// Scrolling works in rows of the node height; the node scrolled to is the one found at its
// display rectangle, and a node inside a collapsed parent is reached by expanding it.
TEST_F(TreeServices, ScrollingBringsNodesIntoViewAndPointsFindThem) {
  TServiceTree* tree = MakeServiceTree();
  tree->ChildrenOfFirst = 3;
  tree->SetRootNodeCount(40);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  const int height = int(tree->GetNodeHeight(nodes[0]));
  EXPECT_EQ(height, int(tree->DefaultNodeHeight()));
  EXPECT_EQ(tree->GetTopNode(), nodes[0]);
  const TRect area = tree->GetTreeArea();
  EXPECT_EQ(area.bottom - area.top, std::max(40 * height, tree->ClientHeight()));

  tree->SetTopNode(nodes[20]);
  EXPECT_EQ(tree->GetTopNode(), nodes[20]);
  EXPECT_EQ(tree->OffsetY(), -20 * height);
  tree->SetOffsetY(0);
  EXPECT_EQ(tree->GetTopNode(), nodes[0]);

  ASSERT_TRUE(tree->ScrollNodeIntoView(nodes[30], false));
  const TRect rect = tree->GetNodeDisplayRect(nodes[30], NoColumn, false);
  EXPECT_GE(rect.top, 0);
  EXPECT_LE(rect.bottom, tree->ClientHeight());
  EXPECT_EQ(rect.bottom - rect.top, height);
  EXPECT_EQ(tree->NodeAtPoint(rect.left + 2, (rect.top + rect.bottom) / 2), nodes[30]);
  int top = -1;  // in the tree's own coordinates, not the client's
  EXPECT_EQ(tree->NodeAtPointWithTop(rect.left + 2, rect.top - tree->OffsetY(), false, top), nodes[30]);
  EXPECT_EQ(top, 30 * height);

  tree->SetOffsetY(0);
  PVirtualNode child = tree->GetFirstChildNode(nodes[0]);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(tree->GetNodeExpanded(nodes[0]));
  tree->ScrollNodeIntoView(child->NextSibling, true);
  EXPECT_TRUE(tree->GetNodeExpanded(nodes[0]));
  const TRect childRect = tree->GetNodeDisplayRect(child->NextSibling, NoColumn, false);
  EXPECT_EQ(tree->NodeAtPoint(childRect.right - 1, childRect.top + 1), child->NextSibling);
}

// A hit on the node's text is marked as such, below the last node nothing is hit.
TEST_F(TreeServices, HitTestsNameTheNodeAndThePartOfIt) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetDefaultText(u"Some text");
  tree->SetRootNodeCount(2);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  const TRect text = tree->GetNodeDisplayRect(nodes[1], NoColumn, true);
  TNodeHitInfo hit;
  tree->GetHitTestInfoAt((text.left + text.right) / 2, (text.top + text.bottom) / 2, true, hit);
  EXPECT_EQ(hit.HitNode, nodes[1]);
  EXPECT_TRUE(hit.HitPositions.Contains(hpOnItem));
  EXPECT_TRUE(hit.HitPositions.Contains(hpOnLabel));
  tree->GetHitTestInfoAt(text.left + 2, tree->ClientHeight() - 2, true, hit);
  EXPECT_EQ(hit.HitNode, nullptr);
}

TEST_F(TreeServices, FullCollapseClosesEveryLevelInOneUpdate) {
  TServiceTree* tree = MakeServiceTree(false);
  tree->SetRootNodeCount(2);
  PVirtualNode first = tree->GetFirstNode();
  tree->SetNodeExpanded(first, true);
  PVirtualNode child = tree->GetFirstChildNode(first);
  tree->SetNodeHasChildren(child, true);
  tree->SetNodeExpanded(child, true);
  tree->Log.clear();
  tree->FullCollapse();
  EXPECT_FALSE(tree->GetNodeExpanded(first));
  EXPECT_FALSE(tree->GetNodeExpanded(child));
  const std::string begin = "Updating " + std::to_string(int(usBegin));
  EXPECT_EQ(std::count(tree->Log.begin(), tree->Log.end(), begin), 1);
  EXPECT_EQ(tree->Log.front(), begin);
}

// The hint is the string tree's event's answer for the node.
TEST_F(TreeServices, TheNodeHintComesFromTheHintEvent) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(2);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  tree->OnGetHint = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVTTooltipLineBreakStyle&,
                        std::u16string& Hint) { Hint = Node == nodes[1] ? u"second" : u""; };
  TVTTooltipLineBreakStyle style{};
  EXPECT_EQ(tree->DoGetNodeHint(nodes[1], NoColumn, style), u"second");
  EXPECT_EQ(tree->DoGetNodeHint(nodes[0], NoColumn, style), u"");
}

// Clicks and keys arrive through the tree's own message handling: a click selects and
// focuses, a double click toggles a folder, a right click asks for the popup menu, and keys
// pass the key action first, which may stop the tree's own handling.
TEST_F(TreeServices, MouseAndKeysGoThroughTheOverridableHandlers) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(3);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  tree->SetFocus();
  tree->Log.clear();
  ClickAt(LabelOnScreen(tree, nodes[1]));
  EXPECT_EQ(tree->FocusedNode(), nodes[1]);
  EXPECT_TRUE(tree->GetNodeSelected(nodes[1]));
  EXPECT_EQ(tree->Of("Change"), Calls({"Change 101"}));

  session.AdvanceTime(1000);
  session.Click(LabelOnScreen(tree, nodes[0]));
  session.Click(LabelOnScreen(tree, nodes[0]));
  EXPECT_TRUE(tree->GetNodeExpanded(nodes[0]));
  EXPECT_EQ(tree->Of("Expanded"), Calls({"Expanded 100"}));

  tree->Log.clear();
  tree->KeyDefault = false;
  session.Key(win::VK_END);
  EXPECT_EQ(tree->FocusedNode(), nodes[0]);
  tree->KeyDefault = true;
  session.Key(win::VK_END);
  EXPECT_EQ(tree->FocusedNode(), nodes[2]);
  EXPECT_EQ(tree->Of("KeyAction"), Calls({"KeyAction 35", "KeyAction 35"}));

  auto* menu = new TRecordingMenu(tree);
  tree->OnGetPopupMenu = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TPoint, bool&,
                             gui::TPopupMenu*& Menu) { Menu = Node == nodes[1] ? menu : nullptr; };
  EXPECT_TRUE(tree->HasPopupMenu(nodes[1], NoColumn, {0, 0}));
  EXPECT_FALSE(tree->HasPopupMenu(nodes[2], NoColumn, {0, 0}));
  tree->Log.clear();
  const win::POINT at = LabelOnScreen(tree, nodes[1]);
  ClickAt(at, 1);
  EXPECT_EQ(tree->Of("PopupMenu"), Calls({"PopupMenu 101"}));
  ASSERT_EQ(menu->Shown.size(), 1u);
  EXPECT_EQ(menu->Shown[0].x, at.x);
  EXPECT_EQ(menu->Shown[0].y, at.y);
}

// Editing asks first, keeps the editing state while the editor is open, and ends by handing
// the new text over (Enter) or by cancelling without it (Escape).
TEST_F(TreeServices, EditingAsksFirstAndEndsWithTheNewTextOrWithout) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetDefaultText(u"old");
  tree->SetRootNodeCount(2);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toEditable});
  struct Case {
    const char* Name;
    bool Allowed;
    win::UINT EndKey;
    Calls Expected;
  };
  const std::vector<Case> cases = {
      {"enter", true, win::VK_RETURN, {"Editing 101 allowed", "NewText 101 new", "EndEdit"}},
      {"escape", true, win::VK_ESCAPE, {"Editing 101 allowed", "CancelEdit"}},
      {"refused", false, 0, {"Editing 101 refused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    tree->EditAllowed = c.Allowed;
    tree->Log.clear();
    EXPECT_EQ(tree->EditNode(nodes[1], NoColumn), c.Allowed);
    session.PumpUntilIdle();
    EXPECT_EQ(tree->IsEditingNode(), c.Allowed);
    if (c.Allowed) {
      session.Key(win::VK_END);
      for (int i = 0; i < 3; ++i) session.Key(win::VK_BACK);
      session.Type(u"new");
      session.Key(c.EndKey);
    }
    EXPECT_FALSE(tree->IsEditingNode());
    Calls editing;
    for (const std::string& line : tree->Log)
      if (line.rfind("Editing", 0) == 0 || line == "EndEdit" || line == "CancelEdit" || line.rfind("NewText", 0) == 0)
        editing.push_back(line);
    EXPECT_EQ(editing, c.Expected);
  }
}

// No drag runs without the mouse; the drag image is offered unless the tree asks for none.
TEST_F(TreeServices, TheDragImageIsOfferedUnlessTheTreeAsksForNone) {
  TServiceTree* tree = MakeServiceTree();
  EXPECT_TRUE(tree->CanShowDragImage());
  tree->SetDragImageKind(diNoImage);
  EXPECT_FALSE(tree->CanShowDragImage());
}

// Header clicks reach the overridable click and mouse-up handlers with the column and button.
TEST_F(TreeServices, HeaderClicksComeThroughTheClickAndMouseUpHandlers) {
  TServiceTree* tree = MakeServiceTree();
  for (int i = 0; i < 2; ++i) tree->Header()->Columns()->AddColumn()->SetWidth(80);
  tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
  session.PumpUntilIdle();
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    tree->Log.clear();
    win::POINT at{120, -tree->Header()->Height() / 2};
    win::ClientToScreen(tree->Handle(), &at);
    ClickAt(at, button);
    EXPECT_EQ(tree->Of("HeaderClick"), Calls({"HeaderClick 1 button " + std::to_string(button)}));
    EXPECT_EQ(tree->Of("HeaderMouseUp"), Calls({"HeaderMouseUp button " + std::to_string(button)}));
  }
}

// Every timer of the window passes the overridable handler: a descendant's own identifier is
// left to it, the tree's edit timer opens the editor through the inherited handling.
TEST_F(TreeServices, TimersPassTheOverridableHandlerBeforeTheTreesOwn) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(2);
  const std::vector<PVirtualNode> nodes = TopNodes(tree);
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toEditable});
  tree->SetFocus();
  ClickAt(LabelOnScreen(tree, nodes[1]));
  tree->Log.clear();
  win::SetTimer(tree->Handle(), 100, 50, nullptr);
  session.AdvanceTime(60);
  win::KillTimer(tree->Handle(), 100);
  EXPECT_EQ(tree->Of("Timer"), Calls({"Timer 100"}));
  EXPECT_FALSE(tree->IsEditingNode());

  ClickAt(LabelOnScreen(tree, nodes[1]));  // a click on the focused node starts the edit timer
  session.AdvanceTime(tree->EditDelay() + 10);
  EXPECT_EQ(tree->Of("Timer").back(), "Timer 2");
  EXPECT_TRUE(tree->IsEditingNode());
  tree->CancelEditNode();
}

// Node streams carry the structure to another tree, whose old nodes are freed first.
TEST_F(TreeServices, SavedNodesLoadIntoAnotherTreeInPlaceOfItsOwn) {
  TServiceTree* source = MakeServiceTree();
  source->SetRootNodeCount(3);
  source->ToggleNodeExpansion(TopNodes(source)[0]);
  gui::TMemoryStream stream;
  source->SaveToStream(stream);
  TServiceTree* target = MakeServiceTree();
  target->SetRootNodeCount(1);
  TopNodes(target);
  target->Log.clear();
  stream.SetPosition(0);
  target->LoadFromStream(stream);
  EXPECT_EQ(target->Of("FreeNode"), Calls({"FreeNode 100"}));
  const std::vector<PVirtualNode> nodes = TopNodes(target);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(target->GetNodeChildCount(nodes[0]), 2u);
  EXPECT_TRUE(target->GetNodeExpanded(nodes[0]));
  EXPECT_EQ(target->GetNodeChildCount(nodes[1]), 0u);
}

// Moving a node keeps its record, with the explorer's area, and reorders the siblings.
TEST_F(TreeServices, MovedNodesKeepTheirAreaInTheirNewPlace) {
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(3);
  std::vector<PVirtualNode> nodes = TopNodes(tree);
  auto areas = [&] {
    std::vector<uint32_t> found;
    for (PVirtualNode node : TopNodes(tree)) found.push_back(tree->Area(node));
    return found;
  };
  tree->MoveNodeTo(nodes[2], nodes[0], amInsertBefore, false);
  EXPECT_EQ(areas(), (std::vector<uint32_t>{102, 100, 101}));
  EXPECT_EQ(TopNodes(tree)[0], nodes[2]);
  tree->MoveNodeTo(nodes[2], nodes[1], amInsertAfter, false);
  EXPECT_EQ(areas(), (std::vector<uint32_t>{100, 101, 102}));
}

// A drag from one tree to another runs through the overridable operations: the source asks
// whether the node may go, takes its data object from the factory (the tree's own when it
// gives none) and runs the drag loop; the target, a drop target since its window was made,
// follows the drag with the drop-target node readable at each step, proposes the effect and
// hands the drop to OnDragDrop. A refusing target keeps no node and leaves the effect 0.
TEST_F(TreeServices, DragsRunThroughTheSourceAndTargetOperations) {
  TServiceTree* source = MakeServiceTree();
  source->SetBounds(10, 10, 180, 150);
  source->SetRootNodeCount(2);
  source->ClipboardFormats()->Add("Virtual Tree Data");
  TServiceTree* target = MakeServiceTree();
  target->SetBounds(210, 10, 180, 150);
  target->SetRootNodeCount(3);
  session.PumpUntilIdle();
  win::HWND registered = nullptr;
  EXPECT_NE(win::detail::DropTargetOf(target->Handle(), &registered), nullptr);
  EXPECT_EQ(registered, target->Handle());

  bool accept = true;
  target->OnDragOver = [&accept](TBaseVirtualTree*, TObject*, gui::TShiftState, TDragState, TPoint, TDropMode,
                                 uint32_t&, bool& Accept) { Accept = accept; };
  Calls drops;
  target->OnDragDrop = [&](TBaseVirtualTree* Sender, TObject* Source, win::IDataObject* Data,
                           const std::vector<win::WORD>& Formats, gui::TShiftState, TPoint, uint32_t& Effect,
                           TDropMode Mode) {
    drops.push_back("drop from " + std::string(Source == source ? "source" : "?") + " mode " +
                    std::to_string(int(Mode)) + (Formats.empty() ? " without formats" : " with formats"));
    Sender->ProcessDroppedData(dynamic_cast<TBaseVirtualTree*>(Source), Data, Effect == win::DROPEFFECT_MOVE,
                               amAddChildLast, Sender->DropTargetNode());
  };
  const std::vector<PVirtualNode> targets = TopNodes(target);
  // Presses on the source's second node, drags it past the threshold and, inside the drag
  // loop, over the target's second and third nodes, where it is released.
  auto drag = [&] {
    source->Log.clear();
    target->Log.clear();
    bool ran = false;
    win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind != "DragDrop" || ran) return std::nullopt;
      ran = true;
      session.MoveMouse(LabelOnScreen(target, targets[1]));
      session.MoveMouse(LabelOnScreen(target, targets[2]));
      session.Release();
      return std::nullopt;
    });
    const win::POINT start = LabelOnScreen(source, TopNodes(source)[1]);
    session.AdvanceTime(1000);
    session.MoveMouse(start);
    session.Press();
    session.MoveMouse({start.x + 12, start.y});
    win::SetDialogResponder(nullptr);
    EXPECT_TRUE(ran);
  };

  drag();
  EXPECT_EQ(source->Of("DragAllowed"), Calls({"DragAllowed 101"}));
  EXPECT_EQ(source->Of("CreateDataObject"), Calls({"CreateDataObject none"}));
  EXPECT_EQ(source->Of("DragLoop"), Calls({"DragLoop 3 effect 1 dropped"}));  // copy or move allowed: a copy
  // The drag starts over the source, which is a drop target too.
  EXPECT_EQ(source->Of("Ole"), Calls({"Ole Enter nil effect 0", "Ole Leave nil"}));  // without OnDragOver
  EXPECT_EQ(target->Of("Ole"), Calls({"Ole Enter 101 effect 1", "Ole Over 102 effect 1", "Ole Over 102 effect 1",
                                      "Ole Drop nil effect 1"}));
  EXPECT_EQ(target->Of("Propose").front(), "Propose 3 1");
  EXPECT_EQ(drops, Calls({"drop from source mode 2 with formats"}));  // on the node
  EXPECT_EQ(target->GetNodeChildCount(targets[2]), 1u);  // the dragged node, rebuilt from its data
  EXPECT_EQ(source->RootNodeCount(), 2u);

  accept = false;
  drops.clear();
  drag();
  EXPECT_EQ(target->Of("Ole"), Calls({"Ole Enter nil effect 0", "Ole Over 102 effect 0", "Ole Leave nil"}));
  EXPECT_TRUE(drops.empty());
  EXPECT_EQ(source->Of("DragLoop"), Calls({"DragLoop 3 effect 0 dropped"}));
  EXPECT_FALSE(source->IsDragging());
}

// A copy asks the overridable factory; the tree's own object serves when it gives none, and a
// derived object answers what it knows and leaves the rest, the tree's reference included,
// to the base. Emptying a tree whose copy is pending empties the clipboard.
TEST_F(TreeServices, DataObjectsComeFromTheFactoryAndFallBackToTheTreesOwn) {
  win::OleSetClipboard(nullptr);
  TServiceTree* tree = MakeServiceTree();
  tree->SetRootNodeCount(2);
  tree->SetNodeSelected(TopNodes(tree)[1], true);
  auto clipboard = [] {
    win::ComPtr<win::IDataObject> data;
    EXPECT_EQ(win::OleGetClipboard(data.ReleaseAndGetAddressOf()), win::S_OK);
    return data;
  };
  win::FORMATETC text{win::CF_TEXT, nullptr, win::DVASPECT_CONTENT, -1, win::TYMED_HGLOBAL};
  for (bool own : {false, true}) {
    SCOPED_TRACE(own);
    tree->OwnDataObject = own;
    tree->Log.clear();
    tree->CopyToClipboard();
    EXPECT_EQ(tree->Of("CreateDataObject"), Calls({own ? "CreateDataObject own" : "CreateDataObject none"}));
    win::ComPtr<win::IDataObject> data = clipboard();
    EXPECT_EQ(tree->TreeFromDataObject(data.Get()), tree);
    win::STGMEDIUM medium;
    const win::HRESULT answered = data->GetData(&text, &medium);
    EXPECT_EQ(answered == win::S_OK, own);
    if (answered == win::S_OK) win::ReleaseStgMedium(&medium);
  }
  tree->ClipboardFormats()->Add("Virtual Tree Data");
  auto* object = new TServiceDataObject(tree);
  win::ComPtr<win::IDataObject> held(object);
  EXPECT_EQ(object->Owner(), tree);
  const TFormatEtcArray formats = object->FormatEtcArray();
  ASSERT_FALSE(formats.empty());
  EXPECT_NE(std::ranges::find(formats, TreeGlobals().CF_VIRTUALTREE, &win::FORMATETC::cfFormat), formats.end());

  // The enumerator walks its own copy of the formats.
  TFormatEtcArray given = formats;
  win::ComPtr<win::IEnumFORMATETC> formatsEnum(new TEnumFormatEtc(tree, given));
  given.clear();
  win::FORMATETC first{};
  win::ULONG fetched = 0;
  EXPECT_EQ(formatsEnum->Next(1, &first, &fetched), win::S_OK);
  EXPECT_EQ(first.cfFormat, formats[0].cfFormat);

  EXPECT_TRUE(tree->TreeStates().Contains(tsCopyPending));
  tree->RemoveAllNodes();
  EXPECT_EQ(tree->TreeFromDataObject(clipboard().Get()), nullptr);
  EXPECT_FALSE(tree->TreeStates().Contains(tsCopyPending));
}

}  // namespace
}  // namespace vet::testing
