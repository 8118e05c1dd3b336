// Tree-state captures and views on a fixture folder: expansion, selection, focus and top node
// back after a rebuild, the selection found past an item that vanished, named views, failed
// captures, and the records they stream (byte for byte, versions 2 and 6) with hostile input
// refused and the target left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "explorer/ViewManager.h"
#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/kernel/Unicode.h"
#include "shell/ShellNames.h"

namespace vet::testing {
namespace {

std::string Unhex(std::string Text) {
  std::erase(Text, ' ');
  std::string out;
  for (size_t i = 0; i + 1 < Text.size(); i += 2) out += char(std::stoi(Text.substr(i, 2), nullptr, 16));
  return out;
}

std::string Bytes(shell::TStreamableClass& Object, int32_t Version = 6, bool Stored = true) {
  gui::TMemoryStream stream;
  Object.WriteToStream(&stream, Version, Stored);
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

void Read(shell::TStreamableClass& Object, const std::string& Bytes, int32_t Version = 6, bool Stored = true) {
  gui::TMemoryStream stream;
  stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  stream.SetPosition(0);
  Object.ReadFromStream(&stream, Version, Stored);
}

// The root node storage record of an empty desktop storage, per version.
std::string EmptyRootStorage(int Version) {
  std::string v = Version == 6 ? "06000000" : "02000000";
  std::string bytes = v + "02000000 0000" + "01" + v + "00000000" + "00 00" + "00" + "00000000 00000000 00000000" + "00";
  if (Version >= 4) bytes += std::string(2 * (9 + 4 + 4 + 12 + 4), '0');
  if (Version >= 6) bytes += std::string(2 * 8, '0');
  return bytes;
}

// A state with one leaf (the desktop, expanded), no selection, nil custom and top PIDLs, the
// desktop focused, root folder rfDesktop (18), the custom path "\u00C4" (UTF-8 in version 2);
// in hex, up to the leaf's PIDL and after it.
std::string StatePrefix(int Version) {
  const std::string v = Version == 6 ? "06000000" : "02000000";
  return v + v + "01000000" + v + "01";
}
std::string StateRest(int Version) {
  return "00000000 00000000 00000000 00000000 02000000 0000 12" +
         std::string(Version == 6 ? "01000000 c400" : "02000000 c384") + EmptyRootStorage(Version);
}
std::string StateRecord(int Version) { return StatePrefix(Version) + "02000000 0000" + StateRest(Version); }

class TreeState : public ExplorerFoldersTest {
protected:
  shell::PItemIDList P(const std::string& Path) {
    shell::PItemIDList pidl = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / Path), nullptr, false);
    EXPECT_NE(pidl, nullptr) << Path;
    pidls.emplace_back(pidl);
    return pidl;
  }
  // The node of a path below the tree's root ("" for the root's node), made on the way.
  vt::PVirtualNode Node(TTestExplorerTree* T, const std::string& Path) {
    vt::PVirtualNode node = T->GetFirstNode();
    for (size_t at = 0; node && at < Path.size();) {
      const size_t end = std::min(Path.find('/', at), Path.size());
      T->SetNodeExpanded(node, true);
      node = Child(T, node, Path.substr(at, end - at));
      at = end + 1;
    }
    return node;
  }
  static std::string Name(TTestExplorerTree* T, vt::PVirtualNode Node) {
    return Node ? win::Utf16ToUtf8(T->GetCellText(Node, vt::NoColumn)) : "nil";
  }
  // The expanded nodes, selected nodes and focus, in tree order.
  static std::vector<std::string> Expanded(TTestExplorerTree* T) {
    std::vector<std::string> out;
    for (vt::PVirtualNode n = T->GetFirstNodeNoInit(); n; n = T->GetNextNodeNoInit(n))
      if (n->Flags.Contains(vt::nfExpanded)) out.push_back(Name(T, n));
    return out;
  }
  static std::vector<std::string> Selected(TTestExplorerTree* T) {
    std::vector<std::string> out;
    for (vt::PVirtualNode n = T->GetFirstSelectedNode(); n; n = T->GetNextSelectedNode(n)) out.push_back(Name(T, n));
    return out;
  }
  static void Rebuild(TTestExplorerTree* T) {
    T->SetActive(false);
    T->SetActive(true);
  }
  TTestExplorerTree* MultiSelectTreeAt(const std::string& Folder) {
    return TreeAt(Folder, [](TTestExplorerTree* t) {
      t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() +
                                            vt::TVTSelectionOptions{vt::toMultiSelect});
    });
  }

