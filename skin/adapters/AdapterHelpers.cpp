#include "skin/adapters/AdapterHelpers.h"

#include <cstdint>

#include "graphics/DCFills.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/BgQueries.h"
#include "skin/engine/CommonData.h"
#include "skin/engine/ControlPaint.h"
#include "skin/engine/GlyphEffects.h"
#include "skin/engine/SkinCmdSenders.h"
#include "skin/engine/SkinCommand.h"
#include "skin/engine/SkinLookups.h"
#include "skin/engine/SkinManager.h"

namespace skin {

bool HasMultipleStates(const TsCommonData* Data) {
  TsSkinManager* manager = Data ? Data->SkinManager() : nullptr;
  if (!manager || Data->FSectionIndex < 0 || Data->FBorderMask < 0) return false;
  const TsSkinArrays& skin = manager->Skin();
  if (!SectionIndexValid(&skin, Data->FSectionIndex) || !MaskIndexValid(&skin, Data->FBorderMask)) return false;
  return skin.Masks[size_t(Data->FBorderMask)].StateCount > 1 || skin.Sections[size_t(Data->FSectionIndex)].StateCount > 1;
}

void UpdateBGCache(TsCommonData* Data, win::HWND Wnd, bool DialogMode) {
  if (!Data || !Data->FBgDirty || !Wnd) return;
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  const int w = gui::RectWidth(r) > 0 ? gui::RectWidth(r) : 0, h = gui::RectHeight(r) > 0 ? gui::RectHeight(r) : 0;
  const graphics::TCacheInfo background = GetWindowParentCache(Wnd);
  Data->PrepareCache();
  gui::TBitmap* cache = Data->FCache.get();
  cache->SetSize(w, h);
  const int32_t border = DefaultManager ? DefaultManager->Skin().Data.BorderColor : 0xFF00FF;
  if (DialogMode && DefaultManager && border != 0xFF00FF) {
    graphics::FillDCRect(cache->Canvas()->Handle(), gui::Rect(0, 0, w, h), gui::clWindow);
    const win::HBRUSH brush = win::CreateSolidBrush(gui::ColorToRGB(border));
    const win::RECT all{0, 0, w, h};
    win::FrameRect(cache->Canvas()->Handle(), &all, brush);
    win::DeleteObject(brush);
  } else {
    const win::HWND parent = win::GetParent(Wnd);
    win::POINT at{r.left, r.top};
    if (!parent || !win::ScreenToClient(parent, &at)) return;
    TsSkinManager* manager = Data->SkinManager();
    if (manager && SectionIndexValid(&manager->Skin(), Data->FSectionIndex)) {
      const int state = (Data->FHasFocus || Data->FMouseOver) && HasMultipleStates(Data) ? 1 : 0;
      PaintControlItem(*Data, background, !DialogMode, cache, at, gui::Rect(0, 0, w, h), state);
    }
  }
  if (gui::TControl* control = Data->FControl; control && !control->Enabled()) {
    // The window may pick another look; nothing in the library does, so the blend stays.
    uint8_t kind = efBlendDisabled;
    SendSkinCmd(Wnd, SMC_GETDISABLEDKIND, win::LPARAM(&kind));
    graphics::TCacheInfo parentBg;
    Data->GetParentCache(parentBg);
    PaintDisabledEffect(cache, kind, control->Parent(), {control->Left(), control->Top()}, parentBg);
  }
  Data->FBgDirty = false;
}

}  // namespace skin
