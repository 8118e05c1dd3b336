/*
 * Turns stored PNG and icon data into a native image list and draws its images with their alpha.
 * GenerateIcons goes from the stored items to native icons and may then drop the items;
 * ImageToBitmap goes back to pixels, from a kept PNG item if there is one, else from the native
 * icon. FChanging silences Change while the class edits its own list, and Change does nothing
 * until FGenerated is set. DrawStateGlyph takes other image lists too and draws one of several
 * states lying side by side in an image.
 */
#include "graphics/AlphaImageList.h"

#include <algorithm>
#include <span>

#include "graphics/Fast32.h"
#include "graphics/PNGDraw.h"
#include "graphics/PNGGraphic.h"
#include "graphics/Resample.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace graphics {
namespace {

constexpr gui::TColor NoTint = 0x1FFFFFFF;

// Systems before 6 on screens below 32 bits lose the alpha of icon bitmaps.
bool IconAlphaLost() {
  if ((win::GetVersion() & 0xFF) >= 6) return false;
  return win::GetDeviceCaps(win::WindowDc(nullptr), win::BITSPIXEL) < 32;
}

// When no pixel of the 32-bit bitmap has alpha, every pixel whose colour differs from Key (a
// pixel: blue in the low byte) gets alpha 255. Answers whether it changed anything.
bool RepairAlpha(gui::TBitmap* Bitmap, uint32_t Key) {
  TPixelRows rows;
  if (!rows.Bind(Bitmap)) return false;
  // The first pass only looks: a single pixel with alpha shows that the channel is in use, and
  // then the image must stay as it is.
  for (int y = 0; y < rows.Height; ++y)
    for (int x = 0; x < rows.Width; ++x)
      if (rows.Row(y)[x] >> 24) return false;
  // Both sides are compared without their top byte. With key 0x00FF00FF, pixel 0x00102030 becomes
  // 0xFF102030 and a key pixel keeps alpha 0.
  for (int y = 0; y < rows.Height; ++y)
    for (uint32_t& p : std::span(rows.Row(y), size_t(rows.Width)))
      if ((p & 0xFFFFFF) != (Key & 0xFFFFFF)) p |= 0xFF000000u;
  return true;
}

// The bottom-left pixel's colour is the key of an image without alpha.
void RepairAlphaByCorner(gui::TBitmap* Bitmap) {
  TPixelRows rows;
  if (rows.Bind(Bitmap)) RepairAlpha(Bitmap, rows.Row(rows.Height - 1)[0]);
}

std::unique_ptr<TPNGGraphic> DecodeItem(const TsImgListItem& Item) {
  auto png = std::make_unique<TPNGGraphic>();
  // An earlier decode can leave the item's stream at its end, so it is rewound each time.
  Item.ImgData().SetPosition(0);
  png->LoadFromStream(Item.ImgData());
  return png;
}

}  // namespace

TsAlphaImageList::TsAlphaImageList(gui::TComponent* AOwner)
    : gui::TImageList(AOwner), FItems(std::make_unique<TsImgListItems>(this)) {
  SetColorDepth(gui::cd32Bit);
  // Called for its effect: GenerateIcons gives up while no native handle is allocated. The depth
  // is set first so that the handle is made with it.
  Handle();
  if (!FGenerated) GenerateIcons();
}

TsAlphaImageList::~TsAlphaImageList() = default;

// Decides whether GenerateIcons may drop the items, and whether copies and pixels come from them
// or from the native list. While designing, the items stay whatever FKeepData says.
bool TsAlphaImageList::DataKept() const {
  return FKeepData || ComponentState().Contains(gui::csDesigning);
}

void TsAlphaImageList::Loaded() {
  inherited::Loaded();
  Handle();
  if (!FGenerated) GenerateIcons();
  // GenerateIcons sets this only when there are items; set here, it lets Change work for a list
  // loaded empty too.
  FGenerated = true;
}

void TsAlphaImageList::EndChanging(bool CallChange) {
  FChanging = false;
  if (CallChange) inherited::Change();
}