  struct TFree {
    void operator()(void* PIDL) const {
      if (shell::GlobalPIDLManager) shell::GlobalPIDLManager->FreePIDL(static_cast<shell::PItemIDList>(PIDL));
    }
  };
  std::vector<std::unique_ptr<void, TFree>> pidls;
};

TEST_F(TreeState, SaveRebuildAndRestoreKeepLeavesSelectionFocusAndTopNode) {
  Make({"root/a/a1/deep/", "root/a/a2/", "root/b/b1/", "root/c/"});
  for (int i = 0; i < 30; ++i) Make({"root/c/f" + std::to_string(10 + i) + "/"});
  TTestExplorerTree* tree = MultiSelectTreeAt("root");
  Node(tree, "a/a1");
  Node(tree, "b/b1");
  tree->SetNodeExpanded(Node(tree, "a/a1"), true);
  tree->SetNodeExpanded(Node(tree, "b"), true);
  tree->SetNodeExpanded(Node(tree, "c"), true);
  tree->SetNodeSelected(Node(tree, "c/f21"), true);
  tree->SetNodeSelected(Node(tree, "c/f23"), true);
  tree->SetFocusedNode(Node(tree, "c/f23"));
  tree->SetTopNode(Node(tree, "c/f12"));
  const std::vector<std::string> expanded = Expanded(tree);
  ASSERT_EQ(expanded, (std::vector<std::string>{"root", "a", "a1", "b", "c"}));

  TVETPersistent state;
  ASSERT_TRUE(state.SaveTree(tree, true, true));
  // Leaves only: a is expanded because a1 is.
  std::vector<std::string> leaves;
  for (int i = 0; i < state.ExpandedLeaves()->Count(); ++i)
    leaves.push_back(win::Utf16ToUtf8(shell::PIDLToParsingPath(state.ExpandedLeaves()->Leaf(i)->PIDL())));
  EXPECT_EQ(leaves, (std::vector<std::string>{Tree / "root/a/a1", Tree / "root/b", Tree / "root/c"}));

  Rebuild(tree);
  ASSERT_EQ(Expanded(tree), std::vector<std::string>{"root"});
  state.RestoreTree(tree, true, true, true);
  EXPECT_EQ(Expanded(tree), expanded);
  EXPECT_EQ(Selected(tree), (std::vector<std::string>{"f21", "f23"}));
  // The focus moves to the first selected node when the selection comes back; the stored
  // focus is applied after it.
  EXPECT_EQ(Name(tree, tree->FocusedNode()), "f23");
  EXPECT_EQ(Name(tree, tree->GetTopNode()), "f12");

  // Through a stream and into another tree on the same root, the same.
  TVETPersistent copy;
  Read(copy, Bytes(state));
  TTestExplorerTree* other = MultiSelectTreeAt("root");
  copy.RestoreTree(other, true, false, false);
  EXPECT_EQ(Expanded(other), expanded);
  EXPECT_EQ(Selected(other), (std::vector<std::string>{"f21", "f23"}));
  EXPECT_EQ(Name(other, other->FocusedNode()), "f21");
}

TEST_F(TreeState, NothingExpandedBelowTheStartStoresTheStartNodeAsTheOnlyLeaf) {
  Make({"root/a/", "root/b/"});
  TTestExplorerTree* tree = TreeAt("root");
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    tree->SetNodeExpanded(tree->GetFirstNode(), open);
    TVETPersistent state;
    ASSERT_TRUE(state.SaveTree(tree, false, false));
    ASSERT_EQ(state.ExpandedLeaves()->Count(), 1);
    EXPECT_EQ(win::Utf16ToUtf8(shell::PIDLToParsingPath(state.ExpandedLeaves()->Leaf(0)->PIDL())), Tree / "root");
    EXPECT_EQ(state.ExpandedLeaves()->Leaf(0)->Expanded(), open);
    tree->SetNodeExpanded(tree->GetFirstNode(), !open);
    state.RestoreTree(tree, false, false, false);
    EXPECT_EQ(tree->GetFirstNode()->Flags.Contains(vt::nfExpanded), open);
  }
}

