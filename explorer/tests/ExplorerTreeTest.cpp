// The explorer tree as a whole: the finder's stored tree loading into it, the Active switch,
// the rebuild and its locks, the root setters, copying between trees, the busy cursor and
// the assertions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "explorer/tests/ExplorerTestKit.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/tests/TempDir.h"
#include "shell/PIDLManager.h"
#include "shell/StandardFolders.h"

namespace vet::testing {
namespace {

using Calls = std::vector<std::string>;

// The class the streamed text below names as its root. Tree1 is published so that reading the text
// can fill the field, and Tree1Change so that an event stored under that name has a method to
// resolve to.
class TExplorerTestForm : public gui::TForm {
  QUORVEX_CLASS(TExplorerTestForm, gui::TForm)

public:
  using gui::TForm::TForm;
  TTestExplorerTree* Tree1 = nullptr;
  int Changes = 0;
  void Tree1Change(vt::TBaseVirtualTree*, vt::PVirtualNode) { ++Changes; }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Tree1), QUORVEX_METHOD(Tree1Change))
};

// The lines of the finder's stored tree, from "  object Tree1:" to its "  end".
std::string FinderTreeBlock() {
  // If the file cannot be opened, the first getline fails and the result is an empty block, which
  // the caller's first ASSERT on the text turns into a failure.
  std::ifstream file(std::string(gui::testing::paths::Resources) + "/TSimilarForm.dfm");
  std::string line, block;
  bool inside = false;
  while (std::getline(file, line)) {
    // rfind with position 0 can only match at the start of the line, so this is a prefix test that
    // ignores whatever class name follows the colon.
    if (line.rfind("  object Tree1:", 0) == 0) inside = true;
    if (!inside) continue;
    block += line + "\n";
    // The comparison is exact, indentation included: the ends of items nested in the tree are
    // indented deeper and do not stop the copy. The line has already been appended, so the block
    // keeps its own end.
    if (line == "  end") break;
  }
  return block;
}

// Each search resumes behind the text just inserted, so a To that contains From is not replaced
// again. From must not be empty: it would be found at every position and the loop would not
// finish.
std::string Replace(std::string Text, const std::string& From, const std::string& To) {
  for (size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
    Text.replace(at, From.size(), To);
  return Text;
}

class ExplorerFrame : public ExplorerTest {
protected:
  ExplorerFrame() {
    // Reading creates components from the class names in the text, so the classes have to be
    // registered before ReadComponent runs. TPanel is here for the control placed ahead of the
    // tree.
    gui::RegisterClasses({TExplorerTestForm::StaticClass(), TTestExplorerTree::StaticClass(), gui::TPanel::StaticClass()});
  }
};

TEST_F(ExplorerFrame, TheFindersTreeLoadsActivatesAndWritesBackUnchanged) {
  const std::string stored = FinderTreeBlock();
  ASSERT_NE(stored.find("RootFolder = rfDesktop"), std::string::npos);
  // The stored class name is swapped for the test's, so the loaded tree has the recording
  // overrides. The written text is compared with this block, not with the stored one, because it
  // carries the test's class name too.
  const std::string block = Replace(stored, "TVirtualExplorerTree", "TTestExplorerTree");
  auto* form = new TExplorerTestForm(Form());
  // A control before the tree, so that its stored tab order holds.
  gui::TStringStream text("object ExplorerTestForm: TExplorerTestForm\n  object First: TPanel\n  end\n" + block +
                          "end\n");
  text.ReadComponent(form);
  TTestExplorerTree* tree = form->Tree1;
  ASSERT_NE(tree, nullptr);
  // Loaded takes this count before it calls the inherited Loaded. The field starts at -1, so 0
  // also shows that Loaded ran at all.
  EXPECT_EQ(tree->NodesAtLoaded, 0);  // inactive until loading ended
  EXPECT_TRUE(tree->Active());
  ASSERT_EQ(tree->RootNodeCount(), 1u);
  shell::TNamespace* top = tree->NodeNamespace(tree->GetFirstNode());
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->IsDesktop());
  EXPECT_EQ(tree->RootFolder(), rfDesktop);
  EXPECT_EQ(tree->ColumnDetails(), cdUser);
  EXPECT_EQ(tree->DefaultNodeHeight(), 17u);
  EXPECT_EQ(tree->TreeOptions()->VETShellOptions(), TVETShellOptions{toRightAlignSizeColumn});
  EXPECT_EQ(tree->TreeOptions()->VETImageOptions(), InitialVETImageOptions);
  EXPECT_EQ(tree->TreeOptions()->PaintOptions(), InitialPaintOptions);
  EXPECT_EQ(tree->TreeOptions()->VETFolderOptions(), InitialVETFolderOptions);
  EXPECT_EQ(tree->Rebuilds, 1);

  const std::string written = Write(form);
  const size_t start = written.find("  object Tree1:");
  ASSERT_NE(start, std::string::npos) << written;
  // A tree in use has resolved its node data size (0: no data of its own) and says so; a
  // designer's tree would not have.
  EXPECT_EQ(tree->NodeDataSize(), 0);
  // The searched "\n  end\n" is 7 characters long, so adding 7 keeps the closing line and its line
  // break. With the tree starting at 40 and the match at 100, the piece is 67 characters long.
  EXPECT_EQ(Replace(written.substr(start, written.find("\n  end\n", start) + 7 - start), "    NodeDataSize = 0\n", ""),
            block);
}

