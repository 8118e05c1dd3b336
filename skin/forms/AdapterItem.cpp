#include "skin/forms/AdapterItem.h"

#include <array>

#include "platform/gui/controls/Controls.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/GridWnd.h"
#include "skin/adapters/GroupBoxWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/PageControlWnd.h"
#include "skin/adapters/PanelWnd.h"
#include "skin/adapters/StatusBarWnd.h"
#include "skin/adapters/TabControlWnd.h"
#include "skin/adapters/ToolBarLibWnd.h"
#include "skin/adapters/TreeViewWnd.h"
#include "skin/adapters/WWComboBoxWnd.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

using TAdapterMaker = TacMainWnd* (*)(gui::TWinControl* Control, TsCommonData* Data, TsSkinManager* Manager,
                                      std::string_view Section);

template <class T>
TacMainWnd* Make(gui::TWinControl* Control, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section) {
  return TacMainWnd::CreateAdapter<T>(Control->Handle(), Data, Manager, Section, true);
}

// The outside family's combo adapter follows the control itself, not only its window.
TacMainWnd* MakeWWCombo(gui::TWinControl* Control, TsCommonData* Data, TsSkinManager* Manager,
                        std::string_view Section) {
  return TacWWComboBoxWnd::CreateForCombo(Control, true, Section, Manager, Data);
}

// The adapter of each class list, by the list's index; speed buttons (the last list) have no
// window and so no window adapter.
constexpr std::array<TAdapterMaker, ThirdPartyKindCount> kMakers = {
    Make<TacEditWnd>,         // edits
    Make<TacBtnWnd>,          // buttons
    Make<TacBitBtnWnd>,       // bit buttons
    Make<TacCheckBoxWnd>,     // check boxes
    Make<TacComboBoxWnd>,     // combo boxes
    Make<TacGridWnd>,         // grids
    Make<TacGroupBoxWnd>,     // group boxes
    Make<TacListViewWnd>,     // list views
    Make<TacPanelWnd>,        // panels
    Make<TacTreeViewWnd>,     // tree views
    MakeWWCombo,              // the outside family's combo edits
    Make<TacGridEhWnd>,       // the outside family's grids
    Make<TacVirtualTreeWnd>,  // virtual trees
    Make<TacPageControlWnd>,  // page controls
    Make<TacTabControlWnd>,   // tab controls
    Make<TacToolBarLibWnd>,   // tool bars
    Make<TacStatusBarWnd>,    // status bars
    nullptr,                  // speed buttons
};

}  // namespace

void TacAdapterItem::HookControl(gui::TWinControl* Control) {
  if (!Control || Control->Tag() == OwnWindowTag || !Control->HandleAllocated() || !Control->Parent() ||
      QueryControlCmd(Control, SMC_ISSKINNED) == 1)
    return;
  TakeControl(Control);
  TsSkinManager* manager = FSkinData->SkinManager();
  if (!manager) return;
  const int kind = manager->ThirdPartyKind(Control->ClassName());
  if (kind < 0 || !kMakers[size_t(kind)]) return;
  FAdapter.reset(kMakers[size_t(kind)](Control, FSkinData.get(), manager, FSkinData->SkinSection()));
}

}  // namespace skin
