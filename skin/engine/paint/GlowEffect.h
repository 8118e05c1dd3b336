#pragma once
// The glow shown around a hovered control: a borderless, click-through, layered tool window
// placed just around the control, showing a per-pixel-alpha image drawn from the section's
// glow mask. All glows of the process live in one list; a control keeps the index of its own.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/ModuleInit.h"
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

// Shows a glow around ControlRect (screen coordinates) cut to Visible (control coordinates),
// drawn from the section's mask named Prefix + "0" and reaching Margin less far than that
// image's borders; answers the glow's index in the process-wide list, or -1 (no such mask, no
// layered windows). A Holder gets the index, and -1 again when the glow goes by any of the
// calls below; the holder stops its glows with StopHeldGlows before it is freed.
int StartGlowEffect(const gui::TRect& ControlRect, const gui::TRect& Visible, std::string_view Section,
                    TsSkinManager* Manager, win::HWND OwnerWindow, uint8_t Alpha, int Margin, std::string_view Prefix,
                    int32_t* Holder = nullptr);
// Frees the glow at that index; nothing for an index outside the list or an empty entry.
void StopGlowEffect(int Index);
// Frees the glows Holder was given.
void StopHeldGlows(const int32_t* Holder);
// Frees every glow of the process and empties the list; every holder's index becomes -1.
void FreeAllGlowEffects();
// The glow at that index of the process-wide list, or nil.
TacGlowEffect* GlowEffectAt(int Index);

// Frees every glow at shutdown.
extern const gui::TModule GlowEffectsModule;

}  // namespace skin