TEST_F(ExplorerFrame, ANewTreeIsInactiveAtTheDesktop) {
  TTestExplorerTree* tree = MakeTree();
  EXPECT_FALSE(tree->Active());
  EXPECT_EQ(tree->RootFolder(), rfDesktop);
  ASSERT_NE(tree->RootNamespace(), nullptr);
  EXPECT_TRUE(tree->RootNamespace()->IsDesktop());
  EXPECT_EQ(tree->RootNodeCount(), 0u);
  EXPECT_EQ(tree->ColumnMenuItemCount(), 8);
  EXPECT_EQ(tree->FileObjects(), shell::TFileObjects{shell::foFolders});
  // A new tree measures 250 by 150 although the test class publishes these properties with
  // defaults of 350 and 200: a published default does not set the value.
  EXPECT_EQ(tree->DragHeight(), 250);
  EXPECT_EQ(tree->DragWidth(), 150);
  EXPECT_EQ(tree->HintMode(), vt::hmHint);
  EXPECT_EQ(tree->Header()->Height(), 17);
  // Of the two formats asked for, the tree offers the one registered for clipboard use.
  EXPECT_EQ(tree->ClipboardFormats()->Count(), 1);
  EXPECT_EQ(tree->ClipboardFormats()->IndexOf("Virtual Tree Data"), 0);
  // MakeTree without Shown gives the tree no window, so the deferred state set at construction is
  // still there. The next test shows the first window ending it.
  EXPECT_TRUE(tree->BrowseStates().Contains(bsDeferredCreate));
  EXPECT_FALSE(tree->ControlState().Contains(gui::csCreating));
  EXPECT_TRUE(bool(tree->OnDragOver));
}

TEST_F(ExplorerFrame, TheFirstWindowReleasesTheDeferredDispatch) {
  TTestExplorerTree* tree = MakeTree(true);
  EXPECT_FALSE(tree->BrowseStates().Contains(bsDeferredCreate));
  EXPECT_FALSE(tree->BrowseStates().Contains(bsDispatchLocked));
  // Each override records its name before passing the call on, so this is the order in which the
  // calls were entered, with (0) for false. Virtual calls from a base constructor do not reach
  // this class, so none of those could appear.
  EXPECT_EQ(tree->Calls, Calls({"ThreadedImages(0)", "ChangeNotifier(0)", "ThreadedExpandMark(0)", "RebuildHeader"}));
}