void TsAlphaImageList::GenerateIcons() {
  if (!HandleAllocated()) return;
  // Changing the list can call Change, which could find more items than images and start this
  // method again. The guard lowers the flag even when decoding throws; it sets false, not the
  // earlier value, so it also ends the silence Assign began.
  FChanging = true;
  struct Guard {
    bool& Flag;
    ~Guard() { Flag = false; }
  } guard{FChanging};
  Clear();
  const win::HIMAGELIST list = Handle();
  const gui::TColor background = gui::ColorToRGB(BkColor());
  for (int i = 0; i < FItems->Count(); ++i) {
    TsImgListItem& item = *FItems->Items(i);
    win::HICON icon = nullptr;
    if (item.ImageFormat() == ifPNG) {
      const auto png = DecodeItem(item);
      icon = IsWindowsXPOrLater() ? PngToAlphaIcon(png.get(), background) : png->MakeMaskIcon(false);
    } else {
      gui::TIcon ico;
      item.ImgData().SetPosition(0);
      ico.LoadFromStream(item.ImgData());
      // Taken out of ico, whose destructor would otherwise destroy the same icon as the call
      // below.
      icon = ico.ReleaseHandle();
    }
    win::ImageList_AddIcon(list, icon);
    win::DestroyIcon(icon);
  }
  if (FItems->Count() > 0) {
    FGenerated = true;
    if (!DataKept()) FItems->Clear();
  }
}

// Bitmap must arrive with the wanted size: a PNG of another size than the list's is scaled to it,
// while the other ways replace the bitmap's size.
bool TsAlphaImageList::ImageToBitmap(int Index, gui::TBitmap* Bitmap) {
  if (!HandleAllocated() || !Bitmap || Index < 0 || Index >= win::ImageList_GetImageCount(Handle())) return false;
  if (DataKept() && Index < FItems->Count()) {
    const TsImgListItem& item = *FItems->Items(Index);
    if (item.ImageFormat() == ifPNG && item.ImgData().Size() > 0) {
      const auto png = DecodeItem(item);
      if (png->Width() == Width() && png->Height() == Height()) {
        Bitmap->Assign(png.get());
      } else {
        Bitmap->SetPixelFormat(gui::pf32bit);
        if (png->Width() >= 2 && png->Height() >= 2) {
          ResampleBitmap(png.get(), Bitmap, Bitmap->Width(), Bitmap->Height(), 6);
        } else {  // too small to filter: stretched as it is
          png->SetPixelFormat(gui::pf32bit);
          win::StretchBlt(Bitmap->Canvas()->Handle(), 0, 0, Bitmap->Width(), Bitmap->Height(),
                          png->Canvas()->Handle(), 0, 0, png->Width(), png->Height(), win::SRCCOPY);
        }
      }
      // Assign can leave a format without alpha, such as 24 bits; converted, its pixels would all
      // count as transparent, so alpha is rebuilt from the corner's colour.
      if (Bitmap->PixelFormat() != gui::pf32bit) {
        Bitmap->SetPixelFormat(gui::pf32bit);
        RepairAlphaByCorner(Bitmap);
      }
      return true;
    }
  }
  const win::HICON icon = win::ImageList_GetIcon(Handle(), Index, win::ILD_NORMAL);
  // GetIconInfo hands over two bitmaps. Bitmap takes the colour one; the mask has to be deleted
  // here.
  win::ICONINFO info{};
  const bool read = icon && win::GetIconInfo(icon, &info);
  if (read) {
    Bitmap->SetHandle(info.hbmColor);
    Bitmap->SetPixelFormat(gui::pf32bit);
    if (IconAlphaLost()) RepairAlphaByCorner(Bitmap);
    win::DeleteObject(info.hbmMask);
  }
  if (icon) win::DestroyIcon(icon);
  return read;
}

