// Drag and drop between two trees in real windows, driven by injected input through the
// platform's drag loop: drop modes by row half and label, the drop mark's pixels, expanding
// a hovered node on the virtual clock, scrolling at the edge, effects by keys, Escape, moves
// that delete the dragged nodes exactly once, class-library drags (CM_DRAG), the drop source's
// answers and the window's drop target registration.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/com/DragDrop.h"
#include "platform/win/com/DropTargetRegistry.h"
#include "platform/win/tests/ComTestSupport.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Metrics.h"
#include "tree/DragManager.h"
#include "tree/tests/MouseTestKit.h"
#include "tree/tests/NodeStreamKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

const char* const kModes[] = {"nowhere", "above", "on", "below"};

// A manager of the application's own that says when it goes.
class TLoggedDragManager : public TVTDragManager {
  QUORVEX_CLASS(TLoggedDragManager, TVTDragManager)

public:
  TLoggedDragManager(TBaseVirtualTree* Owner, bool* Gone) : TVTDragManager(Owner), FGone(Gone) {}
  ~TLoggedDragManager() override { *FGone = true; }

private:
  bool* FGone;
};

class TDragTree : public TMouseTree {
  QUORVEX_CLASS(TDragTree, TMouseTree)

public:
  using TMouseTree::TMouseTree;
  using TBaseVirtualTree::ProposeDropEffect;
};

class OleDragDrop : public MouseTest {
protected:
  OleDragDrop() {
    left = MakeDragTree(6, {1}, 10);
    right = MakeDragTree(8, {2}, 210);
    left->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    left->OnCreateDataObject = [this](TBaseVirtualTree*, IDataObject*& Object) { Object = data.Get(); };
    Accept(right, true);
    right->OnDragDrop = [this](TBaseVirtualTree* Sender, TObject* Source, IDataObject* Data,
                               const std::vector<WORD>& Formats, TShiftState, TPoint, uint32_t& Effect,
                               TDropMode Mode) {
      const PVirtualNode target = Sender->DropTargetNode();
      Drops().push_back(std::string("drop ") + kModes[Mode] + " " + (target ? PathOf(target) : "nil") +
                        " effect " + std::to_string(Effect) + " formats " + std::to_string(Formats.size()) +
                        (Source == left ? " from left" : "") + (Data ? "" : " no data"));
      if (FOnDrop) FOnDrop();
    };
  }
  ~OleDragDrop() override { SetDialogResponder(nullptr); }

  TMouseTree* MakeDragTree(uint32_t Roots, std::initializer_list<uint32_t> WithChildren, int Left) {
    TMouseTree* tree = MakeMouseTree(Roots, WithChildren);
    tree->SetBounds(Left, 10, 190, 250);
    session.PumpUntilIdle();
    return tree;
  }
  // OnDragOver of Tree logs the mode it is told and accepts (or not).
  void Accept(TBaseVirtualTree* Tree, bool Accepting) {
    Tree->OnDragOver = [this, Accepting](TBaseVirtualTree*, TObject*, TShiftState, TDragState State, TPoint,
                                         TDropMode Mode, uint32_t& Effect, bool& Accept) {
      Overs().push_back(std::to_string(State) + " " + kModes[Mode] + " " + std::to_string(Effect));
      Accept = Accepting;
    };
  }
  std::vector<std::string>& Drops() { return *FDrops; }
  std::vector<std::string>& Overs() { return *FOvers; }

  // Presses on Node's label in From, moves past the threshold, and acts as the user while the
  // drag loop runs.
  void Drag(TMouseTree* From, PVirtualNode Node, const std::function<void()>& User) {
    DragFrom(From, LabelOf(From, Node), User);
  }
  void DragFrom(TControl* From, TPoint Start, const std::function<void()>& User) {
    bool ran = false;
    SetDialogResponder([&](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind == "DragDrop" && !ran) {
        ran = true;
        User();
      }
      return std::nullopt;
    });
    Press(From, Start);
    MoveTo(From, {Start.x + 12, Start.y});
    SetDialogResponder(nullptr);
    EXPECT_TRUE(ran) << "no drag loop ran";
  }
  // A client point of Tree in Node's row: Where 0 the upper part, 1 the label, 2 the lower part.
  TPoint InRow(TMouseTree* Tree, PVirtualNode Node, int Where) {
    const TRect row = Tree->GetNodeDisplayRect(Node, NoColumn, false);
    if (Where == 1) return LabelOf(Tree, Node);
    return {Tree->ClientWidth() - 10, Where == 0 ? row.top + 2 : row.bottom - 3};
  }

  ComPtr<IDataObject> data =
      Make<win::test::BytesDataObject>(std::map<UINT, std::string>{{1, "x"}, {7, "y"}}, &counts);
  win::test::BytesDataObject::Counts counts;
  TMouseTree* left;
  TMouseTree* right;
  std::function<void()> FOnDrop;

