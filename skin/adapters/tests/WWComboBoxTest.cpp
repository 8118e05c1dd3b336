// Combo controls of an outside family under their adapter on the headless display: the
// drop-down button where the control's kind and reading order put it, the system's own list
// left alone, and the family's list control adopted with an edit adapter of its own when it
// is made, let go when it goes or another takes its place.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ListBox.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/user/Styles.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/WWComboBoxWnd.h"
#include "skin/adapters/tests/ComboPixels.h"
#include "skin/adapters/tests/EditFixture.h"

namespace skin::testing {

// The family's combo (a control of its own kind, not a combo box) and its drop-down list.
class TDropCombo : public gui::TCustomControl {
  QUORVEX_CLASS(TDropCombo, gui::TCustomControl)

public:
  using gui::TCustomControl::TCustomControl;
};

class TDropList : public gui::TListBox {
  QUORVEX_CLASS(TDropList, gui::TListBox)

public:
  using gui::TListBox::TListBox;
};

namespace {

using namespace win;

class WWCombo : public EditFamilyTest {
protected:
  WWCombo() { WWComboListClass = TDropList::StaticClass(); }
  ~WWCombo() override { WWComboListClass = nullptr; }

  TacWWComboBoxWnd* Adapt(gui::TWinControl* Control) {
    datas.push_back(std::make_unique<TsCommonData>(Control, true));
    auto* adapter = TacWWComboBoxWnd::CreateForCombo(Control, true, "", manager.get(), datas.back().get());
    adapters.push_back(adapter);
    session.PumpUntilIdle();
    return adapter;
  }
  // A list of the family's class (or a plain list box) made inside the combo control.
  template <class T>
  T* ListIn(gui::TWinControl* Combo, int Top) {
    auto* list = new T(host);
    for (const char* item : {"alpha", "beta", "gamma", "delta"}) list->Items()->Add(item);
    list->SetBounds(4, Top, 110, 60);
    list->SetParent(Combo);
    list->HandleNeeded();
    session.PumpUntilIdle();
    return list;
  }
  // Picks the list's item (items Height pixels high) with the mouse.
  void ClickItem(HWND List, int Index, int Height) {
    POINT item{12, Height * Index + Height / 2};
    ClientToScreen(List, &item);
    session.MoveMouse(item);
    session.Click(item);
  }
  // The list's adapter as its window knows it.
  static TacMainWnd* AdapterOf(gui::TWinControl* List) { return GetWndAdapter(List->Handle()); }
};

struct TButtonCase {
  const char* Name;
  int Kind;  // 0 a class-library combo box, 1 the family's own control, 2 an edit
  gui::TComboBoxStyle Style;
  bool RightToLeft;
  bool Shown;
};
void PrintTo(const TButtonCase& c, std::ostream* os) { *os << c.Name; }

class WWButtons : public WWCombo, public ::testing::WithParamInterface<TButtonCase> {};

TEST_P(WWButtons, TheButtonFollowsTheControlsKindAndReadingOrder) {
  const TButtonCase& c = GetParam();
  const gui::TRect bounds = gui::Bounds(30, 20, 150, c.Kind == 0 && c.Style == gui::csSimple ? 90 : 24);
  gui::TWinControl* control = nullptr;
  if (c.Kind == 0) {
    auto* combo = Control<gui::TComboBox>(bounds);
    combo->SetStyle(c.Style);
    for (const char* item : {"one", "two"}) combo->Items()->Add(item);
    combo->SetItemIndex(0);
    control = combo;
  } else if (c.Kind == 1) {
    control = Control<TDropCombo>(bounds);
  } else {
    control = Control<gui::TEdit>(bounds);
  }
  const HWND wnd = control->Handle();
  if (c.RightToLeft) SetWindowLongA(wnd, GWL_EXSTYLE, GetWindowLongA(wnd, GWL_EXSTYLE) | WS_EX_RTLREADING);
  EXPECT_EQ(TacWWComboBoxWnd::ShowsButton(control), c.Shown);
  auto* adapter = Adapt(control);
  EXPECT_EQ(adapter->ButtonShown, c.Shown);
  RECT wr{};
  GetWindowRect(wnd, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  const int b = c.Shown ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const int left = c.RightToLeft ? 2 : w - b - 2;
  gui::TRect button{};
  adapter->GetButtonRect(button);
  EXPECT_EQ(button, gui::Rect(left, 2, left + b, h - 2));
  Surface shot = Shot(wnd);
  if (c.Shown) {
    // The skin's button is on the screen, in its normal state, right after the adapter came.
    EXPECT_EQ(Differences(shot, ComboButtonImage(adapter).get(), button), TBox{});
    EXPECT_NE(At(shot, button.left + 3, h / 2), 0xFF00FFu);
  }
  SaveHost(std::string("adapter_wwcombo_") + c.Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WWButtons,
    ::testing::Values(TButtonCase{"DropDown", 0, gui::csDropDown, false, true},
                      TButtonCase{"DropDownList", 0, gui::csDropDownList, false, true},
                      TButtonCase{"Simple", 0, gui::csSimple, false, false},
                      TButtonCase{"SimpleRightToLeft", 0, gui::csSimple, true, false},
                      TButtonCase{"DropDownListRightToLeft", 0, gui::csDropDownList, true, true},
                      TButtonCase{"FamilyControl", 1, gui::csDropDown, false, true},
                      TButtonCase{"FamilyControlRightToLeft", 1, gui::csDropDown, true, true},
                      TButtonCase{"Edit", 2, gui::csDropDown, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WWCombo, TheSystemsOwnDropDownListIsLeftToTheWindow) {
  auto* combo = Control<gui::TComboBox>(gui::Bounds(30, 20, 150, 24));
  combo->SetStyle(gui::csDropDownList);
  for (const char* item : {"one", "two", "three"}) combo->Items()->Add(item);
  auto* adapter = Adapt(combo);
  gui::TRect button{};
  adapter->GetButtonRect(button);
  RECT wr{};
  GetWindowRect(combo->Handle(), &wr);
  session.Click({wr.left + (button.left + button.right) / 2, wr.top + 10});
  ASSERT_TRUE(combo->DroppedDown());
  const HWND list = FindWindowA("ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(adapter->ListHandle, nullptr);
  EXPECT_EQ(adapter->TacComboBoxWnd::ListAdapter, nullptr);
  EXPECT_EQ(GetWndAdapter(list), nullptr);
  SaveScreenshot(list, "adapter_wwcombo_system_list.png");
  // The list still works: an item picked with the mouse.
  ClickItem(list, 1, int(SendMessageA(combo->Handle(), CB_GETITEMHEIGHT, 0, 0)));
  EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(WWCombo, TheFamilysListIsAdoptedWhenMadeAndPaintedAsAnEdit) {
  auto* combo = Control<TDropCombo>(gui::Bounds(30, 20, 180, 150));
  auto* adapter = Adapt(combo);
  EXPECT_EQ(adapter->ListControl, nullptr);
  auto* plain = ListIn<gui::TListBox>(combo, 80);
  EXPECT_EQ(adapter->ListControl, nullptr) << "only the family's class is adopted";
  EXPECT_EQ(AdapterOf(plain), nullptr);
  auto* list = ListIn<TDropList>(combo, 10);
  ASSERT_EQ(adapter->ListControl, list);
  ASSERT_NE(adapter->ListControlAdapter, nullptr);
  EXPECT_EQ(AdapterOf(list), adapter->ListControlAdapter);
  EXPECT_EQ(adapter->ListControlAdapter->CommonData, adapter->ListSkinData.get());
  EXPECT_EQ(adapter->ListSkinData->FControl, list);
  EXPECT_EQ(adapter->ListSkinData->SkinSection(), "EDIT");
  EXPECT_EQ(AdapterOf(plain), nullptr);
  // The list shows the edit section's colour and the skin's frame.
  Settle(list->Handle());
  const TsGeneralData& edit = SectionOf(adapter->ListControlAdapter);
  EXPECT_EQ(uint32_t(list->Color()), uint32_t(edit.Color));
  Surface inside = session.Capture(list->Handle(), true);
  EXPECT_EQ(At(inside, inside.width - 4, inside.height - 3), uint32_t(edit.Color));
  Surface whole = session.Capture(list->Handle(), false);
  gui::TBitmap* cache = adapter->ListSkinData->Cache();
  ASSERT_EQ(cache->Width(), whole.width);
  for (const auto& [x, y] : {std::pair{0, 30}, {whole.width - 1, 30}, {50, 0}, {50, whole.height - 1}})
    EXPECT_EQ(At(whole, x, y), BitmapRgb(cache, x, y)) << x << "," << y;
  SaveHost("adapter_wwcombo_list.png");
  // Worked with the mouse through its adapter.
  ClickItem(list->Handle(), 2, list->ItemHeight());
  EXPECT_EQ(list->ItemIndex(), 2);
}

TEST_F(WWCombo, AListsNewWindowGetsANewAdapterAndAnotherListTakesItsPlace) {
  auto* combo = Control<TDropCombo>(gui::Bounds(30, 20, 180, 150));
  auto* adapter = Adapt(combo);
  auto* list = ListIn<TDropList>(combo, 10);
  ASSERT_NE(adapter->ListControlAdapter, nullptr);
  // Another child made meanwhile keeps the working adapter and its skin data.
  TacEditWnd* first = adapter->ListControlAdapter;
  TsCommonData* firstData = adapter->ListSkinData.get();
  auto* plain = ListIn<gui::TListBox>(combo, 80);
  EXPECT_EQ(adapter->ListControlAdapter, first);
  EXPECT_EQ(adapter->ListSkinData.get(), firstData);
  // A new window of the same list: the old adapter went with the old window.
  list->RecreateWnd();
  list->HandleNeeded();
  session.PumpUntilIdle();
  ASSERT_NE(adapter->ListControlAdapter, nullptr);
  EXPECT_FALSE(adapter->ListControlAdapter->Detached);
  EXPECT_EQ(AdapterOf(list), adapter->ListControlAdapter);
  // A second list of the family takes the place: the first is given back its own procedure.
  auto* second = ListIn<TDropList>(combo, 80);
  EXPECT_EQ(adapter->ListControl, second);
  EXPECT_EQ(AdapterOf(second), adapter->ListControlAdapter);
  EXPECT_EQ(AdapterOf(list), nullptr);
  EXPECT_EQ(AdapterOf(plain), nullptr);
  // The first one paints itself again: its own colour.
  EXPECT_EQ(uint32_t(list->Color()), uint32_t(gui::clWindow));
}

TEST_F(WWCombo, TheListMayGoBeforeTheComboAndTheComboBeforeTheList) {
  for (bool listFirst : {true, false}) {
    SCOPED_TRACE(listFirst ? "list first" : "combo first");
    auto* combo = Control<TDropCombo>(gui::Bounds(30, 20, 180, 150));
    auto* adapter = Adapt(combo);
    auto* list = ListIn<TDropList>(combo, 10);
    ASSERT_NE(adapter->ListControlAdapter, nullptr);
    if (listFirst) {
      delete list;
      session.PumpUntilIdle();
      Free(adapter);
      delete combo;
    } else {
      Free(adapter);
      EXPECT_EQ(AdapterOf(list), nullptr) << "the list's own procedure is back";
      Settle(list->Handle());
      EXPECT_EQ(uint32_t(list->Color()), uint32_t(gui::clWindow));
      delete combo;
    }
    session.PumpUntilIdle();
  }
}

TEST_F(WWCombo, WithoutABoundListClassNothingIsAdopted) {
  WWComboListClass = nullptr;
  auto* combo = Control<TDropCombo>(gui::Bounds(30, 20, 180, 150));
  auto* adapter = Adapt(combo);
  auto* list = ListIn<TDropList>(combo, 10);
  EXPECT_EQ(adapter->ListControl, nullptr);
  EXPECT_EQ(AdapterOf(list), nullptr);
}

}  // namespace
}  // namespace skin::testing
