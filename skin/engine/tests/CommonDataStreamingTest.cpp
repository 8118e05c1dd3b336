// The skin state's published properties in form descriptions: what a skinned control writes
// and reads back, and the default manager kept out.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {
namespace {

// A control that publishes its skin state, as skinned controls do.
class TSkinnedBox : public gui::TCustomControl {
  QUORVEX_CLASS(TSkinnedBox, gui::TCustomControl)

public:
  explicit TSkinnedBox(gui::TComponent* AOwner = nullptr)
      : gui::TCustomControl(AOwner), FSkinData(std::make_unique<TsCommonData>(this, false)) {}
  TsCommonData* SkinData() const { return FSkinData.get(); }

  QUORVEX_PUBLISHED(QUORVEX_READONLY(SkinData))

private:
  std::unique_ptr<TsCommonData> FSkinData;
};

class CommonDataStreaming : public ::testing::Test {
protected:
  CommonDataStreaming() {
    const gui::TModule modules[] = {gui::FormsModule, SkinCommandModule};
    gui::InitializeModules(modules);
    gui::RegisterClass(TsSkinManager::StaticClass());
    gui::RegisterClass(TSkinnedBox::StaticClass());
  }
  ~CommonDataStreaming() override { gui::FinalizeModules(); }

  // The lines of the description that belong to the skin state.
  static std::string Written(gui::TComponent* Component) {
    gui::TStringStream out;
    out.WriteComponent(Component);
    std::istringstream lines(out.DataString());
    std::string kept, line;
    while (std::getline(lines, line))
      if (line.find("SkinData.") != std::string::npos) kept += line + "\n";
    return kept;
  }
};

TEST_F(CommonDataStreaming, OnlyValuesOtherThanTheDefaultsAndAnExplicitManagerAreWritten) {
  TsSkinManager defaultManager;
  gui::TComponent owner(nullptr);
  auto* box = new TSkinnedBox(&owner);
  box->SetName("Box");
  auto* other = new TsSkinManager(box);  // owned by the box, so the box's description can name it
  other->SetName("OtherManager");
  EXPECT_EQ(Written(box), "");

  box->SkinData()->SetSkinSection("edit");
  box->SkinData()->SetCustomColor(true);
  box->SkinData()->SetSkinManager(&defaultManager);  // stored as nil: not written
  EXPECT_EQ(Written(box), "  SkinData.CustomColor = True\n  SkinData.SkinSection = 'EDIT'\n");

  box->SkinData()->SetSkinManager(other);
  box->SkinData()->SetCustomFont(true);
  EXPECT_EQ(Written(box),
            "  SkinData.CustomColor = True\n  SkinData.CustomFont = True\n  SkinData.SkinManager = OtherManager\n"
            "  SkinData.SkinSection = 'EDIT'\n");

  // Read back into another control: its own manager of that name is the one found.
  gui::TStringStream out;
  out.WriteComponent(box);
  auto* copy = new TSkinnedBox(&owner);
  auto* copiedManager = new TsSkinManager(copy);
  copiedManager->SetName("OtherManager");
  gui::TStringStream in(out.DataString());
  in.ReadComponent(copy);
  EXPECT_TRUE(copy->SkinData()->CustomColor());
  EXPECT_TRUE(copy->SkinData()->CustomFont());
  EXPECT_EQ(copy->SkinData()->SkinSection(), "EDIT");
  EXPECT_EQ(copy->SkinData()->SkinManager(), copiedManager);
}

}  // namespace
}  // namespace skin
