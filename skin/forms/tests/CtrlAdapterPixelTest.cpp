// A form holding one control of each kind the class lists can name, skinned by its provider:
// every control gets the adapter of its kind, and on the screen each shows what its adapter
// paints, not its own look.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/controls/ListBox.h"
#include "platform/gui/controls/TabControls.h"
#include "platform/gui/controls/TreeView.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/ToolBar.h"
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
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/forms/tests/CtrlAdapterFixture.h"

namespace skin::testing {
namespace {

// Controls of other libraries, known by their class names only.
class TOutsideGrid : public gui::TListBox {
  QUORVEX_CLASS(TOutsideGrid, gui::TListBox)

public:
  using gui::TListBox::TListBox;
};
class TOutsideGridEh : public gui::TListBox {
  QUORVEX_CLASS(TOutsideGridEh, gui::TListBox)

public:
  using gui::TListBox::TListBox;
};
class TOutsideCombo : public gui::TComboBox {
  QUORVEX_CLASS(TOutsideCombo, gui::TComboBox)

public:
  using gui::TComboBox::TComboBox;
};
class TOutsideTree : public gui::TTreeView {
  QUORVEX_CLASS(TOutsideTree, gui::TTreeView)

public:
  using gui::TTreeView::TTreeView;
};
// Controls over the system's own tool and status bars.
class TOutsideToolBar : public gui::TWinControl {
  QUORVEX_CLASS(TOutsideToolBar, gui::TWinControl)

public:
  using gui::TWinControl::TWinControl;

protected:
  void CreateParams(gui::TCreateParams& Params) override {
    gui::TWinControl::CreateParams(Params);
    CreateSubClass(Params, win::TOOLBARCLASSNAMEA);
  }
};
class TOutsideStatusBar : public gui::TWinControl {
  QUORVEX_CLASS(TOutsideStatusBar, gui::TWinControl)

public:
  using gui::TWinControl::TWinControl;

protected:
  void CreateParams(gui::TCreateParams& Params) override {
    gui::TWinControl::CreateParams(Params);
    CreateSubClass(Params, win::STATUSCLASSNAMEA);
  }
};

// Where a control's adapter shows the section's look: in the middle of the left edge, of the
// right edge (the check box has its glyph on the left), or nowhere (the adapter of outside
// tool bars keeps their own painting).
enum class TSpot { Left, Right, None };

struct TKind {
  const char* className;
  std::type_index adapter;
  gui::TWinControl* control = nullptr;
  TSpot spot = TSpot::Left;
};

class CtrlAdapterPixels : public CtrlAdapterTest {
protected:
  CtrlAdapterPixels() {
    win::RegisterCommonControlClasses();
    form->SetBounds(60, 40, 760, 520);
    const gui::TRect cell{0, 0, 170, 70};
    int slot = 0;
    const auto place = [&](gui::TWinControl* Control) {
      const int x = 10 + (slot % 4) * 185, y = 10 + (slot / 4) * 90;
      Control->SetBounds(x, y, cell.right, cell.bottom);
      Control->SetParent(form);
      ++slot;
      return Control;
    };
    kinds = {
        {"TEdit", typeid(TacEditWnd), place(new gui::TEdit(form))},
        {"TButton", typeid(TacBtnWnd), place(new gui::TButton(form))},
        {"TBitBtn", typeid(TacBitBtnWnd), place(new gui::TBitBtn(form))},
        {"TCheckBox", typeid(TacCheckBoxWnd), place(new gui::TCheckBox(form)), TSpot::Right},
        {"TComboBox", typeid(TacComboBoxWnd), place(new gui::TComboBox(form))},
        {"TOutsideGrid", typeid(TacGridWnd), place(new TOutsideGrid(form))},
        {"TGroupBox", typeid(TacGroupBoxWnd), place(new gui::TGroupBox(form))},
        {"TListView", typeid(TacListViewWnd), place(new gui::TListView(form))},
        {"TPanel", typeid(TacPanelWnd), place(new gui::TPanel(form))},
        {"TTreeView", typeid(TacTreeViewWnd), place(new gui::TTreeView(form))},
        {"TOutsideCombo", typeid(TacWWComboBoxWnd), place(new TOutsideCombo(form))},
        {"TOutsideGridEh", typeid(TacGridEhWnd), place(new TOutsideGridEh(form))},
        {"TOutsideTree", typeid(TacVirtualTreeWnd), place(new TOutsideTree(form))},
        {"TPageControl", typeid(TacPageControlWnd), place(new gui::TPageControl(form))},
        {"TTabControl", typeid(TacTabControlWnd), place(new gui::TTabControl(form))},
        {"TOutsideToolBar", typeid(TacToolBarLibWnd), place(new TOutsideToolBar(form)), TSpot::None},
        {"TOutsideStatusBar", typeid(TacStatusBarWnd), place(new TOutsideStatusBar(form))},
    };
    auto* sheet = new gui::TTabSheet(form);
    sheet->SetPageControl(static_cast<gui::TPageControl*>(kinds[13].control));
    sheet->SetCaption("Sheet");
    static_cast<gui::TTabControl*>(kinds[14].control)->Tabs()->Add("Tab");
    // Two parts: each shows the part frame inside the bar's own edge.
    const int parts[] = {200, -1};
    win::SendMessageA(kinds[16].control->Handle(), win::SB_SETPARTS, 2, reinterpret_cast<win::LPARAM>(parts));
    for (const char* caption : {"Button", "BitBtn", "Check", "Group", "Panel"})
      for (TKind& kind : kinds)
        if (std::string(kind.className).find(caption) != std::string::npos) kind.control->SetCaption(caption);
    for (int i = 0; i < ThirdPartyKindCount - 1; ++i) manager->ThirdParty()->SetKindText(i, kinds[size_t(i)].className);
    manager->ThirdParty()->SetKindText(ThirdPartyKindCount - 1, " ");
    manager->FillClassLists(false);
  }

