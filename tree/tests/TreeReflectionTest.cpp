// The tree as form descriptions and by-name access see it: defaults, option bits, the options
// class per tree class, stored settings, the legacy "Options" set and options assignment.
#include <gtest/gtest.h>

#include "platform/gui/rtl/TypInfo.h"
#include "tree/DrawTree.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;

using TreeReflection = TreeTest;

// Reads each property by name from an untouched tree and compares its text form. A dotted path
// goes through a sub-object, so "Header.Options" is the Options property of the tree's header.
TEST_F(TreeReflection, PublishedDefaultsAreWhatTheConstructorSets) {
  auto* tree = MakeTree();
  // Sets read back as their names without brackets, colours as numbers.
  const std::pair<const char*, const char*> expected[] = {
      {"Width", "200"},
      {"Height", "100"},
      {"TabStop", "True"},
      {"ParentColor", "False"},
      {"DefaultNodeHeight", "18"},
      {"Indent", "18"},
      {"Margin", "4"},
      {"TextMargin", "4"},
      {"AnimationDuration", "200"},
      {"AutoExpandDelay", "1000"},
      {"AutoScrollDelay", "1000"},
      {"EditDelay", "1000"},
      {"DragHeight", "350"},
      {"DragWidth", "200"},
      {"DragOperations", "doCopy,doMove"},
      {"CheckImageKind", "ckSystemDefault"},
      {"NodeDataSize", "-1"},
      {"SelectionBlendFactor", "128"},
      {"IncrementalSearchTimeout", "1000"},
      {"IncrementalSearchStart", "ssFocusedNode"},
      {"HintAnimation", "hatSystemDefault"},
      {"LineStyle", "lsDotted"},
      {"NodeAlignment", "naProportional"},
      {"DefaultPasteMode", "amAddChildLast"},
      {"TreeOptions.PaintOptions", "toShowButtons,toShowDropmark,toShowRoot,toShowTreeLines,toThemeAware,toUseBlendedImages"},
      {"TreeOptions.AnimationOptions", ""},
      {"TreeOptions.AutoOptions", "toAutoDropExpand,toAutoScrollOnExpand,toAutoTristateTracking,toAutoDeleteMovedNodes"},
      {"TreeOptions.SelectionOptions", ""},
      {"TreeOptions.MiscOptions", "toAcceptOLEDrop,toFullRepaintOnResize,toInitOnSave,toToggleOnDblClick,toWheelPanning,toEditOnClick"},
      {"TreeOptions.StringOptions", "toSaveCaptions,toAutoAcceptEditChange"},
      {"TreeOptions.ExportMode", "emAll"},
      {"Colors.TreeLineColor", "-16777200"},  // clBtnShadow
      {"Colors.HeaderHotColor", "-16777200"},
      {"ScrollBarOptions.ScrollBars", "ssBoth"},
      {"ScrollBarOptions.VerticalIncrement", "20"},
      {"Header.Options", "hoColumnResize,hoDrag,hoShowSortGlyphs"},
  };
  // The colour number -16777200 is 0xFF000010 read as a signed integer: the system colour flag in
  // the top byte and index 16, COLOR_BTNSHADOW, in the lowest.
  for (const auto& [path, value] : expected) EXPECT_EQ(GetProp(tree, path), value) << path;
  EXPECT_EQ(tree->DefaultText(), u"Node");
  EXPECT_EQ(tree->FocusedColumn(), NoColumn);
}

// Every published default is the value a new tree (and its sub-objects) has, so a written
// description of a new tree holds nothing but what the writer always writes.
TEST_F(TreeReflection, DeclaredDefaultsMatchTheConstructedValues) {
  // Checks declarations against reality. A writer that leaves out values equal to their declared
  // default relies on the constructor setting that same value; if the two differed, a setting
  // could be lost between writing and reading.
  auto* tree = MakeTree();
  // The sub-objects are walked beside the tree because each class lists its own properties; the
  // tree's list does not reach into them.
  for (TObject* object : std::initializer_list<TObject*>{tree, tree->TreeOptions(), tree->Colors(),
                                                         tree->ScrollBarOptions(), tree->Header()})
    for (const TPropInfo* prop : GetPropInfos(object->ClassType())) {
      // Properties that declare no default have nothing to compare, and floating-point ones are
      // left out of the comparison.
      if (prop->DefaultValue() && prop->Kind() != tkFloat) {
        EXPECT_EQ(prop->GetValue(object), *prop->DefaultValue()) << object->ClassName() << "." << prop->Name();
      }
    }
}

