// Combo boxes under the combo adapter on the headless display: dropped down and picked with
// the mouse in each style, the skin's button where the reading order puts it, the list's
// own adapter and colours, and the text of a drop-down list printed from the cache.
#include <gtest/gtest.h>

#include <string>

#include "graphics/PNGDraw.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/tests/ComboPixels.h"
#include "skin/adapters/tests/EditFixture.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

class ComboAdapter : public EditFamilyTest {
protected:
  explicit ComboAdapter(kit::TSkin Skin = kit::FullSkin()) : EditFamilyTest(std::move(Skin)) {}
  // Adds "choice 0", "choice 1" and so on through plain messages. With Items at 0 the list stays
  // empty, so the first string a test adds gets index 0.
  HWND RawCombo(DWORD Style, const gui::TRect& R, DWORD ExStyle = 0, int Items = 5) {
    const HWND combo = RawChild("ComboBox", "", Style, R, ExStyle);
    for (int i = 0; i < Items; ++i)
      SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(("choice " + std::to_string(i)).c_str()));
    return combo;
  }
  // What WM_PRINT draws of the box.
  std::unique_ptr<gui::TBitmap> Printed(HWND Wnd) {
    RECT r{};
    GetWindowRect(Wnd, &r);
    // The bitmap has the size of the whole window and not of its client area, because the print
    // includes the non-client part.
    auto bmp = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
    SendMessageA(Wnd, WM_PRINT, WPARAM(bmp->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
    return bmp;
  }
  // The box of what the print drew over the skin's image between Left and Right: the text.
  TBox PrintedText(TacComboBoxWnd* Adapter, gui::TBitmap* Printed, int Left, int Right) {
    // The cache serves as the picture without text. It is marked dirty first so that the update
    // has a reason to paint it again.
    Adapter->CommonData->FBgDirty = true;
    UpdateBGCache(Adapter->CommonData, Adapter->Handle, false);
    gui::TBitmap* image = Adapter->CommonData->Cache();
    // The box starts inside out, with its left and top at the far edges and its right and bottom
    // at 0, so the first differing pixel sets all four sides. If no pixel differs it stays empty
    // and is returned as a plain TBox.
    TBox box{Printed->Width(), Printed->Height(), 0, 0};
    // Three rows at the top and the bottom are left out, which keeps the border from being taken
    // for text. The callers do the same for the sides through Left and Right.
    for (int y = 3; y < Printed->Height() - 3; ++y)
      for (int x = Left; x < Right; ++x)
        if (BitmapRgb(Printed, x, y) != BitmapRgb(image, x, y))
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    return box.Empty() ? TBox{} : box;
  }
  // X and Y count from the window's outer corner, frame included, and not from the client area.
  POINT ScreenPoint(HWND Wnd, int X, int Y) {
    RECT r{};
    GetWindowRect(Wnd, &r);
    return {r.left + X, r.top + Y};
  }
};

struct TStyleCase {
  const char* Name;
  DWORD Style;
};
// The test framework finds this overload by the argument's type and shows the style's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TStyleCase& c, std::ostream* os) { *os << c.Name; }

class ComboStyles : public ComboAdapter, public ::testing::WithParamInterface<TStyleCase> {};

TEST_P(ComboStyles, TheListIsDroppedAndAnItemPickedWithTheMouse) {
  const DWORD style = GetParam().Style;
  // A simple box shows its list inside its own bounds and so needs the height of 120. The other
  // two keep their list closed and need only the 24 pixels of the field.
  const gui::TRect bounds = gui::Bounds(30, 20, 150, style == CBS_SIMPLE ? 120 : 24);
  auto* control = Control<gui::TComboBox>(bounds);
  control->SetStyle(style == CBS_SIMPLE ? gui::csSimple : style == CBS_DROPDOWN ? gui::csDropDown : gui::csDropDownList);
  for (int i = 0; i < 5; ++i) control->Items()->Add("choice " + std::to_string(i));
  const HWND combo = control->Handle();
  auto* adapter = Adapt<TacComboBoxWnd>(combo, control);
  int itemHeight = int(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  HWND list = nullptr;
  if (style == CBS_SIMPLE) {
    // The list of a simple box is a child window and can be searched for under the combo. A
    // dropped list is not a child of it, so the other branch takes its handle from the adapter
    // after the click.
    list = FindWindowExA(combo, nullptr, "ComboLBox", nullptr);
  } else {
    gui::TRect button{};
    adapter->GetButtonRect(button);
    session.Click(ScreenPoint(combo, (button.left + button.right) / 2, 10));
    ASSERT_NE(adapter->ListHandle, nullptr) << "the list asked for its colours";
    list = adapter->ListHandle;
    ASSERT_TRUE(IsWindowVisible(list));
    RECT lr{};
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.right - lr.left, gui::RectWidth(bounds) + 1) << "one pixel wider than the box sets it";
    SaveHost(std::string("adapter_combo_dropped_") + GetParam().Name + ".png");
    SaveScreenshot(list, std::string("adapter_combo_list_") + GetParam().Name + ".png");
    // The button shows the open list: the pressed state.
    Surface shot = Shot(combo);
    EXPECT_EQ(Differences(shot, ComboButtonImage(adapter).get(), button), TBox{});
  }
  ASSERT_NE(list, nullptr);
  ASSERT_NE(adapter->ListAdapter, nullptr);
  EXPECT_EQ(adapter->ListAdapter->SimpleBox, style == CBS_SIMPLE);
  EXPECT_EQ(adapter->ListAdapter->CommonData->SkinSection(), "EDIT");
  // The list is painted in the skin's colour, which the adapter gave the control.
  Surface listShot = session.Capture(list, true);
  // The sample is halfway down the first row and at x 100, to the right of the short item text, so
  // it meets background and not a letter.
  EXPECT_EQ(At(listShot, 100, itemHeight / 2), uint32_t(SectionOf(adapter->ListAdapter).Color));
  EXPECT_EQ(uint32_t(control->Color()), uint32_t(SectionOf(adapter).Color));
  // This is the middle of the third row, index 2. With rows 16 pixels high, y is 32 + 8 = 40,
  // inside the row's 32 to 47.
  POINT item{8, itemHeight * 2 + itemHeight / 2};
  ClientToScreen(list, &item);
  session.MoveMouse(item);
  session.Click(item);
  EXPECT_EQ(control->ItemIndex(), 2);
  if (style != CBS_SIMPLE) EXPECT_FALSE(IsWindow(list)) << "the list closed";
  else SaveHost("adapter_combo_simple.png");
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboStyles,
                         ::testing::Values(TStyleCase{"Simple", CBS_SIMPLE}, TStyleCase{"DropDown", CBS_DROPDOWN},
                                           TStyleCase{"DropDownList", CBS_DROPDOWNLIST}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ComboAdapter, TheButtonSitsAtTheLeftForRightToLeftReading) {
  const HWND ltr = RawCombo(CBS_DROPDOWNLIST, gui::Bounds(30, 20, 150, 24));
  const HWND rtl = RawCombo(CBS_DROPDOWNLIST, gui::Bounds(30, 60, 150, 24), WS_EX_RTLREADING);
  SendMessageA(rtl, CB_SETCURSEL, 1, 0);
  auto* left = Adapt<TacComboBoxWnd>(ltr);
  auto* right = Adapt<TacComboBoxWnd>(rtl);
  // The button is as wide as a vertical scroll bar and keeps 2 pixels from the box's edges. If w
  // is 17, it spans 131 to 148 in the left-to-right box and 2 to 19 in the right-to-left one.
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  gui::TRect a{}, b{};
  left->GetButtonRect(a);
  right->GetButtonRect(b);
  EXPECT_EQ(a, gui::Rect(150 - w - 2, 2, 150 - 2, 22));
  EXPECT_EQ(b, gui::Rect(2, 2, 2 + w, 22));
  for (auto [adapter, button] : {std::pair{left, a}, {right, b}}) {
    Surface shot = Shot(adapter->Handle);
    auto image = ComboButtonImage(adapter);
    EXPECT_EQ(Differences(shot, image.get(), button), TBox{}) << "the skin's button is on screen";
    // ComboButtonImage leaves the key colour wherever nothing is painted. Together with the match
    // above, a different colour at this pixel shows that the button was really drawn there.
    EXPECT_NE(At(shot, button.left + 3, 11), 0xFF00FFu);
  }
  // The printed text lies between the button and the right edge.
  auto printed = Printed(rtl);
  // The search begins where the button ends and stops 3 pixels before the right edge, so neither
  // the button nor the border counts as text.
  const TBox text = PrintedText(right, printed.get(), b.right, printed->Width() - 3);
  EXPECT_FALSE(text.Empty());
  EXPECT_LE(text.left, b.right + 3) << "the text starts right of the button";
  SaveHost("adapter_combo_rtl.png");
}

TEST_F(ComboAdapter, OnlyAFocusedDropDownListPrintsItsTextHighlighted) {
  const HWND list = RawCombo(CBS_DROPDOWNLIST, gui::Bounds(30, 20, 150, 24));
  const HWND drop = RawCombo(CBS_DROPDOWN, gui::Bounds(30, 60, 150, 24));
  // Both boxes get a selected item, so each has a text that could be highlighted.
  for (HWND combo : {list, drop}) SendMessageA(combo, CB_SETCURSEL, 1, 0);
  auto* listAdapter = Adapt<TacComboBoxWnd>(list);
  Adapt<TacComboBoxWnd>(drop);
  const uint32_t highlight = gui::ColorToRGB(gui::clHighlight);
  gui::TRect button{};
  listAdapter->GetButtonRect(button);
  SetFocus(list);
  // The messages that follow the focus change are handled before the print, which must show the
  // box in its focused state.
  session.PumpUntilIdle();
  auto focused = Printed(list);
  // The pixel lies just left of the button, beyond the short text, so it shows the highlight's
  // background and not a letter.
  EXPECT_EQ(BitmapRgb(focused.get(), button.left - 3, 10), highlight);
  SetFocus(drop);
  session.PumpUntilIdle();
  // Moving the focus once gives both negative cases: a focused box of the other style, and a
  // drop-down list that has lost the focus.
  auto dropFocused = Printed(drop);
  auto unfocusedList = Printed(list);
  // One button rectangle serves both bitmaps because the boxes have the same size and reading
  // order.
  for (auto* bmp : {dropFocused.get(), unfocusedList.get()})
    for (int x = 4; x < button.left - 1; ++x) ASSERT_NE(BitmapRgb(bmp, x, 10), highlight) << x;
}

TEST_F(ComboAdapter, ATenThousandCharacterItemIsReadWhole) {
  // No items are added here, so the long text becomes item 0, the one selected below.
  const HWND combo = RawCombo(CBS_DROPDOWNLIST, gui::Bounds(30, 20, 150, 24), 0, 0);
  // One "W" and 9999 times "i" make the 10000 characters that CB_GETLBTEXTLEN must report.
  const std::string longText = "W" + std::string(9999, 'i');
  SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(longText.c_str()));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  auto* adapter = Adapt<TacComboBoxWnd>(combo);
  auto printed = Printed(combo);
  gui::TRect button{};
  adapter->GetButtonRect(button);
  ASSERT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 0, 0), 10000);
  // The item's wide first letter is drawn where the text starts.
  const TBox text = PrintedText(adapter, printed.get(), 3, button.left);
  EXPECT_FALSE(text.Empty());
  // The search began at x 3, so the letter's ink may start at most 3 pixels further in. A text
  // that was lost would have left the box empty.
  EXPECT_LE(text.left, 6);
}