TEST_F(ExplorerFrame, ActiveTwiceRebuildsOnceAndInactiveKeepsRootAndOptions) {
  TTestExplorerTree* tree = MakeTree();
  // Set to a known value first, so that the check after deactivation can tell a kept option from
  // one that was reset.
  tree->TreeOptions()->SetVETShellOptions({toDragDrop});
  tree->SetActive(true);
  tree->SetActive(true);
  // Rebuilds rises only when a RebuildFromRoot call got as far as DoRootRebuild, so refused calls
  // do not count. The second SetActive(true) finds the tree active already and adds nothing.
  EXPECT_EQ(tree->Rebuilds, 1);
  EXPECT_EQ(tree->RootNodeCount(), 1u);
  tree->SetActive(false);
  EXPECT_EQ(tree->RootNodeCount(), 0u);
  EXPECT_EQ(tree->GetFirstNode(), nullptr);
  EXPECT_TRUE(tree->RootNamespace()->IsDesktop());
  EXPECT_EQ(tree->TreeOptions()->VETShellOptions(), TVETShellOptions{toDragDrop});
  tree->SetActive(true);
  EXPECT_EQ(tree->Rebuilds, 2);
}

TEST_F(ExplorerFrame, RebuildWaitsForItsLockAndForEveryControlToBeReady) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  const int before = tree->Rebuilds;
  // Locks nest: two locks and one unlock leave one in force, so both the direct call and the first
  // unlock leave the count alone.
  tree->LockRebuild();
  tree->LockRebuild();
  tree->RebuildFromRoot();
  tree->UnlockRebuild();
  EXPECT_EQ(tree->Rebuilds, before);
  tree->UnlockRebuild();  // the last unlock rebuilds
  EXPECT_EQ(tree->Rebuilds, before + 1);
  // Ready is what the overridden AllControlsReady answers. A rebuild refused for this reason is
  // dropped, not kept for later: after Ready returns, the explicit call adds exactly one, giving
  // before + 2.
  tree->Ready = false;
  tree->RebuildFromRoot();
  EXPECT_EQ(tree->Rebuilds, before + 1);
  tree->Ready = true;
  tree->RebuildFromRoot();
  EXPECT_EQ(tree->Rebuilds, before + 2);
}

TEST_F(ExplorerFrame, NothingRebuildsWhileLoading) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetName("Tree");
  tree->SetActive(true);
  const int before = tree->Rebuilds;
  // If the hook never ran, this would stay -1 and the comparison at the end would fail, since
  // before is at least 0.
  int whileLoading = -1;
  // The hook runs inside Loaded, ahead of the inherited call, while the tree still counts as
  // loading. It tries a direct rebuild and an option change. The count is taken here because the
  // tree may rebuild once loading is over.
  tree->WhileLoading = [&] {
    tree->RebuildFromRoot();
    tree->TreeOptions()->SetVETImageOptions({toImages});
    whileLoading = tree->Rebuilds;
  };
  gui::TStringStream stream(Write(tree));
  stream.ReadComponent(tree);
  EXPECT_EQ(whileLoading, before);
}

TEST_F(ExplorerFrame, TheHiddenRootHoldsTheRootsItem) {
  TTestExplorerTree* tree = MakeTree();
  tree->TreeOptions()->SetVETFolderOptions({toFoldersExpandable, toHideRootFolder});
  tree->SetActive(true);
  // RootNode is the tree's invisible top node. With the root folder hidden it carries a namespace
  // object of its own: the same desktop item as RootNamespace, but a different object.
  shell::TNamespace* hidden = tree->NodeNamespace(tree->RootNode());
  ASSERT_NE(hidden, nullptr);
  EXPECT_NE(hidden, tree->RootNamespace());
  EXPECT_TRUE(hidden->IsDesktop());
  // Dropping the option on an active tree takes effect at once: the invisible node gives up its
  // item and the desktop appears as the single top node, with no need to switch Active.
  tree->TreeOptions()->SetVETFolderOptions({toFoldersExpandable});
  EXPECT_EQ(tree->NodeNamespace(tree->RootNode()), nullptr);
  EXPECT_EQ(tree->RootNodeCount(), 1u);
}

