// Cut, copy and paste through the clipboard: the marks of a pending cut or copy, the clipboard
// refusing the data, the tree's data put on it ("Virtual Tree Data": a 32-bit length and that
// many bytes of node records in global memory, or the records alone in a stream), and dropped
// or pasted data inserted: moved within the process, rebuilt from the records otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/win/com/OleClipboard.h"
#include "platform/win/tests/ComTestSupport.h"
#include "platform/win/user/Clipboard.h"
#include "tree/TreeDataObject.h"
#include "tree/TreeErrors.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/tests/NodeStreamKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using win::ComPtr;

class TClipTree : public TNodeTree {
  QUORVEX_CLASS(TClipTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  using TBaseVirtualTree::TreeFromDataObject;
};

class ClipboardTest : public TreeTest {
protected:
  ClipboardTest() { win::OleSetClipboard(nullptr); }
  ~ClipboardTest() override { win::OleSetClipboard(nullptr); }

  // Three top-level nodes "0" "1" "2" with two children each, multi-selection on, captions
  // from the paths, the tree focused.
  TClipTree* MakeClipTree() {
    auto* tree = MakeTree<TClipTree>();
    tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode, TVirtualNodeInitStates& States) {
      if (!Parent) States = {ivsHasChildren};
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      const std::string path = PathOf(Node);
      Text.assign(path.begin(), path.end());
    };
    tree->SetRootNodeCount(3);
    tree->SetFocus();
    session.PumpUntilIdle();
    return tree;
  }
  static void Select(TBaseVirtualTree* Tree, std::initializer_list<PVirtualNode> Nodes) {
    for (PVirtualNode node : Nodes) Tree->SetNodeSelected(node, true);
  }
  // The marked nodes in tree order, as paths.
  static std::string Marked(TBaseVirtualTree* Tree) {
    std::string text;
    for (PVirtualNode node = Tree->GetFirstNodeNoInit(); node; node = Tree->GetNextNodeNoInit(node))
      if (node->Flags.Contains(nfCutCopyMarked)) text += (text.empty() ? "" : " ") + PathOf(node);
    return text;
  }
  static std::string Pending(TBaseVirtualTree* Tree) {
    return std::string(Tree->TreeStates().Contains(tsCopyPending) ? "copy" : "") +
           (Tree->TreeStates().Contains(tsCutPending) ? "cut" : "");
  }
  // A key pressed with Ctrl held, as the user types it.
  void CtrlKey(win::UINT Vk) {
    session.KeyDown(win::VK_CONTROL);
    session.Key(Vk);
    session.KeyUp(win::VK_CONTROL);
    session.PumpUntilIdle();
  }
  ComPtr<win::IDataObject> Clipboard() {
    ComPtr<win::IDataObject> data;
    EXPECT_EQ(win::OleGetClipboard(data.ReleaseAndGetAddressOf()), win::S_OK);
    return data;
  }
};

TEST_F(ClipboardTest, CopyAndCutMarkTheEnabledSelectedNodesAndPutTheTreeOnTheClipboard) {
  TClipTree* tree = MakeClipTree();
  win::test::BytesDataObject::Counts counts;
  ComPtr<win::IDataObject> before =
      win::Make<win::test::BytesDataObject>(std::map<win::UINT, std::string>{{win::CF_TEXT, "before"}}, &counts);
  win::OleSetClipboard(before.Get());
  CtrlKey('C');  // nothing selected: the clipboard keeps what it had
  EXPECT_EQ(win::OleIsCurrentClipboard(before.Get()), win::S_OK);
  EXPECT_EQ(Pending(tree), "");

  Select(tree, {NodeAt(tree, {0}), NodeAt(tree, {2})});
  NodeAt(tree, {2})->Flags.Include(nfDisabled);
  CtrlKey('C');
  EXPECT_EQ(Marked(tree), "0");
  EXPECT_EQ(Pending(tree), "copy");
  EXPECT_EQ(win::OleIsCurrentClipboard(before.Get()), win::S_FALSE);
  EXPECT_EQ(tree->TreeFromDataObject(Clipboard().Get()), tree);

  CtrlKey('X');
  EXPECT_EQ(Marked(tree), "0");
  EXPECT_EQ(Pending(tree), "cut");

  // Another program takes the clipboard: the marks are stale and go.
  win::OleSetClipboard(nullptr);
  EXPECT_EQ(Marked(tree), "");
  EXPECT_EQ(Pending(tree), "");
}

