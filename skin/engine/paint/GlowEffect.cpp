#include "skin/engine/paint/GlowEffect.h"

#include <cstdint>
#include <vector>

#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/PictureBounds.h"

namespace skin {

namespace {

// A glow and the index variable of the control that holds it (nil when nobody registered one).
struct TGlowEntry {
  std::unique_ptr<TacGlowEffect> Glow;
  int32_t* Holder = nullptr;
};

// Stopped glows leave an empty entry, so the indexes controls hold stay valid.
std::vector<TGlowEntry>& GlowList() {
  static std::vector<TGlowEntry> list;
  return list;
}

// The holder of the entry at Index forgets it, unless it holds another glow by now.
void ReleaseHolder(TGlowEntry& Entry, int Index) {
  if (Entry.Holder && *Entry.Holder == Index) *Entry.Holder = -1;
  Entry.Holder = nullptr;
}

const win::BLENDFUNCTION kGlowBlend{win::AC_SRC_OVER, 0, 255, win::AC_SRC_ALPHA};

TsSkinManager* ManagerOr(TsSkinManager* Manager) { return Manager ? Manager : DefaultManager; }

const graphics::TsMaskData* GlowMaskOf(const TacGlowEffect& Glow) {
  if (!Glow.FGlowManager) return nullptr;
  const auto& masks = Glow.FGlowManager->Skin().Masks;
  if (Glow.FGlowMask < 0 || size_t(Glow.FGlowMask) >= masks.size()) return nullptr;
  return &masks[size_t(Glow.FGlowMask)];
}

}  // namespace

TacGlowEffect::~TacGlowEffect() {
  if (!FGlowWindow) return;
  FGlowWindow->WindowProc = FSavedWndProc;
  // A manager going takes its glows along at once; otherwise the window goes after the
  // messages it still has.
  if (FGlowManager && FGlowManager->ComponentState().Contains(gui::csDestroying))
    delete FGlowWindow;
  else
    FGlowWindow->Release();
  FGlowWindow = nullptr;
}

win::HWND TacGlowEffect::WindowHandle() const {
  return FGlowWindow && FGlowWindow->HandleAllocated() ? FGlowWindow->Handle() : nullptr;
}

void TacGlowEffect::GlowWndProc(gui::TMessage& Message) {
  if (Message.Msg == win::WM_NCHITTEST) {
    Message.Result = win::HTTRANSPARENT;
    return;
  }
  FSavedWndProc(Message);
}

void TacGlowEffect::PrepareAlphaBitmap(int W, int H) {
  FGlowBitmap = std::make_unique<gui::TBitmap>();
  FGlowBitmap->SetPixelFormat(gui::pf32bit);
  FGlowBitmap->SetSize(W, H);
  for (int y = 0; y < H; ++y) {
    auto* row = static_cast<uint32_t*>(FGlowBitmap->ScanLine(y));
    std::fill(row, row + W, 0u);
  }
  // A ready background without a bitmap: the mask's holes keep the transparent pixels.
  if (const graphics::TsMaskData* mask = GlowMaskOf(*this))
    DrawSkinMask(FGlowBitmap.get(), gui::Rect(0, 0, W, H), graphics::TCacheInfo{nullptr, 0, 0, 0, true}, *mask, 0,
                 false);
}

void TacGlowEffect::ShowAround(const gui::TRect& ControlRect, const gui::TRect& Visible, win::HWND OwnerWindow) {
  if (FGlowWindow) return;
  const graphics::TsMaskData* maskData = GlowMaskOf(*this);
  if (!maskData) return;
  graphics::TsMaskData mask = *maskData;
  int lw = MaskLeftWidth(mask), tw = MaskTopWidth(mask), rw = MaskRightWidth(mask), bw = MaskBottomWidth(mask);
  const int cw = gui::RectWidth(ControlRect), ch = gui::RectHeight(ControlRect);
  const int m = FGlowMargin;
  // Sizes and a margin beyond 16 bits give no glow (and the sums below stay within int).
  const auto fits = [](int64_t v, int64_t low) { return v >= low && v <= INT16_MAX; };
  if (!fits(lw, 0) || !fits(tw, 0) || !fits(rw, 0) || !fits(bw, 0) || !fits(m, INT16_MIN) || !fits(cw, 0) ||
      !fits(ch, 0))
    return;
  // The glow around the control, cut to the reach any picture sized from a skin may have.
  const gui::TRect glow = BoundedPictureRect(m - lw, m - tw, cw + rw - m, ch + bw - m, gui::Rect(0, 0, cw, ch));
  lw = m - glow.left;
  tw = m - glow.top;
  rw = glow.right - cw + m;
  bw = glow.bottom - ch + m;
  int w = gui::RectWidth(glow), h = gui::RectHeight(glow);
  if (w <= 0 || h <= 0) return;

  FGlowWindow = new gui::TForm(nullptr);
  FGlowWindow->SetTag(OwnWindowTag);
  FSavedWndProc = FGlowWindow->WindowProc;
  FGlowWindow->WindowProc = gui::TWndMethod::Bind(this, &TacGlowEffect::GlowWndProc);
  FGlowWindow->SetControlStyle(FGlowWindow->ControlStyle().Exclude(gui::csCaptureMouse));
  FGlowWindow->SetBorderStyle(gui::bsNone);
  FGlowWindow->SetVisible(false);

  PrepareAlphaBitmap(w, h);

  // A control cut by its parent gets its glow cut at the same edges.
  int dx = 0, dy = 0, cutRight = 0, cutBottom = 0;
  const int vw = gui::RectWidth(Visible), vh = gui::RectHeight(Visible);
  if (vw != cw || vh != ch) {
    dx = Visible.left != 0 ? lw + Visible.left - m : 0;
    dy = Visible.top != 0 ? tw + Visible.top - m : 0;
    if (Visible.right != cw) cutRight = dx != 0 ? w - dx - vw : cw + rw - vw - m;
    if (Visible.bottom != ch) cutBottom = dy != 0 ? h - dy - vh : ch + bw - vh - m;
    w -= dx + cutRight;
    h -= dy + cutBottom;
    if (w <= 0 || h <= 0) return;
  }

  FGlowWindow->SetBounds(ControlRect.left + m + dx - lw, ControlRect.top + m + dy - tw, w, h);
  const win::HWND wnd = FGlowWindow->Handle();
  win::HWND after = win::HWND_TOP;
  if (OwnerWindow && (win::GetWindowLongA(OwnerWindow, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST)) {
    FGlowWindow->SetFormStyle(gui::fsStayOnTop);
    after = win::HWND_TOPMOST;
  } else if (OwnerWindow) {
    // Right above the owner: below the window that precedes it. With none, at the top (not
    // behind the owner, where the glow would not show over it).
    if (const win::HWND previous = win::GetWindow(OwnerWindow, win::GW_HWNDPREV)) after = previous;
  }
  win::SetWindowPos(wnd, after, ControlRect.left + m + dx - lw, ControlRect.top + m + dy - tw, w, h,
                    win::SWP_NOOWNERZORDER | win::SWP_NOACTIVATE);
  win::SetWindowLongA(wnd, win::GWL_EXSTYLE,
                      win::GetWindowLongA(wnd, win::GWL_EXSTYLE) | win::WS_EX_LAYERED | win::WS_EX_TOOLWINDOW);

  const win::HDC source = FGlowBitmap->Canvas()->Handle();
  const win::POINT origin{0, 0};
  const win::SIZE size{w, h};
  // The part of the image the cut leaves starts at (dx, dy).
  const win::POINT from{dx, dy};
  graphics::UpdateLayeredWindowProc(wnd, win::WindowDc(nullptr), nullptr, &size, source, dx || dy ? &from : &origin,
                                    0, &kGlowBlend, win::ULW_ALPHA);
  win::ShowWindow(wnd, win::SW_SHOWNOACTIVATE);
  FGlowBitmap.reset();
}

int StartGlowEffect(const gui::TRect& ControlRect, const gui::TRect& Visible, std::string_view Section,
                    TsSkinManager* Manager, win::HWND OwnerWindow, uint8_t /*Alpha*/, int Margin,
                    std::string_view Prefix, int32_t* Holder) {
  if (!graphics::LayeredApiAvailable()) return -1;
  auto glow = std::make_unique<TacGlowEffect>();
  glow->FGlowManager = ManagerOr(Manager);
  if (!glow->FGlowManager) return -1;
  const std::string property = std::string(Prefix) + "0";
  glow->FGlowMask = MaskIndexNoInherit(&glow->FGlowManager->Skin(), Section, property);
  if (glow->FGlowMask < 0) return -1;
  glow->FGlowMargin = Margin;
  auto& list = GlowList();
  TacGlowEffect* shown = glow.get();
  list.push_back({std::move(glow), Holder});
  const int index = int(list.size()) - 1;
  if (Holder) *Holder = index;
  shown->ShowAround(ControlRect, Visible, OwnerWindow);
  return index;
}

void StopGlowEffect(int Index) {
  auto& list = GlowList();
  if (Index < 0 || size_t(Index) >= list.size()) return;
  ReleaseHolder(list[size_t(Index)], Index);
  // Taken out of the list before it is freed: freeing the window may come back here.
  std::unique_ptr<TacGlowEffect> glow = std::move(list[size_t(Index)].Glow);
}

void StopHeldGlows(const int32_t* Holder) {
  auto& list = GlowList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Holder == Holder) StopGlowEffect(int(i));
}

void FreeAllGlowEffects() {
  auto list = std::move(GlowList());
  GlowList().clear();
  // Indexes start again at 0: no control may keep one of the old ones.
  for (size_t i = 0; i < list.size(); ++i) ReleaseHolder(list[i], int(i));
  list.clear();
}

TacGlowEffect* GlowEffectAt(int Index) {
  auto& list = GlowList();
  return Index >= 0 && size_t(Index) < list.size() ? list[size_t(Index)].Glow.get() : nullptr;
}

const gui::TModule GlowEffectsModule{"GlowEffects", nullptr, FreeAllGlowEffects};

}  // namespace skin