// Adds a real folder on disk to root trees at. Tests compare against Path(), which has no trailing
// delimiter.
class ExplorerRoot : public ExplorerTest {
protected:
  ExplorerRoot() {
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "inner");
  }
  // As a member of the derived fixture it is destroyed before the base destructor deletes the
  // form, so trees owned by the form outlive this object.
  gui::testing::TempDir folder;
  std::u16string Path() const { return win::Utf8ToUtf16(folder.Path()); }
};

TEST_F(ExplorerRoot, AnExistingCustomPathGainsTheDelimiter) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  tree->SetRootFolderCustomPath(Path());
  EXPECT_EQ(tree->RootFolder(), rfCustom);
  // Only the property gains the delimiter. For a folder /tmp/x it reads /tmp/x/, while the
  // namespace's parsing name stays /tmp/x.
  EXPECT_EQ(tree->RootFolderCustomPath(), Path() + u"/");
  ASSERT_NE(tree->RootNamespace(), nullptr);
  EXPECT_EQ(tree->RootNamespace()->DisplayNameForParsing(), Path());
  EXPECT_EQ(tree->RootNodeCount(), 1u);
  EXPECT_EQ(tree->NodeNamespace(tree->GetFirstNode())->DisplayNameForParsing(), Path());
  // Another root clears the custom path.
  tree->SetRootFolder(rfDesktop);
  EXPECT_EQ(tree->RootFolderCustomPath(), u"");
}

TEST_F(ExplorerRoot, AMissingFolderChangesNothing) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  int asked = 0;
  // The handler captures a local by reference, but the form keeps the tree until the fixture is
  // destroyed, so nothing after the test body may raise this event. It leaves the bool alone, so a
  // veto is not what stops the change.
  tree->OnRootChanging = [&](TCustomVirtualExplorerTree*, TRootFolder, shell::TNamespace*, shell::TNamespace*,
                             bool&) { ++asked; };
  const int before = tree->Rebuilds;
  for (const std::u16string& path : {Path() + u"/missing", std::u16string(u"relative/nowhere")}) {
    tree->SetRootFolderCustomPath(path);
    EXPECT_EQ(tree->RootFolder(), rfDesktop);
    EXPECT_EQ(tree->RootFolderCustomPath(), u"");
    EXPECT_TRUE(tree->RootNamespace()->IsDesktop());
  }
  // The event is raised once for each path, even though neither leads to a folder. A handler can
  // therefore be asked about a change that does not happen.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(tree->Rebuilds, before);
}

// A refused change keeps the old root and frees the proposed item (the sanitizer build
// reports a leak otherwise).
TEST_F(ExplorerRoot, AVetoKeepsTheRootAndFreesTheProposal) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  shell::TNamespace* proposed = nullptr;
  tree->OnRootChanging = [&](TCustomVirtualExplorerTree*, TRootFolder, shell::TNamespace* Current,
                             shell::TNamespace* Namespace, bool& Allow) {
    EXPECT_EQ(Current, tree->RootNamespace());
    // Kept only for the null check below. The refused item is freed, so the pointer must not be
    // followed once the setter has returned.
    proposed = Namespace;
    Allow = false;
  };
  shell::TNamespace* root = tree->RootNamespace();
  tree->SetRootFolderCustomPath(Path());
  EXPECT_NE(proposed, nullptr);
  tree->SetRootFolder(rfPersonal);
  // This is the current root's own item, but accepting it would still turn RootFolder into
  // rfCustomPIDL, so the veto has to cover it as well.
  tree->SetRootFolderCustomPIDL(root->AbsolutePIDL());
  EXPECT_EQ(tree->RootNamespace(), root);
  EXPECT_EQ(tree->RootFolder(), rfDesktop);
  EXPECT_EQ(tree->Rebuilds, 1);
}

