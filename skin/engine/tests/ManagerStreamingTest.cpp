// Skin managers in form descriptions: the manager's values, its settings objects and its
// stored skins (packed bytes in "Data") are written where they differ from their defaults and
// read back to the same text.
#include <gtest/gtest.h>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

// Checks that a skin manager's state and its streamed text agree in both directions. The fixture
// registers the manager's class for streaming before a test body runs, and its helper turns a
// manager into text that the tests compare as one whole string. One test starts from an untouched
// manager, one reads a long description, checks it through the getters and writes it out again,
// and the last works on the stored skins directly, without streaming.
class ManagerStreaming : public ::testing::Test {
protected:
  // gtest builds a new fixture for every test, so these calls are repeated when the tests share a
  // process and have to bear that.
  ManagerStreaming() {
    const gui::TModule modules[] = {gui::FormsModule};
    gui::InitializeModules(modules);
    gui::RegisterClass(TsSkinManager::StaticClass());
  }

  static std::string Written(TsSkinManager& manager) {
    gui::TStringStream out;
    out.WriteComponent(&manager);
    return out.DataString();
  }
};

TEST_F(ManagerStreaming, DefaultsAreNotWritten) {
  TsSkinManager manager;
  // The name goes into the header line, not among the properties, so an untouched manager is just
  // that header and its end.
  manager.SetName("SkinManager1");
  EXPECT_EQ(Written(manager), "object SkinManager1: TsSkinManager\nend\n");
  // A stored skin writes its bytes even when it has none; its other defaults stay out.
  manager.InternalSkins()->Add();
  EXPECT_EQ(Written(manager), "object SkinManager1: TsSkinManager\n  InternalSkins = <\n    item\n      Data = {}\n    end>\nend\n");
}

