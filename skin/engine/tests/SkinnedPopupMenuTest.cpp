// Skinned pop-up menus opened for real on the headless display: each item kind as it shows on
// the composed screen, the level's background, the window's region and the extra line.
#include <gtest/gtest.h>

#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/tests/MenuFixture.h"
#include "skin/engine/tests/SkinnedTestControls.h"

namespace skin::testing {
namespace {

class PopupItems : public MenuTest {
protected:
  explicit PopupItems(bool WithCheck = true) : PopupItems(MenuSkin(WithCheck)) {}
  explicit PopupItems(const kit::TSkin& Skin) : MenuTest(Skin) {
    gui::TMenuItem* root = popup->Items();
    heading = Add(root, "-Options-");
    divider = Add(root, "-");
    checked = Add(root, "Checked");
    checked->SetChecked(true);
    right = Add(root, "\bRight");
    plain = Add(root, "Plain");
    sub = Add(root, "More");
    Add(sub, "Deeper");
    manager->Menus()->CaptionFont()->SetColor(0x0000FF);
    manager->Menus()->HookMenuComponent(popup, true);
  }
  gui::TMenuItem *heading, *divider, *checked, *right, *plain, *sub;
};

TEST_F(PopupItems, EachKindShowsAsTheSkinSaysOnTheComposedScreen) {
  const int margin = 2, spacing = 8, glyph = 16;
  WhileOpen(popup, {100, 80}, [&](win::HWND window) {
    SaveScreen("menu_popup_items.png");
    const TMenuBgRecord* record = manager->Menus()->FindMenuBg(plain, 0, nullptr, 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Window, window);
    win::RECT frame;
    win::GetWindowRect(window, &frame);
    EXPECT_EQ(record->Image->Width(), frame.right - frame.left);
    EXPECT_EQ(record->Image->Height(), frame.bottom - frame.top);

    // The divider is two pixels high: a line in the skin's border colour from the end of the
    // glyph strip (margin + glyph + spacing, plus 2), the background under it.
    const win::RECT line = ItemRect(divider);
    EXPECT_EQ(line.bottom - line.top, 2);
    const uint32_t border = PixelOf(manager->Skin().Data.BorderColor);
    const int lineStart = margin + glyph + spacing + 2;
    EXPECT_EQ(ScreenPixel(line.left + lineStart, line.top), border);
    EXPECT_EQ(ScreenPixel(line.right - 1, line.top), border);
    EXPECT_NE(ScreenPixel(line.left + lineStart - 1, line.top), border);
    EXPECT_NE(ScreenPixel(line.left + lineStart, line.top + 1), border);

    // The heading: the word between the "-" signs in the caption font, centred, on TOOLBAR.
    const win::RECT head = ItemRect(heading);
    const auto [textLeft, textRight] = ColumnsOf(head, PixelOf(0x0000FF));
    ASSERT_GE(textLeft, 0);
    const int width = TextWidthIn(manager->Menus()->CaptionFont(), "Options");
    EXPECT_NEAR(textRight - textLeft + 1, width, 2);
    EXPECT_NEAR((textLeft + textRight) / 2, (head.left + head.right) / 2, 2);
    gui::TBitmap toolbar;
    toolbar.SetPixelFormat(gui::pf32bit);
    const int w = head.right - head.left, h = head.bottom - head.top;
    toolbar.SetSize(w, h);
    win::BitBlt(toolbar.Canvas()->Handle(), 0, 0, w, h, record->Image->Canvas()->Handle(), head.left - frame.left,
                head.top - frame.top, win::SRCCOPY);
    PaintSectionItem(Section("TOOLBAR"), "TOOLBAR", graphics::MakeCacheInfo(&toolbar), -1, -1, manager.get(), &toolbar,
                     {1, 1}, {1, 1, w - 1, h - 1}, 0);
    for (int x : {1, 3, w - 4, w - 2})
      EXPECT_EQ(ScreenPixel(head.left + x, head.top + h / 2), Row32(toolbar, h / 2)[x] & 0xFFFFFF) << x;

    // A normal item's text starts after the glyph column; one starting with a backspace is
    // right-aligned and followed by six spaces.
    const uint32_t text = PixelOf(SectionData("MENUITEM").TextColor);
    const win::RECT p = ItemRect(plain);
    EXPECT_NEAR(ColumnsOf(p, text).first, p.left + glyph + 2 * margin + spacing, 2);
    const win::RECT r = ItemRect(right);
    gui::TBitmap measure;
    measure.SetSize(4, 4);
    measure.Canvas()->SetFont(gui::Screen->MenuFont());
    EXPECT_NEAR(ColumnsOf(r, text).second, r.right - measure.Canvas()->TextWidth("      ") - 1, 2);
    EXPECT_NEAR(ColumnsOf(r, text).second - ColumnsOf(r, text).first + 1, measure.Canvas()->TextWidth("Right"), 2);
  });
}

// A checked item without a glyph shows the skin's "CHECK" image, or "BOXCHECKED" without one.
class CheckedItems : public PopupItems, public ::testing::WithParamInterface<bool> {
protected:
  CheckedItems() : PopupItems(GetParam()) {}
};

TEST_P(CheckedItems, ShowTheSkinsCheckImage) {
  const std::string name = GetParam() ? "CHECK" : "BOXCHECKED";
  const int global = Section("GLOBALINFO");
  const int index = MaskIndexOf(&manager->Skin(), global, "GLOBALINFO", name);
  ASSERT_TRUE(MaskIndexValid(&manager->Skin(), index));
  const graphics::TsMaskData& mask = manager->Skin().Masks[size_t(index)];
  gui::TBitmap* source = MaskSourceBitmap(mask);
  const int mw = MaskImageWidth(mask), mh = MaskImageHeight(mask);
  WhileOpen(popup, {100, 80}, [&](win::HWND) {
    SaveScreen("menu_checked_" + name + ".png");
    const win::RECT item = ItemRect(checked);
    const int left = item.left + 2, top = item.top + (item.bottom - item.top - mh) / 2;
    int compared = 0;
    for (int y = 0; y < mh; ++y)
      for (int x = 0; x < mw; ++x) {
        const uint32_t pixel = Row32(*source, mask.SourceRect.top + y)[mask.SourceRect.left + x] & 0xFFFFFF;
        if (pixel == 0xFF00FF) continue;
        ++compared;
        EXPECT_EQ(ScreenPixel(left + x, top + y), pixel) << x << "," << y;
      }
    EXPECT_GT(compared, mw * mh / 2);
  });
}

INSTANTIATE_TEST_SUITE_P(Skins, CheckedItems, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "Check" : "BoxChecked"; });

// A skin without the menu-item section and without check images still shows every caption and
// the check mark, in the system's menu text colour.
class BarePopupItems : public PopupItems {
protected:
  BarePopupItems() : PopupItems(BareMenuSkin()) {}
};

TEST_F(BarePopupItems, ShowTheirCaptionsAndCheckMarkInTheSystemsColours) {
  ASSERT_LT(Section("MENUITEM"), 0);
  const uint32_t text = PixelOf(gui::ColorToRGB(gui::clMenuText));
  WhileOpen(popup, {100, 80}, [&](win::HWND) {
    SaveScreen("menu_bare_items.png");
    for (gui::TMenuItem* item : {checked, right, plain, sub}) {
      SCOPED_TRACE(item->Caption());
      EXPECT_GE(ColumnsOf(ItemRect(item), text).first, 0);
    }
    const win::RECT item = ItemRect(checked);
    const auto [first, last] = ColumnsOf({item.left, item.top, item.left + 20, item.bottom}, text);
    EXPECT_GE(first, item.left + 2) << "the check mark in the glyph column";
    EXPECT_GT(last - first, 3);
  });
}

TEST_F(PopupItems, RoundedPopupsAreCutByTheirRegion) {
  const uint32_t under = ScreenPixel(100, 80);
  WhileOpen(popup, {100, 80}, [&](win::HWND window) {
    SaveScreen("menu_popup_region.png");
    win::RECT frame;
    win::GetWindowRect(window, &frame);
    ASSERT_EQ(frame.left, 100);
    ASSERT_EQ(frame.top, 80);
    const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(win::GetWindowRgn(window, region), win::ERROR);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    EXPECT_FALSE(win::PtInRegion(region, 0, 0));
    EXPECT_FALSE(win::PtInRegion(region, w - 1, 0));
    EXPECT_FALSE(win::PtInRegion(region, 0, h - 1));
    EXPECT_FALSE(win::PtInRegion(region, w - 1, h - 1));
    EXPECT_TRUE(win::PtInRegion(region, w / 2, 0));
    EXPECT_TRUE(win::PtInRegion(region, w / 2, h / 2));
    win::DeleteObject(region);
    // The form shows through the cut corner, the menu's background beside it.
    EXPECT_EQ(ScreenPixel(frame.left, frame.top), under);
    const TMenuBgRecord* record = manager->Menus()->FindMenuBg(nullptr, 0, window, 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(ScreenPixel(frame.left + w / 2, frame.top), Row32(*record->Image, 0)[w / 2] & 0xFFFFFF);
  });
}

// A pop-up menu a control is given after the skin loaded is skinned when the control asks for
// it with the right button, like every menu the skin found.
using ContextMenus = MenuTest;

TEST_F(ContextMenus, AMenuGivenAfterTheSkinLoadedShowsTheSkinsItemBackground) {
  auto* control = new TSkinnedControl(form, 0, "PANEL");
  control->SetBounds(20, 20, 120, 80);
  control->SetParent(form);
  gui::TMenuItem* plain = Add(popup->Items(), "Plain");
  Add(popup->Items(), "Other");
  control->SetPopupMenu(popup);
  session.PumpUntilIdle();
  ASSERT_FALSE(popup->OwnerDraw());

  bool looked = false;
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (looked || Info.Kind != "Menu") return -1;
    looked = true;
    SaveScreen("menu_context_skinned.png");
    const TMenuBgRecord* record = manager->Menus()->FindMenuBg(plain, 0, nullptr, 0);
    EXPECT_TRUE(record);
    if (!record) return -1;
    EXPECT_EQ(record->Window, Window);
    // The item's background is the skin's menu item painted over the level's background.
    win::RECT frame;
    win::GetWindowRect(Window, &frame);
    const win::RECT item = ItemRect(plain);
    const int w = item.right - item.left, h = item.bottom - item.top;
    gui::TBitmap expected;
    expected.SetPixelFormat(gui::pf32bit);
    expected.SetSize(w, h);
    const gui::TPoint place{item.left - frame.left, item.top - frame.top};
    win::BitBlt(expected.Canvas()->Handle(), 0, 0, w, h, record->Image->Canvas()->Handle(), place.x, place.y,
                win::SRCCOPY);
    PaintSectionItem(Section("MENUITEM"), "MENUITEM", graphics::MakeCacheInfo(record->Image.get()), -1, -1,
                     manager.get(), &expected, place, {0, 0, w, h}, 0);
    for (int x : {w - 12, w - 8, w - 4})
      EXPECT_EQ(ScreenPixel(item.left + x, item.top + h / 2), Row32(expected, h / 2)[x] & 0xFFFFFF) << x;
    EXPECT_NE(ScreenPixel(item.left + w - 8, item.top + h / 2), PixelOf(gui::ColorToRGB(gui::clMenu)));
    return -1;
  });
  session.Click(Center(control), 1);
  win::SetDialogResponder(nullptr);
  EXPECT_TRUE(looked);
  EXPECT_TRUE(popup->OwnerDraw());
}

}  // namespace
}  // namespace skin::testing
