// A skinned form whose provider and control adapters work for a skin manager of their own
// outlives that manager, whichever way it goes: deleted while active or inactive, or freed with
// the form that owns it. The form and its controls then repaint and answer the user without it
// (run under AddressSanitizer, any use of the freed manager is a report).
#include <algorithm>
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/tests/ManagerEnds.h"
#include "skin/forms/tests/CtrlAdapterFixture.h"

namespace skin::testing {
namespace {

class FormManagerLifetime : public CtrlAdapterTest {
protected:
  // A second, non-default manager with the fixture's skin, adapting edits, buttons and panels.
  TsSkinManager* OwnManager(gui::TComponent* Owner) {
    TsSkinManager* own = SecondManager(Owner, dir.string(), skin.Name);
    own->ThirdParty()->SetKindText(0, "TEdit");
    own->ThirdParty()->SetKindText(8, "TPanel");
    own->FillClassLists(false);
    EXPECT_FALSE(own->IsDefault());
    return own;
  }
  // The form with its frame, as an opaque PNG named for the case.
  void Shoot(gui::TForm* Form, std::string Name) {
    win::Surface shot = session.Capture(Form->Handle(), false);
    for (uint32_t& p : shot.pixels) p |= 0xFF000000u;
    std::replace(Name.begin(), Name.end(), ' ', '_');
    EXPECT_TRUE(display::SavePng(shot, Name + ".png"));
  }
};

TEST_F(FormManagerLifetime, TheFormAndItsControlsWorkOnWithoutTheirFreedManager) {
  for (const TManagerEnd& end : ManagerEnds) {
    SCOPED_TRACE(end.Name);
    TManagerHolder holder(end);
    TsSkinManager* own = OwnManager(holder.Owner());
    gui::TForm* skinned = MakeForm(gui::bsSizeable, 120, 90, 420, 320);
    auto* edit = Put<gui::TEdit>(skinned, gui::Bounds(20, 20, 160, 24), skinned);
    auto* button = Put<gui::TButton>(skinned, gui::Bounds(20, 60, 90, 28), skinned);
    auto* panel = Put<gui::TPanel>(skinned, gui::Bounds(200, 20, 160, 120), skinned);
    provider = new TsSkinProvider(skinned);
    provider->SkinData()->SetSkinManager(own);
    provider->PrepareForm();
    skinned->Show();
    session.PumpUntilIdle();
    ASSERT_EQ(provider->Manager(), own);
    for (gui::TControl* control : {static_cast<gui::TControl*>(edit), static_cast<gui::TControl*>(button),
                                   static_cast<gui::TControl*>(panel)}) {
      TacAdapterItem* item = ItemOf(control);
      ASSERT_TRUE(item && item->FAdapter) << control->ClassName();
      EXPECT_EQ(item->FAdapter->Manager, own);
    }
    Shoot(skinned, std::string("manager_before_") + end.Name);

    holder.Finish(own);

    EXPECT_EQ(provider->Manager(), manager.get()) << "back to the default manager";
    // Items still there (a removed skin may have taken them) work for another manager or none.
    if (auto* items = dynamic_cast<TacCtrlAdapter*>(provider->FCtrlAdapter.get())) {
      for (int i = 0; i < items->ItemCount(); ++i) {
        if (TacAdapterItem* item = items->GetItem(i); item->FAdapter) {
          EXPECT_NE(item->FAdapter->Manager, own);
        }
      }
    }
    // The user goes on: the form repaints whole, the mouse passes over the controls, a click,
    // some typing, a panel resized, the form moved.
    win::RedrawWindow(skinned->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    for (gui::TControl* control : {static_cast<gui::TControl*>(edit), static_cast<gui::TControl*>(button),
                                   static_cast<gui::TControl*>(panel)})
      session.MoveMouse(Center(control));
    session.Click(Center(button));
    session.Click(Center(edit));
    session.Type(u"after");
    panel->SetBounds(190, 30, 150, 100);
    skinned->SetBounds(140, 100, 420, 320);
    session.PumpUntilIdle();
    EXPECT_EQ(edit->Text(), "after");
    Shoot(skinned, std::string("manager_after_") + end.Name);
    delete skinned;
    provider = nullptr;
    session.PumpUntilIdle();
  }
}

}  // namespace
}  // namespace skin::testing
