// Controls that name a skin manager of their own outlive it, whichever way it goes: deleted
// while active or inactive, or freed with the form that owns it. They forget it, paint in their
// own colours and answer messages as unskinned controls (run under AddressSanitizer, any use of
// the freed manager is a report).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/display/Headless.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "skin/engine/messages/ManagerWatch.h"
#include "skin/engine/tests/ManagerEnds.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin::testing {
namespace {

class ManagerLifetime : public SkinnedControlsTest {
protected:
  win::COLORREF Middle(gui::TWinControl* Control) {
    return session.PixelAt(Control->Handle(), Control->Width() / 2, Control->Height() / 2);
  }
};

TEST_F(ManagerLifetime, ControlsForgetAFreedManagerAndPaintAndAnswerWithoutIt) {
  for (const TManagerEnd& end : ManagerEnds) {
    SCOPED_TRACE(end.Name);
    TManagerHolder holder(end);
    TsSkinManager* own = SecondManager(holder.Owner(), dir.string(), "Controls");
    ASSERT_FALSE(own->IsDefault());
    auto* panel = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(10, 10, 80, 60));
    auto* inner = Make<TSkinnedControl>(panel, "SOLID", gui::Bounds(10, 10, 40, 30));
    auto* edit = Make<TSkinnedEdit>(form, "TESTEDIT", gui::Bounds(100, 10, 80, 24), 2);
    panel->SetColor(0x123456);
    inner->SetColor(0x654321);
    for (TsCommonData* data : {&panel->SkinData, &inner->SkinData, &edit->SkinData}) {
      data->SetSkinManager(own);
      ASSERT_TRUE(data->Skinned());
    }
    session.PumpUntilIdle();
    ASSERT_EQ(Middle(inner), win::COLORREF(manager->Skin().Sections[size_t(SectionIndex("SOLID"))].Color));

    holder.Finish(own);

    for (TsCommonData* data : {&panel->SkinData, &inner->SkinData, &edit->SkinData}) {
      EXPECT_EQ(data->SkinManager(), manager.get()) << "back to the default manager";
      EXPECT_FALSE(data->Skinned());
    }
    // Hidden and shown again, moved over by the mouse, resized and asked: the controls paint
    // their own colours.
    for (gui::TWinControl* control : {static_cast<gui::TWinControl*>(panel), static_cast<gui::TWinControl*>(inner),
                                      static_cast<gui::TWinControl*>(edit)}) {
      control->Hide();
      control->Show();
      session.MoveMouse(Center(control));
    }
    session.MoveMouse(Center(form));
    inner->SetBounds(5, 5, 50, 40);
    EXPECT_EQ(win::SendMessageA(inner->Handle(), SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGCOLOR), 0), 0x654321);
    win::SendMessageA(edit->Handle(), win::WM_CONTEXTMENU, win::WPARAM(edit->Handle()), win::MAKELPARAM(-1, -1));
    session.PumpUntilIdle();
    EXPECT_EQ(Middle(inner), win::COLORREF(0x654321));
    EXPECT_EQ(session.PixelAt(panel->Handle(), 70, 50), win::COLORREF(0x123456));
    delete panel;
    delete edit;
  }
}

// Those watching a manager are told that it goes before its teardown begins: whichever way it
// goes, they find it whole (its folder, its stored skins, its menus) and are told once.
TEST_F(ManagerLifetime, WatchersAreToldWhileTheManagerIsWhole) {
  for (const TManagerEnd& end : ManagerEnds) {
    SCOPED_TRACE(end.Name);
    TManagerHolder holder(end);
    TsSkinManager* own = SecondManager(holder.Owner(), dir.string(), "Controls");
    int told = 0;
    std::string folder;
    bool whole = false;
    TManagerWatch watch([&] {
      ++told;
      folder = own->SkinDirectory();
      whole = own->InternalSkins() && own->CommonSections() && own->Menus() && own->Effects();
    });
    watch.Watch(own);
    holder.Finish(own);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(folder, dir.string());
    EXPECT_TRUE(whole);
  }
}

}  // namespace
}  // namespace skin::testing
