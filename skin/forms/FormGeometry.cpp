// Where things lie in a provider's form image: its size, the client area, the menu line, the
// header above the client, the title icon, the grip and the caption buttons' area.
#include <algorithm>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemMenu.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ScrollBar.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// With no application object yet, no form counts as the main one.
bool IsMainForm(const gui::TCustomForm* Form) { return gui::Application && gui::Application->MainForm() == Form; }

// A missing manager or an index outside the skin's masks gives null, which the callers turn into a
// zero size or a fixed fallback. The pointer leads into the manager's own mask list, so use it at
// once and do not store it.
const TsMaskData* ValidMask(const TsSkinManager* Manager, int Index) {
  return Manager && MaskIndexValid(&Manager->Skin(), Index) ? &Manager->Skin().Masks[size_t(Index)] : nullptr;
}

}  // namespace

// Without a border form the margins are zeros, so callers can add them without asking which kind
// of frame is in use.
gui::TRect TsSkinProvider::GetShadowSizes() const {
  if (FExtBorder) return BoundedShadowMargins(Manager());
  return {0, 0, 0, 0};
}

int TsSkinProvider::ImageWidth() const {
  const gui::TRect s = GetShadowSizes();
  const win::HWND wnd = FOwnerForm->WindowHandle();
  if (wnd && win::IsIconic(wnd) && !IsMainForm(FOwnerForm)) return WindowWidthOf(wnd) + s.left + s.right;
  // The border form's frame replaces the window's own on both sides, so the difference counts
  // twice: a 400 wide form with margins of 10 and frames of 8 against 4 gives 400 + 20 + 8 = 428.
  return FOwnerForm->Width() + s.left + s.right + (FExtBorder ? 2 * GetExBorderDelta(FExtBorder) : 0);
}

int TsSkinProvider::ImageHeight() const {
  const gui::TRect s = GetShadowSizes();
  const win::HWND wnd = FOwnerForm->WindowHandle();
  int height = wnd && win::IsIconic(wnd) && !IsMainForm(FOwnerForm)
                   ? GetOwnFrameWidth(wnd, FExtBorder, false) + GetFormCaptionHeight(*this, true) + 2
                   : FOwnerForm->Height();
  // The bottom edge grows by the border delta and the top by the title delta, which already takes
  // off the plain top frame. With height 300, frames 8 against 4 and captions 30 against 22, that
  // is 300 + 4 + 4 = 308 before margins and the menu line's extra pixel.
  if (FExtBorder)
    height += GetExBorderDelta(FExtBorder) + GetExTitleDelta(FExtBorder) + s.top + s.bottom + (HasMenuLine() ? 1 : 0);
  return height;
}

int TsSkinProvider::ClientOffsetLeft() const {
  if (FExtBorder) return FullBorderWidth(true) + GetShadowSizes().left;
  const win::HWND wnd = FOwnerForm->WindowHandle();
  // What is left of the window beside the client and the vertical bar is two equal borders, hence
  // the half: (400 - 375 - 17) / 2 = 4.
  return (WindowWidthOf(wnd) - ClientWidthOf(wnd) - SkinnedBarSize(sbkVert)) / 2;
}

int TsSkinProvider::ClientOffsetTop() const {
  const int menuHeight = MenuLineHeight();
  if (FExtBorder) {
    // MenuLineCount stores its result in FMenuLines and so cannot be const; the cast lets this
    // const method use it.
    auto* self = const_cast<TsSkinProvider*>(this);
    return GetFormCaptionHeight(*this, true) + self->MenuLineCount() * menuHeight + FOwnerForm->BorderWidth() +
           GetShadowSizes().top + (menuHeight ? 1 : 0);
  }
  const win::HWND wnd = FOwnerForm->WindowHandle();
  const bool border = win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_BORDER;
  // Window less client height holds both the top and the bottom parts, so the bottom border and
  // the horizontal bar are taken off to leave the top alone.
  return WindowHeightOf(wnd) - ClientHeightOf(wnd) - (border ? FullBorderWidth(true) : 0) - SkinnedBarSize(sbkHorz);
}

