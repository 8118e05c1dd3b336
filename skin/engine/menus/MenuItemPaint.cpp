// Drawing the items of skinned pop-up menus: each item is drawn into an image over its level's
// cached background, and the pop-up window's frame beside it is copied from that background.
#include <algorithm>

#include "graphics/Blending.h"
#include "graphics/StringRoutines.h"
#include "graphics/SystemRoutines.h"
#include "graphics/TextPrimitives.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/menus/MenuItems.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {

namespace {

// Magenta with a zero top byte. Red and blue are equal, so the value reads the same in the byte
// order of colours and of pixels.
constexpr uint32_t kKeyPixel = 0x00FF00FF;

// System-menu commands and the "Webdings" characters of their glyphs.
constexpr std::pair<int, const char*> kSysMenuGlyphs[] = {
    {win::SC_MINIMIZE, "0"}, {win::SC_MAXIMIZE, "1"}, {win::SC_CLOSE, "r"}, {win::SC_RESTORE, "2"}};

// The system's check mark in the colour, for a skin without check images: the platform draws
// it black on white, as a mask.
void DrawSystemCheck(gui::TBitmap* Image, const gui::TRect& R, gui::TColor Color) {
  // Writes straight into the rows of Image without clipping, so R must lie within the image. An
  // empty or reversed rectangle draws nothing.
  const int w = R.right - R.left, h = R.bottom - R.top;
  if (w <= 0 || h <= 0) return;
  gui::TBitmap mask;
  mask.SetPixelFormat(gui::pf32bit);
  mask.SetSize(w, h);
  win::RECT r{0, 0, w, h};
  win::DrawFrameControl(mask.Canvas()->Handle(), &r, win::DFC_MENU, win::DFCS_MENUCHECK);
  const uint32_t rgb = uint32_t(gui::ColorToRGB(Color));
  // A colour holds red in its lowest byte, a pixel holds blue there, so the two are exchanged and
  // the top byte is filled. Red, 0x0000FF, becomes 0xFFFF0000.
  const uint32_t pixel = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  for (int y = 0; y < h; ++y) {
    // The top byte is masked out of the test, so only the colour decides. Pixels that are not pure
    // black leave the image as it was, which keeps the background around the mark.
    const auto* from = static_cast<const uint32_t*>(mask.ScanLine(y));
    auto* to = static_cast<uint32_t*>(Image->ScanLine(R.top + y)) + R.left;
    for (int x = 0; x < w; ++x)
      if ((from[x] & 0xFFFFFF) == 0) to[x] = pixel;
  }
}

// Negative sizes become zero, which can happen when the extra line is wider than the item.
std::unique_ptr<gui::TBitmap> NewImage(int Width, int Height) {
  auto image = std::make_unique<gui::TBitmap>();
  image->SetPixelFormat(gui::pf32bit);
  image->SetSize(std::max(Width, 0), std::max(Height, 0));
  return image;
}

// R gives both the place in the target and the size; the source supplies only its starting point.
void CopyRect(win::HDC Dst, const gui::TRect& R, win::HDC Src, int SrcX, int SrcY) {
  win::BitBlt(Dst, R.left, R.top, R.right - R.left, R.bottom - R.top, Src, SrcX, SrcY, win::SRCCOPY);
}

// Where the client area of a window starts inside its window rectangle.
gui::TPoint ClientOrigin(win::HWND Wnd) {
  // Both points are on the screen, so their difference is the frame's thickness at the left and
  // top: a window at 100 whose client area starts at 103 gives 3.
  win::RECT window{};
  win::GetWindowRect(Wnd, &window);
  win::POINT origin{0, 0};
  win::ClientToScreen(Wnd, &origin);
  return {origin.x - window.left, origin.y - window.top};
}

// The message stays in the queue. Only the calling thread's queue is looked at, and only for
// messages to that window.
bool QueuedForApplication(win::HWND App, win::UINT Message) {
  win::MSG msg;
  return win::PeekMessageA(&msg, App, Message, Message, win::PM_NOREMOVE);
}

}  // namespace