TEST_F(ComboAdapter, RemovingTheSkinGivesTheListAPlainBorderAndFreesItsBrush) {
  const HWND combo = RawCombo(CBS_SIMPLE, gui::Bounds(30, 20, 150, 120));
  auto* adapter = Adapt<TacComboBoxWnd>(combo);
  const HWND list = adapter->ListHandle;
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_BORDER);
  // Every colouring of the list hands out the same brush.
  const HDC dc = GetDC(list);
  // The handle is cleared before each of the two requests so that both start from the same state.
  // Equal answers then show that a brush is not made anew for each request.
  adapter->ListHandle = nullptr;
  const auto first = HBRUSH(SendMessageA(combo, WM_CTLCOLORLISTBOX, WPARAM(dc), LPARAM(list)));
  adapter->ListHandle = nullptr;
  const auto second = HBRUSH(SendMessageA(combo, WM_CTLCOLORLISTBOX, WPARAM(dc), LPARAM(list)));
  ReleaseDC(list, dc);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // GetObjectType returns 0 for a handle that is no longer a GDI object, so this shows the brush
  // alive before the skin is removed, and the last check shows it gone.
  EXPECT_NE(GetObjectType(first), 0u);

  SendSkinCmd(combo, SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_EQ(adapter->ListHandle, nullptr);
  EXPECT_EQ(adapter->ListAdapter, nullptr);
  // The style is read through the local copy of the handle, because the adapter has just forgotten
  // its own.
  const LONG style = GetWindowLongA(list, GWL_STYLE);
  EXPECT_TRUE(style & WS_BORDER);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_EQ(GetObjectType(first), 0u) << "the brush went with the skin";
}