TEST_F(ClipboardTest, AReadOnlyTreeCopiesButDoesNotCut) {
  TClipTree* tree = MakeClipTree();
  Select(tree, {NodeAt(tree, {1})});
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toReadOnly});
  Send(tree, win::WM_CUT);
  EXPECT_EQ(Pending(tree), "");
  EXPECT_EQ(Marked(tree), "");
  Send(tree, win::WM_COPY);
  EXPECT_EQ(Pending(tree), "copy");
  EXPECT_EQ(Marked(tree), "1");
}

TEST_F(ClipboardTest, AClipboardThatRefusesTheDataRaisesAndMarksNothing) {
  TClipTree* tree = MakeClipTree();
  Select(tree, {NodeAt(tree, {0})});
  tree->CopyToClipboard();
  ComPtr<win::IDataObject> held = Clipboard();
  Select(tree, {NodeAt(tree, {1})});
  ASSERT_TRUE(win::OpenClipboard(Form()->Handle()));  // open elsewhere: nobody else can set it
  for (auto operation : {&TBaseVirtualTree::CopyToClipboard, &TBaseVirtualTree::CutToClipboard}) {
    try {
      (tree->*operation)();
      ADD_FAILURE() << "no error";
    } catch (const EVirtualTreeError& e) {
      EXPECT_EQ(e.HelpContext(), hcTFClipboardFailed);
      EXPECT_EQ(e.Message(), "Clipboard operation failed.");
    }
    // The earlier copy stands as it was.
    EXPECT_EQ(Marked(tree), "0");
    EXPECT_EQ(Pending(tree), "copy");
  }
  win::CloseClipboard();
  EXPECT_EQ(win::OleIsCurrentClipboard(held.Get()), win::S_OK);
}


class PasteTest : public ClipboardTest {
protected:
  // A tree offering its node data, its nodes from an outline of single-letter captions with
  // children in brackets ("a[a1 a2] b").
  TCaptionTree* MakeCaptionTree(std::string_view Nodes) {
    auto* tree = MakeTree<TCaptionTree>();
    tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    tree->TreeOptions()->SetStringOptions(tree->TreeOptions()->StringOptions() + TVTStringOptions{toSaveCaptions});
    tree->ClipboardFormats()->Add("Virtual Tree Data");
    tree->AddOutline(Nodes);
    tree->FullExpand();
    session.PumpUntilIdle();
    return tree;
  }
  static void SelectNamed(TCaptionTree* Tree, std::initializer_list<std::u16string_view> Captions) {
    Tree->UnselectAll();
    for (auto caption : Captions) Tree->SetNodeSelected(Named(Tree, caption), true);
  }
  // Records OnNodeCopying and OnNodeCopied by caption; refuses the captions given.
  void WatchCopies(TCaptionTree* Tree, std::vector<std::string>& Events, std::set<std::u16string> Refused = {}) {
    Tree->OnNodeCopying = [&Events, Tree, Refused](TBaseVirtualTree*, PVirtualNode Node, PVirtualNode, bool& Allowed) {
      Events.push_back("copying " + WideToUtf8(Tree->Captions[Node]));
      Allowed = !Refused.contains(Tree->Captions[Node]);
    };
    Tree->OnNodeCopied = [&Events, Tree](TBaseVirtualTree*, PVirtualNode Node) {
      Events.push_back("copied " + WideToUtf8(Tree->Captions[Node]));
    };
  }
  // What a tree renders as its node data in global memory, the 32-bit length included.
  static std::string NodeDataBlock(TBaseVirtualTree* Tree) {
    ComPtr<win::IDataObject> data(new TVTDataObject(Tree, false));
    win::FORMATETC request = {TreeGlobals().CF_VIRTUALTREE, nullptr, win::DVASPECT_CONTENT, -1, win::TYMED_HGLOBAL};
    win::STGMEDIUM medium;
    EXPECT_EQ(data->GetData(&request, &medium), win::S_OK);
    const std::string bytes = win::test::BytesOf(medium.hGlobal);
    win::ReleaseStgMedium(&medium);
    return bytes;
  }
  // A data object of no tree here that offers the bytes as node data in global memory.
  static ComPtr<win::IDataObject> Foreign(const std::string& Block, win::test::BytesDataObject::Counts& Counts) {
    return win::Make<win::test::BytesDataObject>(
        std::map<win::UINT, std::string>{{TreeGlobals().CF_VIRTUALTREE, Block}}, &Counts);
  }
};