private:
  std::shared_ptr<std::vector<std::string>> FDrops = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::vector<std::string>> FOvers = std::make_shared<std::vector<std::string>>();
};

TEST_F(OleDragDrop, TheDropModeFollowsTheRowHalvesAndTheLabel) {
  const struct {
    uint32_t row;
    int where;  // as InRow; 3: below the last node
    const char* drop;
  } cases[] = {
      {3, 0, "drop above 3 effect 1 formats 2"},
      {3, 2, "drop below 3 effect 1 formats 2"},
      {3, 1, "drop on 3 effect 1 formats 2"},
      {0, 0, "drop above 0 effect 1 formats 2"},
      {7, 3, "drop nowhere nil effect 1 formats 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drop);
    Drops().clear();
    const PVirtualNode node = NodeAt(right, {c.row});
    const TPoint at = c.where == 3 ? TPoint{40, 220} : InRow(right, node, c.where);
    Drag(left, NodeAt(left, {0}), [&] {
      MoveTo(right, at);
      EXPECT_EQ(right->DropTargetNode(), c.where == 3 ? nullptr : node);
      Release(right, at);
    });
    EXPECT_EQ(Drops(), std::vector<std::string>{c.drop});
    EXPECT_EQ(right->DropTargetNode(), nullptr);  // forgotten after every drop
    EXPECT_FALSE(left->IsDragging());
    EXPECT_FALSE(left->TreeStates().Contains(tsLeftButtonDown));  // the release came through
  }
}

TEST_F(OleDragDrop, TheDropMarkShowsAboveOrBelowTheTargetRow) {
  const PVirtualNode node = NodeAt(right, {3});
  const TRect row = right->GetNodeDisplayRect(node, NoColumn, false);
  right->Colors()->SetDropMarkColor(clRed);  // apart from the target's highlight
  const COLORREF mark = RGB(255, 0, 0);
  Drag(left, NodeAt(left, {0}), [&] {
    MoveTo(right, InRow(right, node, 0));
    session.PumpUntilIdle();
    SaveScreenshot(right->Handle(), "drop_mark_above.png");
    for (int x : {row.left + 3, row.left + 40, row.right - 3}) EXPECT_EQ(PixelAt(right, x, row.top + 1), mark) << x;
    EXPECT_NE(PixelAt(right, row.left + 40, row.top + 4), mark);  // a thin bar with bent ends
    EXPECT_EQ(PixelAt(right, row.left + 2, row.top + 4), mark);
    EXPECT_NE(PixelAt(right, row.left + 2, row.top + 6), mark);
    for (int x : {row.left + 40}) EXPECT_NE(PixelAt(right, x, row.bottom - 2), mark);

    MoveTo(right, InRow(right, node, 2));
    session.PumpUntilIdle();
    EXPECT_EQ(PixelAt(right, row.left + 40, row.bottom - 2), mark);
    EXPECT_NE(PixelAt(right, row.left + 40, row.top + 1), mark);
    EXPECT_NE(PixelAt(right, row.left + 40, row.bottom - 6), mark);

    MoveTo(right, InRow(right, node, 1));  // on the label: highlighted, no mark
    session.PumpUntilIdle();
    EXPECT_NE(PixelAt(right, row.left + 40, row.bottom - 2), mark);
    EXPECT_NE(PixelAt(right, row.left + 40, row.top + 1), mark);
    session.Key(VK_ESCAPE);
  });
  session.PumpUntilIdle();
  EXPECT_NE(PixelAt(right, row.left + 40, row.top + 1), mark);  // gone with the drag
}

TEST_F(OleDragDrop, AHoveredCollapsedNodeExpandsAfterTheDelay) {
  right->SetAutoExpandDelay(500);
  const PVirtualNode parent = NodeAt(right, {2});
  const struct {
    bool stay;  // stays over the node, or moves on before the delay
    bool expanded;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    right->SetNodeExpanded(parent, false);
    Drag(left, NodeAt(left, {0}), [&] {
      MoveTo(right, InRow(right, parent, 1));
      session.AdvanceTime(499);
      EXPECT_FALSE(right->GetNodeExpanded(parent));
      if (!c.stay) MoveTo(right, InRow(right, NodeAt(right, {4}), 1));
      session.AdvanceTime(2);
      EXPECT_EQ(right->GetNodeExpanded(parent), c.expanded);
      session.AdvanceTime(1000);
      EXPECT_EQ(right->GetNodeExpanded(parent), c.expanded);
      session.Key(VK_ESCAPE);
    });
  }
}

TEST_F(OleDragDrop, ADragNearTheEdgeScrollsAfterTheDelay) {
  right->SetRootNodeCount(40);
  right->TreeOptions()->SetAutoOptions(right->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoScroll});
  right->SetAutoScrollDelay(300);
  session.PumpUntilIdle();
  ASSERT_EQ(right->OffsetY(), 0);
  Drag(left, NodeAt(left, {0}), [&] {
    const int bottom = right->ClientHeight() - 4;
    MoveTo(right, {60, bottom});
    MoveTo(right, {61, bottom});
    EXPECT_EQ(right->OffsetY(), 0);  // not before the delay
    session.AdvanceTime(301);
    MoveTo(right, {62, bottom});
    EXPECT_EQ(right->OffsetY(), -20);  // one vertical increment per step
    MoveTo(right, {63, bottom});
    EXPECT_EQ(right->OffsetY(), -40);
    MoveTo(right, {63, 100});  // away from the edge: no more
    EXPECT_EQ(right->OffsetY(), -40);
    session.Key(VK_ESCAPE);
  });
}