// The flat skin has neither a combo-box button section nor an arrow image: the box keeps a
// drop-down button of its own look, with the arrow, where the adapter places the button,
// pressed while the list is open.
class FlatCombo : public ComboAdapter {
protected:
  FlatCombo() : ComboAdapter(kit::FlatSkin()) {}
};

TEST_F(FlatCombo, TheBoxKeepsItsOwnDropDownButton) {
  for (const DWORD style : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
    const HWND combo = RawCombo(style, gui::Bounds(30, style == CBS_DROPDOWN ? 60 : 20, 150, 24));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    auto* adapter = Adapt<TacComboBoxWnd>(combo);
    Settle(combo);
    gui::TRect button{};
    adapter->GetButtonRect(button);
    // The arrow search below covers 9 columns, cx - 4 to cx + 4, so a button of at least 9 pixels
    // holds all of them. For a button from 131 to 148, cx is 139 and the columns are 135 to 143.
    ASSERT_GT(gui::RectWidth(button), 8);
    Surface shot = Shot(combo);
    // The button's face and its dark arrow in the middle.
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // The corner pixel, 2 in from the edges, is on the face and clear of the arrow. The mask drops
    // the top byte, leaving only the three colour bytes.
    EXPECT_EQ(At(shot, button.left + 2, button.top + 2), uint32_t(gui::ColorToRGB(gui::clBtnFace)) & 0xFFFFFF);
    // Counts the pure black pixels in a block of 7 rows by 9 columns around the button's centre,
    // so the arrow's exact shape does not matter.
    int dark = 0;
    for (int y = cy - 3; y <= cy + 3; ++y)
      for (int x = cx - 4; x <= cx + 4; ++x) dark += At(shot, x, y) == 0;
    EXPECT_GT(dark, 4) << "the arrow";
    EXPECT_EQ(Differences(shot, ComboButtonImage(adapter).get(), button), TBox{});
  }
  SaveHost("adapter_combo_flat.png");
}

}  // namespace
}  // namespace skin::testing
