// The setters of the tree's properties and what each change does to the tree.
#include <algorithm>

#include "platform/gui/rtl/TypInfo.h"
#include "platform/gui/streams/Filer.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/core/CheckImages.h"

namespace vt {
using namespace gui;

void TBaseVirtualTree::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (!IsLoading()) Invalidate();
}

// There is no early return for an equal value: the duration and toAnimatedToggle are brought into
// step on each call. A value of 200 switches the option on and 0 switches it off, so code that
// wants a duration without animation must clear the option after this call.
void TBaseVirtualTree::SetAnimationDuration(uint32_t Value) {
  FAnimationDuration = Value;
  TCustomVirtualTreeOptions* options = TreeOptionsObject();
  TVTAnimationOptions animation = options->AnimationOptions();
  if (Value) animation.Include(toAnimatedToggle);
  else animation.Exclude(toAnimatedToggle);
  options->SetAnimationOptions(animation);
}

void TBaseVirtualTree::SetBackground(const TPicture* Value) {
  FBackground->Assign(Value);
  Invalidate();
}

// Index 0 picks the horizontal offset; any other index picks the vertical one.
void TBaseVirtualTree::SetBackgroundOffset(int Index, int Value) {
  int& field = Index == 0 ? FBackgroundOffsetX : FBackgroundOffsetY;
  if (field == Value) return;
  field = Value;
  Invalidate();
}

// The border takes effect through a new window, so a handle saved before the call is stale after
// it.
void TBaseVirtualTree::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TBaseVirtualTree::SetBottomSpace(uint32_t Value) {
  if (FBottomSpace == Value) return;
  FBottomSpace = Value;
  RefreshScrollBars(true);
}

void TBaseVirtualTree::SetButtonFillMode(TVTButtonFillMode Value) {
  if (FButtonFillMode == Value) return;
  FButtonFillMode = Value;
  if (IsLoading()) return;
  // The bitmaps are rebuilt before the repaint that shows them, and also without a window, since
  // just the repaint needs a handle. The first argument asks for the buttons and the second for
  // the lines; SetLineStyle passes them the other way round.
  PrepareBitmaps(true, false);
  if (HandleAllocated()) Invalidate();
}

void TBaseVirtualTree::SetButtonStyle(TVTButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  if (IsLoading()) return;
  PrepareBitmaps(true, false);
  if (HandleAllocated()) Invalidate();
}

void TBaseVirtualTree::SetCheckImageKind(TCheckImageKind Value) {
  if (FCheckImageKind == Value) return;
  FCheckImageKind = Value;
  FCheckImages = GetCheckImageListFor(Value);
  // A kind without a list of its own falls back to the custom images. The result may still be
  // null, which the rubber band's walk tests before it reserves room for a check box.
  if (!FCheckImages) FCheckImages = FCustomCheckImages;
  if (HandleAllocated() && FUpdateCount == 0 && !IsLoading()) win::InvalidateRect(Handle(), nullptr, win::FALSE);
}

void TBaseVirtualTree::SetClipboardFormats(const TClipboardFormats* Value) {
  FClipboardFormats->Clear();
  if (!Value) return;
  for (int i = 0; i < Value->Count(); ++i) FClipboardFormats->Add(Value->Strings(i));
}

void TBaseVirtualTree::SetColors(const TVTColors* Value) { FColors->Assign(Value); }

void TBaseVirtualTree::SetCustomCheckImages(TCustomImageList* Value) {
  if (FCustomCheckImages == Value) return;
  LinkImageList(this, FCustomCheckImages, Value, FCustomCheckChangeLink);
  // FCheckImages is a second pointer to the custom list while the kind is ckCustom; without this
  // line it would go on pointing at the list just unlinked.
  if (FCheckImageKind == ckCustom) FCheckImages = Value;
  if (!IsLoading()) Invalidate();
}