TEST_F(PasteTest, ACopyPastedTwiceElsewhereIsRebuiltTwiceWithItsEvents) {
  TCaptionTree* source = MakeCaptionTree("a[a1 a2] b c[c1]");
  SelectNamed(source, {u"a", u"a2", u"c"});  // a2 travels with a
  source->SetFocus();
  CtrlKey('C');
  TCaptionTree* target = MakeCaptionTree("");
  target->SetBounds(220, 10, 170, 200);
  std::vector<std::string> events;
  WatchCopies(target, events);
  target->SetFocus();
  CtrlKey('V');
  CtrlKey('V');
  EXPECT_EQ(Outline(target), "a[a1 a2] c[c1] a[a1 a2] c[c1]");
  EXPECT_EQ(events, (std::vector<std::string>{"copying a", "copied a", "copying c", "copied c", "copying a",
                                              "copied a", "copying c", "copied c"}));
  EXPECT_EQ(CheckTreeBookkeeping(target), "");
  // The copy stays pending: the source is as it was, still marked.
  EXPECT_EQ(Outline(source), "a[a1 a2] b c[c1]");
  EXPECT_EQ(Pending(source), "copy");
  EXPECT_EQ(Marked(source), "0 0.1 2");
  target->FullExpand();
  session.PumpUntilIdle();
  SaveScreenshot(Form()->Handle(), "clipboard_copy_pasted_twice.png");
}

TEST_F(PasteTest, RefusedNodesGoAgainAndTheNextFollowsTheLastKept) {
  TCaptionTree* source = MakeCaptionTree("a b c d");
  SelectNamed(source, {u"a", u"b", u"c", u"d"});
  source->CopyToClipboard();
  TCaptionTree* target = MakeCaptionTree("x y");
  target->SetDefaultPasteMode(amInsertAfter);
  target->SetFocusedNode(Named(target, u"x"));
  std::vector<std::string> events;
  WatchCopies(target, events, {u"a", u"c"});
  int freed = target->Freed;
  EXPECT_TRUE(target->PasteFromClipboard());
  session.PumpUntilIdle();  // the clean-up frees what was removed
  EXPECT_EQ(Outline(target), "x b d y");
  EXPECT_EQ(target->Freed - freed, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"copying a", "copying b", "copied b", "copying c", "copying d",
                                              "copied d"}));
  EXPECT_EQ(CheckTreeBookkeeping(target), "");
}

TEST_F(PasteTest, ACutPastedInItsOwnTreeMovesTheNodesToTheFocusedOne) {
  TCaptionTree* tree = MakeCaptionTree("a[a1 a2] b c[c1]");
  SelectNamed(tree, {u"a", u"c1"});
  tree->SetFocus();
  CtrlKey('X');
  EXPECT_EQ(Pending(tree), "cut");
  tree->SetFocusedNode(Named(tree, u"b"));
  CtrlKey('V');
  EXPECT_EQ(Outline(tree), "b[a[a1 a2] c1] c");
  EXPECT_EQ(Pending(tree), "");
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");

  // Pasting into a node of the cut leaves that node where it is.
  SelectNamed(tree, {u"c"});
  tree->CutToClipboard();
  tree->SetFocusedNode(Named(tree, u"c"));
  tree->SetDefaultPasteMode(amAddChildFirst);
  EXPECT_TRUE(tree->PasteFromClipboard());
  EXPECT_EQ(Outline(tree), "b[a[a1 a2] c1] c");
}