int TsSkinProvider::MenuLineHeight() const {
  return HasMenuLine() ? win::GetSystemMetrics(win::SM_CYMENU) - 1 : 0;
}

// FMenuLines keeps the measured count, and -1 means it must be measured. The early answers of 0
// and 1 are not stored, so a form that is minimised or has no window yet is measured again on a
// later call.
int TsSkinProvider::MenuLineCount() {
  if (FMenuLines != -1) return FMenuLines;
  gui::TMainMenu* menu = FOwnerForm->Menu();
  if (!menu) return 0;
  win::RECT item{};
  const win::HWND wnd = FOwnerForm->WindowHandle();
  // A minimised form shows no menu line to measure: its client height says nothing of it.
  if (!wnd || win::IsIconic(wnd) || !win::GetMenuItemRect(wnd, menu->Handle(), 0, &item)) return 1;
  const int horzBar = SkinnedBarSize(sbkHorz) ? win::GetSystemMetrics(win::SM_CYHSCROLL) : 0;
  // Works up from the window's bottom edge to the line where the client begins, in screen
  // coordinates like the item rectangle.
  const int top = FOwnerForm->Top() + FOwnerForm->Height() - ClientHeightOf(wnd) - OwnBorderWidth(false) - horzBar -
                  2 * FOwnerForm->BorderWidth();
  const int lineHeight = std::max(1, win::GetSystemMetrics(win::SM_CYMENU) - 1);
  // When the menu wraps, its first item ends above the client by the height of the further lines:
  // with top 200, item bottom 181 and lines of 19, 19 / 19 + 1 = 2 lines. The lower bound of 1 on
  // lineHeight keeps this division valid.
  FMenuLines = item.bottom >= top ? 1 : (top - item.bottom) / lineHeight + 1;
  return FMenuLines;
}

// Stricter than HasMenuLine, which counts hidden items too: here at least one top-level item must
// be visible.
bool TsSkinProvider::HasVisibleMenuItems() const {
  const gui::TMainMenu* menu = FOwnerForm->Menu();
  if (FOwnerForm->BorderStyle() == gui::bsDialog || FOwnerForm->FormStyle() == gui::fsMDIChild || !menu ||
      menu->AutoMerge())
    return false;
  auto anyVisible = [](const gui::TMainMenu* Menu) {
    for (int i = 0; i < Menu->Items()->Count(); ++i)
      if (Menu->Items()->Items(i)->Visible()) return true;
    return false;
  };
  if (anyVisible(menu)) return true;
  // An MDI parent whose own items are all hidden still has something to show if the active child's
  // menu has a visible item.
  if (FOwnerForm->FormStyle() == gui::fsMDIForm)
    if (const gui::TForm* child = FOwnerForm->ActiveMDIChild(); child && child->Menu())
      return anyVisible(child->Menu());
  return false;
}

int TsSkinProvider::HeaderHeight() const {
  const win::HWND wnd = FOwnerForm->WindowHandle();
  const int caption = GetFormCaptionHeight(*this, true);
  int height;
  if (FExtBorder)
    height = caption;
  else if (caption)
    height = WindowHeightOf(wnd) - ClientHeightOf(wnd) - OwnBorderWidth(true);
  else
    height = WindowHeightOf(wnd) - ClientHeightOf(wnd) -
             ((win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_BORDER) ? OwnBorderWidth(true) : 0);
  height = std::max(height, 0);
  if (win::IsIconic(wnd)) height += GetOwnFrameWidth(wnd, FExtBorder, false);
  if (FSkinData->Skinned()) height -= SkinnedBarSize(sbkHorz);
  return height;
}