TEST_F(ExplorerRoot, TheSameCustomPIDLAgainAsksButDoesNotRebuild) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  shell::PItemIDList pidl = shell::ParsePathToPIDL(Path(), nullptr, false);
  ASSERT_NE(pidl, nullptr);
  int asked = 0;
  tree->OnRootChanging = [&](TCustomVirtualExplorerTree*, TRootFolder NewValue, shell::TNamespace*,
                             shell::TNamespace*, bool&) {
    EXPECT_EQ(NewValue, rfCustomPIDL);
    ++asked;
  };
  tree->SetRootFolderCustomPIDL(pidl);
  shell::GlobalPIDLManager->FreePIDL(pidl);  // the tree keeps its own copy
  EXPECT_EQ(tree->RootFolder(), rfCustomPIDL);
  EXPECT_EQ(tree->RootNamespace()->DisplayNameForParsing(), Path());
  const int rebuilds = tree->Rebuilds;
  // The root is already this item, so the event is raised a second time but no rebuild follows.
  tree->SetRootFolderCustomPIDL(tree->RootFolderCustomPIDL());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(tree->Rebuilds, rebuilds);
  tree->SetRootFolderCustomPIDL(nullptr);  // nothing at all
  // A null list returns before the event is raised, so the count stays at 2.
  EXPECT_EQ(asked, 2);
}

// A special folder this system does not have leaves the tree without a root and nodes.
TEST_F(ExplorerRoot, AnAbsentSpecialFolderLeavesNoNodes) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  tree->SetRootFolder(rfPrinters);
  // Unlike a missing custom path, an absent special folder is accepted: RootFolder takes the new
  // value while RootNamespace becomes null. Code that uses RootNamespace has to allow for that,
  // even on an active tree.
  EXPECT_EQ(tree->RootFolder(), rfPrinters);
  EXPECT_EQ(tree->RootNamespace(), nullptr);
  EXPECT_EQ(tree->RootNodeCount(), 0u);
  tree->SetRootFolder(rfDesktop);
  EXPECT_EQ(tree->RootNodeCount(), 1u);
}

TEST_F(ExplorerRoot, RootFolderOrdinalsAndSpecialFolders) {
  EXPECT_EQ(int(rfCustom), 16);
  EXPECT_EQ(int(rfCustomPIDL), 17);
  EXPECT_EQ(int(rfDesktop), 18);
  EXPECT_EQ(int(rfWindows), 43);
  struct Case {
    TRootFolder Root;
    int CSIDL;
  };
  const Case cases[] = {{rfAdminTools, 48}, {rfCookies, 33},  {rfCustom, -1},       {rfCustomPIDL, -1},
                        {rfDesktop, 0},     {rfDrives, 17},   {rfPersonal, 5},     {rfCommonProgramFiles, 43},
                        {rfPrograms, 2},    {rfWindows, 36}, {TRootFolder(44), -1}};
  // Ordinal and CSIDL are separate numbers: rfDesktop is 18 but maps to 0, and rfWindows is 43 but
  // maps to 36. The two custom roots name no special folder and give -1, as does 44, one past
  // rfWindows.
  for (const Case& c : cases) EXPECT_EQ(RootFolderCSIDL(c.Root), c.CSIDL) << int(c.Root);
}