// An option's place in its enumeration is its bit in the set's ordinal value, so inserting or
// reordering enumerators changes the stored numbers. The cases take samples from each of the six
// option groups.
TEST_F(TreeReflection, OptionValuesAreTheirBits) {
  struct Case {
    const char* Path;
    const char* Option;
    int Bit;
  };
  const Case cases[] = {
      {"TreeOptions.PaintOptions", "toHideFocusRect", 0},       {"TreeOptions.PaintOptions", "toThemeAware", 11},
      {"TreeOptions.PaintOptions", "toShowHiddenNodes", 22},    {"TreeOptions.AnimationOptions", "toAdvancedAnimatedToggle", 1},
      {"TreeOptions.AutoOptions", "toAutoChangeScale", 10},     {"TreeOptions.AutoOptions", "toAutoBidiColumnOrdering", 13},
      {"TreeOptions.SelectionOptions", "toMultiSelect", 5},     {"TreeOptions.SelectionOptions", "toSimpleDrawSelection", 9},
      {"TreeOptions.MiscOptions", "toReadOnly", 9},             {"TreeOptions.MiscOptions", "toEditOnDblClick", 15},
      {"TreeOptions.StringOptions", "toShowStaticText", 1},     {"TreeOptions.StringOptions", "toAutoAcceptEditChange", 2},
  };
  auto* tree = MakeTree();
  for (const Case& c : cases) {
    // Assigning a set of one name replaces the whole set, defaults included, so the ordinal read
    // back must have exactly one bit.
    SetProp(tree, c.Path, std::string("[") + c.Option + "]");
    TObject* options = tree->TreeOptions();
    // The options object is asked directly, so the prefix has to go: "TreeOptions.PaintOptions"
    // becomes "PaintOptions".
    const std::string name = std::string(c.Path).substr(std::string("TreeOptions.").size());
    // For toThemeAware, bit 11, the expected value is 2048; for toShowHiddenNodes, bit 22, it is
    // 4194304.
    EXPECT_EQ(GetOrdProp(options, name), int64_t(1) << c.Bit) << c.Option;
  }
  // Enumerators count from 0, so a last value of 54 goes with 55 names in the type information. A
  // state added to the enumeration must change both numbers.
  EXPECT_EQ(int(tsWindowCreating), 54);  // 55 states
  EXPECT_EQ(TypeInfo<TVirtualTreeState>()->EnumNames.size(), 55u);
}

// The tree's class decides which options class it creates. The checks go through
// TreeOptionsObject, which all four trees offer, and compare the exact class, so a derived options
// class would not pass for its base.
TEST_F(TreeReflection, EachTreeClassMakesItsOptionsClass) {
  auto* base = MakeTree<TBaseVirtualTree>();
  auto* custom = MakeTree<TCustomVirtualStringTree>();
  auto* published = MakeTree<TVirtualStringTree>();
  auto* draw = MakeTree<TCustomVirtualDrawTree>();
  EXPECT_EQ(base->TreeOptionsObject()->ClassType(), TCustomVirtualTreeOptions::StaticClass());
  EXPECT_EQ(custom->TreeOptionsObject()->ClassType(), TCustomStringTreeOptions::StaticClass());
  EXPECT_EQ(published->TreeOptionsObject()->ClassType(), TStringTreeOptions::StaticClass());
  EXPECT_EQ(draw->TreeOptionsObject()->ClassType(), TCustomVirtualTreeOptions::StaticClass());
  // The accessor with the derived type must return the very object the base holds, not a second
  // one.
  EXPECT_EQ(published->TreeOptions(), published->TreeOptionsObject());
}

TEST_F(TreeReflection, DefaultNodeHeightZeroMeansEighteenAndAsksForScaling) {
  auto* tree = MakeTree();
  EXPECT_FALSE(tree->TreeStates().Contains(tsNeedScale));
  // Moving away from 18 first means that the 18 read back below can only come from setting zero.
  tree->SetDefaultNodeHeight(17);
  // Clears the state after the step to 17, since setting a height may raise it too; what is seen
  // below is then due to the zero alone.
  tree->TreeStatesField().Exclude(tsNeedScale);
  tree->SetDefaultNodeHeight(0);
  EXPECT_EQ(tree->DefaultNodeHeight(), 18u);
  EXPECT_TRUE(tree->TreeStates().Contains(tsNeedScale));
  // The root node carries the default height as well, so it has to follow the change.
  EXPECT_EQ(tree->RootNode()->NodeHeight, 18);
}

