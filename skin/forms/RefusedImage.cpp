#include "skin/forms/RefusedImage.h"

#include <utility>

#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/paint/BgQueries.h"

namespace skin {

win::UINT ImageRefusedMessage() {
  static const win::UINT message = win::RegisterWindowMessageA("QuorvexSkinImageRefused");
  return message;
}

void TRefusedImage::Refuse(TsCommonData& Data, win::HWND Wnd, int Width, int Height) {
  FSize = {Width, Height};
  FFailure = std::current_exception();
  Data.FBgDirty = true;
  // Empty, not gone: the painting under way reads the image it asked for.
  if (Data.FCache)
    Data.FCache->SetSize(0, 0);
  else
    Data.FCache = graphics::MakeBitmap32(0, 0);
  if (!FReported && Wnd && win::IsWindow(Wnd)) {
    FReported = true;
    win::PostMessageA(Wnd, ImageRefusedMessage(), 0, 0);
  }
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

void TRefusedImage::Report(gui::TObject* Sender) {
  const std::exception_ptr failure = std::exchange(FFailure, nullptr);
  if (!failure || !gui::Application) return;
  // Handed to the application here, not raised: raised, it would pass the window procedures
  // of the adapters on this window, which do not expect that.
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    gui::Application->HandleException(Sender);
  }
}

}  // namespace skin
