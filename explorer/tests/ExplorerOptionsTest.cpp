// The explorer tree's header, columns and option sets: column kinds and their looks, what the
// header stores, and how each option setter acts on the tree.
#include <gtest/gtest.h>

#include "explorer/ExpandMarks.h"
#include "explorer/tests/ExplorerTestKit.h"
#include "shell/ChangeNotifier.h"
#include "shell/SysImages.h"
#include "shell/ThreadManager.h"
#include "tree/TreeColumns.h"

namespace vet::testing {
namespace {

using Calls = std::vector<std::string>;

// The tests here set an option set or a column kind through its setter, then check both the stored
// value, which the setter may have corrected, and the effect on the tree. Effects are read from
// the test tree's Calls, a log of switches with their argument, and from Rebuilds, a counter.
// Creating or activating a tree can leave entries in both, so a test clears Calls or notes the
// counter just before the step it checks.
class ExplorerOptions : public ExplorerTest {
protected:
  // A base class destructor runs only after this body, so the trees have to be deleted explicitly
  // here. Left to the base class, they would outlive the notifier and the threads they use.
  ~ExplorerOptions() override {
    // The threaded options start process-wide workers and the change notifier: the trees go
    // first, then those, so no worker is left waiting when the program exits.
    DeleteTrees();
    shell::ReleaseGlobalChangeNotifier();
    shell::FinalizeThreadManagerUnit();
    FreeExpandMarkThreadManager();
  }
  // The cast relies on the explorer header creating TVETColumn objects, which the first test below
  // confirms. The column belongs to the header's collection, so callers do not delete it.
  TVETColumn* AddColumn(TTestExplorerTree* Tree) {
    return static_cast<TVETColumn*>(Tree->Header()->Columns()->AddColumn());
  }
};

TEST_F(ExplorerOptions, TheTreeMakesTheExplorerClasses) {
  TTestExplorerTree* tree = MakeTree();
  EXPECT_TRUE(tree->Header()->InheritsFrom(TVETHeader::StaticClass()));
  EXPECT_TRUE(tree->TreeOptionsObject()->InheritsFrom(TVirtualExplorerTreeOptions::StaticClass()));
  EXPECT_TRUE(AddColumn(tree)->InheritsFrom(TVETColumn::StaticClass()));
}

TEST_F(ExplorerOptions, ANewColumnIsANameColumn200Wide) {
  TVETColumn* column = AddColumn(MakeTree());
  EXPECT_EQ(column->ColumnDetails(), cdFileName);
  EXPECT_EQ(column->Text(), u"Name");
  EXPECT_EQ(column->Width(), 200);
  column->SetColumnDetails(cdFileName);  // the stored kind: nothing changes
  // The width tells whether the setter did anything: a new column is 200 wide, but really changing
  // to cdFileName from another kind sets 180, as the last case of the next test shows.
  EXPECT_EQ(column->Width(), 200);
}

TEST_F(ExplorerOptions, EachKindGivesItsCaptionAndWidth) {
  struct Case {
    TColumnDetails Kind;
    const char16_t* Caption;
    int Width;
  };
  // One column passes through all the cases in turn, so the order matters. cdFileName stands last
  // because a new column already has that kind and setting it then would change nothing. Coming
  // from cdCustom it is a real change and gives the width of 180.
  const Case cases[] = {{cdSize, u"Size", 96},          {cdType, u"Type", 120},
                        {cdModified, u"Modified", 120}, {cdAccessed, u"Accessed", 180},
                        {cdCreated, u"Created", 120},   {cdAttributes, u"Attributes", 60},
                        {cdPath, u"Path", 150},         {cdDOSName, u"DOS Name", 80},
                        {cdCustom, u"Custom", 80},      {cdFileName, u"Name", 180}};
  TTestExplorerTree* tree = MakeTree();
  TVETColumn* column = AddColumn(tree);
  for (const Case& c : cases) {
    column->SetColumnDetails(c.Kind);
    EXPECT_EQ(column->ColumnDetails(), c.Kind);
    EXPECT_EQ(column->Text(), c.Caption) << int(c.Kind);
    EXPECT_EQ(column->Width(), c.Width) << int(c.Kind);
  }
}

TEST_F(ExplorerOptions, TheSizeColumnIsRightAlignedOnlyWithItsOption) {
  for (bool rightAlign : {true, false}) {
    TTestExplorerTree* tree = MakeTree();
    tree->TreeOptions()->SetVETShellOptions(rightAlign ? TVETShellOptions{toRightAlignSizeColumn} : TVETShellOptions{});
    TVETColumn* size = AddColumn(tree);
    size->SetColumnDetails(cdSize);
    EXPECT_EQ(size->Alignment(), rightAlign ? gui::taRightJustify : gui::taLeftJustify);
    // The type column is the counter-check: it stays left aligned in both passes, so the option
    // for the size column does not spill over to it.
    TVETColumn* type = AddColumn(tree);
    type->SetColumnDetails(cdType);
    EXPECT_EQ(type->Alignment(), gui::taLeftJustify);
  }
}

TEST_F(ExplorerOptions, WithShellColumnsEveryKindBecomesCustomAndNothingElseChanges) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetColumnDetails(cdShellColumns);  // a change of mode clears the header: the column comes after
  TVETColumn* column = AddColumn(tree);
  column->SetText(u"Owner");
  column->SetWidth(77);
  // In another mode cdSize would bring the caption "Size" and the width 96. Here the column keeps
  // "Owner" and 77, since its looks come from the shell's column and not from the kind.
  for (TColumnDetails kind : {cdSize, cdPath, cdFileName}) {
    column->SetColumnDetails(kind);
    EXPECT_EQ(column->ColumnDetails(), cdCustom);
    EXPECT_EQ(column->Text(), u"Owner");
    EXPECT_EQ(column->Width(), 77);
    EXPECT_EQ(column->Alignment(), gui::taLeftJustify);
  }
}

// The header writes its columns only while they are not rebuilt from the shell; a stored
// width survives reading the kind after it.
TEST_F(ExplorerOptions, TheHeaderStoresColumnsUnlessTheyComeFromTheShell) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetName("Tree");
  // A change of mode clears the header, so the column is made in each mode.
  const auto addSizeColumn = [&] {
    TVETColumn* column = AddColumn(tree);
    // The kind has to be set before the width. Changing the kind sets the width that goes with it,
    // 96 for cdSize, and would overwrite the 33.
    column->SetColumnDetails(cdSize);
    column->SetWidth(33);
  };
  for (TColumnDetailType mode : {cdUser, cdVETColumns}) {
    tree->SetColumnDetails(mode);
    // A column is added only if the change of mode left the header empty, so the text holds a
    // single size column, as the count of 1 in the copy below confirms.
    if (tree->Header()->Columns()->Count() == 0) addSizeColumn();
    const std::string text = Write(tree);
    EXPECT_NE(text.find("\n  Columns = <"), std::string::npos) << text;
    EXPECT_NE(text.find("ColumnDetails = cdSize"), std::string::npos) << text;
  }
  // The loop ended in this same mode, so the call changes nothing and the column with its width of
  // 33 is still there to be written.
  tree->SetColumnDetails(cdVETColumns);
  gui::TStringStream stream(Write(tree));
  TTestExplorerTree* copy = MakeTree();
  stream.ReadComponent(copy);
  ASSERT_EQ(copy->Header()->Columns()->Count(), 1);
  auto* read = static_cast<TVETColumn*>(copy->Header()->Columns()->ItemAt(0));
  EXPECT_EQ(read->ColumnDetails(), cdSize);
  EXPECT_EQ(read->Text(), u"Size");
  // Reading the kind would by itself give 96. The 33 shows that the stored width wins although the
  // kind is read after it, while the caption "Size" is the one that goes with the kind.
  EXPECT_EQ(read->Width(), 33);

