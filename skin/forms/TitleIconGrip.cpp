// The title icon painted into the form image and the size grip painted over the client
// area's bottom-right corner.
#include <algorithm>
#include <vector>

#include "graphics/Blending.h"
#include "graphics/Fast32.h"
#include "graphics/SystemRoutines.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/PictureBounds.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/TitleIcon.h"

namespace skin {
namespace {

constexpr gui::TColor kGlyphKey = 0xFF00FF;

}  // namespace

void DrawTitleIcon(gui::TBitmap* Image, const gui::TRect& R, win::HICON Icon, int Width, int Height) {
  // The lower-case width and height are the visible part of R and size the saved copy; Width and
  // Height are the size the icon is drawn at. A negative left or top is refused, since it would
  // address pixels outside the image.
  const int width = std::min(R.right, Image->Width()) - R.left, height = std::min(R.bottom, Image->Height()) - R.top;
  if (!Icon || width <= 0 || height <= 0 || R.left < 0 || R.top < 0) return;
  // Never larger than its rectangle: a larger icon would be cut at its edges.
  Width = std::min(Width, int(R.right - R.left));
  Height = std::min(Height, int(R.bottom - R.top));
  // The icon is drawn over a copy of its place; pixels it left alone keep their alpha.
  std::vector<uint32_t> before(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    std::copy_n(static_cast<uint32_t*>(Image->ScanLine(R.top + y)) + R.left, width, before.begin() + ptrdiff_t(y) * width);
  // GDI drawing does not maintain the image's alpha channel, so the loop below settles the alpha
  // of each pixel.
  win::DrawIconEx(Image->Canvas()->Handle(), R.left, R.top, Icon, Width, Height, 0, nullptr, win::DI_NORMAL);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = static_cast<uint32_t*>(Image->ScanLine(R.top + y)) + R.left;
    const uint32_t* old = before.data() + ptrdiff_t(y) * width;
    // Only the colour bits are compared. A pixel saved as 0x80102030 that still reads 102030 gets
    // its old value back, alpha 80 included; one that now reads 405060 becomes 0xFF405060.
    for (int x = 0; x < width; ++x)
      row[x] = (row[x] & 0xFFFFFF) == (old[x] & 0xFFFFFF) ? old[x] : row[x] | 0xFF000000u;
  }
}

// Tries the icon sources in order and draws the first one present: the custom glyph, the form's
// icon, the application's icon, the program file's icon, and last the system's default. Each
// branch returns, so two sources are never drawn over each other.
void TsSkinProvider::PaintTitleIcon() {
  gui::TBitmap* image = FSkinData->Cache();
  if (!IconVisible() || !image) return;
  const gui::TRect R = GetIconRect();
  const int width = std::min(R.right, image->Width()) - R.left, height = std::min(R.bottom, image->Height()) - R.top;
  if (width <= 0 || height <= 0 || R.left < 0 || R.top < 0) return;
  gui::TBitmap* glyph = FTitleIcon->Glyph();
  if (glyph && !glyph->Empty()) {
    // Magenta is the glyph's transparent colour; a 32-bit glyph brings its own alpha and is
    // not scaled.
    if (glyph->PixelFormat() == gui::pf32bit) {
      // R gives only the position here; the glyph's own size decides how far it reaches.
      graphics::CopyTransparentRect(gui::Rect(R.left, R.top, R.left + glyph->Width(), R.top + glyph->Height()),
                                    gui::Rect(0, 0, glyph->Width(), glyph->Height()), image, glyph,
                                    graphics::MakeCacheInfo(image), false);
      return;
    }
    const int size = IconSizeForCaption(HeaderHeight() - 2);
    const int w = FTitleIcon->Width() ? FTitleIcon->Width() : size, h = FTitleIcon->Width() ? FTitleIcon->Height() : size;
    // This changes the stored glyph itself and must come before StretchDraw, which leaves out the
    // transparent colour.
    glyph->SetTransparentColor(kGlyphKey);
    glyph->SetTransparent(true);
    image->Canvas()->StretchDraw(gui::Rect(R.left, R.top, R.left + w, R.top + h), glyph);
    return;
  }
  if (FOwnerForm->Icon() && FOwnerForm->Icon()->HandleAllocated())
    return DrawTitleIcon(image, R, FOwnerForm->Icon()->Handle(), TitleIconWidth(), TitleIconHeight());
  if (gui::Application && gui::Application->Icon() && gui::Application->Icon()->HandleAllocated()) {
    // The application window's small icon, made from the application's icon.
    auto icon = reinterpret_cast<win::HICON>(
        win::SendMessageA(gui::Application->Handle(), win::WM_GETICON, win::ICON_SMALL2, 0));
    // The window may answer WM_GETICON with 0; the application's own icon handle then takes over.
    if (!icon) icon = gui::Application->Icon()->Handle();
    return DrawTitleIcon(image, R, icon, TitleIconWidth(), TitleIconHeight());
  }
  // The program file's icon, large for a tall title, else the system's application icon; sized
  // by the caption below the icon's top, the shadow margin above the title left out, and no
  // larger than the icon's rectangle.
  const int cx = std::min(
      FTitleIcon->Width() ? FTitleIcon->Width() : GetFormCaptionHeight(*this, true) - (R.top - GetShadowSizes().top),
      int(R.right - R.left));
  // Without custom sizes, a caption of 30, an icon top 5 below the shadow and a rectangle of 24 by
  // 24 give cx = min(25, 24) = 24 and cy = 24.
  const int cy = std::min(FTitleIcon->Height() ? FTitleIcon->Height() : cx, int(R.bottom - R.top));
  // With cy = 24 the large icon is taken if there is one; at 16 or less the small one is used.
  gui::TIcon* own = cy > 16 && AppIconLarge() ? AppIconLarge() : AppIconSmall();
  if (own && own->HandleAllocated()) return DrawTitleIcon(image, R, own->Handle(), cx, cy);
  // A null instance loads a shared system icon, which must not be destroyed, so nothing is
  // released afterwards.
  DrawTitleIcon(image, R, win::LoadIconA(nullptr, win::IDI_APPLICATION), TitleIconWidth(), TitleIconHeight());
}

// Composes the grip off screen and copies it to DC in one step, so the bare background never shows
// in between. Without a manager, a form image or a valid GRIPIMAGE mask it draws nothing.
void TsSkinProvider::PaintSizeGrip(win::HDC DC) {
  TsSkinManager* manager = Manager();
  gui::TBitmap* image = FSkinData->Cache();
  if (!manager || !image) return;
  const TsSkinArrays& skin = manager->Skin();
  const int grip = MaskIndexOf(&skin, skin.CommonIndexes.GlobalInfoSection, "GLOBALINFO", "GRIPIMAGE");
  if (!MaskIndexValid(&skin, grip)) return;
  const TsMaskData& mask = skin.Masks[size_t(grip)];
  gui::TRect own = gui::Rect(0, 0, MaskImageWidth(mask), MaskImageHeight(mask));
  const std::unique_ptr<gui::TBitmap> bmp = MakeBoundedPicture(own, gui::Rect(0, 0, image->Width(), image->Height()));
  if (!bmp) return;
  const gui::TPoint G = GetGripPos(grip);
  const win::HDC source = image->Canvas()->Handle(), target = bmp->Canvas()->Handle();
  image->Canvas()->Lock();
  TacBgInfo info;
  QueryControlBg(info, FOwnerForm, false);
  // A plain fill needs only its colour and the border put back over it; for other backgrounds the
  // pixels come from the form image at the grip's position.
  if (info.BgType == btFill) {
    graphics::FillBitmapRect32(bmp.get(), {0, 0, bmp->Width(), bmp->Height()}, uint32_t(info.Color));
    const int F = GetWndFrameWidth(FOwnerForm->WindowHandle(), FExtBorder, true);
    const gui::TRect s = GetShadowSizes();
    if (MaskIndexValid(&skin, FSkinData->FBorderMask)) {
      const TsMaskData& border = skin.Masks[size_t(FSkinData->FBorderMask)];
      const int right = MaskRightWidth(border), bottom = MaskBottomWidth(border);
      // A border mask wider than the frame reaches into the client area, and the plain fill would
      // hide that part under the grip. With right = 8 and F = 4, a strip 4 wide is copied from the
      // form image to the picture's right edge, and the bottom edge is treated alike. Both
      // differences must be positive, as they serve as strip sizes.
      if (right > F && bottom > F) {
        win::BitBlt(target, bmp->Width() - (right - F), 0, right - F, bmp->Height(), source,
                    image->Width() - right - s.right, image->Height() - F - bmp->Height() - s.bottom, win::SRCCOPY);
        win::BitBlt(target, 0, bmp->Height() - (bottom - F), bmp->Width(), bottom - F, source,
                    image->Width() - F - bmp->Width() - s.right, image->Height() - bottom - s.bottom, win::SRCCOPY);
      }
    }
  } else {
    win::BitBlt(target, 0, 0, bmp->Width(), bmp->Height(), source, G.x, G.y, win::SRCCOPY);
  }
  image->Canvas()->Unlock();
  // This has to follow the background, because the mask is drawn over what the picture already
  // holds.
  DrawMaskState(bmp.get(), {0, 0}, 0, graphics::EmptyCacheInfo, mask, 1);
  win::BitBlt(DC, G.x, G.y, bmp->Width(), bmp->Height(), target, 0, 0, win::SRCCOPY);
}

}  // namespace skin