// Gets the level's background, building it if needed, then sees to the window's frame and region,
// and last hands the item to the method for its sort. Without a background nothing is drawn.
void TsSkinableMenus::DrawPopupItem(gui::TObject* Sender, gui::TCanvas* ACanvas, gui::TRect ARect,
                                    gui::TOwnerDrawState State) {
  auto* item = dynamic_cast<gui::TMenuItem*>(Sender);
  if (!item || !ACanvas || !FOwner || !FOwner->Active()) return;
  // The extra line stands at the left of the first column only, so items after a column break
  // start at 0.
  const int x = ItemAfterBreak(item) ? 0 : ExtraLineWidthFor(item);
  const win::HWND wnd = win::WindowFromDC(ACanvas->Handle());
  int width, height;
  // A canvas that is not tied to a window, such as one over a memory bitmap, gives null. The
  // level's size is then worked out from its items, with the border added on both sides.
  if (wnd) {
    win::RECT r{};
    win::GetWindowRect(wnd, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
  } else {
    width = PopupWidth(ACanvas, item) + 2 * FBorderWidth;
    height = PopupHeight(ACanvas, item) + 2 * FBorderWidth;
  }
  // The sizes matter only when the level has no record yet; a cached background keeps its own.
  TMenuBgRecord* record = FindMenuBg(item, width, wnd, height);
  gui::TBitmap* bg = record ? record->Image.get() : nullptr;
  if (!bg) return;
  if (wnd) {
    // A level measured before its window existed gets its window (and region) now.
    if (!record->Window) {
      record->Window = wnd;
      SetPopupRegion(wnd, bg);
    }
    // The item's rectangle counts from the client area, while the whole window's device context
    // counts from the window's corner. With a client offset of 3, rows 40 to 60 of the item become
    // 43 to 63.
    const gui::TPoint client = ClientOrigin(wnd);
    const win::WindowDc dc = win::WindowDc::Whole(wnd);
    const win::HDC src = bg->Canvas()->Handle();
    const int top = ARect.top + client.y, bottom = ARect.bottom + client.y;
    // The frame is drawn piece by piece: the top with the first visible item, the bottom with the
    // last, and the sides by each item for its own rows. The background is as large as the window,
    // so source and target positions are the same.
    if (IsFirstVisibleItem(item)) CopyRect(dc, {0, 0, width, FBorderWidth}, src, 0, 0);
    if (IsLastVisibleItem(item)) CopyRect(dc, {0, height - FBorderWidth, width, height}, src, 0, height - FBorderWidth);
    // The left piece also takes in the extra line, which the item's own image leaves out.
    CopyRect(dc, {0, top, x + std::max(GetSkinBorderWidth(), FBorderWidth), bottom}, src, 0, top);
    CopyRect(dc, {width - FBorderWidth, top, width, bottom}, src, width - FBorderWidth, top);
  } else if (gui::Application) {
    // The application's hook finds the window under the item and gives it its region.
    const win::HWND app = gui::Application->Handle();
    // One waiting message of either sort is enough, so drawing many items does not fill the queue.
    if (!QueuedForApplication(app, WM_MENUITEMREGION) && !QueuedForApplication(app, WM_MENUWINDOWREGION)) {
      // The message carries a bare pointer to the item, which is therefore recorded and watched
      // before the message is posted.
      FPendingItems.insert(item);
      Watch(item);
      win::PostMessageA(app, WM_MENUITEMREGION, 0, reinterpret_cast<win::LPARAM>(item));
    }
  }
  // The tests go in this order: a separator is drawn as a divider first, and only other items are
  // checked for being headings.
  if (item->IsLine()) DrawDivider(ACanvas, ARect, x, bg);
  else if (IsCaptionItem(item)) DrawCaptionItem(ACanvas, ARect, x, bg, item);
  else DrawNormalItem(item, ACanvas, ARect, State, x, bg);
}

// Composes the item over its piece of the background in an image that starts right of the extra
// line, then copies the finished image to the canvas.
void TsSkinableMenus::DrawNormalItem(gui::TMenuItem* Item, gui::TCanvas* Canvas, const gui::TRect& R,
                                     gui::TOwnerDrawState State, int X, gui::TBitmap* Bg) {
  const TsSkinArrays& skin = FOwner->Skin();
  const int frame = FBorderWidth;  // the background starts this far outside the client area
  const win::HDC bgDC = Bg->Canvas()->Handle();
  FillColumnEnd(Item, Canvas, R, Bg);

  const bool enabled = Item->Enabled(), selected = State.Contains(gui::odSelected);
  // Being hot affects the text and the system menu's glyph. The item's section shows state 1 only
  // when it is selected, so an item that is merely lit keeps the normal background.
  const bool hot = enabled && (selected || State.Contains(gui::odHotLight));
  const bool rtl = gui::SysLocale.MiddleEast && Item->GetParentMenu() &&
                   Item->GetParentMenu()->BiDiMode() == gui::bdRightToLeft;
  const std::unique_ptr<gui::TBitmap> image = NewImage(R.right - R.left - X, R.bottom - R.top);
  const int w = image->Width(), h = image->Height();
  gui::TCanvas* canvas = image->Canvas();
  // The item's corner within the background. With an extra line of 20 and a border of 3, an item
  // at (0, 40) starts at (23, 43).
  const gui::TPoint place{R.left + X + frame, R.top + frame};
  CopyRect(canvas->Handle(), {0, 0, w, h}, bgDC, place.x, place.y);
  const int menuItem = SectionIndexOf(&skin, "MENUITEM");
  if (SectionIndexValid(&skin, menuItem))
    PaintSectionItem(menuItem, "MENUITEM", graphics::MakeCacheInfo(Bg), -1, -1, FOwner, image.get(), place,
                     {0, 0, w, h}, enabled && selected ? 1 : 0);

  // The glyph comes first because its returned width decides where the caption begins.
  const gui::TSize glyph = DrawItemGlyph(Item, image.get(), State, X, rtl, hot, menuItem);
  DrawItemCaption(Item, canvas, {0, 0, w, h}, State, glyph.cx, X, rtl, hot, menuItem);

  // The handler draws into the image, where (0, 0) is the corner beside the extra line. It runs
  // before the fading, so its drawing is faded too on a disabled item.
  OnDrawItem(Item, canvas, gui::TRect{0, 0, w, h}, State, smNormal);
  // The background's rectangle names its last column and row, hence the -1: a width of 200 from 23
  // ends at 222.
  if (!enabled && w > 0 && h > 0)
    graphics::BlendTransparentRect(image.get(), 0, 0, Bg, {place.x, place.y, place.x + w - 1, place.y + h - 1}, 0.4,
                                   kKeyPixel);
  CopyRect(Canvas->Handle(), {R.left + X, R.top, R.left + X + w, R.bottom}, canvas->Handle(), 0, 0);
  // No item's image covers the leftmost X pixels, so the first visible item brings the extra
  // line's part of the client area, for all rows at once.
  if (X > 0 && IsFirstVisibleItem(Item)) CopyRect(Canvas->Handle(), {0, 0, X, Bg->Height()}, bgDC, frame, frame);
  // The item's own event comes last and gets the real canvas and the full rectangle, so nothing
  // here fades or covers what it draws.
  Item->OnDrawItem(Item, Canvas, R, selected);
}

// Gaps the system leaves under the end of a column are filled from the background.
void TsSkinableMenus::FillColumnEnd(gui::TMenuItem* Item, gui::TCanvas* Canvas, const gui::TRect& R, gui::TBitmap* Bg) {
  const int frame = FBorderWidth;
  const std::vector<gui::TMenuItem*> shown = VisibleItemsOfLevel(Item);
  const auto at = std::find(shown.begin(), shown.end(), Item);
  // The item is the last of its column when the next visible one starts a new column. An item that
  // is not among the visible ones fills nothing.
  const bool columnEnds = at != shown.end() && at + 1 != shown.end() && (*(at + 1))->Break() != gui::mbNone;
  // For the last item of the menu, a rest of 6 pixels or less is left alone. With a background 300
  // high, a border of 3 and an item ending at 250, 253 is below 294, so rows 250 to 294 are
  // filled.
  const bool menuEnds = at != shown.end() && at + 1 == shown.end() && R.bottom + frame < Bg->Height() - 6;
  if (columnEnds || menuEnds)
    CopyRect(Canvas->Handle(), {R.left, R.bottom, R.right, Bg->Height() - 2 * frame}, Bg->Canvas()->Handle(),
             R.left + frame, R.bottom + frame);
}

// The check mark, the image, the system menu's glyph or the item's bitmap; the glyph size the
// caption keeps clear of.
gui::TSize TsSkinableMenus::DrawItemGlyph(gui::TMenuItem* Item, gui::TBitmap* Image, gui::TOwnerDrawState State, int X,
                                          bool Rtl, bool Hot, int MenuItemSection) {
  const TsSkinArrays& skin = FOwner->Skin();
  const int w = Image->Width(), h = Image->Height();
  gui::TCanvas* canvas = Image->Canvas();
  const bool enabled = Item->Enabled(), selected = State.Contains(gui::odSelected);
  const bool checked = State.Contains(gui::odChecked);
  gui::TCustomImageList* images = Item->ImageList();
  // An index past the end of the list counts as no image, so the item can still show its check
  // mark or bitmap.
  const bool hasImage = images && Item->ImageIndex() >= 0 && Item->ImageIndex() < images->Count();
  const bool hasBitmap = !Item->Bitmap()->Empty();
  // A pressed small speed button behind the glyph of a checked item.
  auto pressedBehind = [&](const gui::TRect& glyph) {
    const int section = SectionIndexOf(&skin, "SPEEDBUTTON_SMALL");
    if (!SectionIndexValid(&skin, section)) return;
    // The button reaches one pixel beyond the glyph on each side and is drawn first, so the glyph
    // lies on top of it.
    const gui::TRect r{glyph.left - 1, glyph.top - 1, glyph.right + 1, glyph.bottom + 1};
    PaintSectionItem(section, "SPEEDBUTTON_SMALL", graphics::MakeCacheInfo(Image), -1, -1, FOwner, Image,
                     {r.left, r.top}, r, 2);
  };
  // The mark is drawn only where no image or bitmap takes its place; those show the checked state
  // by the pressed button behind them.
  if (checked && !hasImage && !hasBitmap) {
    const int global = SectionIndexOf(&skin, "GLOBALINFO");
    int mask = MaskIndexOf(&skin, global, "GLOBALINFO", Item->RadioItem() ? "RADIOCHECKED" : "CHECK");
    // A plain check may borrow the check box's image. A radio item has no such substitute, nor the
    // system's mark below, so without "RADIOCHECKED" it shows nothing.
    if (!Item->RadioItem() && !MaskIndexValid(&skin, mask)) mask = MaskIndexOf(&skin, global, "GLOBALINFO", "BOXCHECKED");
    if (MaskIndexValid(&skin, mask)) {
      const graphics::TsMaskData& m = skin.Masks[size_t(mask)];
      DrawMaskState(Image, {FMargin, (h - MaskImageHeight(m)) / 2}, enabled && selected ? 1 : 0,
                    graphics::EmptyCacheInfo, m, 1);
    } else if (!Item->RadioItem()) {
      const gui::TSize box = MenuItemGlyphSize(Item, false);
      const int top = std::max(0, (h - box.cy) / 2);
      // The right and bottom edges are held within the image because DrawSystemCheck does not
      // clip.
      DrawSystemCheck(Image, {FMargin, top, std::min(w, FMargin + box.cx), std::min(h, top + box.cy)},
                      enabled ? gui::clMenuText : gui::clGrayText);
    }
  }
  if (hasImage) {
    // The gap above the image is also used beside it. A 16 pixel image in a row 22 high gets 3 on
    // both, and from right to left in a width of 200 it starts at 181.
    const int t = (h - images->Height()) / 2;
    const int left = Rtl ? w - t - images->Width() : t;
    if (checked) pressedBehind({left, t, left + images->Width(), t + images->Height()});
    images->Draw(canvas, left, t, Item->ImageIndex(), true);
  } else if (!hasBitmap && Item->GetParentMenu() && Item->GetParentMenu()->Name() == "SysMenu") {
    // Items of the system menu carry their command in Tag; one with another value gets no glyph.
    for (const auto& [command, glyph] : kSysMenuGlyphs) {
      if (Item->Tag() != command) continue;
      // This leaves the canvas with the symbol font, and DrawItemCaption selects the menu font
      // again before writing.
      canvas->Font()->SetName("Webdings");
      canvas->Font()->SetSize(10);
      canvas->Font()->SetStyle({});
      const int th = canvas->TextHeight(glyph);
      const int left = Rtl ? w - (h - th) / 2 - 16 : 4;
      WriteItemText(canvas, glyph, enabled, Hot, MenuItemSection, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE,
                    {left, 0, left + th + 10, h});
    }
  }
  // The size is returned whether or not a glyph was drawn, so an item without one still leaves
  // that room before its caption.
  const gui::TSize glyph = MenuItemGlyphSize(Item, false);
  if (hasBitmap) {
    gui::TBitmap* bitmap = Item->Bitmap();
    const int t = (h - glyph.cy) / 2;
    const int left = Rtl ? w - t - glyph.cx - X : t;
    const gui::TRect r{left, t, left + glyph.cx, t + glyph.cy};
    if (checked) pressedBehind(r);
    if (bitmap->PixelFormat() == gui::pf32bit)
      graphics::CopyTransparentRect(r, {0, 0, glyph.cx, glyph.cy}, Image, bitmap, graphics::EmptyCacheInfo, false);
    else
      canvas->Draw(r.left, r.top, bitmap);
  }
  return glyph;
}

// The caption beside the glyph and the shortcut at the far end.
void TsSkinableMenus::DrawItemCaption(gui::TMenuItem* Item, gui::TCanvas* Canvas, const gui::TRect& Image,
                                      gui::TOwnerDrawState State, int GlyphWidth, int X, bool Rtl, bool Hot,
                                      int MenuItemSection) {
  const bool enabled = Item->Enabled();
  const int w = Image.right, h = Image.bottom;
  SelectMenuFont(Canvas, State.Contains(gui::odDefault));
  // Room is kept for the glyph, a margin on each side of it and the spacing. With a glyph of 16,
  // FMargin 2 and FSpacing 4 the text starts at 24; from right to left the same room is taken from
  // the other end.
  gui::TRect text = Rtl ? gui::TRect{0, 0, w - GlyphWidth - 2 * FMargin - FSpacing - X, h}
                        : gui::TRect{GlyphWidth + 2 * FMargin + FSpacing, 0, w, h};
  std::string caption = Item->Caption();
  win::UINT align = AlignmentFlag(FAlignment);
  // A caption that starts with a backspace is right-aligned.
  if (!caption.empty() && caption.front() == '\x08') {
    // The backspace is only a marker and is removed before drawing. Its alignment replaces the
    // menu's own for this item.
    caption = caption.substr(1) + "      ";
    align = win::DT_RIGHT;
  }
  win::UINT flags = align | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_EXPANDTABS | win::DT_NOCLIP;
  if (Rtl) flags |= win::DT_RIGHT;
  if (State.Contains(gui::odNoAccel)) flags |= win::DT_HIDEPREFIX;
  Canvas->Brush()->SetStyle(gui::bsClear);
  WriteItemText(Canvas, caption, enabled, Hot, MenuItemSection, flags, text);
  // The shortcut is a second text at the end opposite the glyph, 8 pixels from the right edge, or
  // 6 from the left when reading from right to left.
  if (Item->ShortCut()) {
    const gui::TRect keys = Rtl ? gui::TRect{6, 0, w, h} : gui::TRect{0, 0, w - 8, h};
    WriteItemText(Canvas, gui::ShortCutToText(Item->ShortCut()), enabled, Hot, MenuItemSection,
                  (Rtl ? win::DT_LEFT : win::DT_RIGHT) | win::DT_VCENTER | win::DT_SINGLELINE, keys);
  }
}

void TsSkinableMenus::WriteItemText(gui::TCanvas* Canvas, std::string_view Text, bool Enabled, bool Hot, int Section,
                                    win::UINT Format, const gui::TRect& R) const {
  // A valid section decides the look of the text. Otherwise the system's menu colours are used,
  // where Hot makes no difference.
  if (SectionIndexValid(&FOwner->Skin(), Section)) {
    WriteTextForSection(Canvas, Text, Enabled, FOwner, Hot, Section, Format, R);
    return;
  }
  win::SetBkMode(Canvas->Handle(), win::TRANSPARENT);
  Canvas->Font()->SetColor(Enabled ? gui::clMenuText : gui::clGrayText);
  // A copy is passed so that the caller's rectangle cannot be changed by the drawing.
  gui::TRect r = R;
  graphics::DrawTextOnDC(Canvas->Handle(), Text, r, Format);
}

// Draws the skin's divider over the level's background, or a line one pixel high when the skin has
// no divider section or no border mask for it.
void TsSkinableMenus::DrawDivider(gui::TCanvas* Canvas, const gui::TRect& R, int X, gui::TBitmap* Bg) {
  const int frame = FBorderWidth;
  const int w = R.right - R.left, h = R.bottom - R.top;
  int left = X + FMargin + FSpacing;
  // The line must not cross the icon strip. With X 0, FMargin 2 and FSpacing 4 it would start at
  // 6, but a strip 22 wide moves it to 24. IconLineWidth is the value left by the last
  // BuildMenuBg.
  if (left < X + IconLineWidth) left = X + IconLineWidth + 2;
  const gui::TRect line{left, 0, left + w - (X + 2 * FMargin + FSpacing), h};
  const TsSkinArrays& skin = FOwner->Skin();
  const int section = SectionIndexOf(&skin, "DIVIDERV");
  const int mask = MaskIndexOf(&skin, section, "DIVIDERV", "BORDERSMASK");
  if (SectionIndexValid(&skin, section) && MaskIndexValid(&skin, mask)) {
    const std::unique_ptr<gui::TBitmap> image = NewImage(w, h);
    // The image covers the full item, extra line included, so the background has to be copied
    // first to show on both sides of the divider.
    CopyRect(image->Canvas()->Handle(), {0, 0, w, h}, Bg->Canvas()->Handle(), R.left + frame, R.top + frame);
    DrawSkinMask(image.get(), line, graphics::EmptyCacheInfo, skin.Masks[size_t(mask)], 0, false);
    CopyRect(Canvas->Handle(), R, image->Canvas()->Handle(), 0, 0);
    return;
  }
  CopyRect(Canvas->Handle(), R, Bg->Canvas()->Handle(), R.left + frame, R.top + frame);
  const gui::TColor border = skin.Data.BorderColor;
  Canvas->Brush()->SetStyle(gui::bsSolid);
  // The key colour stands for no border colour in the skin, so the system's shadow colour takes
  // its place.
  Canvas->Brush()->SetColor(border == graphics::SkinKeyColor ? gui::clBtnShadow : border);
  Canvas->FillRect({R.left + line.left, R.top, R.left + line.right, R.top + 1});
}

// Draws a heading inside the menu: the background, a toolbar section on it if the skin has one,
// and the text centred beside the extra line.
void TsSkinableMenus::DrawCaptionItem(gui::TCanvas* Canvas, const gui::TRect& R, int X, gui::TBitmap* Bg,
                                      gui::TMenuItem* Item) {
  const int frame = FBorderWidth;
  const int w = R.right - R.left, h = R.bottom - R.top;
  const std::unique_ptr<gui::TBitmap> image = NewImage(w, h);
  gui::TCanvas* canvas = image->Canvas();
  CopyRect(canvas->Handle(), {0, 0, w, h}, Bg->Canvas()->Handle(), R.left + frame, R.top + frame);
  const TsSkinArrays& skin = FOwner->Skin();
  const int toolbar = SectionIndexOf(&skin, "TOOLBAR");
  if (SectionIndexValid(&skin, toolbar))
    PaintSectionItem(toolbar, "TOOLBAR", graphics::MakeCacheInfo(image.get()), -1, -1, FOwner, image.get(), {X + 1, 1},
                     {X + 1, 1, w - 1, h - 1}, 0);
  std::string heading;
  // The hyphen is the only separator, so spaces stay in the heading: "Open files-" gives "Open
  // files".
  graphics::CopyNthWord(1, Item->Caption(), graphics::MakeCharSet("-"), heading);
  canvas->SetFont(FCaptionFont.get());
  canvas->Brush()->SetStyle(gui::bsClear);
  win::RECT r{X, 0, w, h};
  win::DrawTextA(canvas->Handle(), heading.c_str(), int(heading.size()), &r,
                 win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_HIDEPREFIX);
  // Copies the whole rectangle, with the extra line's columns still showing the background taken
  // at the start.
  CopyRect(Canvas->Handle(), R, canvas->Handle(), 0, 0);
}

}  // namespace skin
