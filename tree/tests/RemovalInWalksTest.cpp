// Public methods that walk, initialise, measure, export, move, sort, edit or transfer nodes,
// each crossed with every event that fires under it, whose handler removes the event's node,
// its parent or every node at its N-th firing. Nodes start expanded, so that initialising one
// expands it from inside the walk. After each run the counts agree with a walk and every
// node heard OnFreeNode once, on its intact data; the sanitizer builds watch the memory.
// The table is checked against the tree's public methods: a new one that walks joins it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/kernel/GlobalMemory.h"
#include "platform/win/user/Clipboard.h"
#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"
#include "tree/tests/RemovalKit.h"

namespace vt::testing {
namespace {
using namespace gui;

// What each node's user data holds: written when it is initialised, spoiled when it is freed.
struct TStamp {
  uint32_t Magic;
  uint32_t Id;
};
constexpr uint32_t kAlive = 0xA11FE, kFreed = 0xDEAD;

// Every node initialised and every OnFreeNode, across the trees of one run.
struct TLedger {
  uint32_t NextId = 0;
  std::map<uint32_t, int> Frees;  // by node id: how often freed
  int Spoiled = 0;                // OnFreeNode of a node whose data was not intact

  std::string Faults() const {
    std::string out;
    if (Spoiled) out += std::to_string(Spoiled) + " frees on spoiled data; ";
    for (uint32_t id = 0; id < NextId; ++id) {
      const auto it = Frees.find(id);
      const int frees = it == Frees.end() ? 0 : it->second;
      if (frees != 1) out += "node " + std::to_string(id) + " freed " + std::to_string(frees) + " times; ";
    }
    return out;
  }
};

using TRun = std::function<void(TMouseTree* Tree, TMouseTree* Other)>;

// One row: the public methods a run reaches, and the run.
struct TMethodCase {
  std::vector<std::string> Methods;
  TRun Run;
};

// The events a handler may remove nodes from; those that never fire under a method are
// found by a run that only counts.
struct TEventHook {
  const char* Name;
  THook Hook;
};

std::vector<TEventHook> Events() {
  return {
      {"OnInitNode", HookOf<&TMouseTree::OnInitNode, 1>()},
      {"OnInitChildren", HookOf<&TMouseTree::OnInitChildren>()},
      {"OnExpanding", HookOf<&TMouseTree::OnExpanding>()},
      {"OnExpanded", HookOf<&TMouseTree::OnExpanded>()},
      {"OnCollapsing", HookOf<&TMouseTree::OnCollapsing>()},
      {"OnCollapsed", HookOf<&TMouseTree::OnCollapsed>()},
      {"OnChange", HookOf<&TMouseTree::OnChange>()},
      {"OnStructureChange", HookOf<&TMouseTree::OnStructureChange>()},
      {"OnFocusChanging", HookOf<&TMouseTree::OnFocusChanging, 1>()},
      {"OnFocusChanged", HookOf<&TMouseTree::OnFocusChanged>()},
      {"OnStateChange", HookOf<&TMouseTree::OnStateChange>()},
      {"OnUpdating", HookOf<&TMouseTree::OnUpdating>()},
      {"OnScroll", HookOf<&TMouseTree::OnScroll>()},
      {"OnGetText", HookOf<&TMouseTree::OnGetText>()},
      {"OnPaintText", HookOf<&TMouseTree::OnPaintText>()},
      {"OnMeasureItem", HookOf<&TMouseTree::OnMeasureItem>()},
      {"OnMeasureTextWidth", HookOf<&TMouseTree::OnMeasureTextWidth>()},
      {"OnDrawText", HookOf<&TMouseTree::OnDrawText>()},
      {"OnGetImageIndex", HookOf<&TMouseTree::OnGetImageIndex>()},
      {"OnBeforeCellPaint", HookOf<&TMouseTree::OnBeforeCellPaint>()},
      {"OnBeforeItemErase", HookOf<&TMouseTree::OnBeforeItemErase>()},
      {"OnBeforeGetMaxColumnWidth", HookOf<&TMouseTree::OnBeforeGetMaxColumnWidth>()},
      {"OnAfterGetMaxColumnWidth", HookOf<&TMouseTree::OnAfterGetMaxColumnWidth>()},
      {"OnCompareNodes", HookOf<&TMouseTree::OnCompareNodes>()},
      {"OnNodeMoving", HookOf<&TMouseTree::OnNodeMoving>()},
      {"OnNodeMoved", HookOf<&TMouseTree::OnNodeMoved>()},
      {"OnNodeCopying", HookOf<&TMouseTree::OnNodeCopying>()},
      {"OnNodeCopied", HookOf<&TMouseTree::OnNodeCopied>()},
      {"OnSaveNode", HookOf<&TMouseTree::OnSaveNode>()},
      {"OnLoadNode", HookOf<&TMouseTree::OnLoadNode>()},
      {"OnEditing", HookOf<&TMouseTree::OnEditing>()},
      {"OnEdited", HookOf<&TMouseTree::OnEdited>()},
      {"OnEditCancelled", HookOf<&TMouseTree::OnEditCancelled>()},
      {"OnNewText", HookOf<&TMouseTree::OnNewText>()},
      {"OnBeforeTreeExport", HookOf<&TMouseTree::OnBeforeTreeExport>()},
      {"OnBeforeNodeExport", HookOf<&TMouseTree::OnBeforeNodeExport>()},
      {"OnNodeExport", HookOf<&TMouseTree::OnNodeExport>()},
      {"OnAfterNodeExport", HookOf<&TMouseTree::OnAfterNodeExport>()},
      {"OnColumnExport", HookOf<&TMouseTree::OnColumnExport>()},
      {"OnResetNode", HookOf<&TMouseTree::OnResetNode>()},
      {"OnFreeNode", HookOf<&TMouseTree::OnFreeNode>()},
  };
}

void WalkWith(TMouseTree* Tree, PVirtualNode (TBaseVirtualTree::*First)(bool),
              PVirtualNode (TBaseVirtualTree::*Next)(PVirtualNode, bool)) {
  for (PVirtualNode node = (Tree->*First)(false); node; node = (Tree->*Next)(node, false))
    EXPECT_FALSE(TBaseVirtualTree::IsRemoved(node)) << "a walk answered a removed node";
}

// Down from the root through first children and next siblings (or last and previous).
void WalkChildren(TMouseTree* Tree, PVirtualNode Node, bool Backwards) {
  PVirtualNode child = Backwards ? Tree->GetLastChildNode(Node) : Tree->GetFirstChildNode(Node);
  for (; child; child = Backwards ? Tree->GetPreviousSiblingNode(child) : Tree->GetNextSiblingNode(child)) {
    ASSERT_FALSE(TBaseVirtualTree::IsRemoved(child)) << "a walk answered a removed node";
    WalkChildren(Tree, child, Backwards);
  }
}

void WalkVisibleChildren(TMouseTree* Tree, PVirtualNode Node, bool Backwards) {
  PVirtualNode child = Backwards ? Tree->GetLastVisibleChildNode(Node) : Tree->GetFirstVisibleChildNode(Node);
  for (; child;
       child = Backwards ? Tree->GetPreviousVisibleSiblingNode(child) : Tree->GetNextVisibleSiblingNode(child)) {
    ASSERT_FALSE(TBaseVirtualTree::IsRemoved(child)) << "a walk answered a removed node";
    WalkVisibleChildren(Tree, child, Backwards);
  }
}

PVirtualNode SecondNode(TMouseTree* Tree) {
  PVirtualNode first = Tree->GetFirstNodeNoInit();
  return first ? Tree->GetNextNodeNoInit(first) : nullptr;
}

std::vector<TMethodCase> Methods() {
  using T = TBaseVirtualTree;
  return {
      {{"SetRootNodeCount"}, [](TMouseTree* Tree, TMouseTree*) { Tree->SetRootNodeCount(4); Tree->SetRootNodeCount(2); }},
      {{"EndUpdate", "BeginUpdate"}, [](TMouseTree* Tree, TMouseTree*) {
         Tree->BeginUpdate();
         Tree->SetRootNodeCount(5);
         Tree->EndUpdate();
       }},
      {{"EndTreeUpdate", "BeginTreeUpdate"}, [](TMouseTree* Tree, TMouseTree*) {
         Tree->BeginTreeUpdate();
         Tree->SetRootNodeCount(5);
         Tree->EndTreeUpdate();
       }},
      {{"GetFirstNode", "GetNextNode"}, [](TMouseTree* Tree, TMouseTree*) { WalkWith(Tree, &T::GetFirstNode, &T::GetNextNode); }},
      {{"GetLastNode", "GetPreviousNode"}, [](TMouseTree* Tree, TMouseTree*) {
         for (PVirtualNode node = Tree->GetLastNode(); node; node = Tree->GetPreviousNode(node))
           EXPECT_FALSE(T::IsRemoved(node)) << "a walk answered a removed node";
       }},
      {{"GetFirstVisibleNode", "GetNextVisibleNode"}, [](TMouseTree* Tree, TMouseTree*) {
         for (PVirtualNode node = Tree->GetFirstVisibleNode(); node; node = Tree->GetNextVisibleNode(node))
           EXPECT_FALSE(T::IsRemoved(node)) << "a walk answered a removed node";
       }},
      {{"GetLastVisibleNode", "GetPreviousVisibleNode"}, [](TMouseTree* Tree, TMouseTree*) {
         for (PVirtualNode node = Tree->GetLastVisibleNode(); node; node = Tree->GetPreviousVisibleNode(node))
           EXPECT_FALSE(T::IsRemoved(node)) << "a walk answered a removed node";
       }},
      {{"GetFirstChildNode", "GetNextSiblingNode"}, [](TMouseTree* Tree, TMouseTree*) { WalkChildren(Tree, nullptr, false); }},
      {{"GetLastChildNode", "GetPreviousSiblingNode"}, [](TMouseTree* Tree, TMouseTree*) { WalkChildren(Tree, nullptr, true); }},
      {{"GetFirstVisibleChildNode", "GetNextVisibleSiblingNode"},
       [](TMouseTree* Tree, TMouseTree*) { WalkVisibleChildren(Tree, nullptr, false); }},
      {{"GetLastVisibleChildNode", "GetPreviousVisibleSiblingNode"},
       [](TMouseTree* Tree, TMouseTree*) { WalkVisibleChildren(Tree, nullptr, true); }},
      {{"GetFirstSelectedNode", "GetNextSelectedNode", "SelectAllNodes", "InvertSelection", "GetSortedSelection"},
       [](TMouseTree* Tree, TMouseTree*) {
         Tree->SelectAllNodes(false);
         for (PVirtualNode node = Tree->GetFirstSelectedNode(); node; node = Tree->GetNextSelectedNode(node))
           EXPECT_FALSE(T::IsRemoved(node)) << "a walk answered a removed node";
         for (PVirtualNode node : Tree->GetSortedSelection(false)) EXPECT_FALSE(T::IsRemoved(node));
         Tree->InvertSelection(false);
       }},
      {{"GetFirstCutCopyNode", "GetNextCutCopyNode", "CopyToClipboard", "GetSortedCutCopySet"},
       [](TMouseTree* Tree, TMouseTree*) {
         Tree->SelectAllNodes(false);
         Tree->CopyToClipboard();
         for (PVirtualNode node = Tree->GetFirstCutCopyNode(); node; node = Tree->GetNextCutCopyNode(node))
           EXPECT_FALSE(T::IsRemoved(node)) << "a walk answered a removed node";
         for (PVirtualNode node : Tree->GetSortedCutCopySet(false)) EXPECT_FALSE(T::IsRemoved(node));
       }},
      {{"SetTopNode", "ScrollNodeIntoView", "ScrollNodeToBottom", "GetVisibleParent"}, [](TMouseTree* Tree, TMouseTree*) {
         if (PVirtualNode node = Tree->GetLastNodeNoInit()) Tree->SetTopNode(node);
         if (PVirtualNode node = Tree->GetLastNodeNoInit()) Tree->ScrollNodeIntoView(node, true, true);
         if (PVirtualNode node = Tree->GetLastNodeNoInit()) Tree->ScrollNodeToBottom(node);
         if (PVirtualNode node = Tree->GetLastNodeNoInit()) Tree->GetVisibleParent(node);
       }},
      {{"FullExpand", "FullCollapse", "ToggleNodeExpansion", "SetNodeExpanded"}, [](TMouseTree* Tree, TMouseTree*) {
         Tree->FullCollapse();
         if (PVirtualNode node = Tree->GetFirstNodeNoInit()) Tree->ToggleNodeExpansion(node);
         if (PVirtualNode node = SecondNode(Tree)) Tree->SetNodeExpanded(node, true);
         Tree->FullExpand();
       }},
      {{"EnsureNodeInitialized", "EnsureChildrenInitialized", "ReinitNode", "ReinitChildren", "ResetNode"},
       [](TMouseTree* Tree, TMouseTree*) {
         Tree->EnsureNodeInitialized(nullptr, true);
         if (PVirtualNode node = Tree->GetFirstNodeNoInit()) Tree->ResetNode(node);
         Tree->EnsureChildrenInitialized(nullptr, true);
         Tree->ReinitChildren(nullptr, true);
         if (PVirtualNode node = Tree->GetFirstNodeNoInit()) Tree->ReinitNode(node, true);
       }},
      {{"SortTree", "SortChildren"}, [](TMouseTree* Tree, TMouseTree*) {
         Tree->SelectAllNodes(false);
         Tree->SortTree(0, sdDescending);
         Tree->SortChildren(nullptr, 0, sdAscending, true);
       }},
      {{"MoveNodeTo"}, [](TMouseTree* Tree, TMouseTree* Other) {
         PVirtualNode first = Tree->GetFirstNodeNoInit();
         if (PVirtualNode second = SecondNode(Tree)) Tree->MoveNodeTo(second, Tree->GetLastNodeNoInit(), amInsertAfter, false);
         if (first && !T::IsRemoved(first)) Tree->MoveNodeTo(first, Tree->GetLastNodeNoInit(), amAddChildLast, true);
         if (PVirtualNode node = Tree->GetFirstNodeNoInit()) Tree->MoveNodeTo(node, Other->GetFirstNodeNoInit(), amInsertAfter, false);
       }},
      {{"CutToClipboard", "DeleteCutNodes"}, [](TMouseTree* Tree, TMouseTree* Other) {
         Tree->SelectAllNodes(false);
         Tree->CutToClipboard();
         Other->SetFocusedNode(Other->GetFirstNodeNoInit());
         Other->PasteFromClipboard();
       }},
      {{"PasteFromClipboard", "ProcessDroppedData"}, [](TMouseTree* Tree, TMouseTree* Other) {
         Other->SelectAllNodes(false);
         Other->CutToClipboard();
         Tree->SetFocusedNode(Tree->GetFirstNodeNoInit());
         Tree->PasteFromClipboard();
         Tree->SelectAllNodes(false);
         Tree->CopyToClipboard();
         Tree->PasteFromClipboard();
       }},
      {{"SaveToStream", "LoadFromStream"}, [](TMouseTree* Tree, TMouseTree*) {
         TMemoryStream data;
         Tree->SaveToStream(data);
         data.SetPosition(0);
         try {
           Tree->LoadFromStream(data);
         } catch (const EAssertionFailed&) {
           // Removing nodes while records are read is refused, and the tree stays as it was.
         }
       }},
      {{"ExportToText", "ExportToUnicode", "ExportToHTML", "ExportToRTF", "ExportToClipboardFormat"},
       [](TMouseTree* Tree, TMouseTree*) {
         Tree->ExportToText(tsrAll, "\t");
         Tree->ExportToUnicode(tsrVisible, u"\t");
         Tree->ExportToHTML(tsrAll);
         Tree->ExportToRTF(tsrAll);
         win::GlobalFree(Tree->ExportToClipboardFormat(win::CF_TEXT, tsrAll));
       }},
      {{"EditNode", "EndEditNode", "CancelEditNode"}, [](TMouseTree* Tree, TMouseTree*) {
         if (PVirtualNode node = Tree->GetFirstNodeNoInit()) Tree->EditNode(node, 0);
         Tree->EndEditNode();
         if (PVirtualNode node = SecondNode(Tree)) Tree->EditNode(node, 1);
         Tree->CancelEditNode();
       }},
      // The edit's bounds are measured again as columns are added and sized.
      {{"ComputeMaxColumnWidth"}, [](TMouseTree* Tree, TMouseTree*) {
         if (PVirtualNode node = Tree->GetFirstNodeNoInit()) Tree->EditNode(node, 0);
         Tree->ComputeMaxColumnWidth(0, false);
         Tree->Header()->Columns()->AddColumn()->SetWidth(60);
         Tree->Header()->FitColumnsToContent(false, smaAllColumns);
         Tree->CancelEditNode();
       }},
      {{"GetNodeDisplayRect", "GetNodeHeight", "MeasureNodeHeight", "GetHitTestInfoAt", "NodeAtPoint"},
       [](TMouseTree* Tree, TMouseTree*) {
         for (PVirtualNode node = Tree->GetFirstNodeNoInit(); node; node = Tree->GetNextNodeNoInit(node)) {
           Tree->GetNodeDisplayRect(node, 1, true);
           if (T::IsRemoved(node)) break;
           Tree->GetNodeHeight(node);
           if (T::IsRemoved(node)) break;
         }
         for (int y = 2; y < 100; y += 9) {
           TNodeHitInfo hit;
           Tree->GetHitTestInfoAt(30, y, true, hit);
           Tree->NodeAtPoint(30, y);
         }
       }},
      {{"PaintTreeArea"}, [](TMouseTree* Tree, TMouseTree*) {
         Tree->Invalidate();
         Tree->Repaint();
       }},
  };
}

// The public methods the table must reach: those of the tree and the string tree whose names
// say they walk, initialise, measure, export, move, sort, edit or hand over nodes. Links-only
// walks (NoInit, the initialised nodes) read records and raise nothing.
std::set<std::string> WalkingMethodsDeclared() {
  const std::regex walking(
      "Get(First|Next|Previous|Last)\\w*Node|Sort\\w*|Move\\w*|(Copy|Cut)ToClipboard|Paste\\w*|Export\\w*|"
      "\\w*Edit\\w*Node|SetRootNodeCount|(Begin|End)(Tree)?Update|SetTopNode|Scroll\\w*Node\\w*|Full\\w+|"
      "ToggleNodeExpansion|SetNodeExpanded|Ensure\\w*Initialized|Reinit\\w+|ResetNode|(Save|Load)\\w*Stream|"
      "ComputeMaxColumnWidth|MeasureNodeHeight|GetNodeHeight|GetNodeDisplayRect|SelectAllNodes|InvertSelection|"
      "GetSorted\\w+|GetVisibleParent|GetHitTestInfoAt|NodeAtPoint|PaintTreeArea|ProcessDroppedData|DeleteCutNodes");
  const std::regex linksOnly("\\w*NoInit|Get\\w*InitializedNode|CanEditNode|IsEditingNode");
  std::set<std::string> names;
  for (const char* header : {"/tree/BaseVirtualTree.h", "/tree/StringTree.h"}) {
    std::ifstream file(std::string(gui::testing::paths::SourceRoot) + header);
    std::string line, access;
    int depth = 0;
    // Declarations at the class's own level, in its public sections.
    const std::regex section("^\\s*(public|protected|private):");
    const std::regex declaration("^\\s*(?:virtual |static |explicit |inline )*[\\w:<>*&, ]+?[ *&](\\w+)\\(");
    bool inClass = false;
    while (std::getline(file, line)) {
      if (!inClass) {
        inClass = std::regex_search(line, std::regex("^class (TBaseVirtualTree|TCustomVirtualStringTree) .*\\{"));
        depth = 1;
        access = "private";
        continue;
      }
      const int level = depth;
      depth += int(std::count(line.begin(), line.end(), '{')) - int(std::count(line.begin(), line.end(), '}'));
      if (depth <= 0) break;
      if (level != 1) continue;
      std::smatch m;
      if (std::regex_search(line, m, section)) access = m[1];
      else if (access == "public" && std::regex_search(line, m, declaration) && std::regex_match(m[1].str(), walking) &&
               !std::regex_match(m[1].str(), linksOnly))
        names.insert(m[1]);
    }
  }
  return names;
}

class RemovalInWalks : public MouseTest {
protected:
  // Three top-level nodes of two children each; the first and the last start expanded, as
  // does the first child of the last, which has two children. Two columns, texts, editable.
  TMouseTree* MakeStampedTree(std::shared_ptr<TLedger> Ledger, uint32_t Roots = 3) {
    auto* tree = MakeTree<TMouseTree>();
    tree->SetBounds(10, 10, 300, 120);
    tree->SetNodeDataSize(int(sizeof(TStamp)));
    GiveEditableColumns(tree, 110);
    TCustomVirtualTreeOptions* options = tree->TreeOptions();
    options->SetSelectionOptions(options->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
    tree->OnInitNode = [Ledger](TBaseVirtualTree* Sender, PVirtualNode Parent, PVirtualNode Node,
                                TVirtualNodeInitStates& States) {
      // Loaded nodes were stamped as they were read.
      auto* stamp = static_cast<TStamp*>(Sender->GetNodeUserData(Node));
      if (stamp->Magic != kAlive) *stamp = {kAlive, Ledger->NextId++};
      const uint32_t level = Sender->GetNodeLevel(Node);
      if (level == 0) States.Include(ivsHasChildren);
      if (level == 0 && Node->Index != 1) States.Include(ivsExpanded);
      if (level == 1 && Node->Index == 0 && Parent && Parent->Index == 2) States += {ivsHasChildren, ivsExpanded};
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
    tree->OnFreeNode = [Ledger](TBaseVirtualTree* Sender, PVirtualNode Node) {
      auto* stamp = static_cast<TStamp*>(Sender->GetNodeUserData(Node));
      // A record a failed read had initialised from its stored flags holds zeroed data.
      if (stamp->Magic == 0) return;
      if (stamp->Magic != kAlive) ++Ledger->Spoiled;
      else ++Ledger->Frees[stamp->Id];
      stamp->Magic = kFreed;
    };
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType, std::u16string& Text) {
      Text = u"node " + std::u16string(1, char16_t(u'a' + (Node->Index + uint32_t(Column) + 1) % 26));
    };
    // Nodes carry data of their own through streams, moves and the clipboard.
    tree->OnSaveNode = [](TBaseVirtualTree*, PVirtualNode, TStream& Stream) { Stream.WriteBuffer("x", 1); };
    tree->OnLoadNode = [Ledger](TBaseVirtualTree* Sender, PVirtualNode Node, TStream& Stream) {
      char x;
      Stream.ReadBuffer(&x, 1);
      *static_cast<TStamp*>(Sender->GetNodeUserData(Node)) = {kAlive, Ledger->NextId++};
    };
    tree->OnCompareNodes = [](TBaseVirtualTree*, PVirtualNode A, PVirtualNode B, TColumnIndex, int& Result) {
      Result = int(A->Index) - int(B->Index);
    };
    tree->SetRootNodeCount(Roots);
    return tree;
  }

  // One run on a fresh pair of trees: Hook sets handlers on the first, then the method runs,
  // then the checks (the clean-up message delivered first).
  void RunOnce(const TMethodCase& Method, const std::function<void(TMouseTree*)>& Hook) {
    auto ledger = std::make_shared<TLedger>();
    TMouseTree* tree = MakeStampedTree(ledger);
    // The other end of moves and pastes.
    TMouseTree* other = MakeStampedTree(ledger, 2);
    other->EnsureNodeInitialized(nullptr, true);
    Hook(tree);
    Method.Run(tree, other);
    session.PumpUntilIdle();
    for (TMouseTree* t : {tree, other}) {
      EXPECT_EQ(CheckTreeBookkeeping(t), "");
      EXPECT_EQ(CheckWalks(t), "");
    }
    // What is left still paints, initialises and counts.
    tree->Repaint();
    tree->EnsureNodeInitialized(nullptr, true);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    delete tree;
    delete other;
    EXPECT_EQ(ledger->Faults(), "");
  }

  // The handler on Event removes Victim at its N-th firing; how often it fired.
  int RunRemoving(const TMethodCase& Method, const TEventHook& Event, TVictim Victim, int N) {
    int calls = 0;
    RunOnce(Method, [&](TMouseTree* Tree) {
      Event.Hook(Tree, [&calls, Tree, Victim, N](PVirtualNode Node) {
        if (++calls == N) RemoveVictim(Tree, Node, Victim);
      });
    });
    return calls;
  }

  // As RunRemoving, the handler then running a message loop (a message box, say): the tree's
  // clean-up message arrives there, under the method's walk.
  int RunRemovingInLoop(const TMethodCase& Method, const TEventHook& Event, TVictim Victim, int N) {
    int calls = 0;
    RunOnce(Method, [&](TMouseTree* Tree) {
      Event.Hook(Tree, [this, &calls, Tree, Victim, N](PVirtualNode Node) {
        if (++calls != N) return;
        RemoveVictim(Tree, Node, Victim);
        session.PumpUntilIdle();
      });
    });
    return calls;
  }

  // How often each event fires under the method when nothing is removed, in one run.
  std::vector<int> Firings(const TMethodCase& Method, const std::vector<TEventHook>& Events) {
    std::vector<int> counts(Events.size());
    RunOnce(Method, [&](TMouseTree* Tree) {
      for (size_t i = 0; i < Events.size(); ++i) Events[i].Hook(Tree, [&counts, i](PVirtualNode) { ++counts[i]; });
    });
    return counts;
  }
};

}  // namespace

// A public method whose name says it walks, initialises, measures, exports, moves, sorts,
// edits or transfers nodes is in the table, and every name in the table is such a method.
TEST_F(RemovalInWalks, TheTableReachesEveryPublicMethodThatWalks) {
  std::set<std::string> tabled;
  for (const TMethodCase& c : Methods()) tabled.insert(c.Methods.begin(), c.Methods.end());
  const std::set<std::string> declared = WalkingMethodsDeclared();
  ASSERT_GT(declared.size(), 40u) << "the declarations were not read";
  std::vector<std::string> missing, unknown;
  std::ranges::set_difference(declared, tabled, std::back_inserter(missing));
  std::ranges::set_difference(tabled, declared, std::back_inserter(unknown));
  EXPECT_EQ(missing, std::vector<std::string>{}) << "public methods that walk, missing from the table";
  EXPECT_EQ(unknown, std::vector<std::string>{}) << "table entries that are no public walking method";
}

// One case a method, so that the suite's shards share them out.
class RemovalInWalksByMethod : public RemovalInWalks, public ::testing::WithParamInterface<size_t> {};

// N runs 1, 2, 3, 5, 8, 13, 21 while the handler still fires that often: early firings each,
// and late ones of events that fire many times.
TEST_P(RemovalInWalksByMethod, HandlersRemovingNodesAtEveryFiringLeaveNoFreedMemoryInUse) {
  const std::vector<TEventHook> events = Events();
  const TMethodCase method = Methods().at(GetParam());
  const char* victims[] = {"node", "parent", "all"};
  constexpr int kMaxN = 21;
  const std::vector<int> firings = Firings(method, events);
  for (size_t e = 0; e < events.size(); ++e) {
    if (firings[e] == 0) continue;  // cannot fire under this method
    SCOPED_TRACE(method.Methods.front() + " with " + events[e].Name);
    for (TVictim victim : {TVictim::Node, TVictim::Parent, TVictim::All}) {
      SCOPED_TRACE(victims[int(victim)]);
      for (int n = 1, before = 1; n <= kMaxN; n = std::exchange(before, n) + n) {
        SCOPED_TRACE("at firing " + std::to_string(n));
        if (RunRemoving(method, events[e], victim, n) < n) break;  // it no longer fires that often
        if (HasFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWalkingMethod, RemovalInWalksByMethod, ::testing::Range(size_t(0), Methods().size()),
                         [](const ::testing::TestParamInfo<size_t>& Info) {
                           return std::to_string(Info.param) + "_" + Methods().at(Info.param).Methods.front();
                         });

// A handler removes nodes and then runs a message loop of its own, at the first and second
// firing: the clean-up message it delivers frees nothing while the method is on the stack.
TEST_F(RemovalInWalks, AMessageLoopInAHandlerFreesNothingTheWalkBelowItStillHolds) {
  const std::vector<TEventHook> events = Events();
  for (const TMethodCase& method : Methods()) {
    const std::vector<int> firings = Firings(method, events);
    for (size_t e = 0; e < events.size(); ++e) {
      SCOPED_TRACE(method.Methods.front() + " with " + events[e].Name);
      for (int n = 1; n <= std::min(firings[e], 2); ++n)
        for (TVictim victim : {TVictim::Node, TVictim::All}) {
          SCOPED_TRACE("at firing " + std::to_string(n) + (victim == TVictim::All ? ", all" : ", node"));
          RunRemovingInLoop(method, events[e], victim, n);
          if (HasFailure()) return;
        }
    }
  }
}

}  // namespace vt::testing