  tree->SetColumnDetails(cdShellColumns);
  addSizeColumn();
  EXPECT_EQ(Write(tree).find("Columns = <"), std::string::npos);
}

TEST_F(ExplorerOptions, AutoOptionsNeverKeepAutoSort) {
  TTestExplorerTree* tree = MakeTree();
  tree->TreeOptions()->SetAutoOptions({vt::toAutoSort, vt::toAutoScroll});
  EXPECT_EQ(tree->TreeOptions()->AutoOptions(), vt::TVTAutoOptions{vt::toAutoScroll});
}

TEST_F(ExplorerOptions, MultiSelectSwapsTheLevelConstraintForTheSiblingOne) {
  struct Case {
    vt::TVTSelectionOptions In, Out;
  };
  // The second case shows that the sibling constraint is added even when no level constraint was
  // given, and the third that without multi-select the level constraint stays. All cases use one
  // tree, so the third also proves that the sibling constraint does not linger from the second.
  const Case cases[] = {
      {{vt::toMultiSelect, vt::toLevelSelectConstraint}, {vt::toMultiSelect, vt::toSiblingSelectConstraint}},
      {{vt::toMultiSelect}, {vt::toMultiSelect, vt::toSiblingSelectConstraint}},
      {{vt::toLevelSelectConstraint}, {vt::toLevelSelectConstraint}},
  };
  TTestExplorerTree* tree = MakeTree();
  for (const Case& c : cases) {
    tree->TreeOptions()->SetSelectionOptions(c.In);
    EXPECT_EQ(tree->TreeOptions()->SelectionOptions(), c.Out);
  }
}

