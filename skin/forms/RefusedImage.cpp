/*
 * Remembers the size at which a window image could not be made, so that painting need not try it
 * again. Refuse records the size, keeps the failure for a posted report and empties the cached
 * image; Retry forgets the size.
 */
#include "skin/forms/RefusedImage.h"

#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/Atoms.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/paint/BgQueries.h"

namespace skin {

win::UINT ImageRefusedMessage() {
  // Registered once on first use; later calls return the stored number.
  static const win::UINT message = win::RegisterWindowMessageA("QuorvexSkinImageRefused");
  return message;
}

void TRefusedImage::Refuse(TsCommonData& Data, win::HWND Wnd, int Width, int Height) {
  FSize = {Width, Height};
  FFailure.Keep(Wnd, ImageRefusedMessage());
  Data.FBgDirty = true;
  // Empty, not gone: the painting under way reads the image it asked for.
  if (Data.FCache)
    Data.FCache->SetSize(0, 0);
  else
    Data.FCache = graphics::MakeBitmap32(0, 0);
}

void AnswerPlatformBg(TacBgInfo& Info, int32_t Color) {
  Info.Offset = {0, 0};
  Info.BgType = btFill;
  Info.Color = Color;
  if (Info.PleaseDraw) graphics::FillDCRect(Info.DC, Info.R, Color);
}

bool TRefusedImage::Retry() {
  if (!Any()) return false;
  FSize = {};
  return true;
}

}  // namespace skin
