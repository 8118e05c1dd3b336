// The menu line of a skinned form: items with their own drawing are drawn into the image at
// their place, the background kept aside holds no item, and a single item is redrawn onto the
// window.
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

class MenuLine : public FormTest {
protected:
  explicit MenuLine(kit::TSkin Skin = kit::FullSkin()) : FormTest(std::move(Skin)) {}
  // A sizeable form with a main menu of one item, "File", skinned and shown.
  gui::TForm* ShownWithMenu(gui::TMainMenu*& Menu) {
    gui::TForm* form = MakeForm(gui::bsSizeable);
    Menu = new gui::TMainMenu(form);
    auto* item = new gui::TMenuItem(form);
    item->SetCaption("File");
    Menu->Items()->Add(item);
    form->SetMenu(Menu);
    Skin(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
};

constexpr gui::TColor kItemColor = 0x2020E0;  // red in the low byte

// Fills the item's rectangle with one colour and notes the rectangles it was given.
struct TItemPainter {
  std::vector<gui::TRect> Rects;
  void Draw(gui::TObject*, gui::TCanvas* Canvas, gui::TRect R, gui::TOwnerDrawState) {
    Rects.push_back(R);
    Canvas->Brush()->SetColor(kItemColor);
    Canvas->FillRect(R);
  }
};

TEST_F(MenuLine, ItemsWithTheirOwnDrawingAreDrawnOverTheKeptBackground) {
  // Without the skinned menus the bar items are not taken over and keep their own drawing.
  SkinnedMenuSlots = TSkinnedMenuSlots();
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* menu = new gui::TMainMenu(form);
  TItemPainter painter;
  for (const char* caption : {"File", "Edit"}) {
    auto* item = new gui::TMenuItem(form);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  menu->Items()->Items(0)->OnAdvancedDrawItem = gui::Bind(&painter, &TItemPainter::Draw);
  form->SetMenu(menu);
  TsSkinProvider* provider = Skin(form);
  form->Show();
  session.PumpUntilIdle();
  painter.Rects.clear();  // the window's own menu bar draws the item too
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "menu_line_item.png"));
  // Only the item with a handler was drawn, at its place in the image: its window rectangle
  // less the window's position.
  ASSERT_EQ(painter.Rects.size(), 1u);
  const gui::TRect r = painter.Rects[0];
  win::RECT item{};
  ASSERT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), 0, &item));
  EXPECT_EQ(r.left, item.left - form->Left());
  EXPECT_EQ(r.top, item.top - form->Top());
  EXPECT_EQ(ImageColor(image, (r.left + r.right) / 2, (r.top + r.bottom) / 2), uint32_t(kItemColor));
  // The kept background (from x 4, y 22 of the image) has no item in it.
  gui::TBitmap* line = provider->FMenuLineImage.get();
  EXPECT_NE(ImageColor(line, (r.left + r.right) / 2 - 4, (r.top + r.bottom) / 2 - 22), uint32_t(kItemColor));

  // One item redrawn: into the image and onto the window at once.
  painter.Rects.clear();
  provider->RepaintMenuItem(menu->Items()->Items(0), r, {gui::odSelected});
  ASSERT_EQ(painter.Rects.size(), 1u);
  EXPECT_EQ(session.PixelAt(form->Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, false),
            uint32_t(kItemColor));
  // An item of no main menu is left alone.
  gui::TMenuItem stranger(nullptr);
  stranger.OnAdvancedDrawItem = gui::Bind(&painter, &TItemPainter::Draw);
  provider->RepaintMenuItem(&stranger, r, {});
  EXPECT_EQ(painter.Rects.size(), 1u);
}