TEST_F(ExplorerOptions, MappedDriveTrackingNeedsTheChangeNotifier) {
  TTestExplorerTree* tree = MakeTree();
  TVirtualExplorerTreeOptions* options = tree->TreeOptions();
  tree->Calls.clear();
  options->SetVETMiscOptions({toTrackChangesInMappedDrives});
  EXPECT_EQ(options->VETMiscOptions(), TVETMiscOptions({toTrackChangesInMappedDrives, toChangeNotifierThread}));
  EXPECT_EQ(tree->Calls, Calls({"ChangeNotifier(1)"}));
  // The same tracking flag now has the opposite outcome. Before, the notifier was off and asking
  // for tracking switched it on. Now it is on and the new set leaves it out, which counts as
  // switching it off, so tracking is dropped with it.
  options->SetVETMiscOptions({toTrackChangesInMappedDrives, toExecuteOnDblClk});
  EXPECT_EQ(options->VETMiscOptions(), TVETMiscOptions({toExecuteOnDblClk}));
  EXPECT_EQ(tree->Calls, Calls({"ChangeNotifier(1)", "ChangeNotifier(0)"}));
}

TEST_F(ExplorerOptions, TheSameImageOptionsStillRebuild) {
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  // Activating may itself rebuild, so the count is taken afterwards. The image set is the one that
  // rebuilds without comparing old and new, which also explains the last entry in the Assign test
  // below.
  const int rebuilds = tree->Rebuilds;
  tree->TreeOptions()->SetVETImageOptions(tree->TreeOptions()->VETImageOptions());
  EXPECT_EQ(tree->Rebuilds, rebuilds + 1);
}

TEST_F(ExplorerOptions, ImagesFollowTheImageOptions) {
  struct Case {
    TVETImageOptions Set;
    gui::TCustomImageList* Images;
  };
  // From the initial [toImages, toMarkCutAndCopy] on.
  const Case cases[] = {
      {{toImages, toLargeImages}, shell::LargeSysImages()},
      {{toImages}, shell::SmallSysImages()},
      {{}, nullptr},
      {{toLargeImages}, nullptr},
      {{}, nullptr},  // dropping toLargeImages while images are off shows none
      {{toImages}, shell::SmallSysImages()},
  };
  TTestExplorerTree* tree = MakeTree();
  EXPECT_EQ(tree->Images(), shell::SmallSysImages());
  // The cases build on each other, each starting from the set left by the one before.
  // toLargeImages only chooses between the two lists while toImages is on, so on its own it gives
  // no images.
  for (const Case& c : cases) {
    tree->TreeOptions()->SetVETImageOptions(c.Set);
    EXPECT_EQ(tree->Images(), c.Images);
  }
}

TEST_F(ExplorerOptions, FolderAndShellOptionsRebuildOnlyForTheFlagsThatShapeTheTree) {
  struct Case {
    TVETFolderOptions Folder;
    TVETShellOptions Shell;
    bool Rebuilds;
  };
  // Each row is compared with the sets left by the row before. The second adds
  // toForceHideRecycleBin, which changes what is listed, and rebuilds; the fourth only adds
  // toShellHints, which changes no node, and does not.
  const Case cases[] = {
      {{toFoldersExpandable, toShowOpenIconOnSelect}, InitialVETShellOptions, false},
      {{toFoldersExpandable, toShowOpenIconOnSelect, toForceHideRecycleBin}, InitialVETShellOptions, true},
      {{toFoldersExpandable, toForceHideRecycleBin}, {toContextMenus}, true},
      {{toFoldersExpandable, toForceHideRecycleBin}, {toContextMenus, toShellHints}, false},
  };
  TTestExplorerTree* tree = MakeTree();
  tree->SetActive(true);
  for (const Case& c : cases) {
    // The count is read before both setters, so a rebuild by either of them counts for the row,
    // and one is enough.
    const int before = tree->Rebuilds;
    tree->TreeOptions()->SetVETFolderOptions(c.Folder);
    tree->TreeOptions()->SetVETShellOptions(c.Shell);
    EXPECT_EQ(tree->Rebuilds > before, c.Rebuilds);
  }
}

