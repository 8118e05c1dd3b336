/*
 * Builds and hands out the image lists for check boxes, radio buttons and push buttons.
 * LoadImageStrip cuts a bitmap resource into square images, while CreateSystemCheckImageSet draws
 * its images through the system and copies the push buttons from a list in TreeGlobals. That
 * source list must therefore be filled before a system set is created. CheckImageListFor then only
 * looks up the finished lists. Within a system set the order of the additions fixes the image
 * indexes.
 */
#include "tree/core/CheckImages.h"

#include <memory>
#include <string>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/controls/ImageList.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"

namespace vt {
using namespace gui;

namespace {

std::unique_ptr<TBitmap> SquareBitmap(int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetWidth(Width);
  bitmap->SetHeight(Height);
  return bitmap;
}

// Red is the mask colour of the system sets: what the drawing leaves uncovered becomes
// transparent. The bitmap is reused, so it must be refilled before each image or the previous one
// would show through.
void FillRed(TBitmap* Bitmap) {
  Bitmap->Canvas()->Brush()->SetColor(clRed);
  Bitmap->Canvas()->FillRect(Rect(0, 0, Bitmap->Width(), Bitmap->Height()));
}

// Images 0-19 of the set as the system draws them: radio unchecked, radio checked, check
// unchecked, checked, mixed; each normal, hot, pressed, disabled.
void AddSystemCheckImage(TCustomImageList* List, TBitmap* Bitmap, int Index, bool Flat) {
  FillRed(Bitmap);
  constexpr win::UINT kStates[] = {0, win::DFCS_HOT, win::DFCS_PUSHED, win::DFCS_INACTIVE};
  win::UINT state = kStates[Index % 4];
  // Index 6 gives 6 % 4 = 2, a pushed and checked radio button; 17 gives a hot check box with both
  // the checked and the three-state flag, which is drawn as mixed.
  if ((Index >= 4 && Index <= 7) || Index >= 12) state |= win::DFCS_CHECKED;
  state |= Index <= 7 ? win::DFCS_BUTTONRADIO : win::DFCS_BUTTONCHECK;
  if (Index >= 16) state |= win::DFCS_BUTTON3STATE;
  if (Flat) state |= win::DFCS_FLAT;
  win::RECT r{1, 2, Bitmap->Width() - 2, Bitmap->Height() - 1};
  win::DrawFrameControl(Bitmap->Canvas()->Handle(), &r, win::DFC_BUTTON, state);
  List->AddMasked(Bitmap, clRed);
}

// The push buttons, 21-24, come from the dark check strip (the flat one for a flat set).
void AddPushButtonImages(TCustomImageList* List, TBitmap* Bitmap, bool Flat) {
  TCustomImageList* source = Flat ? TreeGlobals().FlatImages : TreeGlobals().DarkCheckImages;
  // Without a source the set ends at image 20 and has no push buttons.
  if (!source) return;
  // Centres a 16-pixel image: a list 18 wide gives x = 1.
  const int x = (List->Width() - 16) / 2, y = (List->Height() - 16) / 2;
  for (int index = 21; index <= 24; ++index) {
    FillRed(Bitmap);
    source->Draw(Bitmap->Canvas(), x, y, index);
    List->AddMasked(Bitmap, clRed);
  }
}

}  // namespace

void LoadImageStrip(TCustomImageList* ImageList, std::string_view ResourceName, bool MapColors) {
  ImageConversionLock()->Enter();
  // The destructor releases the lock on every way out, also when an exception leaves the function.
  struct Unlock {
    ~Unlock() { ImageConversionLock()->Leave(); }
  } unlock;
  TBitmap strip;
  // A failed load is swallowed here on purpose: the strip then has no height, and the assertion
  // below reports it by name.
  try {
    if (MapColors) strip.LoadMappedResource(HInstance, ResourceName);
    else strip.LoadFromResourceName(HInstance, ResourceName);
  } catch (const EResNotFound&) {
  } catch (const EInvalidGraphic&) {
  }
  TreeAssert(strip.Height() >= 1, "Internal image \"" + std::string(ResourceName) + "\" is missing or corrupt.");
  const int size = strip.Height();
  ImageList->Clear();
  ImageList->SetHeight(size);
  ImageList->SetWidth(size);
  const TColor mask = strip.Canvas()->Pixels(0, 0);
  auto square = SquareBitmap(size, size);
  // A strip of 400 by 16 gives 25 images; a remainder narrower than one square is dropped.
  for (int i = 0; i < strip.Width() / size; ++i) {
    const TRect r = Rect(0, 0, size, size);
    square->Canvas()->CopyRect(r, strip.Canvas(), Rect(i * size, 0, (i + 1) * size, size));
    ImageList->AddMasked(square.get(), mask);
  }
}

void CreateSystemCheckImageSet(TCustomImageList*& List, TColorDepth Depth, bool Flat) {
  const int width = win::GetSystemMetrics(win::SM_CXMENUCHECK) + 3;
  const int height = win::GetSystemMetrics(win::SM_CYMENUCHECK) + 3;
  // The new list goes into the caller's pointer and nothing here keeps hold of it, so the caller
  // has to free it.
  List = new TImageList();
  List->SetColorDepth(Depth);
  List->SetMasked(true);
  List->SetWidth(width);
  List->SetHeight(height);
  List->SetBkColor(clWhite);
  auto bitmap = SquareBitmap(width, height);
  // Image 0 is entirely mask colour and so invisible. It shifts what follows by one: index 0 of
  // the loop below becomes image 1 of the list.
  FillRed(bitmap.get());
  List->AddMasked(bitmap.get(), clRed);
  for (int index = 0; index < 20; ++index) AddSystemCheckImage(List, bitmap.get(), index, Flat);
  AddPushButtonImages(List, bitmap.get(), Flat);
}

TCustomImageList* CheckImageListFor(TCheckImageKind Kind) {
  const TTreeGlobals& g = TreeGlobals();
  switch (Kind) {
    case ckLightCheck: return g.LightCheckImages;
    case ckDarkCheck: return g.DarkCheckImages;
    case ckLightTick: return g.LightTickImages;
    case ckDarkTick: return g.DarkTickImages;
    case ckFlat: return g.FlatImages;
    case ckXP: return g.XPImages;
    case ckSystemFlat: return g.SystemFlatCheckImages;
    case ckSystemDefault: return g.SystemCheckImages;
    case ckCustom: return nullptr;
  }
  return nullptr;
}

win::COLORREF ColorForImageList(TColor Color) {
  // clNone and clDefault are markers rather than colours, so they must be caught before the
  // conversion to RGB.
  if (Color == clNone) return win::CLR_NONE;
  if (Color == clDefault) return win::CLR_DEFAULT;
  return ColorToRGB(Color);
}

}  // namespace vt