// In screen coordinates. For an MDI child the origin is worked back from the client's corner by
// the frame and caption; the vertical step uses the own frame width, which is 0 with a border form
// because the title height stands for the whole top there.
gui::TPoint TsSkinProvider::ImageOrigin() const {
  const win::HWND wnd = FOwnerForm->WindowHandle();
  if (FOwnerForm->FormStyle() == gui::fsMDIChild) {
    const gui::TPoint client = FOwnerForm->ClientOrigin();
    const int caption = win::IsIconic(wnd) ? 0 : GetFormCaptionHeight(*this, true);
    return {client.x - GetWndFrameWidth(wnd, FExtBorder, true),
            client.y - GetOwnFrameWidth(wnd, FExtBorder, true) - caption};
  }
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  return {r.left, r.top};
}

// Nothing is clamped: a point left of or above the image gives negative coordinates.
gui::TPoint TsSkinProvider::ScreenToImage(int X, int Y) const {
  const gui::TPoint origin = ImageOrigin();
  return {X - origin.x, Y - origin.y};
}

// When the icon is not visible its width and height are 0, so the rectangle is empty but still has
// a position.
gui::TRect TsSkinProvider::GetIconRect() const {
  const win::HWND wnd = FOwnerForm->WindowHandle();
  const gui::TRect s = GetShadowSizes();
  const TsSkinData* skin = Manager() ? &Manager()->Skin().Data : nullptr;
  gui::TRect r{};
  r.left = GetWndFrameWidth(wnd, FExtBorder, true) + (skin ? skin->TitleButtonLeftMargin : 0) + s.left;
  r.right = r.left + TitleIconWidth();
  r.top = GetWndFrameWidth(wnd, FExtBorder, false) / 2 + s.top - 1;
  // Centres the icon between the starting top and the caption's lower edge. With frame 4, caption
  // 22, icon 16 and no margins, the top starts at 1 and moves by (4 + 22 - 1 - 16) / 2 = 4 to 5.
  r.top += (GetOwnFrameWidth(wnd, FExtBorder, true) + GetFormCaptionHeight(*this, true) + s.top - r.top -
            TitleIconHeight()) / 2;
  r.bottom = r.top + TitleIconHeight();
  if (FExtBorder && skin) {
    int dy = skin->ExtCenterOffset;
    // A maximised window may have another title height, so the icon shifts by half the difference
    // less 2: heights 30 and 24 give 3 - 2 = 1 pixel down.
    if (win::IsZoomed(wnd) && skin->ExtTitleHeight != skin->ExtMaxTitleHeight)
      dy += (skin->ExtTitleHeight - skin->ExtMaxTitleHeight) / 2 - 2;
    r.top += dy;
    r.bottom += dy;
  }
  return r;
}

// The handle test must come before the system menu is asked for. Passing false only fetches the
// menu; true would reset it to the platform's default.
bool TsSkinProvider::IconVisible() const {
  return HasStdBorderStyle() && FShowAppIcon && FOwnerForm->HandleAllocated() &&
         win::GetSystemMenu(FOwnerForm->WindowHandle(), false) != nullptr;
}

// Measured from the image's right and bottom edges inwards: a 400 by 300 image, a 16 pixel grip,
// frame 4 and no margins give 379, 279. An invalid mask counts as size 0.
gui::TPoint TsSkinProvider::GetGripPos(int MaskIndex) const {
  const TsMaskData* mask = ValidMask(Manager(), MaskIndex);
  const gui::TBitmap* image = FSkinData->Cache();
  const int width = image ? image->Width() : 0, height = image ? image->Height() : 0;
  const int frame = GetWndFrameWidth(FOwnerForm->WindowHandle(), FExtBorder, true);
  const gui::TRect s = GetShadowSizes();
  return {width - (mask ? MaskImageWidth(*mask) : 0) - frame - s.right - 1,
          height - (mask ? MaskImageHeight(*mask) : 0) - frame - s.bottom - 1};
}

