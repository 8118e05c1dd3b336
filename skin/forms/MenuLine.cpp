// The menu line of a skinned form: its section painted into the form image, a copy of that
// background kept aside to erase one item, a maximised MDI child's icon, and the items (the
// form's and the active MDI child's merged ones) drawn by their own handlers.
#include <utility>
#include <vector>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/Window.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// Items are drawn without accelerator underlines, as a bar the system draws itself.
const gui::TOwnerDrawState kItemState{gui::odNoAccel, gui::odReserved1};

// Set while the main menu is made again, so that a rebuild does not start another.
bool RefreshingMenu = false;

// The place of an item on the window's menu bar, which may also hold items that are not the
// form's (a maximised MDI child's icon and buttons, the active child's merged items); -1 when
// it is not there.
int BarPosition(win::HMENU Bar, gui::TMenuItem* Item) {
  for (int i = 0, count = win::GetMenuItemCount(Bar); i < count; ++i) {
    win::MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_ID | win::MIIM_SUBMENU;
    if (!win::GetMenuItemInfoW(Bar, win::UINT(i), win::TRUE, &info)) continue;
    if (Item->Count() > 0 ? info.hSubMenu == Item->Handle() : info.wID == Item->Command()) return i;
  }
  return -1;
}

// The maximised active child's icon, the application's, or the system's.
win::HICON ChildIcon(gui::TCustomForm* Parent) {
  const gui::TForm* child = Parent->ActiveMDIChild();
  if (child && child->Icon() && child->Icon()->HandleAllocated()) return child->Icon()->Handle();
  if (gui::Application && gui::Application->Icon() && gui::Application->Icon()->HandleAllocated())
    return gui::Application->Icon()->Handle();
  return win::LoadIconA(nullptr, win::IDI_APPLICATION);
}

}  // namespace

void TsSkinProvider::PaintMenuLine() {
  TsSkinManager* manager = Manager();
  gui::TBitmap* image = FSkinData->Cache();
  const win::HWND wnd = FOwnerForm->Handle();
  const gui::TRect s = GetShadowSizes();
  const int lines = MenuLineCount(), lineHeight = MenuLineHeight();
  const int top = GetOwnFrameWidth(wnd, FExtBorder, true) + GetFormCaptionHeight(*this, true) + s.top;
  const int width = ImageWidth();
  int section = FMenuLineSkin.empty() ? -1 : SectionIndexOf(&manager->Skin(), FMenuLineSkin);
  if (!SectionIndexValid(&manager->Skin(), section)) section = SectionIndexOf(&manager->Skin(), "MENULINE");
  if (SectionIndexValid(&manager->Skin(), section))
    PaintSectionItem(section, manager->Skin().Sections[size_t(section)].SectionName, ImageCacheInfo(), -1, -1, manager,
                     image, {s.left, top}, {s.left, top, width - s.right, top + lines * lineHeight + 1},
                     StateIndexFor(section));
  // The background alone, taken before any item is drawn over it.
  FMenuLineImage->SetSize(width - s.left - s.right, lines * lineHeight + 1);
  win::BitBlt(FMenuLineImage->Canvas()->Handle(), 0, 0, FMenuLineImage->Width(), FMenuLineImage->Height(),
              image->Canvas()->Handle(), ClientOffsetLeft() - FOwnerForm->BorderWidth(),
              ClientOffsetTop() - lines * lineHeight - FOwnerForm->BorderWidth() - 1, win::SRCCOPY);
  // A maximised MDI child's icon leads the line.
  if (this == MDIParentProvider && MdiChildIconVisible()) {
    const int size = lineHeight - 2;
    win::DrawIconEx(image->Canvas()->Handle(), GetWndFrameWidth(wnd, FExtBorder, true) + s.left + 1, top + 1,
                    ChildIcon(FOwnerForm), size, size, 0, nullptr, win::DI_NORMAL);
  }
  // An item without drawing and measuring handlers gets the skinned menus' first. The handlers
  // get the image's canvas with a solid brush, whatever the caption text left in it.
  image->Canvas()->Brush()->SetStyle(gui::bsSolid);
  // Every visible item on the bar is drawn: items of one group index are all shown, and the
  // active MDI child's merged items stand in for the form's items of their groups (those are
  // not on the bar then).
  gui::TMainMenu* menu = FOwnerForm->Menu();
  std::vector<std::pair<gui::TMainMenu*, gui::TMenuItem*>> items;
  for (gui::TMainMenu* owner : {menu, menu->Merged()})
    for (int i = 0; owner && i < owner->Items()->Count(); ++i) items.emplace_back(owner, owner->Items()->Items(i));
  for (const auto& [owner, item] : items) {
    if (!item->Visible()) continue;
    if ((!item->OnAdvancedDrawItem || !item->OnMeasureItem) && SkinnedMenuSlots.HookMainMenu) {
      const bool ownerDrawn = owner->OwnerDraw();
      SkinnedMenuSlots.HookMainMenu(manager, owner, true);
      if (!ownerDrawn && owner == menu) RefreshMainMenu();
    }
    if (!item->OnAdvancedDrawItem) continue;
    const int shown = BarPosition(menu->Handle(), item);
    win::RECT r{};
    if (shown < 0 || !win::GetMenuItemRect(wnd, menu->Handle(), win::UINT(shown), &r)) continue;
    const int dx = GetExBorderDelta(FExtBorder) + s.left - FOwnerForm->Left();
    const int dy = GetExTitleDelta(FExtBorder) + s.top - FOwnerForm->Top() + (FSysTitleMin ? 4 : 0);
    // The item whose pop-up is open is highlighted in the window's menu.
    gui::TOwnerDrawState state = kItemState;
    if (win::GetMenuState(menu->Handle(), win::UINT(shown), win::MF_BYPOSITION) & win::MF_HILITE)
      state.Include(gui::odSelected);
    item->OnAdvancedDrawItem(item, image->Canvas(), win::RectOffset(r, dx, dy), state);
  }
}