TEST_F(TreeState, ASelectedItemThatVanishedDoesNotStopTheOnesAfterIt) {
  Make({"root/x1/", "root/x2/", "root/x3/", "root/x4/", "root/x5/"});
  TTestExplorerTree* tree = MultiSelectTreeAt("root");
  for (const char* name : {"x1", "x3", "x5"}) tree->SetNodeSelected(Node(tree, name), true);
  TVETPersistent state;
  ASSERT_TRUE(state.SaveTree(tree, true, true));
  std::filesystem::remove(Tree / "root/x3");
  Rebuild(tree);
  state.RestoreTree(tree, true, false, false);
  EXPECT_EQ(Selected(tree), (std::vector<std::string>{"x1", "x5"}));
  EXPECT_EQ(Name(tree, tree->FocusedNode()), "x1");
}

TEST_F(TreeState, ViewsAreFoundByNameIgnoringCaseAndSnapshotsReplaceTheirCapture) {
  Make({"root/a/", "root/b/"});
  TTestExplorerTree* tree = TreeAt("root");
  TViewManager& views = *tree->ViewManager();
  tree->SetNodeSelected(Node(tree, "a"), true);
  ASSERT_TRUE(views.Snapshot(u"One", tree));
  tree->ClearSelection();
  tree->SetNodeSelected(Node(tree, "b"), true);
  ASSERT_TRUE(views.Snapshot(u"ONE", tree));  // the same view, captured again
  ASSERT_EQ(views.Views()->Count(), 1);
  ASSERT_TRUE(views.Snapshot(u"two", tree));
  ASSERT_EQ(views.Views()->Count(), 2);

  tree->ClearSelection();
  views.ShowView(u"one", tree);
  EXPECT_EQ(Selected(tree), std::vector<std::string>{"b"});
  EXPECT_EQ(tree->BusyCount(), 0);

  // An unknown name changes nothing, and the busy cursor comes and goes.
  tree->ClearSelection();
  tree->SetNodeSelected(Node(tree, "a"), true);
  views.ShowView(u"three", tree);
  EXPECT_EQ(Selected(tree), std::vector<std::string>{"a"});
  EXPECT_EQ(tree->BusyCount(), 0);

  // Of two views whose names differ only in case, the later one is found.
  views.Views()->Add(new TView(u"TWO"));
  EXPECT_EQ(views.FindView(u"Two"), views.Views()->View(2));
  EXPECT_EQ(views.FindView(u"none"), nullptr);
}

TEST_F(TreeState, ACaptureOfATreeWhoseRootIsGoneAddsNothingAndFails) {
  Make({"root/a/"});
  TTestExplorerTree* tree = TreeAt("root");
  int invalid = 0;
  tree->OnInvalidRootNamespace = [&](gui::TObject*) { ++invalid; };
  tree->GetRootNodeStorage()->Store(P("root/a"), stCheckState);
  ASSERT_TRUE(GlobalViewManager->Snapshot(u"kept", tree));
  const std::string kept = Bytes(*GlobalViewManager);
  std::filesystem::remove_all(Tree / "root");
  tree->RootNamespace()->InvalidateNamespace(true);

  TVETPersistent state;
  EXPECT_FALSE(state.SaveTree(tree, true, true));
  EXPECT_EQ(state.ExpandedLeaves()->Count(), 0);
  EXPECT_FALSE(tree->ViewManager()->Snapshot(u"new", tree));
  EXPECT_EQ(tree->ViewManager()->Views()->Count(), 0);
  // The global manager keeps its view of that name whole, and adds none.
  EXPECT_FALSE(GlobalViewManager->Snapshot(u"kept", tree));
  EXPECT_FALSE(GlobalViewManager->Snapshot(u"other", tree));
  EXPECT_EQ(Bytes(*GlobalViewManager), kept);
  EXPECT_GE(invalid, 4);
  GlobalViewManager->Clear();
}