// Takes 0 as 18. Existing nodes are not visited here: the root's own and total heights move by the
// difference, so going from 18 to 24 turns a total of 500 into 506. During an update or while
// loading, the cache is invalidated but scrolling and repainting are skipped.
void TBaseVirtualTree::SetDefaultNodeHeight(uint32_t Value) {
  if (Value == 0) Value = 18;
  if (FDefaultNodeHeight == Value) return;
  // Both heights are unsigned, so the subtraction is done in signed 64 bits: going from 24 to 18
  // must give -6, not a number near four billion.
  const int64_t difference = int64_t(Value) - int64_t(FDefaultNodeHeight);
  DoStateChange({tsNeedScale});
  FRoot->TotalHeight = uint32_t(int64_t(FRoot->TotalHeight) + difference);
  FRoot->NodeHeight = uint16_t(int64_t(FRoot->NodeHeight) + difference);
  FDefaultNodeHeight = Value;
  InvalidateCache();
  if (FUpdateCount == 0 && HandleAllocated() && !IsLoading()) {
    ScheduleCacheValidation();
    RefreshScrollBars(true);
    // Comes after the bars, because RefreshVerticalScrollBar sets the offset itself from the bar's
    // position and could undo an earlier scroll.
    ScrollIntoViewFocused();
    Invalidate();
  }
}

void TBaseVirtualTree::SetHeader(const TVTHeader* Value) { Header()->Assign(Value); }

void TBaseVirtualTree::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  LinkImageList(this, FImages, Value, FImageChangeLink);
  if (!IsLoading()) Invalidate();
}

void TBaseVirtualTree::SetStateImages(TCustomImageList* Value) {
  if (FStateImages == Value) return;
  LinkImageList(this, FStateImages, Value, FStateChangeLink);
  if (HandleAllocated() && !IsLoading()) Invalidate();
}

void TBaseVirtualTree::SetIncrementalSearch(TVTIncrementalSearch Value) {
  if (FIncrementalSearch == Value) return;
  FIncrementalSearch = Value;
  // A search in progress is ended when searching is switched off; a change between other modes
  // does not end it here.
  if (Value == isNone) EndIncrementalSearch();
}

void TBaseVirtualTree::SetIndent(uint32_t Value) {
  if (FIndent == Value) return;
  FIndent = Value;
  if (IsLoading() || FUpdateCount > 0 || !HandleAllocated()) return;
  RefreshScrollBars(true);
  Invalidate();
}

void TBaseVirtualTree::SetLineMode(TVTLineMode Value) {
  if (FLineMode == Value) return;
  FLineMode = Value;
  if (IsReady()) Invalidate();
}

void TBaseVirtualTree::SetLineStyle(TVTLineStyle Value) {
  if (FLineStyle == Value) return;
  FLineStyle = Value;
  if (IsLoading()) return;
  PrepareBitmaps(false, true);
  if (HandleAllocated()) Invalidate();
}

void TBaseVirtualTree::SetMargin(int Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  if (IsReady()) Invalidate();
}

void TBaseVirtualTree::SetNodeAlignment(TVTNodeAlignment Value) {
  if (FNodeAlignment == Value) return;
  FNodeAlignment = Value;
  if (HandleAllocated() && !ComponentState().Contains(csReading)) Invalidate();
}

void TBaseVirtualTree::SetScrollBarOptions(const TScrollBarOptions* Value) { FScrollBarOptions->Assign(Value); }

void TBaseVirtualTree::SetSelectionCurveRadius(uint32_t Value) {
  if (FSelectionCurveRadius == Value) return;
  FSelectionCurveRadius = Value;
  if (IsReady()) Invalidate();
}

void TBaseVirtualTree::SetTextMargin(int Value) {
  if (FTextMargin == Value) return;
  FTextMargin = Value;
  if (!IsLoading()) Invalidate();
}

// What a change of the misc options does once the tree is loaded and has a window.
void TBaseVirtualTree::OptionsChanged(TVTMiscOptions Old, TVTMiscOptions New) {
  if (!IsReady()) return;
  const auto changed = [&](TVTMiscOption o) { return Old.Contains(o) != New.Contains(o); };
  if (changed(toCheckSupport)) Invalidate();
  if (IsDesigning()) return;
  if (changed(toFullRepaintOnResize)) RecreateWnd();
  // Registering and revoking follow a change of the option, not its value, so a call with an
  // unchanged toAcceptOLEDrop does neither.
  if (New.Contains(toAcceptOLEDrop) && !Old.Contains(toAcceptOLEDrop)) RegisterDropTarget();
  if (!New.Contains(toAcceptOLEDrop) && Old.Contains(toAcceptOLEDrop)) RevokeDropTarget();
}

