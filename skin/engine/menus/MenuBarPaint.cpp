// Drawing the bar items of a skinned form's main menu over the form's menu-line image.
#include <algorithm>

#include "graphics/Blending.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messaging.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/menus/MenuItems.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

// The skin provider of the form the menu is shown on; else the MDI parent's, whose skin an MDI
// child's bar takes; nil when neither exists.
gui::TComponent* ProviderOfMenu(gui::TMenuItem* Item) {
  // The window answers the message with the provider's address as the result, and zero leads to
  // the MDI parent's provider.
  gui::TMenu* menu = Item->GetParentMenu();
  gui::TComponent* provider = nullptr;
  if (menu && menu->WindowHandle())
    provider = reinterpret_cast<gui::TComponent*>(
        win::SendMessageA(menu->WindowHandle(), SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETPROVIDER), 0));
  return provider ? provider : MDIParentProviderComponent();
}

bool HasIcon(const gui::TIcon* Icon) { return Icon && Icon->HandleAllocated(); }

}  // namespace

// True when the active MDI child is maximized, has a system menu among its border icons, and
// either it or the application has an icon with a handle. Without an MDI parent form or an active
// child the answer is false.
bool MdiChildIconVisible() {
  gui::TCustomForm* parent = OwnerFormOf(MDIParentProviderComponent());
  if (!parent || parent->FormStyle() != gui::fsMDIForm) return false;
  const gui::TForm* child = parent->ActiveMDIChild();
  return child && child->WindowState() == gui::wsMaximized && child->BorderIcons().Contains(gui::biSystemMenu) &&
         (HasIcon(child->Icon()) || (gui::Application && HasIcon(gui::Application->Icon())));
}

// Builds the item in an image of its own, starting from the piece of the menu line beneath it, and
// copies it to the canvas in one step at the end. The section, glyph, caption, event handler and
// fading follow in that order, each working on what the earlier ones left.
void TsSkinableMenus::DrawBarItem(gui::TObject* Sender, gui::TCanvas* ACanvas, gui::TRect ARect,
                                  gui::TOwnerDrawState State) {
  auto* item = dynamic_cast<gui::TMenuItem*>(Sender);
  if (!item || !ACanvas || !FOwner) return;
  gui::TComponent* provider = ProviderOfMenu(item);
  TMenuBarItemPlace place;
  // Without a provider, a place on the menu line or the line's image there is nothing to draw
  // over, so the canvas stays untouched.
  if (!provider || !PlaceMenuBarItem(provider, ACanvas, ARect, place) || !place.LineImage) return;
  const int w = std::max<int>(ARect.right - ARect.left, 0), h = std::max<int>(ARect.bottom - ARect.top, 0);
  gui::TBitmap image;
  image.SetPixelFormat(gui::pf32bit);
  image.SetSize(w, h);
  gui::TCanvas* canvas = image.Canvas();
  // place.At is the item's corner within the line image, not on the canvas; the same offset serves
  // the section painting and the fading below.
  win::BitBlt(canvas->Handle(), 0, 0, w, h, place.LineImage->Canvas()->Handle(), place.At.x, place.At.y, win::SRCCOPY);
  const TsSkinArrays& skin = FOwner->Skin();
  const bool enabled = item->Enabled();
  // A disabled item is never hot, even while it is selected.
  const bool hot = enabled && (State.Contains(gui::odSelected) || State.Contains(gui::odHotLight));
  const int menuItem = SectionIndexOf(&skin, "MENUITEM");
  if (SectionIndexValid(&skin, menuItem))
    PaintSectionItem(menuItem, "MENUITEM", graphics::MakeCacheInfo(place.LineImage), -1, -1, FOwner, &image, place.At,
                     {0, 0, w, h}, hot ? 1 : 0);

  const bool rtl = gui::SysLocale.MiddleEast && item->GetParentMenu()->BiDiMode() == gui::bdRightToLeft;
  gui::TCustomImageList* images = item->GetParentMenu()->Images();
  gui::TRect glyph{};
  if (!item->Bitmap()->Empty()) {
    const gui::TSize size = MenuItemGlyphSize(item, false);
    // The glyph keeps 3 pixels from the edge where reading starts. In an item 80 wide, a glyph of
    // 16 starts at 3, or at 61 when reading from right to left.
    const int left = rtl ? w - 3 - size.cx : 3;
    glyph = enabled ? gui::TRect{left, (h - size.cy) / 2, left + size.cx, (h - size.cy) / 2 + size.cy}
                    : gui::TRect{3, 1, 3 + size.cx, 1 + size.cy};
    canvas->Draw(glyph.left, glyph.top, item->Bitmap());
  } else if (images && item->ImageIndex() >= 0) {
    const int left = rtl ? w - 3 - images->Width() : 3;
    glyph = {left, (h - images->Height()) / 2, left + images->Width(), (h - images->Height()) / 2 + images->Height()};
    images->Draw(canvas, glyph.left, glyph.top, item->ImageIndex(), true);
  }
  // The room the glyph takes from the caption. A glyph of 16 gives 19, so text from left to right
  // starts at 21, just clear of the glyph's end at 19. Without a glyph it is 3 and the text starts
  // at 5.
  const int shift = glyph.right > glyph.left ? glyph.right - glyph.left + 3 : 3;
  const gui::TRect text = rtl ? gui::TRect{FMargin, 0, w - FMargin - shift, h} : gui::TRect{2 + shift, 0, w - FMargin, h};
  SelectMenuFont(canvas, State.Contains(gui::odDefault));
  win::UINT flags = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_EXPANDTABS | win::DT_NOCLIP |
                    AlignmentFlag(FAlignment);
  if (State.Contains(gui::odNoAccel)) flags |= win::DT_HIDEPREFIX;
  const int menuLine = SectionIndexOf(&skin, "MENULINE");
  canvas->Brush()->SetStyle(gui::bsClear);
  // The caption is written as enabled in both cases, because a disabled item is faded as a whole
  // further down. Only WriteItemText falls back to the system's menu colours when the skin has no
  // "MENULINE" section.
  if (place.BorderForm) WriteSkinText(&image, item->Caption(), true, FOwner, hot, menuLine, flags, text);
  else WriteItemText(canvas, item->Caption(), true, hot, menuLine, flags, text);
  // The handler gets a rectangle reaching down to the item's full height; without a glyph it is
  // {0, 0, 0, h}, which has no width.
  if (glyph.right == glyph.left) glyph = {};
  glyph.bottom = h;
  OnDrawItem(item, canvas, glyph, State, smTopLine);
  // Comes after OnDrawItem, so whatever the handler drew is blended with the menu line as well.
  if (!enabled)
    graphics::BlendRectAt(&image, place.LineImage, 102, {place.At.x, place.At.y, place.At.x + w, place.At.y + h},
                          {0, 0});
  win::BitBlt(ACanvas->Handle(), ARect.left, ARect.top, w, h, canvas->Handle(), 0, 0, win::SRCCOPY);
}

}  // namespace skin