TEST_F(TreeState, TheGlobalManagerCarriesTheNodeStorageBothWays) {
  Make({"root/a/", "root/b/"});
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) {
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toCheckSupport});
    t->OnInitNode = [](vt::TBaseVirtualTree*, vt::PVirtualNode, vt::PVirtualNode Node, vt::TVirtualNodeInitStates&) {
      if (Node->CheckType == vt::ctNone) Node->CheckType = vt::ctCheckBox;
    };
  });
  tree->SetNodeCheckState(Node(tree, "a"), vt::csCheckedNormal);
  ASSERT_TRUE(GlobalViewManager->Snapshot(u"checked", tree));
  // Through the manager's stream, whose every object stores version 6.
  const std::string bytes = Bytes(*GlobalViewManager, 1, false);
  EXPECT_EQ(bytes.substr(0, 8), Unhex("06000000 06000000"));
  GlobalViewManager->Clear();
  Read(*GlobalViewManager, bytes, 0, false);
  ASSERT_EQ(GlobalViewManager->Views()->Count(), 1);

  tree->SetNodeCheckState(Node(tree, "a"), vt::csUncheckedNormal);
  ASSERT_EQ(tree->GetRootNodeStorage()->Find(P("root/a"), stCheckState), nullptr);
  Rebuild(tree);
  GlobalViewManager->ShowView(u"CHECKED", tree);
  EXPECT_NE(tree->GetRootNodeStorage()->Find(P("root/a"), stCheckState), nullptr);
  EXPECT_EQ(Node(tree, "a")->CheckState, vt::csCheckedNormal);
  GlobalViewManager->Clear();
}

// Every node initialised on the way looked its check state up; only the stored state and the
// folders above it are records, and no record holds an empty child list.
TEST_F(TreeState, ASavedStateHoldsOnlyTheRecordsThatCarryData) {
  Make({"root/a/x/", "root/a/y/", "root/b/"});
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) {
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toCheckSupport});
    t->OnInitNode = [](vt::TBaseVirtualTree*, vt::PVirtualNode, vt::PVirtualNode Node, vt::TVirtualNodeInitStates&) {
      if (Node->CheckType == vt::ctNone) Node->CheckType = vt::ctCheckBox;
    };
  });
  ASSERT_NE(Node(tree, "a/x"), nullptr);
  ASSERT_NE(Node(tree, "a/y"), nullptr);
  tree->SetNodeCheckState(Node(tree, "b"), vt::csCheckedNormal);
  TRootNodeStorage* root = tree->GetRootNodeStorage();
  ASSERT_NE(root->Find(P("root/b"), stCheckState), nullptr);
  int records = 0;
  std::function<void(TNodeStorage*)> walk = [&](TNodeStorage* Storage) {
    TNodeStorageList* list = Storage->ChildNodeList();
    if (!list) return;
    EXPECT_GT(list->Count(), 0) << "an empty child list";
    for (int i = 0; i < list->Count(); ++i) {
      TNodeStorage* child = list->Storage(i);
      ++records;
      EXPECT_TRUE(child->Storage.Types != 0 || child->ChildNodeList()) << "a record without data";
      walk(child);
    }
  };
  walk(root);
  // The folders from the desktop down to "b", "b" included.
  EXPECT_EQ(records, shell::GlobalPIDLManager->ItemIDCount(P("root/b")));
}

// --- Records ---

