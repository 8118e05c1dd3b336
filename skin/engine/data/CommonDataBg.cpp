// How a skinned object answers a background query, the background beneath it and its
// effective background colour.
#include "graphics/DCFills.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin {
namespace {

// Per red, green and blue byte: C weighted by 100 - T and P by T, rounded; C's top byte.
gui::TColor MixByTransparency(gui::TColor C, gui::TColor P, int T) {
  uint32_t result = uint32_t(C) & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = int((uint32_t(C) >> shift) & 0xFF), p = int((uint32_t(P) >> shift) & 0xFF);
    result |= uint32_t((c * (100 - T) + p * T + 50) / 100) << shift;
  }
  return gui::TColor(result);
}

gui::TColor DefaultGlobalColor() {
  return DefaultManager ? DefaultManager->GlobalColor() : gui::ColorToRGB(gui::clBtnFace);
}

}  // namespace

gui::TColor TsCommonData::ParentBgColor(win::HWND RawWindow) const {
  if (FControl) return QueryControlBgColor(FControl->Parent());
  if (RawWindow) return QueryWindowBgColor(win::GetParent(RawWindow));
  return gui::ColorToRGB(gui::clBtnFace);
}

gui::TColor TsCommonData::BgColorFor(int State, win::HWND RawWindow) const {
  const TsGeneralData* section = Section();
  if (!section || !Skinned()) return gui::ColorToRGB(OwnColor());
  const bool hot = State > 0 && section->StateCount > 1;
  const gui::TColor C = hot ? section->HotColor : section->Color;
  const int T = hot ? section->HotTransparency : section->Transparency;
  if (T == 0) return FCustomColor ? gui::ColorToRGB(OwnColor()) : C;
  const gui::TColor P = ParentBgColor(RawWindow);
  // A parent that knows no colour must not tint the section with the key colour, nor give it
  // whole at full transparency.
  if (uint32_t(P) == NoColor)
    return FControl && FControl->Parent() ? MixByTransparency(C, gui::ColorToRGB(FControl->Parent()->Color()), T) : C;
  return MixByTransparency(C, P, T);
}

void TsCommonData::FillBgInfo(TacBgInfo& Info, int State, win::HWND RawWindow) {
  const TsGeneralData* section = Section();
  if (!section || !Skinned() || FCustomColor) {
    Info.BgType = btFill;
    Info.Color = int32_t(OwnColor());
    return;
  }
  // Like the colour, the hot values count only for a section that has a hot state.
  const bool hot = State != 0 && section->StateCount > 1;
  const int T = hot ? section->HotTransparency : section->Transparency;
  const int G = hot ? section->HotGradientPercent : section->GradientPercent;
  const int I = hot ? section->HotImagePercent : section->ImagePercent;
  gui::TBitmap* cache = FCache && !FCache->Empty() ? FCache.get() : nullptr;
  auto answerCache = [&] {
    if (!cache) {
      Info.Color = int32_t(NoColor);
      Info.BgType = btFill;
      return;
    }
    Info.BgType = btCache;
    if (Info.PleaseDraw) {
      const gui::TRect& r = Info.R;
      win::BitBlt(Info.DC, r.left, r.top, gui::RectWidth(r), gui::RectHeight(r), cache->Canvas()->Handle(),
                  Info.Offset.x, Info.Offset.y, win::SRCCOPY);
    } else {
      Info.Bmp = cache;
      Info.Offset = {0, 0};
    }
  };

  if (T == 0 && G == 0 && I == 0) {
    Info.BgType = btFill;
    Info.Bmp = FCache.get();
    Info.Color = int32_t(BgColorFor(State, nullptr));
    if (Info.PleaseDraw) graphics::FillDCRect(Info.DC, Info.R, Info.Color);
    return;
  }
  if (T != 100) {
    if (T == 0) Info.Color = int32_t(SkinManager()->GlobalColor());
    answerCache();
    return;
  }
  if (!(FStateFlags & sfOpaque) && cache && !FBgDirty) {
    answerCache();  // the cache already shows what lies beneath
    return;
  }
  // Wholly transparent: the question goes one level up, and the answer moves by our position.
  // A parent asked to draw copies from its own image, so there the position moves first.
  gui::TControl* self = FControl ? FControl : ProviderForm();
  if (self && self->Parent()) {
    const bool draw = Info.PleaseDraw;
    const gui::TPoint at{self->Left(), self->Top()};
    if (draw) Info.Offset = {Info.Offset.x + at.x, Info.Offset.y + at.y};
    if (QueryControlBg(Info, self->Parent(), draw) && Info.BgType == btCache && !draw)
      Info.Offset = {Info.Offset.x + at.x, Info.Offset.y + at.y};
    return;
  }
  if (win::HWND parent = RawWindow ? win::GetParent(RawWindow) : nullptr) {
    if (QueryWindowBg(Info, parent, false) && Info.BgType == btCache) {
      gui::TRect r{};
      win::GetWindowRect(RawWindow, &r);
      win::POINT p{r.left, r.top};
      win::ScreenToClient(parent, &p);
      Info.Offset = {Info.Offset.x + p.x, Info.Offset.y + p.y};
    }
    return;
  }
  Info.BgType = btFill;
  Info.Color = int32_t(DefaultGlobalColor());
}

void TsCommonData::GetParentCache(graphics::TCacheInfo& CacheInfo) {
  if (Skinned() && FControl && FControl->Parent()) {
    TacBgInfo info;
    QueryControlBg(info, FControl->Parent(), false);
    CacheInfo = BgInfoToCacheInfo(info);
    return;
  }
  CacheInfo = {nullptr, 0, 0, BgColorFor(0, nullptr), false};
}

}  // namespace skin
