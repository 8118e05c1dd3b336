// The frame adapter's painting: a frame whose look depends on what lies beneath it is copied
// from its cache image (rebuilt when stale or when the frame was half outside its parent); an
// opaque frame is filled with its colour, its border strips taken from a passing cache image.
#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/CacheCopies.h"
#include "skin/engine/paint/ControlBorder.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/PaintChildren.h"
#include "skin/forms/FrameAdapter.h"

namespace skin {

namespace {

// Puts back the saved state of a DC, and releases a DC taken from a window, also when painting
// throws half-way.
class TPaintDC {
public:
  TPaintDC(win::HDC DC, win::HWND TakenFrom) : FDC(DC), FTakenFrom(TakenFrom), FState(win::SaveDC(DC)) {}
  ~TPaintDC() {
    win::RestoreDC(FDC, FState);
    if (FTakenFrom) win::ReleaseDC(FTakenFrom, FDC);
  }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  win::HDC DC() const { return FDC; }
  // The state saved at the start comes back now (again at the end).
  void Restore() {
    win::RestoreDC(FDC, FState);
    FState = win::SaveDC(FDC);
  }

private:
  win::HDC FDC;
  win::HWND FTakenFrom;
  int FState;
};

}  // namespace

// Without a colour that describes the frame (its section paints a gradient or a picture over
// what lies beneath) the answer is "no colour"; otherwise the section's colour, mixed with the
// parent's by the section's transparency, as every skinned control answers.
gui::TColor TsFrameAdapter::BgColorAnswer() const {
  const TsGeneralData* section = FSkinData->Section();
  if (!section || (FSkinData->DependsOnParent() && section->GradientPercent + section->ImagePercent > 0))
    return gui::TColor(NoColor);
  gui::TMessage query{SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGCOLOR), 0, 0};
  HandleCommonMessage(query, FSkinData.get());
  return gui::TColor(query.Result);
}

void TsFrameAdapter::PaintFrame(win::HDC DC) {
  TsCommonData& data = *FSkinData;
  if (!FFrame->ComponentState().Contains(gui::csDestroying) && FFrame->Parent() && !data.DependsOnParent())
    win::InvalidateRect(FFrame->WindowHandle(), nullptr, true);
  const win::HWND wnd = FFrame->WindowHandle();
  win::PAINTSTRUCT ps{};
  win::BeginPaint(wnd, &ps);
  try {
    TPaintDC target(DC ? DC : win::GetDC(wnd), DC ? nullptr : wnd);
    if (data.DependsOnParent()) {
      data.FInUpdate = data.IsUpdating();
      if (!data.FInUpdate) PaintFrameTo(target.DC());
    }
  } catch (...) {
    win::EndPaint(wnd, &ps);
    throw;
  }
  win::EndPaint(wnd, &ps);
}

void TsFrameAdapter::PaintFrameTo(win::HDC DC) {
  TsCommonData& data = *FSkinData;
  if (!DC || (AnimationRunning && DC != data.FPrintDC)) return;
  if (!data.DependsOnParent()) return PaintOpaqueFrame(DC);
  TPaintDC saved(DC, nullptr);
  data.SetUpdatingFlag(data.IsUpdating());
  if (data.FInUpdate) return;
  data.FBgDirty = data.FBgDirty || data.FHalfVisible;
  // A frame partly outside its parent was painted clipped: its image is built again next time.
  if (data.RepaintNeeded() && FFrame->Parent()) {
    const gui::TRect parent = FFrame->Parent()->ClientRect();
    data.FHalfVisible = !win::RectContainsPoint(parent, {FFrame->Left() + 1, FFrame->Top() + 1}) ||
                        !win::RectContainsPoint(
                            parent, {FFrame->Left() + FFrame->Width() - 1, FFrame->Top() + FFrame->Height() - 1});
  } else {
    data.FHalfVisible = false;
  }
  const bool changed = data.FBgDirty && !data.FUrgent;
  if (changed) PrepareFrameCache();
  if (!data.Cache()) return;
  CopyCacheExceptChildren(FFrame, data, gui::TRect{}, gui::Rect(0, 0, FFrame->Width(), FFrame->Height()), DC, true, 0,
                          0);
  PaintChildrenToDC(DC, FFrame, true, {0, 0});
  EndChildUpdates(FFrame);
}

void TsFrameAdapter::PaintOpaqueFrame(win::HDC DC) {
  TsCommonData& data = *FSkinData;
  data.SetUpdatingFlag(false);
  const int b = data.MaxBorderWidth();
  const int w = FFrame->Width(), h = FFrame->Height();
  const gui::TRect r = gui::Rect(0, 0, w, h);
  const bool own = DC != data.FPrintDC && FFrame->HandleAllocated();
  TPaintDC target(own ? win::GetDC(FFrame->WindowHandle()) : DC, own ? FFrame->WindowHandle() : nullptr);
  graphics::ExcludeGraphicChildren(target.DC(), FFrame, 0, 0, 0);
  const gui::TColor color = data.BgColorFor(0, nullptr);
  if (b > 0) {
    if (!data.Cache()) data.FCache = graphics::MakeBitmap32(w, h);
    if (data.Cache()->Width() != w || data.Cache()->Height() != h) data.Cache()->SetSize(w, h);
    gui::TRect inner = r;
    PaintBorderToCache(data.Cache()->Canvas()->Handle(), r, b, inner, 0, data);
  }
  graphics::FillDCRect(target.DC(), r, color);
  target.Restore();
  if (b > 0) graphics::CopyFrameStrips(target.DC(), 0, 0, w, h, data.Cache()->Canvas()->Handle(), 0, 0, b);
  PaintChildrenToDC(target.DC(), FFrame, true, {0, 0});
  data.FCache.reset();
}

void TsFrameAdapter::PrepareFrameCache() {
  TsCommonData& data = *FSkinData;
  if (data.DependsOnParent()) {
    data.PrepareCache();
    gui::TBitmap* cache = data.Cache();
    cache->Canvas()->SetFont(FFrame->Font());
    graphics::TCacheInfo background{};
    data.GetParentCache(background);
    PaintControlItem(data, background, false, cache, {FFrame->Left(), FFrame->Top()},
                     gui::Rect(0, 0, FFrame->Width(), FFrame->Height()), 0);
  }
  data.FBgDirty = false;
}

}  // namespace skin