// Assigning options goes through the target's setters: auto, selection, folder, shell, misc,
// image; the sync set is copied as it is.
TEST_F(ExplorerOptions, AssignGoesThroughTheSettersInOrder) {
  TTestExplorerTree* from = MakeTree();
  TTestExplorerTree* to = MakeTree();
  to->SetActive(true);
  TVirtualExplorerTreeOptions* source = from->TreeOptions();
  source->SetAutoOptions({vt::toAutoScroll});
  source->SetSelectionOptions({vt::toMultiSelect});
  source->SetVETFolderOptions({toThreadedExpandMark});
  source->SetVETShellOptions({toRightAlignSizeColumn, toDragDrop});
  source->SetVETMiscOptions({toChangeNotifierThread});
  source->SetVETImageOptions({toThreadedImages});
  source->SetVETSyncOptions({toExpandTarget});
  // Activating the target may have logged calls already. Clearing here leaves only what Assign
  // causes; the source's own settings were made on another tree.
  to->Calls.clear();
  to->TreeOptions()->Assign(source);
  // The source copies itself in first (the class library's assignment), then the setters run
  // once more: the second round finds nothing changed but the image set, which rebuilds.
  EXPECT_EQ(to->Calls, Calls({"ThreadedExpandMark(1)", "RootRebuild", "ContextMenus(0)", "ChangeNotifier(1)",
                              "RootRebuild", "ThreadedImages(1)", "RootRebuild"}));
  TVirtualExplorerTreeOptions* target = to->TreeOptions();
  EXPECT_EQ(target->AutoOptions(), vt::TVTAutoOptions{vt::toAutoScroll});
  // Only toMultiSelect was given to the source, whose own setter already added the sibling
  // constraint, so the target receives both.
  EXPECT_EQ(target->SelectionOptions(), vt::TVTSelectionOptions({vt::toMultiSelect, vt::toSiblingSelectConstraint}));
  EXPECT_EQ(target->VETFolderOptions(), TVETFolderOptions{toThreadedExpandMark});
  EXPECT_EQ(target->VETShellOptions(), TVETShellOptions({toRightAlignSizeColumn, toDragDrop}));
  EXPECT_EQ(target->VETMiscOptions(), TVETMiscOptions{toChangeNotifierThread});
  EXPECT_EQ(target->VETImageOptions(), TVETImageOptions{toThreadedImages});
  EXPECT_EQ(target->VETSyncOptions(), TVETSyncOptions{toExpandTarget});
  EXPECT_EQ(target->PaintOptions(), source->PaintOptions());
}

TEST_F(ExplorerOptions, OptionsWithoutAnOwnerOnlyStore) {
  // Without a tree the setters still correct the set, so tracking brings in the notifier thread
  // here too, but there is nothing to switch on, give images to or rebuild. OwnerTree() then
  // returns null instead of throwing.
  TVirtualExplorerTreeOptions options(nullptr);
  options.SetVETMiscOptions({toTrackChangesInMappedDrives});
  EXPECT_EQ(options.VETMiscOptions(), TVETMiscOptions({toTrackChangesInMappedDrives, toChangeNotifierThread}));
  options.SetVETImageOptions({toImages});
  EXPECT_EQ(options.OwnerTree(), nullptr);
}

TEST_F(ExplorerOptions, OptionsOfAnotherTreeClassAreNotAnExplorersOptions) {
  auto* other = new vt::TVirtualStringTree(Form());
  // The constructor accepts any tree. Its class is checked only when OwnerTree() is called, so
  // that call, and not this line, is expected to throw.
  TVirtualExplorerTreeOptions options(other);
  EXPECT_THROW(options.OwnerTree(), gui::EInvalidCast);
}

}  // namespace
}  // namespace vet::testing
