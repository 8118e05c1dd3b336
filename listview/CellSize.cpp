/*
 * Holds a stored and an automatic cell size side by side, with one flag choosing which of them
 * Width and Height report. Both start from a default scaled to the desktop's resolution. SetSize
 * and the flag's setter make the control rebuild its layout, while SetAutoSize and Assign only
 * change the numbers.
 */
#include "listview/CellSize.h"

#include <algorithm>
#include <cmath>

#include "listview/Listview.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"

namespace lv {

namespace {

// Pixels at 96 dots per inch scaled to the desktop's resolution along Axis, rounded to the
// nearest (ties to even).
int DesktopScaled(int Pixels96, int Axis) {
  win::HWND desktop = win::GetDesktopWindow();
  const win::WindowDc dc(desktop);
  const int dpi = dc ? win::GetDeviceCaps(dc, Axis) : 96;
  // At 144 dots per inch, 75 gives 112.5 and becomes 112, while 17 gives 25.5 and becomes 26.
  // Without a device context the resolution counts as 96 and the value stays as it is.
  return int(std::nearbyint(double(dpi) * Pixels96 / 96.0));
}

}  // namespace

// During this constructor the virtual DefaultHeight96 still resolves to the version here, 75,
// which is why TBriskCellSizeReport calls InitSize again in its own.
TBriskCellSize::TBriskCellSize(TCustomBriskListview* AOwner) : TBriskOwnedPersistent(AOwner) { InitSize(); }

int TBriskCellSize::DefaultWidth() const { return DesktopScaled(75, win::LOGPIXELSX); }
int TBriskCellSize::DefaultHeight() const { return DesktopScaled(DefaultHeight96(), win::LOGPIXELSY); }

void TBriskCellSize::InitSize() {
  FAutoWidth = FWidth = DefaultWidth();
  FAutoHeight = FHeight = DefaultHeight();
}

int TBriskCellSize::Width() const { return std::max(FAutoSizeCaption ? FAutoWidth : FWidth, 1); }
int TBriskCellSize::Height() const { return std::max(FAutoSizeCaption ? FAutoHeight : FHeight, 1); }

void TBriskCellSize::SetSize(int AWidth, int AHeight) {
  AWidth = std::clamp(AWidth, 0, MaxCellSize);
  AHeight = std::clamp(AHeight, 0, MaxCellSize);
  if (FAutoSizeCaption) {
    if (AWidth != FWidth) FAutoWidth = AWidth;
    if (AHeight != FHeight) FAutoHeight = AHeight;
  } else if (AWidth != FWidth || AHeight != FHeight) {
    FWidth = AWidth;
    FHeight = AHeight;
  }
  // The rebuild runs even when the clamped size equals the old one.
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

void TBriskCellSize::SetAutoSize(int AWidth, int AHeight) {
  FAutoWidth = std::clamp(AWidth, 0, MaxCellSize);
  FAutoHeight = std::clamp(AHeight, 0, MaxCellSize);
}

void TBriskCellSize::SetAutoSizeCaption(bool Value) {
  if (Value == FAutoSizeCaption) return;
  FAutoSizeCaption = Value;
  if (!Value) {
    FAutoWidth = FWidth;
    FAutoHeight = FHeight;
  }
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

void TBriskCellSize::Assign(const gui::TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TBriskCellSize*>(Source)) {
    // This reads the size in use, so a source that stores 0 passes on 1. The automatic size and
    // AutoSizeCaption of this object stay unchanged.
    FHeight = source->Height();
    FWidth = source->Width();
  }
}

void TBriskCellSize::RestoreDefaults() { SetSize(DefaultWidth(), DefaultHeight()); }

QUORVEX_PUBLISHED_DEF(TBriskCellSize, QUORVEX_PROPERTY(Width), QUORVEX_PROPERTY(Height))

QUORVEX_PUBLISHED_DEF(TBriskCellSizeReport, QUORVEX_PROPERTY(AutoSizeCaption), QUORVEX_PROPERTY(Width), QUORVEX_PROPERTY(Height))

}  // namespace lv
