// The class names of other libraries' controls: the default texts, the class lists a manager
// makes from stored texts, and the lookup by class name.
#include <gtest/gtest.h>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"
#include "skin/engine/SkinManager.h"

namespace skin {
namespace {

class ClassLists : public ::testing::Test {
protected:
  ClassLists() {
    const gui::TModule modules[] = {gui::FormsModule};
    gui::InitializeModules(modules);
  }
};

TEST_F(ClassLists, ANewManagerHasTheDefaultTexts) {
  TsSkinManager manager;
  ThirdPartyList& texts = *manager.ThirdParty();
  EXPECT_EQ(texts.ThirdButtons(), "TButton");
  for (int kind = 0; kind < ThirdPartyKindCount; ++kind) {
    if (kind != 1) {
      EXPECT_EQ(texts.GetKindText(kind), " ") << ThirdPartyKindNames[size_t(kind)];
    }
  }
  EXPECT_EQ(ThirdPartyKindNames[12], std::string("VirtualTree"));
  EXPECT_EQ(texts.ThirdVirtualTrees(), texts.GetKindText(12));
  EXPECT_EQ(manager.ThirdPartyKind("TButton"), 1);
  EXPECT_EQ(manager.ThirdPartyKind("TEdit"), -1);
  // Indexes outside the kinds read nothing and store nothing.
  texts.SetKindText(18, "TLost");
  texts.SetKindText(-1, "TLost");
  EXPECT_EQ(texts.GetKindText(18), "");
  EXPECT_EQ(texts.GetKindText(-1), "");
}

TEST_F(ClassLists, StoredTextsMakeTheListsAndTheFirstKindWins) {
  const std::string text = R"(object SkinManager1: TsSkinManager
  ThirdParty.ThirdEdits = 'TMyEdit'#10'TOtherEdit'
  ThirdParty.ThirdButtons = 'TMyEdit'
  ThirdParty.ThirdPanels = ''
  ThirdParty.ThirdSpeedButton = 'TFlatButton'
end
)";
  TsSkinManager manager;
  gui::TStringStream in(text);
  in.ReadComponent(&manager);
  const struct {
    const char* ClassName;
    int Kind;
  } cases[] = {
      {"TMyEdit", 0},      // in two kinds: the lower index
      {"TOtherEdit", 0},   // the second line of a text
      {"tmyedit", -1},     // letter case counts
      {"TButton", -1},     // a stored text replaces the default
      {"TFlatButton", 17},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(manager.ThirdPartyKind(c.ClassName), c.Kind) << c.ClassName;
  // An empty stored text takes its default when streaming ends, and is then not written.
  EXPECT_EQ(manager.ThirdParty()->ThirdPanels(), " ");
  gui::TStringStream out;
  out.WriteComponent(&manager);
  std::string expected = text;
  expected.erase(expected.find("  ThirdParty.ThirdPanels"), std::string_view("  ThirdParty.ThirdPanels = ''\n").size());
  EXPECT_EQ(out.DataString(), expected);

  // A text changed later reaches the lists only when they are filled again.
  manager.ThirdParty()->SetThirdGrids("TDataGrid");
  EXPECT_EQ(manager.ThirdPartyKind("TDataGrid"), -1);
  manager.FillClassLists(false);
  EXPECT_EQ(manager.ThirdPartyKind("TDataGrid"), 5);
  // With AllDefaults every text goes back to its default.
  manager.FillClassLists(true);
  EXPECT_EQ(manager.ThirdPartyKind("TDataGrid"), -1);
  EXPECT_EQ(manager.ThirdPartyKind("TButton"), 1);
  EXPECT_EQ(manager.ThirdParty()->ThirdEdits(), " ");
}

TEST_F(ClassLists, ListsJoinBackIntoTheirTexts) {
  TsSkinManager manager;
  manager.ThirdParty()->SetThirdTreeViews("TTreeA\nTTreeB");
  manager.FillClassLists(false);
  EXPECT_EQ(manager.ClassList(9).Count(), 2);
  manager.ThirdParty()->SetThirdTreeViews("changed");
  manager.StoreClassLists();
  EXPECT_EQ(manager.ThirdParty()->ThirdTreeViews(), "TTreeA\nTTreeB");
  EXPECT_EQ(manager.ThirdParty()->ThirdButtons(), "TButton");
}

}  // namespace
}  // namespace skin
