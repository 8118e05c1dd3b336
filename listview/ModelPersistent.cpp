/*
 * Keeps a pen, brush and font across painting, and holds group margins whose setters lay out the
 * owning control again. A restore takes effect only after a first SaveCanvas. Margin changes reach
 * the control through OwnerListview; a margin without an owner just stores its values.
 */
#include "listview/ModelPersistent.h"

#include <algorithm>

#include "listview/Groups.h"
#include "listview/ViewClasses.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Geometry.h"

namespace lv {

TBriskCanvasStore::TBriskCanvasStore() = default;
TBriskCanvasStore::~TBriskCanvasStore() = default;

void TBriskCanvasStore::SaveCanvas(gui::TCanvas* Canvas) {
  if (!FPen) FPen = std::make_unique<gui::TPen>();
  if (!FBrush) FBrush = std::make_unique<gui::TBrush>();
  if (!FFont) FFont = std::make_unique<gui::TFont>();
  FPen->Assign(Canvas->Pen());
  FBrush->Assign(Canvas->Brush());
  FFont->Assign(Canvas->Font());
}

void TBriskCanvasStore::RestoreCanvas(gui::TCanvas* Canvas) {
  // FPen answers for all three objects, because SaveCanvas makes them together.
  if (!FPen) return;
  Canvas->SetPen(FPen.get());
  Canvas->SetBrush(FBrush.get());
  Canvas->SetFont(FFont.get());
}

TBriskCanvasStore* TBriskOwnedPersistentView::CanvasStore() {
  if (!FCanvasStore) FCanvasStore = std::make_unique<TBriskCanvasStore>();
  return FCanvasStore.get();
}

void TBriskMargin::SetSize(int Value) {
  // Clamping comes before the comparison, so -5 on a margin already at 0 causes no rebuild.
  Value = std::clamp(Value, 0, win::gdi::kCoordLimit);
  if (Value == FSize) return;
  FSize = Value;
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

void TBriskMargin::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

int TBriskMargin::RuntimeSize() const {
  return FVisible && OwnerListview() && OwnerListview()->ShowGroupMargins() ? FSize : 0;
}

// Writes the fields directly rather than through the setters, so no rebuild follows.
void TBriskMargin::Assign(const gui::TPersistent* Source) {
  if (const auto* margin = dynamic_cast<const TBriskMargin*>(Source)) {
    FSize = margin->FSize;
    FVisible = margin->FVisible;
  }
}

}  // namespace lv
