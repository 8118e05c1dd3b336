// Node streams: the bytes the writer makes, what the reader rebuilds from them, and streams
// no writer makes: each damage raises its error and leaves the tree as it was.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tree/TreeErrors.h"
#include "tree/dragdrop/OLEMemoryStream.h"
#include "tree/streams/NodeStreamFormat.h"
#include "tree/tests/NodeStreamKit.h"

namespace vt::testing {
namespace {

using namespace streambytes;
using namespace std::string_literals;
namespace fs = std::filesystem;

// Gives the tests a known four-node tree and turns a refused load into a help context they can
// compare. Trees come from the base fixture, whose session has to be pumped before removed nodes
// are really freed.
class NodeStream : public TreeTest {
protected:
  // A tree of two top-level nodes, the first expanded with two children.
  TCaptionTree* MakeFilledTree() {
    auto* tree = MakeTree<TCaptionTree>();
    PVirtualNode first = tree->Add(nullptr, u"First");
    tree->Add(first, u"Child \u00e9");
    tree->Add(first, u"Child 2");
    tree->Add(nullptr, u"Second");
    // Expanded once the children exist, so First is stored with both the expanded and the
    // has-children flag.
    tree->SetNodeExpanded(first, true);
    return tree;
  }

  // The help context of the tree error Load raises, 0 without one; the message must be the
  // table's.
  static int LoadError(TCaptionTree* Tree, const std::string& Bytes) {
    // Other exception types pass through and fail the test, so a 0 means that Load returned
    // normally.
    try {
      Tree->Load(Bytes);
    } catch (const EVirtualTreeError& e) {
      EXPECT_EQ(std::string(e.Message()), TreeErrorMessage(e.HelpContext()));
      return e.HelpContext();
    }
    return 0;
  }
};

TEST_F(NodeStream, AnEmptyTreeIsSixteenBytes) {
  auto* tree = MakeTree<TCaptionTree>();
  const std::string bytes = tree->Saved();
  EXPECT_EQ(bytes.size(), 16u);
  // Compared as hex first, because a mismatch in raw bytes with zeros in them is hard to read.
  EXPECT_EQ(HexDump({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}),
            HexDump({reinterpret_cast<const uint8_t*>(Header(2, 0).data()), 16}));
  // Spelled out without the builder, so a mistake in Header cannot hide on both sides. The s
  // suffix keeps the embedded zeros, which would end a plain C string; the blank is the fifth
  // unit, 0x20.
  EXPECT_EQ(bytes, "\x45\x20V\0T\0\x02\0 \0\x46\x20\0\0\0\0"s);
}

TEST_F(NodeStream, ChunksFollowWhatTheNodeHasAndTheOptionsAsk) {
  // The expected records fix the chunk order: base, then user data, then caption. Children are
  // inside the parent's base chunk, so they come before the parent's own user data and caption.
  const struct {
    const char* Name;
    bool SaveCaptions;
    std::string User;
    bool WithChild;
    std::string Expected;
  } cases[] = {
      {"base only", false, "", false, Node(Base(0, 18, 0x81))},
      {"caption", true, "", false, Node(Base(0, 18, 0x81) + Caption(u"Ab\u4e2d"))},
      {"user chunk", false, "xyz", false, Node(Base(0, 18, 0x81) + Chunk(4, "xyz"))},
      {"user and caption", true, "q", false, Node(Base(0, 18, 0x81) + Chunk(4, "q") + Caption(u"Ab\u4e2d"))},
      {"expanded with a child", true, "", true,
       Node(Base(1, 18, 0xE1, Node(Base(0, 18, 0x81) + Caption(u"kid"))) + Caption(u"Ab\u4e2d"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* tree = MakeTree<TCaptionTree>();
    PVirtualNode node = tree->Add(nullptr, u"Ab\u4e2d");
    if (c.WithChild) {
      tree->Add(node, u"kid");
      tree->SetNodeExpanded(node, true);
    }
    // States the tree keeps for itself are not stored.
    node->Flags += {nfHeightKnown, nfCutCopyMarked};
    // The options are changed in a copy and take effect when they are set again.
    auto options = tree->TreeOptions()->StringOptions();
    if (!c.SaveCaptions) options.Exclude(toSaveCaptions);
    tree->TreeOptions()->SetStringOptions(options);
    tree->OnSaveNode = [&](TBaseVirtualTree*, PVirtualNode Saved, gui::TStream& Stream) {
      // Writes for the outer node alone, so the child gets no user chunk. An empty string writes
      // zero bytes, and the cases with one expect no chunk at all.
      if (Saved == node) Stream.WriteBuffer(c.User.data(), int64_t(c.User.size()));
    };
    EXPECT_EQ(tree->Saved(), Header(2, 1) + c.Expected);
    gui::TStringStream single;
    // Saving the only top-level node by itself must give the same bytes as saving the tree, with a
    // record count of 1.
    tree->SaveToStream(single, node);
    EXPECT_EQ(single.DataString(), Header(2, 1) + c.Expected);
    delete tree;
  }
}

TEST_F(NodeStream, ARoundTripRebuildsStructureStatesAndCaptions) {
  auto* source = MakeFilledTree();
  PVirtualNode second = NodeAt(source, {1});
  // The inner call creates the parent, which is never expanded, so its collapsed state has to
  // survive along with a third level and a surrogate pair.
  PVirtualNode deep = source->Add(source->Add(second, u"Collapsed parent"), u"Deep \U0001F600");
  source->SetNodeCheckType(deep, ctCheckBox);
  source->SetNodeCheckState(deep, csCheckedNormal);
  source->SetNodeHeight(second, 31);
  source->Add(nullptr, u"");  // an empty caption writes no chunk: the default text comes back
  const std::string saved = source->Saved();

  auto* target = MakeTree<TCaptionTree>();
  // Loading replaces the tree's contents. This node must be gone afterwards, or the pictures would
  // differ.
  target->Add(nullptr, u"replaced");
  target->Load(saved);
  std::string expected = source->Picture();
  // The source's map holds an empty caption for this node, so the line ends in a blank. The target
  // never receives a caption for it and prints a dash, the one difference allowed between the
  // pictures.
  const std::string emptyLine = "0 0081 0 18 \n";
  ASSERT_NE(expected.find(emptyLine), std::string::npos);
  expected.replace(expected.find(emptyLine), emptyLine.size(), "0 0081 0 18 -\n");
  EXPECT_EQ(target->Picture(), expected);
  EXPECT_EQ(CheckTreeBookkeeping(target), "");
  EXPECT_EQ(target->GetCellText(NodeAt(target, {2}), -1), u"Node");
  EXPECT_EQ(target->GetNodeCheckState(NodeAt(target, {1, 0, 0})), csCheckedNormal);
  // The node without a caption now has the default text, which is saved like any other.
  const size_t lastRecord = saved.size() - Node(Base(0, 18, 0x81)).size();
  // The source's last record is 33 bytes: 8 of anchor header, 8 of base header and 17 of fields.
  // The target writes the default text "Node" there, so its record has a caption chunk of 8 + 4 *
  // 2 = 16 bytes more.
  EXPECT_EQ(target->Saved(), saved.substr(0, lastRecord) + Leaf(u"Node"));
}

TEST_F(NodeStream, VersionOneKeepsTheSelectionInTheVisibleBit) {
  // A version 1 header carries no record count, so both records are found by reading to the end of
  // the stream. The two differ only in bit 0x80.
  const std::string bytes = Header(1) + Node(BaseV1(0, 18, 0x81) + Caption(u"selected")) +
                            Node(BaseV1(0, 18, 0x01) + Caption(u"plain"));
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi);
    auto* tree = MakeTree<TCaptionTree>();
    // Without multi-selection the stored selection is dropped, though both nodes still load as
    // visible.
    if (multi) tree->TreeOptions()->SetSelectionOptions(tree->TreeOptions()->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
    tree->Load(bytes);
    ASSERT_EQ(tree->RootNode()->ChildCount, 2u);
    PVirtualNode selected = NodeAt(tree, {0}), plain = NodeAt(tree, {1});
    EXPECT_TRUE(selected->Flags.Contains(nfVisible));
    EXPECT_TRUE(plain->Flags.Contains(nfVisible));
    EXPECT_EQ(selected->Flags.Contains(nfSelected), multi);
    EXPECT_EQ(tree->SelectedCount(), multi ? 1 : 0);
    EXPECT_FALSE(plain->Flags.Contains(nfSelected));
    EXPECT_EQ(tree->Captions[plain], u"plain");
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    delete tree;
  }
}

TEST_F(NodeStream, TheSpaceUnitAndChunksOfOtherTypesAreIgnored) {
  auto* tree = MakeTree<TCaptionTree>();
  // Unknown chunks are stepped over by their size, an empty one included. The one in front also
  // shows that the base chunk need not come first in its node.
  tree->Load(Header(2, 1, 0xBEEF) + Node(Chunk(9, "abc") + Base(0, 18, 0x81) + Chunk(77, "") + Caption(u"kept")));
  EXPECT_EQ(tree->Picture(), "0 0081 0 18 kept\n");
}

TEST_F(NodeStream, LoadingTellsOnNodeCopiedOnceWithNilWhenTheNodesExist) {
  auto* tree = MakeTree<TCaptionTree>();
  std::vector<std::string> calls;
  tree->OnNodeCopied = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
    // TotalCount includes the hidden root, so one is taken off. The single call reports three
    // nodes, so the nested b exists by then too.
    calls.push_back((Node ? "node " : "nil ") + std::to_string(Sender->RootNode()->TotalCount - 1));
  };
  tree->Load(Header(2, 2) + Leaf(u"a") + Node(Base(1, 18, 0xE1, Leaf(u"b"))));
  EXPECT_EQ(calls, std::vector<std::string>{"nil 3"});
}

TEST_F(NodeStream, UserChunksReachTheirHandlerWhateverItReads) {
  auto* source = MakeTree<TCaptionTree>();
  source->Add(nullptr, u"one");
  source->Add(nullptr, u"two");
  source->OnSaveNode = [](TBaseVirtualTree*, PVirtualNode, gui::TStream& Stream) { Stream.WriteBuffer("1234", 4); };
  const std::string saved = source->Saved();
  // The chunk holds 4 bytes: the handler leaves it unread, reads half, reads it exactly, or asks
  // for more than it holds.
  for (int64_t reads : {0, 2, 4, 9}) {
    SCOPED_TRACE(reads);
    auto* tree = MakeTree<TCaptionTree>();
    std::string seen;
    tree->OnLoadNode = [&](TBaseVirtualTree*, PVirtualNode, gui::TStream& Stream) {
      char buffer[16] = {};
      // Both arguments are evaluated before the string is built, so the buffer is already filled
      // when it is copied. The length is what Read returned, not what was asked for.
      seen += std::string(buffer, size_t(Stream.Read(buffer, reads))) + "|";
    };
    tree->Load(saved);
    // The captions follow the user chunks, so they come out right only if the reader returns to
    // the chunk's end whatever the handler consumed.
    EXPECT_EQ(tree->Picture(), "0 0081 0 18 one\n0 0081 0 18 two\n");
    // Reading past the chunk reaches the next node's bytes; the reader goes back all the same.
    if (reads <= 4) {
      EXPECT_EQ(seen, std::string("1234").substr(0, size_t(reads)) + "|" + std::string("1234").substr(0, size_t(reads)) + "|");
    }
    delete tree;
  }
}

TEST_F(NodeStream, DamagedStreamsRaiseTheirErrorAndLeaveTheTreeAsItWas) {
  std::string deep = Leaf(u"bottom");
  // A leaf inside MaxNodeNesting wrappers is already one level too deep, and the case below adds
  // another wrapper.
  for (int level = 0; level < MaxNodeNesting; ++level) deep = Node(Base(1, 18, 0xE1, deep));
  const std::string leaf = Leaf(u"ok");
  // The codes separate two kinds of shortage. A chunk that reaches past its enclosing chunk while
  // the stream still has data is corrupt, so those cases append twenty filler bytes. In "chunk
  // past its node" the caption claims 10 bytes where the node has 2 left. Where the stream itself
  // ends too early, as after the huge sizes or the three trailing bytes, the error is that it is
  // too small.
  const struct {
    const char* Name;
    // For versions 0 and 3 the count is added by hand, since Header writes one for version 2
    // alone. The version 1 base has 12 field bytes, so as version 2 it falls short of 17.
    std::string Bytes;
    int Code;
  } cases[] = {
      {"nothing", "", hcTFStreamTooSmall},
      {"header cut", Header().substr(0, 11), hcTFStreamTooSmall},
      {"count cut", Header(2, 1).substr(0, 15), hcTFStreamTooSmall},
      {"first unit", "\x46\x20" + Header().substr(2) + leaf, hcTFWrongStreamFormat},
      {"last unit", Header().substr(0, 10) + "\x20\x20" + Header().substr(12) + leaf, hcTFWrongStreamFormat},
      {"version 0", Header(0, 1) + U32(1) + leaf, hcTFWrongStreamVersion},
      {"version 3", Header(3, 1) + U32(1) + leaf, hcTFWrongStreamVersion},
      {"record without anchor", Header(2, 1) + Base(0, 18, 0x81), hcTFCorruptStream1},
      {"child without anchor", Header(2, 1) + Node(Base(1, 18, 0xE1, Caption(u"x"))), hcTFCorruptStream1},
      {"second record without anchor", Header(2, 2) + leaf + Chunk(4, "ab"), hcTFCorruptStream1},
      {"a caption before damage, no base", Header(2, 2) + Node(Caption(u"early")) + Chunk(4, "ab"), hcTFCorruptStream1},
      {"check state 6", Header(2, 1) + Node(Base(0, 18, 0x81, "", 6, 2)), hcTFWrongStreamFormat},
      {"check type 5", Header(2, 1) + Node(Base(0, 18, 0x81, "", 0, 5)), hcTFWrongStreamFormat},
      {"nesting too deep", Header(2, 1) + Node(Base(1, 18, 0xE1, deep)), hcTFWrongStreamFormat},
      {"chunk past its node", Header(2, 1) + Chunk(1, U32(3) + U32(10) + "ab") + std::string(20, 'x'), hcTFCorruptStream2},
      {"chunk header past its node", Header(2, 1) + Chunk(1, Base(0, 18, 0x81) + "abcd") + std::string(20, 'x'),
       hcTFCorruptStream2},
      {"base fields past their chunk", Header(2, 1) + Node(Chunk(2, "12345")) + std::string(20, 'x'), hcTFCorruptStream2},
      {"child past its parent's base", Header(2, 1) + Node(Chunk(2, Base(1, 18, 0xE1).substr(8) + leaf.substr(0, 20)) + leaf.substr(20)),
       hcTFCorruptStream2},
      {"huge caption", Header(2, 1) + Chunk(1, Base(0, 18, 0x81) + U32(3) + U32(0xFFFFFFF0)), hcTFStreamTooSmall},
      {"huge anchor", Header(2, 1) + U32(1) + U32(0xFFFFFFFF) + Base(0, 18, 0x81), hcTFStreamTooSmall},
      {"trailing scraps", Header(2, 5) + leaf + "abc", hcTFStreamTooSmall},
      {"version 1 base in a version 2 stream", Header(2, 1) + Node(BaseV1(0, 18, 0x81)) + std::string(20, 'x'),
       hcTFCorruptStream2},
  };
  // One tree takes all the damaged streams in turn, so anything a failed load left behind would
  // show in the cases after it.
  auto* tree = MakeFilledTree();
  const std::string before = tree->Picture();
  int freedBefore = tree->Freed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LoadError(tree, c.Bytes), c.Code);
    // Nodes read before the damage are freed later, by the clean-up. Without this the caption
    // count below could still include them.
    session.PumpUntilIdle();  // the clean-up frees what was removed
    EXPECT_EQ(tree->Picture(), before);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
    EXPECT_EQ(tree->Captions.size(), 4u);  // what was read is gone again, with OnFreeNode
  }
  EXPECT_GE(tree->Freed, freedBefore);
}

TEST_F(NodeStream, EveryTruncationEndsInAWholeRecordOrError2004) {
  auto* source = MakeFilledTree();
  source->OnSaveNode = [](TBaseVirtualTree*, PVirtualNode, gui::TStream& Stream) { Stream.WriteBuffer("u", 1); };
  const std::string saved = source->Saved();
  // Where the top-level records end: the stream may stop there (a larger count reads to the end).
  std::map<size_t, uint32_t> boundaries{{16, 0}};
  // Steps from record to record by the 8-byte header plus its size. Only the low two bytes of the
  // size are read, which is enough for records under 64 KB. Here the first record is 188 bytes and
  // the second 62, so the boundaries are 16, 204 and 266.
  for (size_t at = 16; at < saved.size();) {
    at += 8 + (uint8_t(saved[at + 4]) | uint8_t(saved[at + 5]) << 8);
    // The right side of an assignment is evaluated first, so size() does not yet count the new
    // entry: the first record's end maps to 1, the second's to 2.
    boundaries[at] = uint32_t(boundaries.size());
  }
  auto* tree = MakeTree<TCaptionTree>();
  tree->Add(nullptr, u"old");
  // Runs up to and including the full length, where the whole stream must load.
  for (size_t length = 0; length <= saved.size(); ++length) {
    SCOPED_TRACE(length);
    // Taken anew for each length, since a load that stops at a boundary succeeds and changes the
    // tree: it is empty after 16 bytes.
    const std::string before = tree->Picture();
    const int code = LoadError(tree, saved.substr(0, length));
    auto boundary = boundaries.find(length);
    if (boundary == boundaries.end()) {
      EXPECT_EQ(code, hcTFStreamTooSmall);
      EXPECT_EQ(tree->Picture(), before);
    } else {
      EXPECT_EQ(code, 0);
      // The header still promises two records. Cut at 204 bytes, the stream gives one and raises
      // no error.
      EXPECT_EQ(tree->RootNode()->ChildCount, boundary->second);
    }
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");
  }
}

TEST_F(NodeStream, NestingUpToTheLimitLoads) {
  std::string bytes = Leaf(u"bottom");
  // Starts at 1 because the leaf is a level of its own, so the finished record is exactly
  // MaxNodeNesting levels deep.
  for (int level = 1; level < MaxNodeNesting; ++level) bytes = Node(Base(1, 18, 0xE1, bytes));
  auto* tree = MakeTree<TCaptionTree>();
  tree->Load(Header(2, 1) + bytes);
  // One more than the levels, for the hidden root. Levels themselves count from 0, so the deepest
  // node is at the limit less one.
  EXPECT_EQ(tree->RootNode()->TotalCount, uint32_t(MaxNodeNesting) + 1);
  EXPECT_EQ(tree->GetNodeLevel(tree->GetLastNodeNoInit()), uint32_t(MaxNodeNesting) - 1);
  // Each wrapper is stored as expanded, so no node is hidden inside a collapsed parent.
  EXPECT_EQ(tree->VisibleCount(), uint32_t(MaxNodeNesting));
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

// The writer refuses a tree nested deeper than the reader reads, with the reader's message;
// up to the limit what it writes reads back.
TEST_F(NodeStream, TheWriterRefusesNestingTheReaderRefuses) {
  for (int levels : {MaxNodeNesting, MaxNodeNesting + 1}) {
    SCOPED_TRACE(levels);
    auto* tree = MakeTree<TCaptionTree>();
    PVirtualNode node = nullptr;
    // Each new node becomes the parent of the next, giving a chain with one node per level.
    for (int level = 0; level < levels; ++level) node = tree->AddChildNode(node);
    std::string saved;
    std::string written;
    try {
      saved = tree->Saved();
    } catch (const EVirtualTreeError& e) {
      written = e.Message();
      EXPECT_EQ(e.HelpContext(), hcTFWrongStreamFormat);
    }
    if (levels > MaxNodeNesting) {
      // The writer will not produce a stream this deep, so the reader's message is drawn out with
      // one built by hand.
      std::string bytes = Leaf(u"bottom");
      for (int level = 1; level < levels; ++level) bytes = Node(Base(1, 18, 0xE1, bytes));
      std::string read;
      try {
        MakeTree<TCaptionTree>()->Load(Header(2, 1) + bytes);
      } catch (const EVirtualTreeError& e) {
        read = e.Message();
      }
      // Without this, two empty messages would compare equal and the test would pass with neither
      // side refusing.
      EXPECT_FALSE(read.empty());
      EXPECT_EQ(written, read);
    } else {
      ASSERT_EQ(written, "");
      auto* loaded = MakeTree<TCaptionTree>();
      loaded->Load(saved);
      EXPECT_EQ(loaded->RootNode()->TotalCount, uint32_t(levels) + 1);
    }
    // The depth count starts again at nothing: a shallow tree still writes.
    auto* shallow = MakeTree<TCaptionTree>();
    shallow->AddChildNode(nullptr);
    EXPECT_NO_THROW(shallow->Saved());
  }
}

TEST_F(NodeStream, StoredCountsAboveWhatIsPresentReadWhatIsThere) {
  auto* tree = MakeTree<TCaptionTree>();
  // Counts the requests for children, to show that the lazy node asks when it is expanded and not
  // during the load.
  int childrenAsked = 0;
  tree->OnInitChildren = [&](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) {
    ++childrenAsked;
    Count = 2;
  };
  // A huge record count, a huge child count with one child, and an uninitialised node
  // stored with its count but no children.
  tree->Load(Header(2, 0xFFFFFFFF) + Node(Base(0xFFFFFFFF, 18, 0xE1, Leaf(u"only"))) + Node(Base(3, 18, 0x40 | 0x80)));
  ASSERT_EQ(tree->RootNode()->ChildCount, 2u);
  EXPECT_EQ(NodeAt(tree, {0})->ChildCount, 1u);
  PVirtualNode lazy = NodeAt(tree, {1});
  // The stored count of 3 is not kept, since no child records came with it. The has-children flag
  // remains, so the node can still ask for its children.
  EXPECT_EQ(lazy->ChildCount, 0u);
  EXPECT_TRUE(lazy->Flags.Contains(nfHasChildren));
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
  tree->SetNodeExpanded(lazy, true);
  EXPECT_EQ(childrenAsked, 1);
  // The handler's answer of 2 decides, not the 3 from the stream.
  EXPECT_EQ(lazy->ChildCount, 2u);
}

TEST_F(NodeStream, StatesOfTheMomentAreNotRead) {
  auto* tree = MakeTree<TCaptionTree>();
  // All 16 flag bits are set, and the height is more than 16 bits can hold.
  tree->Load(Header(2, 1) + Node(Base(0, 70000, 0xFFFF)));
  PVirtualNode node = NodeAt(tree, {0});
  unsigned bits = 0;
  // 0xFFFF less the eight bits dropped, 0x6B16, leaves 0x94E9.
  for (TVirtualNodeFlag f : node->Flags.Load()) bits |= 1u << unsigned(f);
  // Not checking, marked, deleted, preset, clearing, measured or toggling; and without
  // multi-selection not selected.
  EXPECT_EQ(bits, 0x94E9u);
  // The height 70000 is held at the maximum of 65535. Cut to 16 bits it would have become 4464.
  EXPECT_EQ(node->NodeHeight, 0xFFFF);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

TEST_F(NodeStream, ANodeGivenItsCaptionIsFreedWithOnFreeNodeWhateverItsStoredFlags) {
  auto* tree = MakeTree<TCaptionTree>();
  // Children of a collapsed node, which nothing initialises: neither stored initialised nor
  // preset; the first caption comes before the flags.
  const std::string children = Node(Caption(u"first") + Base(0, 18, 0x80)) + Node(Base(0, 18, 0x80) + Caption(u"second"));
  // 0xC1 is initialised, has children and visible, without the expanded bit 0x20. The children
  // carry only the visible bit.
  tree->Load(Header(2, 1) + Node(Base(2, 18, 0xC1, children)));
  // Two captions for three nodes: the parent's record has no caption chunk.
  EXPECT_EQ(tree->Captions.size(), 2u);
  EXPECT_FALSE(NodeAt(tree, {0, 1})->Flags.Contains(nfInitialized));
  tree->SetRootNodeCount(0);
  session.PumpUntilIdle();  // the clean-up frees what was removed
  // The map keeps node pointers as keys. If either child were freed without its event, its entry
  // would stay behind with a pointer to freed memory.
  EXPECT_TRUE(tree->Captions.empty());
}

TEST_F(NodeStream, AFailingHandlerLeavesTheTreeAndFreesWhatWasRead) {
  auto* source = MakeFilledTree();
  source->OnSaveNode = [](TBaseVirtualTree*, PVirtualNode, gui::TStream& Stream) { Stream.WriteBuffer("u", 1); };
  const std::string saved = source->Saved();
  auto* tree = MakeTree<TCaptionTree>();
  tree->Add(nullptr, u"old");
  int loads = 0;
  tree->OnLoadNode = [&](TBaseVirtualTree*, PVirtualNode, gui::TStream&) {
    // The children are read within First's base chunk, so their user chunks come first and the
    // third call is for First itself. It has its base but not yet its caption, and Second is never
    // reached.
    if (++loads == 3) throw gui::EAbort("no room");
  };
  const std::string before = tree->Picture();
  // The handler's own exception type must come through, not one turned into a tree error.
  EXPECT_THROW(tree->Load(saved), gui::EAbort);
  session.PumpUntilIdle();  // the clean-up frees what was removed
  EXPECT_EQ(tree->Picture(), before);
  // Three nodes had their base chunk read (initialised): each is freed with OnFreeNode.
  EXPECT_EQ(tree->Freed, 3);
  // Only the old node's caption is left; those of the two children went with their nodes.
  EXPECT_EQ(tree->Captions.size(), 1u);
}

TEST_F(NodeStream, AReadOnlyTreeLoadsNothing) {
  auto* tree = MakeFilledTree();
  const std::string before = tree->Picture();
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toReadOnly});
  // The refusal is silent: an exception from Load would fail the test here.
  tree->Load(Header(2, 1) + Leaf(u"new"));
  EXPECT_EQ(tree->Picture(), before);
}

TEST_F(NodeStream, TreesLoadFromFilesAndShowWhatTheyRead) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vt_streams_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "tree.vtd").string();
  auto* source = MakeFilledTree();
  {
    // The inner block ends the stream's life before the file is opened again for reading.
    gui::TFileStream file(path, gui::fmCreate);
    source->SaveToStream(file);
  }
  auto* tree = MakeTree<TCaptionTree>();
  // Moves the tree to its own part of the form, so both trees can be seen and their pixels
  // compared.
  tree->SetBounds(220, 10, 160, 120);
  tree->LoadTreeFromFile(path);
  EXPECT_EQ(tree->Picture(), source->Picture());
  // A file that cannot be opened raises the file stream's error rather than a tree error.
  EXPECT_THROW(tree->LoadTreeFromFile((dir / "missing.vtd").string()), gui::EFOpenError);
  fs::remove_all(dir);
  // Pending work runs before the screenshot and the pixel comparison, which look at what has been
  // drawn.
  session.PumpUntilIdle();
  SaveScreenshot(Form()->Handle(), "NodeStreamLoadedTree.png");
  // Both trees show four rows: the loaded one the same pixels as the source.
  for (int y = 2; y < 4 * 18; y += 3)
    for (int x = 20; x < 150; x += 7) ASSERT_EQ(PixelAt(tree, x, y), PixelAt(source, x, y)) << x << "," << y;
}

TEST(OLEMemoryStream, ReadsTheLentMemoryAndRefusesWriting) {
  const char memory[] = "lent bytes";
  // The length leaves out the literal's closing zero, which the stream must not hand out.
  TOLEMemoryStream stream(memory, 10);
  // Zeroed, so the ten bytes read are followed by a zero and can be compared as a C string.
  char buffer[16] = {};
  // Asking for 16 gives the 10 that are there, as a short read and not an error.
  EXPECT_EQ(stream.Read(buffer, 16), 10);
  EXPECT_STREQ(buffer, "lent bytes");
  // Back at the start there is room for a byte, so the refusal cannot come from standing at the
  // end.
  stream.SetPosition(0);
  try {
    stream.Write("x", 1);
    ADD_FAILURE() << "wrote";
  } catch (const gui::EStreamError& e) {
    EXPECT_STREQ(e.what(), "Can't write to a read-only resource stream");
  }
  // The refused write must not have reached the lent memory either.
  EXPECT_STREQ(memory, "lent bytes");
}

}  // namespace
}  // namespace vt::testing