TEST_F(MenuLine, InvalidatingTheLineMeasuresItAgain) {
  gui::TMainMenu* menu = nullptr;
  TsSkinProvider* provider = ProviderOf(ShownWithMenu(menu));
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_EQ(provider->MenuLineCount(), 1);
  // A count that is wrong and a scribble in the line: the repaint that follows the
  // invalidation measures the line again and builds the image anew.
  provider->FMenuLines = 3;
  provider->FMenuLineDirty = false;
  provider->SkinData()->FBgDirty = false;
  static_cast<uint32_t*>(image->ScanLine(30))[100] = 0xFF123456;
  provider->InvalidateMenuLine();
  EXPECT_EQ(provider->FMenuLines, 1);
  EXPECT_FALSE(provider->SkinData()->FBgDirty);
  EXPECT_NE(static_cast<uint32_t*>(image->ScanLine(30))[100], 0xFF123456u);
  // While the form is updating, the invalidation only marks the line.
  provider->SkinData()->FStateFlags |= sfUpdating;
  provider->InvalidateMenuLine();
  EXPECT_EQ(provider->FMenuLines, -1);
  EXPECT_TRUE(provider->FMenuLineDirty);
  EXPECT_TRUE(provider->SkinData()->FBgDirty);
  provider->SkinData()->FStateFlags &= uint16_t(~sfUpdating);
}

// With extended borders under a skin that leaves the extended frame to the shadow, the menu
// line's ends show its own background, not the shadow's inner part laid over the image there.
class MenuLineShadowed : public MenuLine {
protected:
  MenuLineShadowed() : MenuLine(kit::FlatSkin()) { manager->SetExtendedBorders(true); }
};

TEST_F(MenuLineShadowed, TheLinesEndsShowItsBackground) {
  gui::TMainMenu* menu = nullptr;
  gui::TForm* form = ShownWithMenu(menu);
  ASSERT_NE(ProviderOf(form)->FExtBorder, nullptr);
  SaveScreenshot(form->Handle(), "menu_line_shadowed.png");
  win::RECT r{};
  ASSERT_TRUE(win::GetMenuItemRect(form->Handle(), menu->Handle(), 0, &r));
  const int y = (r.top + r.bottom) / 2 - form->Top(), frame = GetWndFrameWidth(form->Handle(), nullptr, false);
  const uint32_t background = session.PixelAt(form->Handle(), form->Width() / 2, y, false);
  int other = 0;
  for (int i = 0; i < 4; ++i)
    for (const int x : {frame + i, form->Width() - frame - 1 - i})
      other += session.PixelAt(form->Handle(), x, y, false) != background;
  EXPECT_EQ(other, 0);
}

// With extended borders under skins that leave the extended frame to the shadow (its inner part
// wider than the window's own frame), the title's lowest rows, shown by the border window right
// above the menu line, reach as far as the menu line and client area do: beside the client's
// first and last four columns no pixel of the frame shows between the caption buttons and the
// client area.
class MenuLineExtended : public MenuLine, public ::testing::WithParamInterface<int> {
protected:
  static kit::TSkin SkinOf(int Index) { return Index == 0 ? kit::FlatSkin() : kit::TexturesSkin(); }
  MenuLineExtended() : MenuLine(SkinOf(GetParam())) { manager->SetExtendedBorders(true); }
};

TEST_P(MenuLineExtended, TheTitleMeetsTheMenuLineAtBothEnds) {
  gui::TMainMenu* menu = nullptr;
  gui::TForm* form = ShownWithMenu(menu);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(provider->FExtBorder, nullptr);
  win::RECT f{}, b{};
  win::GetWindowRect(form->Handle(), &f);
  win::GetWindowRect(provider->FExtBorder->Wnd(), &b);
  const gui::TPoint origin = form->ClientToScreen({0, 0});
  const win::RECT client{origin.x, origin.y, origin.x + form->ClientWidth(), origin.y + form->ClientHeight()};
  const int from = b.top + provider->FCloseButton.Rect.bottom;
  ExpectTitleEndsWithoutFrame(client, from, {f.right - 2, (f.top + f.bottom) / 2});
  EXPECT_TRUE(display::SavePng(ScreenPart(b), "menu_line_extended_" + skin.Name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(ShadowFrames, MenuLineExtended, ::testing::Values(0, 1),
                         [](const auto& Info) { return Info.param == 0 ? "Flat" : "Textures"; });

}  // namespace
}  // namespace skin::testing