// The explorer tree's stored settings as the finder's description holds them.
TEST_F(TreeReflection, DescriptionWithNestedSettingsLoads) {
  auto* tree = static_cast<TVirtualStringTree*>(ReadDescription(R"(object Tree1: TVirtualStringTree
  Left = 8
  Top = 8
  Width = 250
  Height = 300
  DefaultNodeHeight = 17
  DragHeight = 250
  DragWidth = 150
  Header.AutoSizeIndex = 0
  Header.DefaultHeight = 17
  Header.Font.Charset = DEFAULT_CHARSET
  Header.Font.Color = clWindowText
  Header.Font.Height = -11
  Header.Font.Name = 'MS Sans Serif'
  Header.Font.Style = []
  Header.MainColumn = -1
  HintMode = hmHint
  TabOrder = 0
  TreeOptions.PaintOptions = [toShowButtons, toShowTreeLines, toUseBlendedImages, toGhostedIfUnfocused]
end
)"));
  EXPECT_EQ(tree->DefaultNodeHeight(), 17u);
  EXPECT_EQ(tree->DragHeight(), 250);
  EXPECT_EQ(tree->DragWidth(), 150);
  // The description defines no columns, yet the stored index 0 must read back as given and not be
  // reset to "no column".
  EXPECT_EQ(tree->Header()->AutoSizeIndex(), 0);
  EXPECT_EQ(tree->Header()->DefaultHeight(), 17);
  EXPECT_EQ(tree->Header()->MainColumn(), -1);
  EXPECT_EQ(tree->Header()->Font()->Height(), -11);
  EXPECT_EQ(tree->Header()->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(tree->HintMode(), hmHint);
  // The stored set replaces the default one instead of adding to it: toShowDropmark, toShowRoot
  // and toThemeAware are gone. The extra parentheses keep the commas in the braces from splitting
  // the macro's arguments.
  EXPECT_EQ(tree->TreeOptions()->PaintOptions(),
            (TVTPaintOptions{toShowButtons, toShowTreeLines, toUseBlendedImages, toGhostedIfUnfocused}));
  // A new tree does not have this state; here it comes with loading a description that stores a
  // node height.
  EXPECT_TRUE(tree->TreeStates().Contains(tsNeedScale));
  // Written back, the settings come out again.
  const std::string text = WriteDescription(tree);
  EXPECT_NE(text.find("TreeOptions.PaintOptions = [toShowButtons, toShowTreeLines, toUseBlendedImages, toGhostedIfUnfocused]"),
            std::string::npos) << text;
  EXPECT_NE(text.find("Header.Font.Name = 'MS Sans Serif'"), std::string::npos) << text;
}

// One old set is spread over five of today's option groups. Each group ends up with just the
// options named for it, so PaintOptions keeps toShowRoot and loses its other defaults, while the
// unknown voNotAnOption is dropped without stopping the load.
TEST_F(TreeReflection, LegacyOptionsAreReadIntoExactlyTheNamedOptionsAndNeverWritten) {
  auto* tree = static_cast<TVirtualStringTree*>(ReadDescription(R"(object Tree1: TVirtualStringTree
  Options = [voAnimatedToggle, voAutoSort, voMultiSelect, voShowRoot, voCheckSupport, voNotAnOption]
  Indent = 20
end
)"));
  TStringTreeOptions* o = tree->TreeOptions();
  EXPECT_EQ(o->AnimationOptions(), TVTAnimationOptions{toAnimatedToggle});
  EXPECT_EQ(o->AutoOptions(), TVTAutoOptions{toAutoSort});
  EXPECT_EQ(o->SelectionOptions(), TVTSelectionOptions{toMultiSelect});
  EXPECT_EQ(o->PaintOptions(), TVTPaintOptions{toShowRoot});
  EXPECT_EQ(o->MiscOptions(), TVTMiscOptions{toCheckSupport});
  EXPECT_EQ(tree->Indent(), 20u);  // reading went on after the set
  const std::string text = WriteDescription(tree);
  // The two leading spaces matter: they match only a property called Options at the start of an
  // indented line, not "Header.Options =" or a "TreeOptions." path.
  EXPECT_EQ(text.find("  Options ="), std::string::npos) << text;
  EXPECT_NE(text.find("TreeOptions.MiscOptions = [toCheckSupport]"), std::string::npos) << text;
}

TEST_F(TreeReflection, LegacyOptionsThatAreNoSetAreSkipped) {
  auto* tree = static_cast<TVirtualStringTree*>(ReadDescription(R"(object Tree1: TVirtualStringTree
  Options = 5
  Indent = 21
end
)"));
  // A value that is no set leaves the defaults standing, unlike a legacy set, which clears
  // whatever it does not name. The indent after it shows that the reader stepped over the 5
  // properly.
  EXPECT_EQ(tree->TreeOptions()->PaintOptions(), DefaultPaintOptions);
  EXPECT_EQ(tree->Indent(), 21u);
}

// Older descriptions stored the string options under their legacy names: each maps onto
// today's option, and the form after the set loads with it.
TEST_F(TreeReflection, LegacyStringOptionsMapOntoTodaysOptionsAndTheFormLoadsOn) {
  const struct {
    const char* stored;
    TVTStringOptions options;
  } cases[] = {
      {"[]", {}},
      {"[soSaveCaptions]", {toSaveCaptions}},
      {"[soShowStaticText]", {toShowStaticText}},
      {"[soSaveCaptions, soShowStaticText]", {toSaveCaptions, toShowStaticText}},
      {"[soShowStaticText, toAutoAcceptEditChange]", {toShowStaticText, toAutoAcceptEditChange}},
      {"[soSaveCaptions, soNotAnOption]", {toSaveCaptions}},
      {"5", DefaultStringOptions},  // no set: passed over
  };
  // The empty set must give no options at all, although a new tree starts with toSaveCaptions and
  // toAutoAcceptEditChange; only the value that is no set keeps those two. A legacy name and a
  // current one may stand in the same set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The set is followed by more properties and by a second tree, so a reader that lost its place
    // in the set would show up in Tree1's later values or in Tree2.
    auto* form = ReadDescription(std::string(R"(object Frame1: TFrame
  Width = 300
  object Tree1: TVirtualStringTree
    StringOptions = )") + c.stored + R"(
    Indent = 22
    DefaultText = 'Item'
  end
  object Tree2: TVirtualStringTree
    Indent = 23
  end
end
)");
    // These are assertions because the lines after them dereference the pointers; a failed load
    // ends the test here instead of crashing it.
    ASSERT_NE(form, nullptr);
    auto* tree = static_cast<TVirtualStringTree*>(form->FindComponent("Tree1"));
    auto* second = static_cast<TVirtualStringTree*>(form->FindComponent("Tree2"));
    ASSERT_TRUE(tree && second);
    EXPECT_EQ(tree->TreeOptions()->StringOptions(), c.options);
    EXPECT_EQ(tree->Indent(), 22u);
    EXPECT_EQ(tree->DefaultText(), u"Item");
    EXPECT_EQ(second->Indent(), 23u);
    EXPECT_EQ(WriteDescription(tree).find("  StringOptions ="), std::string::npos);
    // Each case loads its own form, and deleting it also frees the two trees it owns.
    delete form;
  }
}

TEST_F(TreeReflection, AssigningTreeOptionsCopiesIntoTheTreesOwnObject) {
  auto* tree = MakeTree();
  auto* other = MakeTree();
  // Keeps the address to prove later that the assignment copied values and did not swap the
  // object, which would leave pointers held elsewhere dangling.
  TStringTreeOptions* own = tree->TreeOptions();
  other->TreeOptions()->SetSelectionOptions({toMultiSelect, toFullRowSelect});
  other->TreeOptions()->SetStringOptions({toShowStaticText});
  other->TreeOptions()->SetPaintOptions({toHotTrack});
  tree->SetTreeOptions(other->TreeOptions());
  EXPECT_EQ(tree->TreeOptions(), own);
  EXPECT_EQ(own->SelectionOptions(), (TVTSelectionOptions{toMultiSelect, toFullRowSelect}));
  // The string options exist only in the string tree's options classes, so this shows that the
  // copy covers the derived part as well as the base groups.
  EXPECT_EQ(own->StringOptions(), TVTStringOptions{toShowStaticText});
  EXPECT_EQ(own->PaintOptions(), TVTPaintOptions{toHotTrack});
  // Ownership is not copied along: the options still belong to the tree that received the values.
  EXPECT_EQ(own->Owner(), tree);
  // Options of another kind are the persistent base's assignment error.
  TVTColors colors(tree);
  EXPECT_THROW(own->Assign(&colors), EConvertError);
}

}  // namespace
}  // namespace vt::testing