gui::TClass TBaseVirtualTree::GetOptionsClass() { return TCustomVirtualTreeOptions::StaticClass(); }

// --- The legacy "Options" set ---

namespace {

enum TOptionSet { osPaint, osAnimation, osAuto, osSelection, osMisc };

// An old option missing from the cases counts as a paint option. AddOption then drops it if
// TVTPaintOption has no such name, so an option of another set must be listed here to survive.
TOptionSet SetOfOldOption(TOldVTOption Option) {
  switch (Option) {
    case voAnimatedToggle: return osAnimation;
    case voAutoDropExpand: case voAutoExpand: case voAutoScroll: case voAutoSort: case voAutoSpanColumns:
    case voAutoTristateTracking: return osAuto;
    case voDisableDrawSelection: case voExtendedFocus: case voFullRowSelect: case voLevelSelectConstraint:
    case voMiddleClickSelect: case voMultiSelect: case voRightClickSelect: case voSiblingSelectConstraint:
      return osSelection;
    case voAcceptOLEDrop: case voCheckSupport: case voEditable: case voGridExtensions: case voInitOnSave:
    case voToggleOnDblClick: return osMisc;
    default: return osPaint;
  }
}

// Adds the option of that name to its set through the set's setter.
template <class Option, class Set>
void AddOption(TCustomVirtualTreeOptions* Options, Set (TCustomVirtualTreeOptions::*Get)() const,
               void (TCustomVirtualTreeOptions::*SetFn)(Set), std::string_view Name) {
  const int value = GetEnumValue(TypeInfo<Option>(), Name);
  if (value < 0) return;
  Set set = (Options->*Get)();
  set.Include(Option(value));
  (Options->*SetFn)(set);
}

}  // namespace

void TBaseVirtualTree::ReadOldOptions(TReader* Reader) {
  NotifyDesignerModified();
  if (Reader->NextValue() != vaSet) {
    Reader->SkipValue();
    return;
  }
  TCustomVirtualTreeOptions* o = TreeOptionsObject();
  // The stream names just the options that were on. Clearing the five sets first turns the absent
  // ones off instead of leaving their defaults.
  o->SetPaintOptions({});
  o->SetAnimationOptions({});
  o->SetAutoOptions({});
  o->SetSelectionOptions({});
  o->SetMiscOptions({});
  using O = TCustomVirtualTreeOptions;
  // NextValue looked at the type without consuming it; this step moves past it to the names.
  Reader->ReadValue();
  for (std::string name = Reader->ReadStr(); !name.empty(); name = Reader->ReadStr()) {
    const int old = GetEnumValue(TypeInfo<TOldVTOption>(), name);
    // An unknown name has already been read, so skipping it keeps the reader in place for the next
    // one.
    if (old < 0) continue;
    // voAutoScroll loses its first two letters and becomes toAutoScroll, which SetOfOldOption
    // sends to the auto set.
    const std::string option = "to" + std::string(GetEnumName(TypeInfo<TOldVTOption>(), old)).substr(2);
    switch (SetOfOldOption(TOldVTOption(old))) {
      case osPaint: AddOption<TVTPaintOption>(o, &O::PaintOptions, &O::SetPaintOptions, option); break;
      case osAnimation: AddOption<TVTAnimationOption>(o, &O::AnimationOptions, &O::SetAnimationOptions, option); break;
      case osAuto: AddOption<TVTAutoOption>(o, &O::AutoOptions, &O::SetAutoOptions, option); break;
      case osSelection: AddOption<TVTSelectionOption>(o, &O::SelectionOptions, &O::SetSelectionOptions, option); break;
      case osMisc: AddOption<TVTMiscOption>(o, &O::MiscOptions, &O::SetMiscOptions, option); break;
    }
  }
}

}  // namespace vt
