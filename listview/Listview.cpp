#include "listview/Listview.h"

#include "listview/ControlObjects.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/RectHelpers.h"
#include "listview/PaintInfo.h"
#include "listview/ViewClasses.h"
#include "platform/gui/Canvas.h"
#include "shell/ControlHelpers.h"

namespace lv {

TCustomBriskListview::TCustomBriskListview(gui::TComponent* AOwner)
    : gui::TCustomControl(AOwner),
      FGhostColor(gui::clNone),
      FPaintInfoItem(std::make_unique<TBriskPaintInfoBasic>(this)),
      FPaintInfoGroup(std::make_unique<TBriskPaintInfoBaseGroup>(this)),
      FPaintInfoColumn(std::make_unique<TBriskPaintInfoColumn>(this)),
      FCheckManager(std::make_unique<TBriskCheckManager>(this)),
      FHotTrack(std::make_unique<TBriskHotTrackManager>(this)),
      FDragSelect(std::make_unique<TBriskDragSelectManager>(this)),
      FDragManager(std::make_unique<TBriskDragManager>(this)),
      FEditManager(std::make_unique<TBriskEditManager>(this)),
      FIncrementalSearch(std::make_unique<TBriskIncrementalSearch>(this)),
      FSort(std::make_unique<TBriskSortManager>(this)),
      FSelection(std::make_unique<TBriskSelectionManager>(this)),
      FScrollbars(std::make_unique<TBriskScrollManager>(this)),
      FHeader(std::make_unique<TBriskHeader>(this)),
      FGroups(std::make_unique<TBriskGroups>(this)) {}

TCustomBriskListview::~TCustomBriskListview() {
  // Groups and columns tell the auxiliary objects they go while those still exist.
  FGroups.reset();
  FHeader.reset();
}

void TCustomBriskListview::BeginUpdate() { ++FUpdateCount; }

void TCustomBriskListview::EndUpdate(bool Invalidate) {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount > 0) return;
  if (FRebuildPending) RebuildGroups(false);
  if (FStates & ebcsItemStructureChangedInUpdate) {
    FStates &= ~ebcsItemStructureChangedInUpdate;
    DoItemStructureChange();
  }
  if (Invalidate) shell::InvalidateControlRect(this, nullptr, false);
}

void TCustomBriskListview::SetView(TBriskViewStyle Value) {
  if (Value == FView) return;
  FView = Value;
  RebuildGroups(true);
}

void TCustomBriskListview::SetShowGroupMargins(bool Value) {
  if (Value == FShowGroupMargins) return;
  FShowGroupMargins = Value;
  RebuildGroups(false);
}

gui::TCanvas* TCustomBriskListview::ViewCanvas() const { return WindowHandle() ? Canvas() : nullptr; }

gui::TRect TCustomBriskListview::ViewportRect() {
  gui::TRect r = GetClientRect();
  r.top += FHeader->RuntimeHeight();
  return FScrollbars->MapWindowToContent(r, true);
}

bool TCustomBriskListview::HeaderInView() const {
  switch (FView) {
    case elsReport:
    case elsReportThumb:
    case elsGrid:
      return true;
    default:
      if (!FHeader->ShowInAllViews()) return false;
      FHeader->SetVisible(true);
      return true;
  }
}

bool TCustomBriskListview::Designing() const { return ComponentState().Contains(gui::csDesigning); }

void TCustomBriskListview::RebuildGroups(bool Force) {
  if (!FGroups || FRebuilding) return;
  if (FUpdateCount > 0 && !Force) {
    FRebuildPending = true;
    return;
  }
  FRebuildPending = false;
  FRebuilding = true;
  try {
    int visibleCount = 0;
    TBriskGroup* previous = nullptr;
    for (int i = 0; i < FGroups->Count(); ++i) {
      TBriskGroup* group = FGroups->Groups(i);
      if (TBriskGridGroup* grid = group->Grid()) grid->RebuildGrid(previous, visibleCount);
      previous = group;
    }
    FScrollbars->SetViewRect(FGroups->ViewRect(), Force);
  } catch (...) {
    FRebuilding = false;
    throw;
  }
  FRebuilding = false;
}

// Rebuilt whole each time: the runs are short-lived and Force has nothing to skip.
void TCustomBriskListview::BuildSelectionGroups(bool /*Force*/) {
  const bool merge = FSelection->MergeSelections && (FView == elsReport || FView == elsReportThumb);
  for (int g = 0; g < FGroups->Count(); ++g) {
    TBriskSelectionGroup* run = nullptr;
    for (TBriskItem* item : FGroups->Groups(g)->VisibleItems()) {
      if (!merge || !item->Selected()) {
        item->ReleaseSelectionGroup();
        run = nullptr;
        continue;
      }
      if (!run) {
        run = new TBriskSelectionGroup;
        run->DisplayRect = item->DisplayRect();
      }
      run->DisplayRect = UnionRects(run->DisplayRect, item->DisplayRect());
      item->SetSelectionGroup(run);
    }
  }
}

}  // namespace lv