TEST_F(ExplorerRoot, AssignCopiesTheSettingsInOrder) {
  TTestExplorerTree* from = MakeTree();
  from->SetColumnDetails(cdVETColumns);
  from->SetColumnMenuItemCount(5);
  from->SetFileObjects({shell::foFolders, shell::foHidden});
  from->SetFileSizeFormat(fsfActual);
  from->SetFileSort(fsFileExtension);
  from->SetRootFolderCustomPath(Path());
  from->TreeOptions()->SetVETSyncOptions({toSelectTarget});
  from->VETColors()->SetFolderTextColor(0x123456);
  from->SetActive(true);
  TTestExplorerTree* to = MakeTree();
  // Forgets what setting up the tree recorded, so the positions checked below count from the start
  // of Assign.
  to->Calls.clear();
  // Options and colours are in place by the time Active (the last step) rebuilds.
  gui::TColor folderColorAtRebuild = 0;
  TVETSyncOptions syncAtRebuild;
  // Looking at the values after Assign would not show their order, so they are captured at the
  // moment of the rebuild. Both start empty, and a rebuild that came too early, or not at all,
  // fails the checks.
  to->OnRootRebuild = [&](TCustomVirtualExplorerTree*) {
    folderColorAtRebuild = to->VETColors()->FolderTextColor();
    syncAtRebuild = to->TreeOptions()->VETSyncOptions();
  };
  to->Assign(from);
  EXPECT_EQ(folderColorAtRebuild, 0x123456);
  EXPECT_EQ(syncAtRebuild, TVETSyncOptions{toSelectTarget});
  EXPECT_EQ(to->ColumnDetails(), cdVETColumns);
  EXPECT_EQ(to->ColumnMenuItemCount(), 5);
  EXPECT_EQ(to->FileObjects(), shell::TFileObjects({shell::foFolders, shell::foHidden}));
  EXPECT_EQ(to->FileSizeFormat(), fsfActual);
  EXPECT_EQ(to->FileSort(), fsFileExtension);
  EXPECT_EQ(to->RootFolder(), rfCustom);
  // The source path already ends in the delimiter, and copying it does not add a second one.
  EXPECT_EQ(to->RootFolderCustomPath(), Path() + u"/");
  EXPECT_EQ(to->TreeOptions()->VETSyncOptions(), TVETSyncOptions{toSelectTarget});
  EXPECT_TRUE(to->Active());
  EXPECT_EQ(to->RootNodeCount(), 1u);
  // Guards the indexing below, which would be undefined on a shorter list.
  ASSERT_GE(to->Calls.size(), 2u);
  EXPECT_EQ(to->Calls[0], "RebuildHeader");
  EXPECT_EQ(to->Calls[1], "RefreshTree(0)");
  EXPECT_EQ(to->Calls.back(), "RootRebuild");  // activated last
}

TEST_F(ExplorerRoot, AssignToAnotherClassIsTheAssignmentError) {
  TTestExplorerTree* tree = MakeTree();
  gui::TFont font;
  try {
    tree->AssignTo(&font);
    // FAIL returns from the test and does not throw an EConvertError, so the handler below cannot
    // hide a missing exception.
    FAIL();
  } catch (const gui::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TTestExplorerTree to a TFont");
  }
  TTestExplorerTree* other = MakeTree();
  tree->SetFileSort(fsFileExtension);
  tree->AssignTo(other);
  EXPECT_EQ(other->FileSort(), fsFileExtension);
}

