/*
 * Builds and tears down the list view control and keeps its layout in step with its groups and
 * settings. Changes to the view style or group margins lead to RebuildGroups, which runs the group
 * grids in order, collects the visible groups and hands their extent to the scroll manager.
 * Between BeginUpdate and the last EndUpdate an unforced rebuild is only noted, then done once.
 * The header's height separates its strip from the content in the viewport, hit and clipping code.
 */
#include "listview/Listview.h"

#include "listview/AccessibleManagers.h"
#include "listview/CellSize.h"
#include "listview/ControlObjects.h"
#include "listview/Glyphs.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/PaintInfo.h"
#include "listview/ViewClasses.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "shell/drawing/ControlQueries.h"

namespace lv {

// Members are built in the order the class declares them, not the order of this list. The header
// and groups come last, and the cell sizes are filled only in the body, so a helper's constructor
// must not use them through the control.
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
      FGroups(std::make_unique<TBriskGroups>(this)) {
  // Every style gets its own object, so CellSize finds one for any valid style, and the two report
  // styles do not share their settings.
  for (int style = 0; style < BriskViewStyleCount; ++style) {
    switch (style) {
      case elsReport:
      case elsReportThumb:
        FCellSizes[style] = std::make_unique<TBriskCellSizeReport>(this);
        break;
      case elsGrid:
        FCellSizes[style] = std::make_unique<TBriskCellGrid>(this);
        break;
      default:
        FCellSizes[style] = std::make_unique<TBriskCellSize>(this);
    }
  }
  FGroupFont = std::make_unique<gui::TFont>();
  FGroupExpandedBitmap = std::make_unique<gui::TBitmap>();
  FGroupCollapsedBitmap = std::make_unique<gui::TBitmap>();
  FGlyphs = std::make_unique<TBriskGlyphs>();
}

TCustomBriskListview::~TCustomBriskListview() {
  DetachAccessible(FAccessible.Get());
  // Groups and columns tell the auxiliary objects they go while those still exist, and
  // emptied while their collections are still in place: freeing items rebuilds the
  // selection runs over the groups.
  FGroups->Clear(true);
  FHeader->Columns()->Clear(true);
  // reset empties the pointer before it deletes the object, so a RebuildGroups call made while the
  // groups are being freed finds no groups and returns. The header goes after them.
  FGroups.reset();
  FHeader.reset();
}

void TCustomBriskListview::SetAccessible(win::IUnknown* Value) {
  FAccessible = Value;
  // With a null Value or while designing, the header makes no object; the pointer is stored all
  // the same.
  if (WantsAccessible()) FHeader->CreateAccessible();
}

void TCustomBriskListview::CreateAccessible() {
  if (!FAccessible) SetAccessible(static_cast<gui::TInterfacedObject*>(new TBriskAccessibleManager(this)));
}

void TCustomBriskListview::BeginUpdate() { ++FUpdateCount; }

void TCustomBriskListview::EndUpdate(bool Invalidate) {
  if (FUpdateCount > 0) --FUpdateCount;
  // Inner levels stop here and their Invalidate is ignored; only the outermost call's value
  // counts. An unmatched call leaves the count at 0 and still does the work below.
  if (FUpdateCount > 0) return;
  if (FRebuildPending) RebuildGroups(false);
  if (FStates & ebcsItemStructureChangedInUpdate) {
    // The bit is cleared before the event, so an update bracket opened inside the handler does not
    // raise it again. The pending rebuild comes first, so the handler sees the new layout.
    FStates &= ~ebcsItemStructureChangedInUpdate;
    DoItemStructureChange();
  }
  if (Invalidate) shell::InvalidateControlRect(this, nullptr, false);
}

void TCustomBriskListview::SetView(TBriskViewStyle Value) {
  if (Value == FView) return;
  FView = Value;
  // Forced, so a new view style is laid out at once even inside an update, whereas a margin change
  // waits for the last EndUpdate.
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
  // The header's height is a window measure, so it is taken off before the rectangle is mapped to
  // content coordinates.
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
      // Although this method is const, asking can make the header visible, and IsHeaderPoint and
      // ClipHeader both ask.
      FHeader->SetVisible(true);
      return true;
  }
}

