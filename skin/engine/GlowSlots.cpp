/*
 * Forwards the engine's requests to start and stop glows to the function pointers in GlowEffects,
 * testing each pointer before its call.
 */
#include "skin/engine/GlowSlots.h"

namespace skin {

TGlowSlots GlowEffects;

int StartGlowEffect(const gui::TRect& ControlRect, const gui::TRect& Visible, std::string_view Section,
                    TsSkinManager* Manager, win::HWND OwnerWindow, uint8_t Alpha, int Margin, std::string_view Prefix) {
  // The index is -1 here, which Stop ignores as outside the list, so callers may pass it back
  // unchecked.
  if (!GlowEffects.Start) return -1;
  return GlowEffects.Start(ControlRect, Visible, Section, Manager, OwnerWindow, Alpha, Margin, Prefix);
}

void StopGlowEffect(int Index) {
  if (GlowEffects.Stop) GlowEffects.Stop(Index);
}

void FreeAllGlowEffects() {
  if (GlowEffects.FreeAll) GlowEffects.FreeAll();
}

}  // namespace skin