TEST_F(OleDragDrop, KeysChooseTheEffectAmongThoseAllowed) {
  const struct {
    unsigned keys;
    TDragOperations operations;
    uint32_t effect;
  } cases[] = {
      {kNone, {doCopy, doMove}, DROPEFFECT_COPY},  // into another tree: a copy
      {kCtrl, {doCopy, doMove}, DROPEFFECT_COPY},
      {kShift, {doCopy, doMove}, DROPEFFECT_MOVE},
      {kCtrl | kShift, {doCopy, doMove}, DROPEFFECT_COPY},  // no link allowed
      {kCtrl | kShift, {doCopy, doMove, doLink}, DROPEFFECT_LINK},
      {kAlt, {doCopy, doMove, doLink}, DROPEFFECT_LINK},
      {kNone, {doMove}, DROPEFFECT_MOVE},
      {kCtrl, {doMove}, DROPEFFECT_MOVE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys) + " " + std::to_string(int(c.effect)));
    left->SetDragOperations(c.operations);
    Drops().clear();
    Drag(left, NodeAt(left, {0}), [&] {
      MoveTo(right, InRow(right, NodeAt(right, {1}), 1));
      HoldKeys(c.keys, true);
      MoveTo(right, InRow(right, NodeAt(right, {3}), 1));
      Release(right, InRow(right, NodeAt(right, {3}), 1));
      HoldKeys(c.keys, false);
    });
    EXPECT_EQ(Drops(), std::vector<std::string>{"drop on 3 effect " + std::to_string(c.effect) + " formats 2"});
  }
}

