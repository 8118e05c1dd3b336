#pragma once
// The extended-border window (TacBorderForm) belongs to the border-window unit above the
// provider; the metrics and the form window procedure reach it through these slots, which
// that unit fills at start-up. Until then no border window is made (Make is empty), so the
// other slots are never asked.
#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TacBorderForm;
class TsSkinProvider;
struct TsSkinData;

struct TBorderFormSlots {
  // The loaded skin of the border window's skin data (nil without one).
  const TsSkinData* (*Skin)(const TacBorderForm* Border) = nullptr;
  win::HWND (*OwnerWnd)(const TacBorderForm* Border) = nullptr;
  // The border window's own window.
  win::HWND (*Wnd)(const TacBorderForm* Border) = nullptr;
  // The owner's caption height with or without the extended title.
  int (*OwnerCaptionHeight)(const TacBorderForm* Border, bool Extended) = nullptr;
  // Repaints the border window from the owner's image (UpdateBorderWnd).
  void (*Update)(TacBorderForm* Border, bool Repaint, int Alpha) = nullptr;
  // Makes the border window of a provider (UpdateExBorders), and frees one.
  TacBorderForm* (*Make)(TsSkinProvider& Provider) = nullptr;
  void (*Free)(TacBorderForm* Border) = nullptr;
  // The hit code of a mouse message the border window forwarded.
  int (*HitCode)(TacBorderForm* Border, const gui::TMessage& Message) = nullptr;
  // Gives the border window the region of a form of the new size and puts the form behind it.
  void (*ShrinkTo)(TacBorderForm* Border, int Width, int Height) = nullptr;
  // Shows the form image (the hide image) in the border window; nil shows the live form again.
  void (*ShowImage)(TacBorderForm* Border, gui::TBitmap* Image) = nullptr;
};

inline TBorderFormSlots BorderFormSlots;

}  // namespace skin