void TsSkinProvider::RepaintMenuItem(gui::TMenuItem* Item, const gui::TRect& R, gui::TOwnerDrawState State) {
  gui::TMainMenu* menu = FOwnerForm->Menu();
  gui::TBitmap* image = FSkinData->Cache();
  if (!HasVisibleMenuItems() || !image || !Item || !Item->OnAdvancedDrawItem) return;
  bool ofMainMenu = false;
  for (int i = 0; i < menu->Items()->Count() && !ofMainMenu; ++i) ofMainMenu = menu->Items()->Items(i) == Item;
  if (!ofMainMenu) return;
  image->Canvas()->Brush()->SetStyle(gui::bsSolid);
  Item->OnAdvancedDrawItem(Item, image->Canvas(), R, State);
  const win::HWND wnd = FOwnerForm->Handle();
  const win::WindowDc dc = win::WindowDc::Whole(wnd);
  win::BitBlt(dc, R.left, R.top, R.right - R.left, R.bottom - R.top, image->Canvas()->Handle(), R.left, R.top,
              win::SRCCOPY);
}

bool TsSkinProvider::PlaceMenuBarItem(gui::TCanvas* Canvas, const gui::TRect& R, TMenuBarItemPlace& Place) {
  gui::TBitmap* image = FSkinData->Cache();
  if (!image || !FMenuLineImage || FMenuLineImage->Empty() || !FOwnerForm->HandleAllocated()) return false;
  // The point of the form image the line image was taken from.
  const gui::TPoint origin{ClientOffsetLeft() - FOwnerForm->BorderWidth(),
                           ClientOffsetTop() - MenuLineCount() * MenuLineHeight() - FOwnerForm->BorderWidth() - 1};
  gui::TPoint at{R.left, R.top};
  if (Canvas != image->Canvas()) {
    // The bar's own device context has window coordinates.
    const gui::TRect s = GetShadowSizes();
    at.x += GetExBorderDelta(FExtBorder) + s.left;
    at.y += GetExTitleDelta(FExtBorder) + s.top + (FSysTitleMin ? 4 : 0);
  }
  Place.LineImage = FMenuLineImage.get();
  Place.At = {at.x - origin.x, at.y - origin.y};
  Place.BorderForm = FExtBorder != nullptr;
  return true;
}

void TsSkinProvider::InvalidateMenuLine() {
  FSkinData->FBgDirty = true;
  FMenuLineDirty = true;
  FMenuLines = -1;
  if (FOwnerForm->HandleAllocated()) win::SendMessageA(FOwnerForm->Handle(), win::WM_NCPAINT, 0, 0);
}

bool TsSkinProvider::RefreshMainMenu() {
  gui::TMainMenu* menu = FOwnerForm->Menu();
  if (RefreshingMenu || !menu || menu->Items()->Count() == 0) return false;
  RefreshingMenu = true;
  // Showing the bar again makes the window's menu from the items anew.
  menu->SetWindowHandle(menu->WindowHandle());
  RefreshingMenu = false;
  return true;
}

void TsSkinProvider::PaintMenuLineCorner(gui::TCustomForm* Target) {
  gui::TBitmap* image = FSkinData->Cache();
  if (!image || !Target) return;
  const win::HWND wnd = FOwnerForm->Handle();
  const gui::TRect s = GetShadowSizes();
  const int x = GetWndFrameWidth(wnd, FExtBorder, true) + FOwnerForm->Width() - s.right - 60;
  const int y = GetFormCaptionHeight(*this, true) + s.top;
  win::BitBlt(Target->Canvas()->Handle(), 0, 0, 60, win::GetSystemMetrics(win::SM_CYMENU) + 3,
              image->Canvas()->Handle(), x, y, win::SRCCOPY);
}

}  // namespace skin
