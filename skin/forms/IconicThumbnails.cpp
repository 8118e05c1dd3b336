#include "skin/forms/IconicThumbnails.h"

#include <cmath>
#include <memory>

#include "graphics/DwmBinding.h"
#include "graphics/PNGDraw.h"
#include "graphics/Resample.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/SystemInfo.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/SkinProvider.h"

namespace skin {
namespace {

using SetIconicThumbnailFn = win::HRESULT (*)(win::HWND, win::HBITMAP, win::DWORD);
using SetIconicLivePreviewFn = win::HRESULT (*)(win::HWND, win::HBITMAP, const win::POINT*, win::DWORD);
constexpr win::DWORD kDisplayFrame = 1;  // DWM_SIT_DISPLAYFRAME

// A function of the window manager's library, nil on older systems or when it is missing.
template <class Fn>
Fn DwmFunction(const char* Name) {
  if ((win::GetVersion() & 0xFF) < 6) return nullptr;
  graphics::EnsureDwmLibrary();
  return graphics::DwmModule ? reinterpret_cast<Fn>(win::GetProcAddress(graphics::DwmModule, Name)) : nullptr;
}

// The picture the window manager is given: the one the minimise animation saved while the form
// is minimised by it, else the form image. Nil when there is none or it is empty.
gui::TBitmap* SourceImage(TsSkinProvider& Provider, bool& IsFormImage) {
  gui::TBitmap* saved = FormAnimationSlots.MinimizedImage ? FormAnimationSlots.MinimizedImage(Provider) : nullptr;
  IsFormImage = !saved;
  gui::TBitmap* image = saved ? saved : Provider.SkinData()->Cache();
  return image && image->Width() > 0 && image->Height() > 0 ? image : nullptr;
}

// The form image with the controls painted into it, as the form shows now.
std::unique_ptr<gui::TBitmap> FormWithControls(TsSkinProvider& Provider) {
  gui::TBitmap* image = Provider.SkinData()->Cache();
  std::unique_ptr<gui::TBitmap> copy = graphics::MakeBitmap32(image->Width(), image->Height());
  if (FormSkinning.PaintFormWithControls) FormSkinning.PaintFormWithControls(&Provider, copy.get());
  return copy;
}

// The form keeps the iconic-bitmap flag while the window manager is given its pictures.
struct TIconicFlag {
  explicit TIconicFlag(TsSkinProvider& P) : Provider(P) { Provider.FFormFlags |= ffIconicBitmap; }
  ~TIconicFlag() { Provider.FFormFlags &= ~ffIconicBitmap; }
  TsSkinProvider& Provider;
};

void RefreshBorderWindow(TsSkinProvider& Provider) {
  if (Provider.FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(Provider.FExtBorder, false, 255);
}

}  // namespace

bool SendFormThumbnail(win::HWND Wnd, TsSkinProvider& Provider, int MaxWidth, int MaxHeight) {
  if (MaxWidth <= 0 || MaxHeight <= 0) return false;
  const auto setThumbnail = DwmFunction<SetIconicThumbnailFn>("DwmSetIconicThumbnail");
  if (!setThumbnail) return false;
  bool isFormImage = false;
  gui::TBitmap* source = SourceImage(Provider, isFormImage);
  if (!source) return false;
  // Fitted into the maximum keeping the aspect; halves round to the even neighbour.
  const int sw = source->Width(), sh = source->Height();
  int w = MaxWidth, h = MaxHeight;
  if (double(w) / double(h) > double(sw) / double(sh))
    w = int(std::nearbyint(double(h) * sw / sh));
  else
    h = int(std::nearbyint(double(w) * sh / sw));
  // The resampling needs two pixels each way.
  if (w <= 0 || h <= 0 || sw < 2 || sh < 2) return false;

  TIconicFlag flag(Provider);
  std::unique_ptr<gui::TBitmap> thumbnail = graphics::MakeBitmap32(w, h);
  graphics::ResampleBitmap(source, thumbnail.get(), w, h, 1);
  if (win::FAILED(setThumbnail(Wnd, thumbnail->Handle(), 0))) return false;
  if (isFormImage) {
    std::unique_ptr<gui::TBitmap> live = FormWithControls(Provider);
    graphics::ResampleBitmap(live.get(), thumbnail.get(), w, h, 1);
    setThumbnail(Wnd, thumbnail->Handle(), 0);
    RefreshBorderWindow(Provider);
  }
  return true;
}

bool SendFormLivePreview(win::HWND Wnd, TsSkinProvider& Provider) {
  const auto setPreview = DwmFunction<SetIconicLivePreviewFn>("DwmSetIconicLivePreviewBitmap");
  if (!setPreview) return false;
  bool isFormImage = false;
  gui::TBitmap* source = SourceImage(Provider, isFormImage);
  if (!source) return false;
  TIconicFlag flag(Provider);
  const win::POINT offset{0, 0};
  if (!isFormImage) return setPreview(Wnd, source->Handle(), &offset, kDisplayFrame) == win::S_OK;
  std::unique_ptr<gui::TBitmap> live = FormWithControls(Provider);
  const win::HRESULT result = setPreview(Wnd, live->Handle(), &offset, kDisplayFrame);
  RefreshBorderWindow(Provider);
  return result == win::S_OK;
}

}  // namespace skin