TEST_F(ExplorerRoot, TheBusyCursorIsCountedAcrossTrees) {
  TTestExplorerTree* a = MakeTree();
  TTestExplorerTree* b = MakeTree();
  // The screen cursor is shared by the whole process, so the test starts from a known one.
  gui::Screen->SetCursor(gui::crDefault);
  a->SetBusyCursor(true);
  a->SetBusyCursor(true);
  EXPECT_EQ(gui::Screen->Cursor(), gui::crHourGlass);
  b->SetBusyCursor(true);
  a->SetBusyCursor(false);
  EXPECT_EQ(gui::Screen->Cursor(), gui::crHourGlass);  // a is still busy once
  // Each tree keeps its own count and there is no total. Here a went 2 to 1 and b goes 1 to 0, and
  // b reaching 0 restores the default cursor while a still holds 1.
  b->SetBusyCursor(false);                              // b's count ends while the hourglass shows
  EXPECT_EQ(gui::Screen->Cursor(), gui::crDefault);
  a->SetBusyCursor(false);
  EXPECT_EQ(gui::Screen->Cursor(), gui::crDefault);
  EXPECT_EQ(a->BusyCount(), 0);
  b->SetBusyCursor(false);  // never below 0
  EXPECT_EQ(b->BusyCount(), 0);
  a->SetBusyCursor(true);
  EXPECT_EQ(gui::Screen->Cursor(), gui::crHourGlass);
  // Suppressing ends the busy state at once: a's count of 1 drops to 0 and the cursor is restored.
  // It applies to this tree alone, so b can still show the hourglass.
  a->SetSuppressBusyCursor(true);
  EXPECT_EQ(gui::Screen->Cursor(), gui::crDefault);
  EXPECT_EQ(a->BusyCount(), 0);
  a->SetBusyCursor(true);
  EXPECT_EQ(gui::Screen->Cursor(), gui::crDefault);
  b->SetBusyCursor(true);  // another tree shows it again
  EXPECT_EQ(gui::Screen->Cursor(), gui::crHourGlass);
  b->SetBusyCursor(false);
}

TEST_F(ExplorerRoot, TheThreeAssertions) {
  TTestExplorerTree* tree = MakeTree();
  gui::TMemoryStream stream;
  // Returns the assertion's text, or a fixed phrase that matches none of the expected messages
  // when the action does not assert. Other exceptions pass through and fail the test.
  const auto message = [](const auto& Action) {
    try {
      Action();
    } catch (const gui::EAssertionFailed& e) {
      return std::string(e.what());
    }
    return std::string("no assertion");
  };
  // A result of 0 means the message starts with this text. The expected part stops before the line
  // number, so moving the asserting code does not break the test.
  EXPECT_EQ(message([&] { tree->LoadFromStream(stream); }).rfind(
                "LoadFromStream is not supported in VET. Use the ViewManager Property (VirtualExplorerTree, line ", 0),
            0u);
  EXPECT_EQ(message([&] { tree->SaveToStream(stream); }).rfind(
                "SaveToStream is not supported in VET. Use the ViewManager Property (VirtualExplorerTree, line ", 0),
            0u);
  TVirtualExplorerTreeOptions& options = *MakeTree()->TreeOptions();
  // Setting the flag on the options object itself is accepted. The assertion comes when a tree is
  // handed these options, which is why the flag is cleared before the second attempt.
  options.SetMiscOptions({vt::toReadOnly});
  EXPECT_EQ(message([&] { tree->SetTreeOptions(&options); }).rfind(
                "Please use the TreeOptions.VETMiscOptions ReadOnly property and not the TreeOptions.MiscOptions "
                "ReadOnly property (VirtualExplorerTree, line ",
                0),
            0u);
  options.SetMiscOptions({});
  options.SetVETSyncOptions({toExpandTarget});
  tree->SetTreeOptions(&options);
  EXPECT_EQ(tree->TreeOptions()->VETSyncOptions(), TVETSyncOptions{toExpandTarget});
}

// A tree following another through its property takes part in a change link; either tree
// going away removes the link and clears the property.
TEST_F(ExplorerRoot, TheFollowedTreeIsAChangeLink) {
  TTestExplorerTree* server = MakeTree();
  TTestExplorerTree* client = MakeTree();
  // The dispatcher is shared by the process, so the test compares with the count found at the
  // start instead of expecting absolute numbers.
  const int links = GlobalChangeDispatch->Count();
  client->SetVirtualExplorerTree(server);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links + 1);
  TTestExplorerTree* other = MakeTree();
  // Following another tree replaces the link to server, so the total stays one above the start.
  // Deleting other then removes the only link the client has left.
  client->SetVirtualExplorerTree(other);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links + 1);
  delete other;
  EXPECT_EQ(client->VirtualExplorerTree(), nullptr);
  EXPECT_EQ(GlobalChangeDispatch->Count(), links);
}

}  // namespace
}  // namespace vet::testing
