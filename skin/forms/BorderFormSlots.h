#pragma once
// The extended-border window (TacBorderForm) belongs to the border-window unit above the
// metrics; the metrics read its few values through these slots, which that unit fills at
// start-up. A provider has no border window until then, so the slots are never asked.
#include "platform/win/Types.h"

namespace skin {

class TacBorderForm;
struct TsSkinData;

struct TBorderFormSlots {
  // The loaded skin of the border window's skin data (nil without one).
  const TsSkinData* (*Skin)(const TacBorderForm* Border) = nullptr;
  win::HWND (*OwnerWnd)(const TacBorderForm* Border) = nullptr;
  // The owner's caption height with or without the extended title.
  int (*OwnerCaptionHeight)(const TacBorderForm* Border, bool Extended) = nullptr;
  // Repaints the border window from the owner's image (UpdateBorderWnd).
  void (*Update)(TacBorderForm* Border, bool Repaint, int Alpha) = nullptr;
};

inline TBorderFormSlots BorderFormSlots;

}  // namespace skin
