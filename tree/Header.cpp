/*
 * Holds the header band's settings, clamps its heights as they are set and scales them with the
 * form.
 */
#include "tree/Header.h"

#include <algorithm>

#include "platform/win/Kernel.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

TVTHeader::TVTHeader(TComponent* AOwner) : FOwner(static_cast<TBaseVirtualTree*>(AOwner)), FFont(std::make_unique<TFont>()) {}

TVTHeader::~TVTHeader() = default;

void TVTHeader::SetDefaultHeight(int Value) {
  // std::clamp needs a low bound not above the high one, hence the inner max: a minimum of 50 with
  // a maximum of 20 gives the range 50 to 50.
  Value = std::clamp(Value, FMinHeight, std::max(FMinHeight, FMaxHeight));
  // A height still equal to the old default follows the new one. At 17 and 17, a default of 24
  // moves both; a height of 30 stays.
  if (FHeight == FDefaultHeight) FHeight = Value;
  FDefaultHeight = Value;
}

void TVTHeader::SetFont(const TFont* Value) {
  FFont->Assign(Value);
  FParentFont = false;
}

void TVTHeader::SetHeight(int Value) { FHeight = std::clamp(Value, FMinHeight, std::max(FMinHeight, FMaxHeight)); }

bool TVTHeader::HandleHeaderMessage(TMessage&) { return false; }

void TVTHeader::ForgetComponent(TComponent* AComponent) {
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TVTHeader::ChangeScale(int M, int D) {
  if (M == D) return;
  FHeight = win::MulDiv(FHeight, M, D);
  FDefaultHeight = win::MulDiv(FDefaultHeight, M, D);
  // A font taken from the parent is left alone here.
  if (!FParentFont) FFont->SetSize(win::MulDiv(FFont->Size(), M, D));
}

void TVTHeader::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TVTHeader*>(Source);
  if (!source) return inherited::Assign(Source);
  // The fields are copied directly, without the setters' clamping; owner and states stay this
  // header's own.
  FAutoSizeIndex = source->FAutoSizeIndex;
  FBackground = source->FBackground;
  FMinHeight = source->FMinHeight;
  FMaxHeight = source->FMaxHeight;
  FDefaultHeight = source->FDefaultHeight;
  FHeight = source->FHeight;
  FFont->Assign(source->FFont.get());
  FParentFont = source->FParentFont;
  FImages = source->FImages;
  FMainColumn = source->FMainColumn;
  FOptions = source->FOptions;
  FPopupMenu = source->FPopupMenu;
  FSortColumn = source->FSortColumn;
  FSortDirection = source->FSortDirection;
  FStyle = source->FStyle;
}

const TPersistent* TVTHeader::GetOwner() const { return FOwner; }

}  // namespace vt
