// The skinned menu bar of an MDI parent and its children: a child without a skin provider of
// its own has its bar items drawn from the parent's skin, and the parent's line shows the
// active child's icon only while that child is maximised with a system menu and an icon.
#include <functional>
#include <string>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/StandardIcons.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

class MdiChildMenu : public FormTest {
protected:
  // The parent, skinned (or not), with a "File" menu; a child without a provider, with its own
  // "Edit" menu merged into the parent's bar, shown in front.
  void MakeForms(bool SkinnedParent) {
    parent = new gui::TForm(gui::Application);
    parent->SetFormStyle(gui::fsMDIForm);
    parent->SetBounds(40, 30, 560, 420);
    parent->SetMenu(MenuWith(parent, "&File", 0));
    parent->HandleNeeded();
    if (SkinnedParent) Skin(parent);
    parent->Show();
    session.PumpUntilIdle();
    child = new gui::TForm(gui::Application);
    child->SetFormStyle(gui::fsMDIChild);
    child->SetBounds(20, 20, 250, 180);
    child->SetMenu(MenuWith(child, "&Edit", 1));
    child->Show();
    session.PumpUntilIdle();
    edit = child->Menu()->Items()->Items(0);
    manager->Menus()->HookItem(edit, true);
  }
  static gui::TMainMenu* MenuWith(gui::TForm* Form, const char* Caption, int Group) {
    auto* menu = new gui::TMainMenu(Form);
    auto* item = new gui::TMenuItem(Form);
    item->SetCaption(Caption);
    item->SetGroupIndex(uint8_t(Group));
    menu->Items()->Add(item);
    return menu;
  }
  // The child's item drawn as the parent's bar asks for it, into a bitmap of the item's size
  // that starts all white.
  std::unique_ptr<gui::TBitmap> DrawnChildItem() {
    auto bitmap = std::make_unique<gui::TBitmap>();
    bitmap->SetPixelFormat(gui::pf32bit);
    bitmap->SetSize(kWidth, kHeight);
    const win::RECT all{0, 0, kWidth, kHeight};
    win::FillRect(bitmap->Canvas()->Handle(), &all, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
    win::DRAWITEMSTRUCT item{};
    item.CtlType = win::ODT_MENU;
    item.itemID = edit->Command();
    item.hDC = bitmap->Canvas()->Handle();
    item.rcItem = all;
    win::SendMessageA(parent->Handle(), win::WM_DRAWITEM, 0, win::LPARAM(&item));
    return bitmap;
  }
  static int CountOf(gui::TBitmap* Image, uint32_t Color) {
    int n = 0;
    for (int y = 0; y < Image->Height(); ++y)
      for (int x = 0; x < Image->Width(); ++x) n += ImageColor(Image, x, y) == Color;
    return n;
  }

  static constexpr int kWidth = 48, kHeight = 19;
  gui::TForm* parent = nullptr;
  gui::TForm* child = nullptr;
  gui::TMenuItem* edit = nullptr;
};

TEST_F(MdiChildMenu, AChildWithoutProviderHasItsBarItemsDrawnFromTheParentsSkin) {
  MakeForms(true);
  ASSERT_EQ(MDIParentProvider, ProviderOf(parent));
  ASSERT_EQ(ProviderOf(child), nullptr);
  ASSERT_TRUE(edit->OnAdvancedDrawItem == gui::Bind(manager->Menus(), &TsSkinableMenus::DrawBarItem));
  const std::unique_ptr<gui::TBitmap> drawn = DrawnChildItem();
  EXPECT_TRUE(SaveImage(drawn.get(), "mdi_child_bar_item.png"));
  const TsSkinArrays& skin = manager->Skin();
  const TsGeneralData& line = skin.Sections[size_t(SectionIndexOf(&skin, "MENULINE"))];
  EXPECT_GT(CountOf(drawn.get(), uint32_t(line.TextColor)), 10) << "the caption in the menu line's colours";
  EXPECT_EQ(CountOf(drawn.get(), 0xFFFFFF), 0) << "the skin under all of it";
}

TEST_F(MdiChildMenu, WithoutASkinnedParentTheChildsItemIsLeftAlone) {
  MakeForms(false);
  ASSERT_EQ(MDIParentProvider, nullptr);
  const std::unique_ptr<gui::TBitmap> drawn = DrawnChildItem();
  EXPECT_EQ(CountOf(drawn.get(), 0xFFFFFF), kWidth * kHeight);
}

TEST_F(MdiChildMenu, TheChildsIconShowsOnlyWhileItIsMaximisedWithASystemMenuAndAnIcon) {
  MakeForms(true);
  gui::TIcon icon;
  icon.SetHandle(win::CopyIcon(win::LoadIconA(nullptr, win::IDI_APPLICATION)));
  const std::function<void()> none = [] {};
  const struct {
    const char* Name;
    std::function<void()> Change;
    bool Visible;
  } cases[] = {
      {"normal", none, false},
      {"maximised without an icon", [&] { child->SetWindowState(gui::wsMaximized); }, false},
      {"maximised with its own icon", [&] { child->SetIcon(&icon); }, true},
      {"without a system menu", [&] { child->SetBorderIcons({}); }, false},
      {"with its system menu again", [&] { child->SetBorderIcons({gui::biSystemMenu}); }, true},
      {"restored", [&] { child->SetWindowState(gui::wsNormal); }, false},
      {"maximised with the application's icon",
       [&] {
         gui::TIcon empty;
         child->SetIcon(&empty);
         gui::Application->SetIcon(&icon);
         child->SetWindowState(gui::wsMaximized);
       },
       true},
      {"the parent's provider gone", [&] { delete ProviderOf(parent); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    session.PumpUntilIdle();
    EXPECT_EQ(MdiChildIconVisible(), c.Visible);
  }
  gui::TIcon empty;
  gui::Application->SetIcon(&empty);
}

// The parent's form image while the child is maximised: the child's icon leads the menu line
// and the child's merged item is drawn there next to the parent's own.
TEST_F(MdiChildMenu, TheParentsLineShowsTheMaximisedChildsIconAndItsMergedItem) {
  MakeForms(true);
  gui::TIcon icon;
  icon.SetHandle(win::CopyIcon(win::LoadIconA(nullptr, win::IDI_APPLICATION)));
  child->SetIcon(&icon);
  child->SetWindowState(gui::wsMaximized);
  session.PumpUntilIdle();
  ASSERT_TRUE(MdiChildIconVisible());
  TsSkinProvider* provider = ProviderOf(parent);
  gui::TBitmap* image = RebuiltImage(*provider);
  EXPECT_TRUE(SaveImage(image, "mdi_parent_line_maximised_child.png"));
  const win::HWND wnd = parent->Handle();
  const int frame = GetWndFrameWidth(wnd, nullptr, true);
  const int top = GetOwnFrameWidth(wnd, nullptr, true) + GetFormCaptionHeight(*provider, true);
  const int size = provider->MenuLineHeight() - 2;
  // The icon as DrawIconEx draws it over the line's background, pixel for pixel.
  const gui::TRect at{frame + 1, top + 1, frame + 1 + size, top + 1 + size};
  TMenuBarItemPlace place;
  ASSERT_TRUE(provider->PlaceMenuBarItem(image->Canvas(), at, place));
  auto expected = graphics::MakeBitmap32(size, size);
  win::BitBlt(expected->Canvas()->Handle(), 0, 0, size, size, place.LineImage->Canvas()->Handle(), place.At.x,
              place.At.y, win::SRCCOPY);
  win::DrawIconEx(expected->Canvas()->Handle(), 0, 0, icon.Handle(), size, size, 0, nullptr, win::DI_NORMAL);
  int differing = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) differing += ImageColor(image, at.left + x, at.top + y) != ImageColor(expected.get(), x, y);
  EXPECT_EQ(differing, 0) << "the child's icon";
  const TsSkinArrays& skin = manager->Skin();
  const TsGeneralData& line = skin.Sections[size_t(SectionIndexOf(&skin, "MENULINE"))];
  // The merged item, found on the parent's bar, is drawn in the menu line's text colour.
  win::HMENU bar = win::GetMenu(wnd);
  int position = -1;
  for (int i = 0; i < win::GetMenuItemCount(bar); ++i)
    if (win::GetMenuItemID(bar, i) == win::UINT(edit->Command())) position = i;
  ASSERT_GE(position, 0) << "the child's item on the parent's bar";
  win::RECT r{}, w{};
  ASSERT_TRUE(win::GetMenuItemRect(wnd, bar, win::UINT(position), &r));
  win::GetWindowRect(wnd, &w);
  auto item = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
  win::BitBlt(item->Canvas()->Handle(), 0, 0, item->Width(), item->Height(), image->Canvas()->Handle(),
              r.left - w.left, r.top - w.top, win::SRCCOPY);
  EXPECT_GT(CountOf(item.get(), uint32_t(line.TextColor)), 10) << "the child's caption";
}

}  // namespace
}  // namespace skin::testing
