#pragma once
// The glow shown around a hovered control: a borderless, click-through, layered tool window
// placed just around the control, showing a per-pixel-alpha image drawn from the section's
// glow mask. All glows of the process live in one list; a control keeps the index of its own.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gui/Controls.h"
#include "platform/gui/ModuleInit.h"
#include "platform/gui/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
class TForm;
}  // namespace gui

namespace skin {

class TsSkinManager;

class TacGlowEffect : public gui::TObject {
public:
  TacGlowEffect() = default;
  ~TacGlowEffect() override;

  // Makes and shows the window around ControlRect (screen) cut to Visible (control
  // coordinates); nothing when it exists.
  void ShowAround(const gui::TRect& ControlRect, const gui::TRect& Visible, win::HWND OwnerWindow);
  // A W x H 32-bit image, transparent, with the glow mask laid over it nine-slice.
  void PrepareAlphaBitmap(int W, int H);
  win::HWND WindowHandle() const;

  TsSkinManager* FGlowManager = nullptr;
  int FGlowMask = -1;
  int FGlowMargin = 0;
  gui::TForm* FGlowWindow = nullptr;
  std::unique_ptr<gui::TBitmap> FGlowBitmap;
  gui::TWndMethod FSavedWndProc;

private:
  void GlowWndProc(gui::TMessage& Message);
};

// The glow at that index of the process-wide list, or nil.
TacGlowEffect* GlowEffectAt(int Index);

// Fills the glow slots (GlowSlots.h) at start-up; frees every glow and empties them at shutdown.
extern const gui::TModule GlowEffectsModule;

}  // namespace skin