TEST_F(PasteTest, ACutPastedInAnotherTreeMovesTheNodesThere) {
  TCaptionTree* source = MakeCaptionTree("a[a1 a2] b c[c1]");
  SelectNamed(source, {u"a", u"c"});
  source->CutToClipboard();
  TCaptionTree* target = MakeCaptionTree("x y");
  target->SetDefaultPasteMode(amInsertBefore);
  target->SetFocusedNode(Named(target, u"y"));
  EXPECT_TRUE(target->PasteFromClipboard());
  EXPECT_EQ(Outline(target), "x a[a1 a2] c[c1] y");
  EXPECT_EQ(Outline(source), "b");
  EXPECT_EQ(Pending(source), "");
  EXPECT_EQ(CheckTreeBookkeeping(source), "");
  EXPECT_EQ(CheckTreeBookkeeping(target), "");
}

TEST_F(PasteTest, NodeDataIsALengthAndRecordsOrTheRecordsAloneInAStream) {
  TCaptionTree* source = MakeCaptionTree("a[a1 a2] b c[c1]");
  SelectNamed(source, {u"c", u"a"});
  const std::string block = NodeDataBlock(source);
  ASSERT_GT(block.size(), 4u);
  uint32_t length = 0;
  std::memcpy(&length, block.data(), 4);
  EXPECT_EQ(length, block.size() - 4);

  // Asked for both media, the stream is given: the same records, read from its start.
  ComPtr<win::IDataObject> data(new TVTDataObject(source, false));
  win::FORMATETC both = TreeDataRequest(TreeGlobals().CF_VIRTUALTREE);
  win::STGMEDIUM medium;
  ASSERT_EQ(data->GetData(&both, &medium), win::S_OK);
  ASSERT_EQ(medium.tymed, win::TYMED_ISTREAM);
  std::string streamed(block.size(), '\0');
  win::ULONG read = 0;
  medium.pstm->Read(streamed.data(), win::ULONG(streamed.size()), &read);
  EXPECT_EQ(streamed.substr(0, read), block.substr(4));
  win::ReleaseStgMedium(&medium);

  // Nothing selected: no block, and an empty stream.
  source->UnselectAll();
  win::FORMATETC memory = {TreeGlobals().CF_VIRTUALTREE, nullptr, win::DVASPECT_CONTENT, -1, win::TYMED_HGLOBAL};
  EXPECT_EQ(data->GetData(&memory, &medium), win::E_FAIL);
  ASSERT_EQ(data->GetData(&both, &medium), win::S_OK);
  EXPECT_EQ(medium.pstm->Read(streamed.data(), 1, &read), win::S_OK);
  EXPECT_EQ(read, 0u);
  win::ReleaseStgMedium(&medium);
}

TEST_F(PasteTest, DataOfAnotherProcessOrAStreamIsRebuiltInOrderAfterTheTarget) {
  TCaptionTree* source = MakeCaptionTree("a[a1 a2] b c[c1]");
  SelectNamed(source, {u"a", u"c"});
  TCaptionTree* target = MakeCaptionTree("x y");
  std::vector<std::string> events;
  WatchCopies(target, events);

  win::test::BytesDataObject::Counts counts;
  ComPtr<win::IDataObject> foreign = Foreign(NodeDataBlock(source), counts);
  EXPECT_EQ(target->ProcessDroppedData(nullptr, foreign.Get(), false, amInsertAfter, Named(target, u"x")), true);
  EXPECT_EQ(Outline(target), "x a[a1 a2] c[c1] y");
  EXPECT_EQ(counts.renders, 1);

  // A tree's own data object answers with a stream; copied within the tree it is a copy.
  ComPtr<win::IDataObject> own(new TVTDataObject(target, false));
  SelectNamed(target, {u"y"});
  EXPECT_EQ(target->ProcessDroppedData(target, own.Get(), false, amAddChildFirst, nullptr), true);
  EXPECT_EQ(Outline(target), "y x a[a1 a2] c[c1] y");
  EXPECT_EQ(CheckTreeBookkeeping(target), "");
  EXPECT_EQ(events.size(), 6u);
}