TEST_F(OleDragDrop, ProposedEffects) {
  constexpr uint32_t all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  const struct {
    bool fromItself;
    TShiftState shift;
    uint32_t allowed, effect;
  } cases[] = {
      {true, {}, all, DROPEFFECT_MOVE},
      {false, {}, all, DROPEFFECT_COPY},
      {true, {}, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_COPY | DROPEFFECT_LINK},  // what is allowed
      {false, {}, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {false, {ssCtrl}, all, DROPEFFECT_COPY},
      {true, {ssShift}, all, DROPEFFECT_MOVE},
      {false, {ssShift}, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {false, {ssCtrl, ssShift}, all, DROPEFFECT_LINK},
      {true, {ssCtrl, ssShift}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {false, {ssAlt}, all, DROPEFFECT_LINK},
      {false, {ssAlt}, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
  };
  auto* tree = MakeTree<TDragTree>();
  for (const auto& c : cases)
    EXPECT_EQ(tree->ProposeDropEffect(c.fromItself ? tree : left, c.shift, {}, c.allowed), c.effect)
        << c.fromItself << " " << c.allowed;
}

TEST_F(OleDragDrop, EscapeCancelsWithoutADrop) {
  Drag(left, NodeAt(left, {0}), [&] {
    MoveTo(right, InRow(right, NodeAt(right, {3}), 1));
    EXPECT_NE(right->DropTargetNode(), nullptr);
    EXPECT_TRUE(left->IsDragging());
    session.KeyDown(VK_ESCAPE);
  });
  session.KeyUp(VK_ESCAPE);
  Release(right, InRow(right, NodeAt(right, {3}), 1));
  EXPECT_TRUE(Drops().empty());
  ASSERT_FALSE(Overs().empty());
  EXPECT_EQ(Overs().back().substr(0, 2), std::to_string(dsDragLeave) + " ");
  EXPECT_EQ(right->DropTargetNode(), nullptr);
  EXPECT_FALSE(left->IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(OleDragDrop, WithoutOnDragOverNothingIsAcceptedButTargetsStillShow) {
  right->OnDragOver = nullptr;
  Drag(left, NodeAt(left, {0}), [&] {
    MoveTo(right, InRow(right, NodeAt(right, {1}), 1));
    EXPECT_EQ(right->DropTargetNode(), nullptr);  // refused on entering
    MoveTo(right, InRow(right, NodeAt(right, {3}), 1));
    EXPECT_EQ(right->DropTargetNode(), NodeAt(right, {3}));
    Release(right, InRow(right, NodeAt(right, {3}), 1));
  });
  EXPECT_TRUE(Drops().empty());
  EXPECT_EQ(right->DropTargetNode(), nullptr);
}

TEST_F(OleDragDrop, AMoveDeletesTheDraggedNodesOnlyWhereTheyStillAre) {
  const struct {
    const char* name;
    std::function<void()> onDrop;
    uint32_t rootsLeft;
  } cases[] = {
      // The drop kept the data: the source deletes its dragged nodes (1 with its child too).
      {"copied away", nullptr, 4},
      // The drop moved the nodes itself (it took them): the source deletes nothing.
      {"moved by the drop", [this] { left->TakeDragSelection(); }, 6},
      // The drop deleted them in the source already: nothing is deleted twice.
      {"deleted by the drop",
       [this] {
         left->RemoveNode(NodeAt(left, {1}));
         left->RemoveNode(NodeAt(left, {0}));
       },
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    left->RemoveAllNodes();
    left->SetRootNodeCount(6);
    session.PumpUntilIdle();
    left->TreeOptions()->SetAutoOptions(left->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoDeleteMovedNodes});
    left->TreeOptions()->SetSelectionOptions(left->TreeOptions()->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
    left->SetNodeExpanded(NodeAt(left, {1}), true);
    left->SetNodeSelected(NodeAt(left, {1, 0}), true);  // under a selected node: not dragged of its own
    left->SetNodeSelected(NodeAt(left, {1}), true);
    left->SetNodeSelected(NodeAt(left, {0}), true);  // pressed on: the selection stays
    FOnDrop = [&] {
      EXPECT_EQ(left->DragSelection().size(), 2u);
      if (c.onDrop) c.onDrop();
    };
    Drag(left, NodeAt(left, {0}), [&] {
      MoveTo(right, InRow(right, NodeAt(right, {3}), 1));
      HoldKeys(kShift, true);
      Release(right, InRow(right, NodeAt(right, {3}), 1));
      HoldKeys(kShift, false);
    });
    EXPECT_EQ(Drops().size(), 1u);
    Drops().clear();
    EXPECT_EQ(left->RootNodeCount(), c.rootsLeft);
    EXPECT_TRUE(left->DragSelection().empty());
    EXPECT_EQ(CheckTreeBookkeeping(left), "");
  }
}

// The tree's own data object carried by the drag, inserted by ProcessDroppedData at the drop
// target as an application's OnDragDrop does it: moved or copied within a tree and between
// trees, and after a move (the source deleting what moved away) each node exists once.
TEST_F(OleDragDrop, DroppedTreeDataIsMovedOrCopiedAndEachMovedNodeExistsOnce) {
  const struct {
    const char* name;
    bool withinSource;
    const char16_t* onto;
    unsigned keys;  // held while dropping
    const char* source;
    const char* target;
  } cases[] = {
      {"move within", true, u"b", kNone, "b[a[a1 a2] c[c1]] d", ""},
      {"copy within", true, u"b", kCtrl, "a[a1 a2] b[a[a1 a2] c[c1]] c[c1] d", ""},
      // a stays where it is (the target lies below it) and is not deleted after the drag.
      {"move onto an own child", true, u"a1", kNone, "a[a1[c[c1]] a2] b d", ""},
      {"move across", false, u"x", kShift, "b d", "x[a[a1 a2] c[c1]] y"},
      {"copy across", false, u"x", kNone, "a[a1 a2] b c[c1] d", "x[a[a1 a2] c[c1]] y"},
  };
  left->SetVisible(false);
  right->SetVisible(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto make = [&](const char* Outline, int Left) {
      auto* tree = MakeTree<TCaptionTree>();
      tree->SetBounds(Left, 10, 190, 250);
      tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
      tree->TreeOptions()->SetStringOptions(tree->TreeOptions()->StringOptions() + TVTStringOptions{toSaveCaptions});
      tree->TreeOptions()->SetAutoOptions(tree->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoDeleteMovedNodes});
      tree->ClipboardFormats()->Add("Virtual Tree Data");
      tree->AddOutline(Outline);
      tree->FullExpand();
      tree->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
      Accept(tree, true);
      tree->OnDragDrop = [](TBaseVirtualTree* Sender, TObject* Source, IDataObject* Data, const std::vector<WORD>&,
                            TShiftState, TPoint, uint32_t& Effect, TDropMode Mode) {
        auto* from = dynamic_cast<TBaseVirtualTree*>(Source);
        const TVTNodeAttachMode attach = Mode == dmAbove   ? amInsertBefore
                                         : Mode == dmBelow ? amInsertAfter
                                                           : amAddChildLast;
        EXPECT_TRUE(Sender->ProcessDroppedData(from, Data, from && Effect == DROPEFFECT_MOVE, attach,
                                               Sender->DropTargetNode()));
      };
      session.PumpUntilIdle();
      return tree;
    };
    TCaptionTree* source = make("a[a1 a2] b c[c1] d", 10);
    TCaptionTree* target = c.withinSource ? source : make("x y", 210);
    // Near the start of the caption: on the label whatever width the tree last measured.
    const auto label = [](TCaptionTree* Tree, PVirtualNode Node) {
      const TRect r = Tree->GetNodeDisplayRect(Node, NoColumn, true);
      return TPoint{r.left + 5, (r.top + r.bottom) / 2};
    };
    source->SetNodeSelected(Named(source, u"a"), true);
    source->SetNodeSelected(Named(source, u"c"), true);
    const TPoint drop = label(target, Named(target, c.onto));
    DragFrom(source, label(source, Named(source, u"a")), [&] {
      MoveTo(target, drop);
      HoldKeys(c.keys, true);
      MoveTo(target, {drop.x + 1, drop.y});
      Release(target, {drop.x + 1, drop.y});
      HoldKeys(c.keys, false);
    });
    EXPECT_EQ(Outline(source), c.source);
    if (target != source) {
      EXPECT_EQ(Outline(target), c.target);
    }
    for (TCaptionTree* tree : {source, target}) {
      EXPECT_EQ(CheckTreeBookkeeping(tree), "");
      EXPECT_EQ(tree->Captions.size(), tree->RootNode()->TotalCount - 1);  // no node lost its caption or went twice
    }
    EXPECT_TRUE(source->DragSelection().empty());
    delete source;
    if (target != source) delete target;
  }
}

TEST_F(OleDragDrop, AClassLibraryDragReachesTheTargetThroughCmDrag) {
  left->SetDragType(dtLibrary);
  const PVirtualNode target = NodeAt(right, {3});
  const TPoint start = LabelOf(left, NodeAt(left, {0}));
  Press(left, start);
  EXPECT_TRUE(left->TreeStates().Contains(tsLibDragPending));
  MoveTo(left, {start.x + 12, start.y});
  EXPECT_TRUE(left->TreeStates().Contains(tsLibDragging));
  EXPECT_TRUE(left->IsDragging());
  MoveTo(right, InRow(right, target, 0));
  EXPECT_EQ(right->DropTargetNode(), target);
  ASSERT_FALSE(Overs().empty());
  EXPECT_EQ(Overs().back(), std::to_string(dsDragEnter) + " above 1");
  MoveTo(right, InRow(right, target, 2));
  EXPECT_EQ(Overs().back(), std::to_string(dsDragMove) + " below 1");
  Release(right, InRow(right, target, 2));
  EXPECT_EQ(Drops(), std::vector<std::string>{"drop below 3 effect 1 formats 0 from left no data"});
  EXPECT_EQ(right->DropTargetNode(), nullptr);
  EXPECT_FALSE(right->TreeStates().Contains(tsLibDragging));  // the drop ends it as a leave would
  EXPECT_FALSE(left->IsDragging());
  EXPECT_TRUE((left->TreeStates() * TVirtualTreeStates{tsLibDragPending, tsLibDragging, tsLeftButtonDown}).Empty());
}

// The drop target goes while a drag is over it: removed alone, with every other node, by
// the drag-over handler or by the drop itself. The tree forgets it at once; the auto-expand
// timer that comes due, the next drag-over, the leave and a drop elsewhere find nothing of it.
TEST_F(OleDragDrop, ADropTargetRemovedUnderTheDragIsForgottenAndTheDragGoesOn) {
  right->SetAutoExpandDelay(500);
  ComPtr<IDropTarget> drop;
  ASSERT_EQ(right->GetDragManager()->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(drop.GetAddressOf())),
            S_OK);
  enum TWhen { kBetweenCalls, kInDragOver, kInDrop };
  const struct {
    const char* name;
    TWhen when;
    bool all;
    const char* dropped;  // what the drop at the same point reports
  } cases[] = {
      {"the node, between calls", kBetweenCalls, false, "drop on 2"},
      {"every node, between calls", kBetweenCalls, true, "drop nowhere nil"},
      {"the node, by OnDragOver", kInDragOver, false, "drop on 2"},
      {"the node, by the drop", kInDrop, false, "drop on 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    right->RemoveAllNodes();
    right->SetRootNodeCount(8);
    session.PumpUntilIdle();
    Drops().clear();
    const PVirtualNode target = NodeAt(right, {2});
    ASSERT_TRUE(target->Flags.Contains(nfHasChildren));
    const TPoint client = InRow(right, target, 1);
    const TPoint screen = right->ClientToScreen(client);
    const POINTL at{screen.x, screen.y};
    const auto remove = [&] {
      if (right->DropTargetNode() != target) return;
      if (c.all) right->RemoveAllNodes();
      else right->RemoveNode(target);
    };
    FOnDrop = c.when == kInDrop ? std::function<void()>(remove) : nullptr;
    if (c.when == kInDragOver)
      right->OnDragOver = [&](TBaseVirtualTree*, TObject*, TShiftState, TDragState State, TPoint, TDropMode,
                              uint32_t&, bool& Accept) {
        Accept = true;
        if (State == dsDragMove) remove();
      };
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(drop->DragEnter(data.Get(), MK_LBUTTON, at, &effect), S_OK);
    EXPECT_EQ(right->DropTargetNode(), target);
    if (c.when == kBetweenCalls) remove();
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(drop->DragOver(MK_LBUTTON, at, &effect), S_OK);
    if (c.when != kInDrop) {
      EXPECT_NE(right->DropTargetNode(), target);
    }
    session.AdvanceTime(600);  // the auto-expand timer comes due
    EXPECT_EQ(drop->DragLeave(), S_OK);
    EXPECT_EQ(right->DropTargetNode(), nullptr);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(drop->DragEnter(data.Get(), MK_LBUTTON, at, &effect), S_OK);
    session.AdvanceTime(600);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(drop->Drop(data.Get(), 0, at, &effect), S_OK);
    EXPECT_EQ(right->DropTargetNode(), nullptr);
    ASSERT_EQ(Drops().size(), 1u);
    EXPECT_EQ(Drops()[0].substr(0, std::string(c.dropped).size()), c.dropped) << Drops()[0];
    // The tree goes on: it paints, and its nodes open.
    session.PumpUntilIdle();
    if (right->GetFirstNode()) {
      right->SetNodeExpanded(right->GetFirstNode(), true);
      EXPECT_GT(right->VisibleCount(), 0u);
    }
    Accept(right, true);
  }
  FOnDrop = nullptr;
  SaveScreenshot(right->Handle(), "drop_target_removed.png");
}

// A class-library drag remembers the node it was over for the drop: a node removed in
// between is forgotten, and the drop goes to the node now under the mouse.
TEST_F(OleDragDrop, AClassLibraryDragForgetsARemovedTarget) {
  left->SetDragType(dtLibrary);
  const PVirtualNode target = NodeAt(right, {3});
  const TPoint start = LabelOf(left, NodeAt(left, {0}));
  Press(left, start);
  MoveTo(left, {start.x + 12, start.y});
  const TPoint over = InRow(right, target, 0);
  MoveTo(right, over);
  EXPECT_EQ(right->DropTargetNode(), target);
  right->RemoveNode(target);
  EXPECT_EQ(right->DropTargetNode(), nullptr);
  Release(right, over);
  ASSERT_EQ(Drops().size(), 1u);
  EXPECT_EQ(Drops()[0].substr(0, 12), "drop above 3") << Drops()[0];  // the node now in that row
  EXPECT_EQ(right->DropTargetNode(), nullptr);
  EXPECT_FALSE(left->IsDragging());
}

TEST_F(OleDragDrop, TheDropSourceGoesOnUntilEveryButtonIsUp) {
  ComPtr<IDropSource> source;
  ASSERT_EQ(left->GetDragManager()->QueryInterface(IID_IDropSource, reinterpret_cast<void**>(source.ReleaseAndGetAddressOf())), S_OK);
  const struct {
    BOOL escape;
    DWORD keys;
    HRESULT result;
  } cases[] = {
      {FALSE, MK_LBUTTON, S_OK},
      {FALSE, MK_RBUTTON | MK_SHIFT, S_OK},
      {FALSE, MK_MBUTTON, S_OK},  // a middle-button drag goes on
      {FALSE, 0, DRAGDROP_S_DROP},
      {FALSE, MK_SHIFT | MK_CONTROL, DRAGDROP_S_DROP},
      {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
      {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
  };
  for (const auto& c : cases) EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.result) << c.keys;
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

TEST_F(OleDragDrop, TheWindowIsADropTargetWhileItLives) {
  bool gone = false;
  auto* tree = new TDragTree(Form());
  tree->OnCreateDragManager = [&gone](TBaseVirtualTree* Sender, TVTDragManager*& Manager) {
    Manager = new TLoggedDragManager(Sender, &gone);
  };
  tree->SetParent(Form());
  tree->HandleNeeded();
  const HWND window = tree->Handle();
  HWND registered = nullptr;
  EXPECT_NE(win::detail::DropTargetOf(window, &registered), nullptr);
  EXPECT_EQ(registered, window);
  tree->RecreateWnd();  // a new window is registered again
  EXPECT_NE(win::detail::DropTargetOf(tree->Handle(), &registered), nullptr);
  delete tree;
  EXPECT_TRUE(gone);  // revoked with the window, released with the tree

  auto* refusing = new TDragTree(Form());
  refusing->TreeOptions()->SetMiscOptions(refusing->TreeOptions()->MiscOptions() - TVTMiscOptions{toAcceptOLEDrop});
  refusing->SetParent(Form());
  refusing->HandleNeeded();
  EXPECT_EQ(win::detail::DropTargetOf(refusing->Handle(), &registered), nullptr);
  delete refusing;
}

}  // namespace
}  // namespace vt::testing
