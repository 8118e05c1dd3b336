#pragma once
// A skinned form whose provider adapts its controls by the manager's class lists, and the
// outside-library control classes the lists name in the tests.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/SpeedButton.h"
#include "platform/gui/controls/StdCtrls.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/forms/CtrlAdapter.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {

// An edit of another library, known to the skinning only by its class name.
class TOutsideEdit : public gui::TEdit {
  QUORVEX_CLASS(TOutsideEdit, gui::TEdit)

public:
  using gui::TEdit::TEdit;
};

class CtrlAdapterTest : public FormTest {
protected:
  explicit CtrlAdapterTest(kit::TSkin Skin = kit::FullSkin()) : FormTest(std::move(Skin)) {
    const gui::TModule adapters[] = {AdapterModule};
    gui::InitializeModules(adapters);
    manager->SetSkinningRules({srThirdParty});
    form = MakeForm(gui::bsSizeable, 100, 80, 420, 320);
  }

  // Names Class in exactly the given class lists; every other list names nothing.
  void ListOnly(std::string_view Class, std::initializer_list<int> Kinds) {
    for (int kind = 0; kind < ThirdPartyKindCount; ++kind) {
      const bool wanted = std::find(Kinds.begin(), Kinds.end(), kind) != Kinds.end();
      manager->ThirdParty()->SetKindText(kind, wanted ? Class : " ");
    }
    manager->FillClassLists(false);
  }
  // Adds Class to the list of Kind, keeping what the list names.
  void AddToList(int Kind, std::string_view Class) {
    manager->ThirdParty()->SetKindText(Kind, manager->ThirdParty()->GetKindText(Kind) + "\n" + std::string(Class));
    manager->FillClassLists(false);
  }
  // A control owned by Owner (the form by default) on Parent, its window made when it has one.
  template <class T>
  T* Put(gui::TWinControl* Parent, gui::TRect R, gui::TComponent* Owner = nullptr) {
    auto* control = new T(Owner ? Owner : form);
    control->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    control->SetParent(Parent);
    if constexpr (std::is_base_of_v<gui::TWinControl, T>) control->HandleNeeded();
    return control;
  }
  // The form's provider, placed now: its adapter walks the form at once.
  TacCtrlAdapter& SkinForm() {
    provider = Skin(form);
    return Adapter();
  }
  TacCtrlAdapter& Adapter() {
    auto* adapter = dynamic_cast<TacCtrlAdapter*>(provider->FCtrlAdapter.get());
    EXPECT_NE(adapter, nullptr);
    return *adapter;
  }
  // The item of a windowed control, nil without one.
  TacAdapterItem* ItemOf(const gui::TControl* Control) {
    for (int i = 0; i < Adapter().ItemCount(); ++i)
      if (Adapter().GetItem(i)->FControl == Control) return Adapter().GetItem(i);
    return nullptr;
  }
  TacGraphItem* GraphItemOf(const gui::TControl* Control) {
    for (int i = 0; i < Adapter().GraphItemCount(); ++i)
      if (Adapter().GetGraphItem(i)->FControl == Control) return Adapter().GetGraphItem(i);
    return nullptr;
  }
  static bool AnswersSkinned(gui::TControl* Control) { return QueryControlCmd(Control, SMC_ISSKINNED) == 1; }

  gui::TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
};

}  // namespace skin::testing