bool TCustomBriskListview::IsHeaderPoint(uint32_t Pos, bool Force) {
  if (!Force && ((FDragManager->State & 1) || (FDragSelect->State & 1) || (FHeader->DragState & 1))) return false;
  // The casts to int16_t keep the sign, which matters for points left of or above the client area:
  // 0xFFFB0010 is X 16, Y -5.
  const gui::TPoint point{int16_t(Pos & 0xFFFF), int16_t(Pos >> 16)};
  const gui::TRect header = HeaderInView() ? FHeader->HeaderRect() : gui::TRect{};
  if (win::PtInRect(&header, point)) return true;
  // A captured mouse or a hot column counts as the header's even when the point lies outside it.
  return (FStates & ebcsHeaderCapture) || FHeader->HotColumn();
}

void TCustomBriskListview::ClipHeader(gui::TCanvas* Canvas, bool ResetClip) {
  win::HDC dc = Canvas->Handle();
  if (ResetClip) win::SelectClipRgn(dc, nullptr);
  const int height = FHeader->RuntimeHeight();
  if (height < 1) return;
  win::POINT origin{};
  // ExcludeClipRect takes logical coordinates, so the origin is set to 0, 0 to put the strip at
  // the top of the window however far the content is scrolled. The old origin is put back
  // afterwards.
  win::SetWindowOrgEx(dc, 0, 0, &origin);
  if (HeaderInView() && FHeader->Visible()) win::ExcludeClipRect(dc, 0, 0, ClientWidth(), height);
  win::SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
}

bool TCustomBriskListview::EditActive() const { return FEditManager->Active(); }

void TCustomBriskListview::ResetDragSelectMarker() { FDragSelect->MarkerItem = nullptr; }

bool TCustomBriskListview::Designing() const { return ComponentState().Contains(gui::csDesigning); }

void TCustomBriskListview::RebuildGroups(bool Force) {
  // A request made during a rebuild is dropped, not queued, which prevents recursion through the
  // grids or the scroll manager.
  if (!FGroups || FRebuilding) return;
  if (FUpdateCount > 0 && !Force) {
    FRebuildPending = true;
    return;
  }
  // Cleared before the work, so a forced rebuild inside an update also settles an earlier
  // held-back one.
  FRebuildPending = false;
  FRebuilding = true;
  try {
    int visibleCount = 0;
    TBriskGroup* previous = nullptr;
    std::vector<TBriskCollectionItem*>& visibleGroups = FGroups->VisibleList();
    visibleGroups.clear();
    for (int i = 0; i < FGroups->Count(); ++i) {
      TBriskGroup* group = FGroups->Groups(i);
      // Hidden groups have their grids rebuilt too and still serve as the previous group of the
      // next; they are only left out of the visible list.
      if (TBriskGridGroup* grid = group->Grid()) grid->RebuildGrid(previous, visibleCount);
      if (group->Visible()) visibleGroups.push_back(group);
      previous = group;
    }
    FScrollbars->SetViewRect(FGroups->ViewRect(), Force);
  } catch (...) {
    // Without this, an exception would leave the flag set and later rebuilds would return at once.
    FRebuilding = false;
    throw;
  }
  FRebuilding = false;
}

// Rebuilt whole each time: the runs are short-lived and Force has nothing to skip.
void TCustomBriskListview::BuildSelectionGroups(bool /*Force*/) {
  const bool merge = FSelection->MergeSelections && (FView == elsReport || FView == elsReportThumb);
  for (int g = 0; g < FGroups->Count(); ++g) {
    // A new run starts with each group, so no selection group spans two of them.
    TBriskSelectionGroup* run = nullptr;
    for (TBriskItem* item : FGroups->Groups(g)->VisibleItems()) {
      if (!merge || !item->Selected()) {
        item->ReleaseSelectionGroup();
        // An unselected row ends the run: with rows 1, 2 and 4 selected, 1 and 2 share one group
        // and 4 gets its own. Only visible items are walked, so a hidden one in between does not
        // split a run.
        run = nullptr;
        continue;
      }
      if (!run) {
        run = new TBriskSelectionGroup;
        run->DisplayRect = item->DisplayRect();
        run->Anchor = item;
      }
      // The rectangle grows with each row while the anchor stays the run's first item.
      run->DisplayRect = win::RectUnion(run->DisplayRect, item->DisplayRect());
      item->SetSelectionGroup(run);
    }
  }
}

}  // namespace lv