  static win::POINT SpotOf(const TKind& Kind) {
    const int x = Kind.spot == TSpot::Right ? Kind.control->Width() - 1 : 0;
    return {x, Kind.control->Height() / 2};
  }
  // The pixel of a control at a point of its window, as shown on the form (red low).
  uint32_t Shown(gui::TWinControl* Control, win::POINT P) {
    win::RECT window{};
    win::GetWindowRect(Control->Handle(), &window);
    win::POINT at{P.x + window.left, P.y + window.top};
    win::ScreenToClient(form->Handle(), &at);
    return session.PixelAt(form->Handle(), at.x, at.y);
  }
  // What the skin paints for the item's section over the control's place: its look where
  // its adapter draws nothing of its own.
  static uint32_t Painted(TacAdapterItem& Item, win::POINT P) {
    const win::HWND wnd = Item.WinControl()->Handle();
    win::RECT r{};
    win::GetWindowRect(wnd, &r);
    win::POINT pos{r.left, r.top};
    win::ScreenToClient(win::GetParent(wnd), &pos);
    auto bmp = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
    PaintControlItem(*Item.FSkinData, GetWindowParentCache(wnd), true, bmp.get(), {pos.x, pos.y},
                     gui::Rect(0, 0, r.right - r.left, r.bottom - r.top), 0);
    return win::GetPixel(bmp->Canvas()->Handle(), P.x, P.y);
  }

  std::vector<TKind> kinds;
};

TEST_F(CtrlAdapterPixels, EveryKindGetsItsAdapterAndShowsItsSkinnedLook) {
  // Their own look first: the same form while the rule keeps the adapter away.
  manager->SetSkinningRules({});
  TacCtrlAdapter& adapter = SkinForm();
  form->Show();
  session.PumpUntilIdle();
  std::vector<uint32_t> own;
  for (TKind& kind : kinds) own.push_back(Shown(kind.control, SpotOf(kind)));
  SaveScreenshot(form->Handle(), "ctrl-adapter-unskinned.png");

  manager->SetSkinningRules({srThirdParty});
  adapter.AddAllItems(nullptr);
  win::RedrawWindow(form->Handle(), nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  session.PumpUntilIdle();
  SaveScreenshot(form->Handle(), "ctrl-adapter-skinned.png");
  EXPECT_EQ(adapter.ItemCount(), int(kinds.size()));
  for (size_t i = 0; i < kinds.size(); ++i) {
    const TKind& kind = kinds[i];
    SCOPED_TRACE(kind.className);
    TacAdapterItem* item = ItemOf(kind.control);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->FAdapter, nullptr);
    EXPECT_EQ(std::type_index(typeid(*item->FAdapter)), kind.adapter);
    EXPECT_TRUE(AnswersSkinned(kind.control));
    if (kind.spot == TSpot::None) continue;
    const uint32_t shown = Shown(kind.control, SpotOf(kind));
    EXPECT_EQ(shown, Painted(*item, SpotOf(kind))) << std::hex << shown;
    EXPECT_NE(shown, own[i]) << std::hex << shown;
  }
}

}  // namespace
}  // namespace skin::testing