int TsSkinProvider::ButtonsAreaWidth() const {
  const TsSkinData* skin = Manager() ? &Manager()->Skin().Data : nullptr;
  const int spacing = skin && HasStdBorderStyle() ? skin->TitleButtonSpacing : 0;
  int width = skin ? skin->TitleButtonRightMargin : 0;
  // The close button decides for the whole group: without it none of the others takes room, the
  // same rule as in SysButtonCount. With margin 5, three buttons of 21 and spacing 2 the width is
  // 5 + 21 + 23 + 23 = 72.
  if (FSysMenu && FSysMenu->VisibleClose()) {
    width += CaptionButtonWidth(FCloseButton);
    if (FSysMenu->VisibleMax()) width += CaptionButtonWidth(FMaxButton) + spacing;
    if (FSysMenu->VisibleMin()) width += CaptionButtonWidth(FMinButton) + spacing;
    if (FOwnerForm->BorderIcons().Contains(gui::biHelp)) width += CaptionButtonWidth(FHelpButton) + spacing;
  }
  if (FTitleButtons->Count() > 0) {
    // The gap before the title buttons is taken as soon as the list has an entry, even if each one
    // is hidden.
    width += 8;
    // Invisible title buttons are not laid out, so they take no room here either.
    for (int i = 0; i < FTitleButtons->Count(); ++i)
      if (FTitleButtons->Items(i)->Visible()) width += TitleButtonWidth(FTitleButtons->Items(i)) + spacing;
  }
  return width;
}

int TsSkinProvider::TitleButtonWidth(const TsTitleButton* Button) const {
  const gui::TBitmap* glyph = Button ? Button->Glyph() : nullptr;
  const int glyphWidth = glyph && !glyph->Empty() ? glyph->Width() + 2 : 0;
  const TsMaskData* mask = ValidMask(Manager(), FUserButtonMask);
  if (!mask) return std::max(glyphWidth, 21);
  // The wider of glyph and one state image wins: a 24 pixel glyph needs 26, so it beats a 60 pixel
  // mask with 3 states, which gives 20.
  return std::max(glyphWidth, (mask->SourceRect.right - mask->SourceRect.left) / MaskStates(*mask));
}

int TsSkinProvider::ChildButtonWidth() const {
  const TsMaskData* mask = ValidMask(Manager(), FChildCloseButton.ImageIndex);
  if (!mask) return 16;
  // A mask with its own bitmap is cut as a grid of 3 columns and, in ChildButtonHeight, 2 rows;
  // otherwise its source rectangle is divided by states and mask mode.
  if (mask->Bitmap) return mask->Bitmap->Width() / 3;
  return (mask->SourceRect.right - mask->SourceRect.left) / MaskStates(*mask);
}

int TsSkinProvider::ChildButtonHeight() const {
  const TsMaskData* mask = ValidMask(Manager(), FChildCloseButton.ImageIndex);
  if (!mask) return 16;
  if (mask->Bitmap) return mask->Bitmap->Height() / 2;
  // The lower bound of 1 keeps a MaskMode of -1 from dividing by zero.
  return (mask->SourceRect.bottom - mask->SourceRect.top) / std::max(mask->MaskMode + 1, 1);
}

bool TsSkinProvider::ChildButtonsShown() const {
  if (!ActiveMDIChildProvider || FOwnerForm->FormStyle() != gui::fsMDIForm || !FOwnerForm->Menu()) return false;
  const gui::TForm* child = FOwnerForm->ActiveMDIChild();
  return child && child->WindowState() == gui::wsMaximized && child->BorderIcons().Contains(gui::biSystemMenu);
}

std::string TsSkinProvider::TitleSkinName() const { return FTitleSkin.empty() ? "FORMTITLE" : FTitleSkin; }

// Looked up once and then kept, so whoever changes the skin or FTitleSkin must set FTitleSection
// back to -1 or the old index stays in use.
int TsSkinProvider::TitleSkinIndex() {
  if (FTitleSection == -1 && Manager()) FTitleSection = SectionIndexOf(&Manager()->Skin(), TitleSkinName());
  return FTitleSection;
}

bool TsSkinProvider::CacheSizeChanged() const {
  const gui::TBitmap* image = FSkinData->Cache();
  return !image || image->Width() != ImageWidth() || image->Height() != FOwnerForm->Height();
}

}  // namespace skin
