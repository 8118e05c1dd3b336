#pragma once
// TacWWComboBoxWnd: the adapter of the combo controls of an outside control family, named in
// the skin manager's WW-edit list. It is a combo-box adapter whose drop-down button follows
// the control (none for a simple class-library combo box), and it adopts the family's
// separate drop-down list control, a child of the combo control, giving it an edit adapter
// with skin data of its own in the "EDIT" section.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Object.h"
#include "skin/adapters/ComboBoxWnd.h"

namespace skin {

// The class of the family's drop-down list controls; nil while none is bound (then nothing
// is adopted).
extern gui::TClass WWComboListClass;

class TacWWComboBoxWnd : public TacComboBoxWnd {
public:
  using TacComboBoxWnd::TacComboBoxWnd;
  ~TacWWComboBoxWnd() override;

  // The adapter of the combo control's window, attached.
  static TacWWComboBoxWnd* CreateForCombo(gui::TWinControl* Combo, bool Repaint, std::string_view Section,
                                          TsSkinManager* Manager, TsCommonData* Data);
  // False only for a class-library combo box of a style without a drop-down list.
  static bool ShowsButton(const gui::TControl* Control);

  void GetButtonRect(gui::TRect& R) override;
  void SkinWndProc(gui::TMessage& Message) override;

  // The adopted list control and its adapter (the inherited ListAdapter is the one of the
  // system's own drop-down list); the adapter's skin data is owned here.
  gui::TWinControl* ListControl = nullptr;
  TacEditWnd* ListControlAdapter = nullptr;
  std::unique_ptr<TsCommonData> ListSkinData;
  bool ButtonShown = false;

private:
  // A list adapter let go, and its skin data: kept until this adapter goes, since the list's
  // own message may still be running in it (a list whose window is made anew in one of its
  // messages is adopted again meanwhile).
  struct TRetiredList {
    TAdapterPtr<TacScrollWnd> Adapter;
    std::unique_ptr<TsCommonData> Data;
  };

  // Gives the list control of the family's class among the owner control's children an
  // edit adapter (a list adopted before is let go first).
  void AdoptListControls();
  void Adopt(gui::TWinControl* List);
  // The adopted list's adapter detached and retired with its skin data.
  void ReleaseList();

  std::vector<TRetiredList> FRetired;
};

}  // namespace skin