TEST_F(TreeState, RecordsOfVersionsTwoAndSixByteForByte) {
  const std::string v6 = Unhex(StateRecord(6)), v2 = Unhex(StateRecord(2));
  // Version 2 holds the path as 8-bit text; written again, it is UTF-16.
  for (const std::string& bytes : {v2, v6}) {
    TVETPersistent state;
    Read(state, bytes);
    EXPECT_EQ(state.RootFolderCustomPath(), u"\u00C4");
    EXPECT_EQ(state.RootFolder(), rfDesktop);
    EXPECT_EQ(state.ExpandedLeaves()->Count(), 1);
    EXPECT_EQ(state.TopNodePIDL(), nullptr);
    EXPECT_TRUE(shell::GlobalPIDLManager->IsDesktopPIDL(state.FocusedNodePIDL()));
    EXPECT_EQ(Bytes(state), v6);
  }
  // A view adds its name; a manager its version and the list's.
  TView view(u"Vw");
  Read(view, v6 + Unhex("02000000 5600 7700"));
  EXPECT_EQ(view.ViewName(), u"Vw");
  TViewManager manager;
  const std::string managerBytes = Unhex("06000000 06000000 01000000") + v6 + Unhex("02000000 5600 7700");
  Read(manager, managerBytes);
  ASSERT_NE(manager.FindView(u"vw"), nullptr);
  EXPECT_EQ(Bytes(manager), managerBytes);
  // Without stored versions every object takes the caller's: the state's, the leaf list's,
  // the leaf's, the storage's and its child list's versions are left out.
  TVETPersistent unversioned;
  Read(unversioned, v6);
  const std::string bare = Bytes(unversioned, 6, false);
  EXPECT_EQ(bare.size(), v6.size() - 5 * 4);
  TVETPersistent again;
  Read(again, bare, 6, false);
  EXPECT_EQ(Bytes(again), v6);
}

TEST_F(TreeState, HostileRecordsAreRefusedAndTheTargetStaysAsItWas) {
  const std::string v6 = StateRecord(6), header = StatePrefix(6), rest = StateRest(6);
  struct Case {
    const char* Why;
    std::string Bytes;
  };
  const std::vector<Case> cases = {
      {"huge leaf count", "06000000 06000000 ffffff7f"},
      {"negative leaf count", "06000000 06000000 ffffffff"},
      {"huge PIDL size", header + "ffffff7f 0000" + rest},
      {"negative PIDL size", header + "feffffff" + rest},
      {"item past the PIDL's end", header + "04000000 0900 0000" + rest},
      {"no terminator", header + "04000000 0400 0102" + rest},
      {"nil leaf", header + "00000000" + rest},
      {"Expanded not 0 or 1", "06000000 06000000 01000000 06000000 02 02000000 0000" + rest},
  };
  // The root folder ordinal, the custom path's length and the selected count, broken in the
  // good record.
  std::string ordinal = Unhex(v6), path = Unhex(v6), selected = Unhex(v6);
  const size_t ordinalAt = Unhex(v6).find(Unhex("12 01000000 c400"));
  ordinal[ordinalAt] = char(RootFolderCount);
  path[ordinalAt + 1] = char(0xFF), path[ordinalAt + 4] = char(0xFF);  // length -1
  const size_t selectedAt = Unhex("06000000 06000000 01000000 06000000 01 02000000 0000 00000000").size();
  selected[selectedAt] = char(0xFE), selected[selectedAt + 3] = char(0xFF);

  TVETPersistent target;
  Read(target, Unhex(v6));
  const std::string before = Bytes(target);
  const auto refused = [&](const std::string& Record, const std::string& Why) {
    EXPECT_THROW(Read(target, Record), gui::EReadError) << Why;
    EXPECT_EQ(Bytes(target), before) << Why;
  };
  for (const Case& c : cases) refused(Unhex(c.Bytes), c.Why);
  refused(ordinal, "ordinal out of range");
  refused(path, "negative path length");
  refused(selected, "negative selected count");
  // Every cut of a good manager stream; the manager keeps its views.
  const std::string manager = Unhex("06000000 06000000 01000000" + v6 + "02000000 5600 7700");
  TGlobalViewManager views;
  Read(views, manager);
  const std::string kept = Bytes(views);
  for (size_t n = 0; n < manager.size(); ++n) {
    EXPECT_THROW(Read(views, manager.substr(0, n)), gui::EReadError) << n;
    ASSERT_EQ(Bytes(views), kept) << n;
  }
}

}  // namespace
}  // namespace vet::testing