TEST_F(ManagerStreaming, ValuesSettingsAndStoredSkinsRoundTrip) {
  const std::string packed = kit::PackSkin(kit::FlatSkin()).Bytes;
  std::string hex;
  // Lays the bytes out as the writer does: 32 to a line, the first line already below the opening
  // brace because 0 % 32 is 0. The cast to uint8_t matters where char is signed: a byte such as
  // 0xAB would otherwise shift to a negative index instead of giving 'A' and 'B'.
  for (size_t i = 0; i < packed.size(); ++i) {
    if (i % 32 == 0) hex += "\n        ";
    hex += "0123456789ABCDEF"[uint8_t(packed[i]) >> 4];
    hex += "0123456789ABCDEF"[uint8_t(packed[i]) & 15];
  }
  // This text is both the input and the expected output, so it has to keep the writer's property
  // order, indentation and line breaks, and may name no value that equals its default, except
  // Data.
  const std::string text = R"(object SkinManager1: TsSkinManager
  Effects.AllowGlowing = False
  ExtendedBorders = True
  SkinnedPopups = False
  AnimEffects.BlendOnMoving.Active = True
  AnimEffects.BlendOnMoving.BlendValue = 200
  AnimEffects.Buttons.Events = [beMouseEnter, beMouseUp]
  AnimEffects.DialogShow.Time = 150
  AnimEffects.FormHide.Mode = atFading
  AnimEffects.Minimizing.Active = False
  AnimEffects.SkinChanging.Time = 0
  AnimEffects.SkinChanging.Mode = atAero
  CommonSections.Strings = (
    '[MYSECTION]'
    'COLOR=255')
  Saturation = 20
  HueOffset = 30
  InternalSkins = <
    item
      Name = 'Flat'
      Shadow1Blur = 3
      BorderColor = clRed
      Version = 7.3
      Author = 'Quorvex tests'
      Data = {)" + hex + R"(}
    end
    item
      Name = 'Empty'
      Data = {}
    end>
  SkinDirectory = '/nowhere'
  SkinName = 'Flat'
  SkinningRules = [srStdForms, srThirdParty]
end
)";
  TsSkinManager manager;
  gui::TStringStream in(text);
  in.ReadComponent(&manager);

  EXPECT_FALSE(manager.Effects()->AllowGlowing());
  EXPECT_TRUE(manager.ExtendedBorders());
  EXPECT_FALSE(manager.SkinnedPopups());
  EXPECT_TRUE(manager.AnimEffects()->BlendOnMoving()->Active());
  EXPECT_EQ(manager.AnimEffects()->BlendOnMoving()->BlendValue(), 200);
  EXPECT_EQ(manager.AnimEffects()->Buttons()->Events(), (TacBtnEvents{beMouseEnter, beMouseUp}));
  EXPECT_EQ(manager.AnimEffects()->FormHide()->Mode(), atFading);
  // The text does not mention DialogHide, so this is its default, left alone by the change to
  // FormHide just above it.
  EXPECT_EQ(manager.AnimEffects()->DialogHide()->Mode(), atAero);
  EXPECT_FALSE(manager.AnimEffects()->Minimizing()->Active());
  EXPECT_EQ(manager.AnimEffects()->SkinChanging()->Time(), 0);
  EXPECT_EQ(manager.CommonSections()->Count(), 2);
  EXPECT_EQ(manager.Saturation(), 20);
  EXPECT_EQ(manager.HueOffset(), 30);
  ASSERT_EQ(manager.InternalSkins()->Count(), 2);
  const TsStoredSkin* flat = manager.InternalSkins()->Items(0);
  EXPECT_EQ(flat->Name(), "Flat");
  EXPECT_EQ(flat->Shadow1Blur(), 3);
  EXPECT_EQ(flat->BorderColor(), gui::clRed);
  EXPECT_EQ(flat->Version(), 7.3);
  // Compared inside EXPECT_TRUE so that a failure does not print the packed bytes.
  EXPECT_TRUE(flat->Data() == packed);
  EXPECT_TRUE(manager.InternalSkins()->Items(1)->Data().empty());
  EXPECT_EQ(manager.SkinningRules(), (TacSkinningRules{srStdForms, srThirdParty}));
  // The skin named while streaming is the stored one: nothing lies in the skin folder.
  EXPECT_EQ(manager.SkinName(), "Flat");
  EXPECT_TRUE(manager.SkinData().Active);
  EXPECT_EQ(manager.SkinInfo(), "7");

  // Written after the named skin has become active, so this also shows that loading it changes
  // none of the streamed values.
  EXPECT_EQ(Written(manager), text);
}

TEST_F(ManagerStreaming, StoredSkinsAreFoundByExactNameAndCopyEverything) {
  TsSkinManager manager;
  TsStoredSkins& skins = *manager.InternalSkins();
  TsStoredSkin* a = skins.Add();
  a->SetName("Blue");
  a->SetData("bytes");
  a->SetAuthor("me");
  a->SetVersion(6.5);
  a->SetShadow1Color(0x123456);
  // The names differ in case alone: a search ignoring case would stop at index 0 for "blue" and
  // would find "BLUE" too. The pointer to the first skin is used again below, so adding must not
  // move existing items.
  skins.Add()->SetName("blue");
  EXPECT_EQ(skins.IndexOfName("blue"), 1);
  EXPECT_EQ(skins.IndexOfName("BLUE"), -1);

  TsStoredSkin copy;
  copy.Assign(a);
  EXPECT_EQ(copy.Name(), "Blue");
  EXPECT_EQ(copy.Data(), "bytes");
  EXPECT_EQ(copy.Author(), "me");
  EXPECT_EQ(copy.Version(), 6.5);
  EXPECT_EQ(copy.Shadow1Color(), 0x123456);

  // Assigning a collection to the stored skins leaves them as they are.
  TsStoredSkins other(nullptr);
  // The other collection is empty, so an Assign that really copied would leave a count of 0 here.
  skins.Assign(&other);
  EXPECT_EQ(skins.Count(), 2);
}

}  // namespace
}  // namespace skin