void TsAlphaImageList::DrawImageAlpha(int Index, gui::TCanvas* Canvas, int X, int Y, unsigned, bool) {
  if (!HandleAllocated() || !Canvas) return;
  const win::HIMAGELIST list = Handle();
  // Icon items, and indexes without an item (all of them once the items are dropped), are drawn as
  // native icons. A negative index goes on to ImageToBitmap, which refuses it.
  if (Index >= FItems->Count() || (Index >= 0 && FItems->Items(Index)->ImageFormat() == ifICO)) {
    win::ImageList_SetBkColor(list, win::CLR_NONE);
    const win::HICON icon = win::ImageList_GetIcon(list, Index, win::ILD_TRANSPARENT);
    if (!icon) return;
    win::DrawIconEx(Canvas->Handle(), X, Y, icon, Width(), Height(), 0, nullptr, win::DI_NORMAL);
    win::DestroyIcon(icon);
    return;
  }
  auto image = MakeBitmap32(Width(), Height());
  if (!ImageToBitmap(Index, image.get())) return;
  auto back = MakeBitmap32(Width(), Height());
  Canvas->Lock();
  back->Canvas()->Lock();
  const gui::TRect all = gui::Rect(0, 0, Width(), Height());
  win::BitBlt(back->Canvas()->Handle(), 0, 0, Width(), Height(), Canvas->Handle(), X, Y, win::SRCCOPY);
  // With UseCache false only the Ready mark of the cache info counts: if set, key-coloured pixels
  // are skipped. Transparency 0 leaves a source alpha of 128 at weight 128.
  CopyRectAlpha(all, all, back.get(), image.get(), MakeCacheInfo(back.get()), false, NoTint, 0,
                false);
  win::BitBlt(Canvas->Handle(), X, Y, Width(), Height(), back->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  back->Canvas()->Unlock();
  Canvas->Unlock();
}

void TsAlphaImageList::DoDraw(int Index, gui::TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled) {
  DrawImageAlpha(Index, Canvas, X, Y, Style, Enabled);
}

void TsAlphaImageList::Change() {
  if (FChanging || !HandleAllocated() || ComponentState().Contains(gui::csLoading) || !FGenerated) return;
  const bool designing = ComponentState().Contains(gui::csDesigning);
  const int images = win::ImageList_GetImageCount(Handle());
  // At run time, 5 kept items against 3 images rebuild the icons first and give notice afterwards;
  // 3 against 3 does nothing. Without kept items, or with fewer than the images, the notice comes
  // first and each image is then checked for missing alpha.
  if (!DataKept() || FItems->Count() < images || designing) inherited::Change();
  if (designing) return;
  if (DataKept() && FItems->Count() >= images) {
    if (FItems->Count() > images) {
      GenerateIcons();
      inherited::Change();
    }
    return;
  }
  for (int i = 0; i < images; ++i) RepairImageAlpha(i);
}

// An image without alpha is rebuilt with opaque alpha except on pixels of the skin key.
void TsAlphaImageList::RepairImageAlpha(int Index) {
  const win::HIMAGELIST list = Handle();
  const win::HICON icon = win::ImageList_GetIcon(list, Index, win::ILD_NORMAL);
  win::ICONINFO info{};
  if (!icon || !win::GetIconInfo(icon, &info)) {
    if (icon) win::DestroyIcon(icon);
    return;
  }
  win::DestroyIcon(icon);
  gui::TBitmap colour;
  colour.SetHandle(info.hbmColor);
  colour.SetPixelFormat(gui::pf32bit);
  // The key is a TColor with red in the low byte, while pixels have blue there, hence the
  // exchange.
  if (RepairAlpha(&colour, ExchangeRedBlue(uint32_t(SkinKeyColor)))) {
    // CreateIconIndirect copies both bitmaps, so colour still frees its own and the mask is
    // deleted below whether or not an icon was made.
    const win::ICONINFO rebuilt{win::TRUE, 0, 0, info.hbmMask, colour.Handle()};
    if (const win::HICON fixed = win::CreateIconIndirect(&rebuilt)) {
      win::ImageList_ReplaceIcon(list, Index, fixed);
      win::DestroyIcon(fixed);
    }
  }
  win::DeleteObject(info.hbmMask);
}

void TsAlphaImageList::CopyImagesFrom(TsAlphaImageList& Source) {
  if (DataKept()) {
    FItems->Assign(Source.FItems.get());
    GenerateIcons();
    return;
  }
  Clear();
  if (!Source.HandleAllocated()) return;
  const win::HIMAGELIST from = Source.Handle(), to = Handle();
  for (int i = 0, n = win::ImageList_GetImageCount(from); i < n; ++i) {
    const win::HICON icon = win::ImageList_GetIcon(from, i, win::ILD_TRANSPARENT);
    win::ImageList_AddIcon(to, icon);
    win::DestroyIcon(icon);
  }
}

void TsAlphaImageList::Assign(const gui::TPersistent* Source) {
  const auto* source = dynamic_cast<const TsAlphaImageList*>(Source);
  if (!source || source == this) {
    if (source != this) inherited::Assign(Source);
    return;
  }
  auto& from = const_cast<TsAlphaImageList&>(*source);  // its list is read through non-const handles
  BeginChanging();
  struct Guard {
    TsAlphaImageList& List;
    ~Guard() { List.EndChanging(false); }
  } guard{*this};
  Clear();
  SetMasked(from.Masked());
  SetImageType(from.ImageType());
  SetDrawingStyle(from.DrawingStyle());
  SetShareImages(from.ShareImages());
  // Drops the old native list, so that Handle() below makes one with the new size and settings
  // before the images arrive.
  SetHandle(nullptr);
  SetWidth(from.Width());
  SetHeight(from.Height());
  SetBkColor(from.BkColor());
  SetBlendColor(from.BlendColor());
  Handle();
  CopyImagesFrom(from);
}

void TsAlphaImageList::AssignTo(gui::TPersistent* Dest) const {
  if (auto* list = dynamic_cast<TsAlphaImageList*>(Dest)) {
    list->Assign(this);
    return;
  }
  inherited::AssignTo(Dest);
}

void DrawStateGlyph(gui::TCustomImageList* List, gui::TBitmap* Target, int X, int Y, int ImageIndex,
                    int Transparency, gui::TColor TintColor, int State, int StateCount, bool Reflected,
                    gui::TSize& StateSize) {
  if (!List || !Target || Target->Width() == 0 || !List->HandleAllocated()) return;
  StateCount = std::max(StateCount, 1);
  State = std::clamp(State, 0, StateCount - 1);
  // A 64-pixel image of 4 states gives w = 16, and state 2 starts at column 32. The division
  // rounds down: width 50 gives 12 columns each and leaves the last 2 out.
  const int w = List->Width() / StateCount, h = List->Height();
  const gui::TRect source = gui::Bounds(State * w, 0, w, h);
  StateSize = {w, h};
  auto image = MakeBitmap32(List->Width(), h);
  if (auto* alpha = dynamic_cast<TsAlphaImageList*>(List)) {
    // Tint, transparency and reflection work only on this path; other lists draw plainly.
    if (alpha->ImageToBitmap(ImageIndex, image.get()))
      CopyRectAlpha(gui::Bounds(X, Y, w, h), source, Target, image.get(), EmptyCacheInfo, false, TintColor,
                    Transparency, Reflected);
    return;
  }
  // The whole image over the destination it will cover, so that its state lands on (X, Y).
  const win::HDC target = Target->Canvas()->Handle(), work = image->Canvas()->Handle();
  win::BitBlt(work, 0, 0, List->Width(), h, target, X - source.left, Y, win::SRCCOPY);
  List->Draw(image->Canvas(), 0, 0, ImageIndex);
  // Only the wanted state goes back, so the neighbours drawn into the work bitmap stay out of
  // Target.
  win::BitBlt(target, X, Y, w, h, work, source.left, 0, win::SRCCOPY);
}

// The default has to match the depth set by the constructor, because a property at its default is
// left out when streamed.
QUORVEX_PUBLISHED_DEF(TsAlphaImageList, QUORVEX_PROPERTY(Items), QUORVEX_PROPERTY(ColorDepth).Default(gui::cd32Bit))

}  // namespace graphics
