#pragma once
// The glow shown around a hovered control. The glow module fills these slots at its start-up;
// while they are empty no glow starts (StartGlowEffect answers -1) and stopping does nothing.
#include <cstdint>
#include <string_view>

#include "platform/gui/Rect.h"
#include "platform/win/Types.h"

namespace skin {

class TsSkinManager;

struct TGlowSlots {
  // Shows a glow around ControlRect (screen coordinates) cut to Visible (control
  // coordinates), drawn from the section's mask named Prefix + "0"; answers the glow's index
  // in the process-wide glow list, or -1.
  int (*Start)(const gui::TRect& ControlRect, const gui::TRect& Visible, std::string_view Section,
               TsSkinManager* Manager, win::HWND OwnerWindow, uint8_t Alpha, int Margin,
               std::string_view Prefix) = nullptr;
  // Frees the glow at that index; nothing for an index outside the list or an empty entry.
  void (*Stop)(int Index) = nullptr;
  // Frees every glow of the process.
  void (*FreeAll)() = nullptr;
};

extern TGlowSlots GlowEffects;

int StartGlowEffect(const gui::TRect& ControlRect, const gui::TRect& Visible, std::string_view Section,
                    TsSkinManager* Manager, win::HWND OwnerWindow, uint8_t Alpha, int Margin, std::string_view Prefix);
void StopGlowEffect(int Index);
void FreeAllGlowEffects();

}  // namespace skin
