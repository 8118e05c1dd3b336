// The cached backgrounds of pop-up levels, and the pop-up window's region cut from them.
#include <algorithm>
#include <memory>
#include <vector>

#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/menus/MenuItems.h"
#include "skin/engine/menus/MenuSupport.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

// One record per pop-up level shown since the cache was last cleared.
std::vector<std::unique_ptr<TMenuBgRecord>>& MenuBgCache() {
  // Built on the first call and shared by all managers. The records are held by pointer, so the
  // addresses FindMenuBg hands out stay valid while the vector grows, until their record is
  // erased.
  static std::vector<std::unique_ptr<TMenuBgRecord>> cache;
  return cache;
}

}  // namespace

// Every pointer got from FindMenuBg dangles after this. The next search by item with a nonzero
// width builds the level's background again.
void ClearMenuCache() { MenuBgCache().clear(); }

// Only the address is compared and the item is not read. An item that is not the first of its
// level matches no record.
void ForgetMenuBg(const gui::TMenuItem* FirstItem) {
  std::erase_if(MenuBgCache(), [&](const auto& record) { return record->FirstItem == FirstItem; });
}

// Without an item the search goes by window and never builds. With one, it goes by the first item
// of its level and builds a missing record. A record that is found is returned as it is, even when
// Width and Height differ from its image.
TMenuBgRecord* TsSkinableMenus::FindMenuBg(gui::TMenuItem* Item, int Width, win::HWND Window, int Height) {
  auto& cache = MenuBgCache();
  if (!Item) {
    if (!Window) return nullptr;
    for (auto& record : cache)
      if (record->Window == Window) return record.get();
    return nullptr;
  }
  gui::TMenuItem* first = FirstItemOfLevel(Item);
  for (auto& record : cache)
    if (record->FirstItem == first) return record.get();
  // A zero width means "look, but do not build"; ExtraLineWidthFor depends on this.
  if (Width == 0) return nullptr;
  return BuildMenuBg(first, Width, Window, Height);
}

// Paints the layers from back to front: menu section, icon strip, border mask, extra line. It does
// not look for an existing record, so the caller must have searched first, or the level would get
// a second one.
TMenuBgRecord* TsSkinableMenus::BuildMenuBg(gui::TMenuItem* FirstItem, int Width, win::HWND Window, int Height) {
  // Has to run before ExtraLineShown, which reads the visibility and section name that the query
  // fills in.
  if (!Designing(FOwner)) QueryExtraLine(FirstItem);
  auto image = std::make_unique<gui::TBitmap>();
  image->SetPixelFormat(gui::pf32bit);
  image->SetSize(Width, Height);
  image->Canvas()->Lock();
  const int border = GetSkinBorderWidth();
  // Kept in a member because DrawDivider needs it later to start its line beside the icon strip.
  // With FMargin 2, a glyph 16 wide and FSpacing 4 it is 22.
  IconLineWidth = FMargin + MenuItemGlyphSize(FirstItem, false).cx + FSpacing;
  const bool extraLine = ExtraLineShown();
  const int extraWidth = extraLine ? FOwner->MenuSupport()->ExtraLineWidth() : 0;
  const TsSkinArrays& skin = FOwner->Skin();
  const int section = SectionIndexOf(&skin, "MAINMENU");
  const int mask = MaskIndexOf(&skin, section, "MAINMENU", "BORDERSMASK");
  const gui::TRect all{0, 0, Width, Height};
  if (SectionIndexValid(&skin, section)) {
    PaintSectionBackground(section, "MAINMENU", graphics::EmptyCacheInfo, SectionOwnColor, -1, -1, FOwner, image.get(),
                           {0, 0}, all, 0);
    const std::string& icoLine = FOwner->MenuSupport()->IcoLineSkin();
    const int ico = SectionIndexOf(&skin, icoLine);
    // The strip lies between the top and bottom borders, so a level no higher than the two
    // together gets none.
    if (SectionIndexValid(&skin, ico) && Height > 2 * border) {
      gui::TBitmap strip;
      strip.SetPixelFormat(gui::pf32bit);
      strip.SetSize(IconLineWidth, Height - 2 * border);
      PaintSectionItem(ico, icoLine, graphics::MakeCacheInfo(image.get()), -1, -1, FOwner, &strip,
                       {extraWidth + border, border}, {0, 0, strip.Width(), strip.Height()}, 0);
      win::BitBlt(image->Canvas()->Handle(), extraWidth + border, border, strip.Width(), strip.Height(),
                  strip.Canvas()->Handle(), 0, 0, win::SRCCOPY);
    }
    if (MaskIndexValid(&skin, mask))
      DrawSkinMask(image.get(), all, graphics::EmptyCacheInfo, skin.Masks[size_t(mask)], 0, false);
  }
  if (extraLine) PaintExtraLine(image.get(), Height);
  if (!MaskIndexValid(&skin, mask)) {
    // Without the skin's border image a level gets the system's raised frame (and, without
    // the menu section, the system's menu colour): no pop-up melts into a form of its colour.
    const win::HDC dc = image->Canvas()->Handle();
    win::RECT r{0, 0, Width, Height};
    if (!SectionIndexValid(&skin, section)) win::FillRect(dc, &r, win::GetSysColorBrush(win::COLOR_MENU));
    win::DrawEdge(dc, &r, win::EDGE_RAISED, win::BF_RECT);
  }
  FOuterRects.clear();
  if (MaskIndexValid(&skin, mask)) {
    const graphics::TsMaskData& m = skin.Masks[size_t(mask)];
    // Collects the parts outside the border's outline, first for the top edge and then for the
    // bottom. With Height 200 and a bottom width of 5, the second call starts at row 195.
    // SetPopupRegion cuts these rectangles out of the window.
    MaskOuterRects(FOuterRects, Width, m, false, 0);
    MaskOuterRects(FOuterRects, Width, m, true, Height - MaskBottomWidth(m));
  }
  if (Window) SetPopupRegion(Window, image.get());
  image->Canvas()->Unlock();
  Watch(FirstItem);
  auto& cache = MenuBgCache();
  // The record takes over the image and leaves the local pointer empty, so setting the region and
  // unlocking the canvas must come before this line.
  cache.push_back(std::make_unique<TMenuBgRecord>(TMenuBgRecord{FirstItem, std::move(image), Window, extraLine}));
  return cache.back().get();
}