TEST_F(PasteTest, DataThatCannotBeReadInsertsNothing) {
  TCaptionTree* source = MakeCaptionTree("a[a1 a2] b");
  SelectNamed(source, {u"a", u"b"});
  const std::string good = NodeDataBlock(source);
  const std::string records = good.substr(4);
  auto withLength = [](uint32_t Length, const std::string& Bytes) {
    return std::string(reinterpret_cast<const char*>(&Length), 4) + Bytes;
  };
  struct Case {
    const char* what;
    std::string block;
    int code;  // 0: any of the stream errors
  } cases[] = {
      {"empty block", "", hcTFStreamTooSmall},
      {"shorter than the length", std::string("\x01\x00\x00", 3), hcTFStreamTooSmall},
      {"length past the block", withLength(uint32_t(records.size() + 1), records), hcTFStreamTooSmall},
      {"length of 4 GiB", withLength(0xFFFFFFFFu, records), hcTFStreamTooSmall},
      {"second record cut short", withLength(uint32_t(records.size() - 3), records.substr(0, records.size() - 3)), 0},
      {"chunk larger than the data", withLength(8, streambytes::U32(1) + streambytes::U32(1000)), 0},
  };
  TCaptionTree* target = MakeCaptionTree("x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::test::BytesDataObject::Counts counts;
    ComPtr<win::IDataObject> foreign = Foreign(c.block, counts);
    try {
      target->ProcessDroppedData(nullptr, foreign.Get(), false, amAddChildLast, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const EVirtualTreeError& e) {
      if (c.code) {
        EXPECT_EQ(e.HelpContext(), c.code);
      }
      EXPECT_GE(e.HelpContext(), hcTFWrongStreamFormat);
      EXPECT_LE(e.HelpContext(), hcTFCorruptStream2);
    }
    EXPECT_EQ(Outline(target), "x");
    EXPECT_EQ(target->TreeStates().Contains(tsUpdating), false);
  }
  // Cut anywhere, the records in front are taken whole or nothing is.
  for (size_t cut = 0; cut < records.size(); ++cut) {
    win::test::BytesDataObject::Counts counts;
    ComPtr<win::IDataObject> foreign = Foreign(withLength(uint32_t(cut), records.substr(0, cut)), counts);
    try {
      target->ProcessDroppedData(nullptr, foreign.Get(), false, amAddChildLast, nullptr);
    } catch (const EVirtualTreeError&) {
    }
    const std::string outline = Outline(target);
    EXPECT_TRUE(outline == "x" || outline == "x a[a1 a2]") << cut << ": " << outline;
    EXPECT_EQ(CheckTreeBookkeeping(target), "") << cut;
    target->RemoveAllNodes();
    target->Add(nullptr, u"x");
  }
}

TEST_F(PasteTest, OnlyNodeDataIsInsertedAndAReadOnlyTreeTakesNone) {
  TCaptionTree* source = MakeCaptionTree("a");
  SelectNamed(source, {u"a"});
  TCaptionTree* target = MakeCaptionTree("x");
  win::test::BytesDataObject::Counts counts;
  ComPtr<win::IDataObject> text =
      win::Make<win::test::BytesDataObject>(std::map<win::UINT, std::string>{{win::CF_TEXT, "a"}}, &counts);
  EXPECT_FALSE(target->ProcessDroppedData(nullptr, text.Get(), false, amAddChildLast, nullptr));
  EXPECT_FALSE(target->ProcessDroppedData(nullptr, nullptr, false, amAddChildLast, nullptr));
  // A tree that does not offer its node data has none to give.
  source->ClipboardFormats()->Clear();
  ComPtr<win::IDataObject> bare(new TVTDataObject(source, false));
  EXPECT_FALSE(target->ProcessDroppedData(nullptr, bare.Get(), false, amAddChildLast, nullptr));

  TCaptionTree* other = MakeCaptionTree("b");
  SelectNamed(other, {u"b"});
  ComPtr<win::IDataObject> foreign = Foreign(NodeDataBlock(other), counts);
  target->TreeOptions()->SetMiscOptions(target->TreeOptions()->MiscOptions() + TVTMiscOptions{toReadOnly});
  EXPECT_TRUE(target->ProcessDroppedData(nullptr, foreign.Get(), false, amAddChildLast, nullptr));
  win::OleSetClipboard(foreign.Get());
  EXPECT_FALSE(target->PasteFromClipboard());
  EXPECT_EQ(Outline(target), "x");
  win::OleSetClipboard(nullptr);  // the clipboard lets go of the object before its counts go
}

}  // namespace
}  // namespace vt::testing