// FDrawingBorder stops re-entry: the messages sent here and SetWindowRgn can run window code that
// comes back to this method.
void TsSkinableMenus::SetPopupRegion(win::HWND Window, gui::TBitmap* Image) {
  if (FDrawingBorder || !Window || !Image) return;
  // A skinned pop-up window answers whether its border was drawn since its last erase.
  if (win::SendMessageA(Window, SM_ALPHACMD, MakeSkinCmdWParam(SMC_SETUPDATING), 0) != 0) return;
  win::SendMessageA(Window, SM_ALPHACMD, MakeSkinCmdWParam(SMC_MENUBORDERDRAWN), 0);
  FDrawingBorder = true;
  win::HRGN region = win::CreateRectRgn(0, 0, Image->Width(), Image->Height());
  std::vector<gui::TRect> holes = FOuterRects;
  // An outline with nothing to cut still loses its top left pixel, so a 200 by 300 window keeps
  // everything but the point (0, 0).
  if (holes.empty()) holes.push_back({0, 0, 1, 1});
  for (const gui::TRect& r : holes) {
    win::HRGN hole = win::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    win::CombineRgn(region, region, hole, win::RGN_DIFF);
    win::DeleteObject(hole);
  }
  // The same region set again would only redraw the window, whose items then ask again.
  win::HRGN current = win::CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn answers ERROR for a window that has no region yet; that counts as different, so
  // the first region is set.
  const bool same = win::GetWindowRgn(Window, current) != win::ERROR && win::EqualRgn(current, region);
  win::DeleteObject(current);
  // After a successful SetWindowRgn the system owns the region and it must not be deleted here.
  // Only the region that was not handed over is freed.
  if (same) win::DeleteObject(region);
  else win::SetWindowRgn(Window, region, true);
  FDrawingBorder = false;
}

// Asks the system for the item's screen rectangle and takes the window at its centre. The answer
// is null for an item without a parent, a hidden item, or one whose rectangle the system cannot
// give.
win::HWND TsSkinableMenus::PopupWindowOfItem(gui::TMenuItem* Item) {
  gui::TMenuItem* parent = Item ? Item->Parent() : nullptr;
  if (!parent) return nullptr;
  // The system's menu holds the visible items only.
  const std::vector<gui::TMenuItem*> shown = VisibleItemsOfLevel(Item);
  const auto at = std::find(shown.begin(), shown.end(), Item);
  win::RECT r{};
  if (at == shown.end() || !win::GetMenuItemRect(nullptr, parent->Handle(), win::UINT(at - shown.begin()), &r))
    return nullptr;
  // This is whichever window lies on top at that point, so one covering the menu would be returned
  // in its place.
  return win::WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

}  // namespace skin
