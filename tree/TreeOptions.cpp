/*
 * Stores the option sets of a tree and passes changes on to the tree that owns them. Except for
 * the animation options, a setter here returns early when nothing changed, stores the new set and
 * only then calls the owner, so tree code that reads the options back meanwhile sees the new
 * values. Assigning one options object to another goes through the same setters, which makes the
 * receiving tree react as if each set had been changed directly. The published property list at
 * the end gives the defaults.
 */
#include "tree/TreeOptions.h"

#include "platform/gui/graphics/Themes.h"
#include "tree/BaseVirtualTree.h"

namespace vt {

TCustomVirtualTreeOptions::TCustomVirtualTreeOptions(TBaseVirtualTree* AOwner) : FOwner(AOwner) {}

const gui::TPersistent* TCustomVirtualTreeOptions::GetOwner() const { return FOwner; }

// Options made without a tree (a copy to assign from, say) only store what they are given.

void TCustomVirtualTreeOptions::SetAnimationOptions(TVTAnimationOptions Value) { FAnimationOptions = Value; }

void TCustomVirtualTreeOptions::SetAutoOptions(TVTAutoOptions Value) {
  if (FAutoOptions == Value) return;
  // The differences in both directions together give the flipped options: going from
  // {toAutoScroll, toAutoSort} to {toAutoScroll, toAutoSpanColumns} yields {toAutoSort,
  // toAutoSpanColumns}.
  const TVTAutoOptions changed = (FAutoOptions - Value) + (Value - FAutoOptions);
  FAutoOptions = Value;
  // Column spanning is the one auto option that asks for a repaint here; the others are merely
  // stored.
  if (changed.Contains(toAutoSpanColumns) && FOwner && FOwner->IsReady()) FOwner->Invalidate();
}

void TCustomVirtualTreeOptions::SetMiscOptions(TVTMiscOptions Value) {
  if (FMiscOptions == Value) return;
  // Kept because OptionsChanged takes both the old and the new set, and the field is overwritten
  // next.
  const TVTMiscOptions old = FMiscOptions;
  FMiscOptions = Value;
  if (FOwner) FOwner->OptionsChanged(old, Value);
}

// Every changed option takes effect: the theme switch, the count of filtered-out nodes and the
// position cache (whenever nodes exist, with or without a window) and a repaint.
void TCustomVirtualTreeOptions::SetPaintOptions(TVTPaintOptions Value) {
  if (FPaintOptions == Value) return;
  const TVTPaintOptions old = FPaintOptions;
  const TVTPaintOptions changed = (old - Value) + (Value - old);
  FPaintOptions = Value;
  if (!FOwner) return;
  TBaseVirtualTree& tree = *FOwner;
  if (changed.Contains(toShowHiddenNodes)) tree.AdjustForHiddenNodes(Value.Contains(toShowHiddenNodes));
  // The position cache holds nodes in visible order, which this option turns around in every
  // subtree: a build under way is stopped and the cache made again.
  if (changed.Contains(toChildrenAbove)) {
    tree.InterruptValidation();
    tree.InvalidateCache();
    // Inside an update nothing is scheduled here; the tsValidationNeeded state set by
    // InvalidateCache remains as the reminder.
    if (tree.UpdateCount() == 0) tree.ScheduleCacheValidation();
  }
  if (!tree.IsReady()) return;
  if (changed.Contains(toThemeAware) || changed.Contains(toUseExplorerTheme)) {
    // Switching toThemeAware on enters tsUseThemes only if themes are enabled at that moment,
    // while switching it off leaves the state regardless. When just toUseExplorerTheme changed,
    // neither branch runs.
    if (Value.Contains(toThemeAware) && !old.Contains(toThemeAware)) {
      if (gui::ThemeServices()->ThemesEnabled()) tree.DoStateChange({tsUseThemes});
    } else if (!Value.Contains(toThemeAware) && old.Contains(toThemeAware)) {
      tree.DoStateChange({}, {tsUseThemes});
    }
    tree.ApplyExplorerTheme();
    tree.PrepareBitmaps(true, false);
    tree.RedrawWithFrame();
  }
  tree.Invalidate();
}

void TCustomVirtualTreeOptions::SetSelectionOptions(TVTSelectionOptions Value) {
  if (FSelectionOptions == Value) return;
  const TVTSelectionOptions old = FSelectionOptions;
  FSelectionOptions = Value;
  if (!FOwner) return;
  TBaseVirtualTree& tree = *FOwner;
  const auto switchedOn = [&](TVTSelectionOption o) { return Value.Contains(o) && !old.Contains(o); };
  // Multi-selection clears the selection when switched either way, the two constraints only when
  // switched on: nodes selected earlier may lie on levels or under parents that the constraint
  // rules out, whereas lifting a constraint cannot make a selection invalid.
  if (Value.Contains(toMultiSelect) != old.Contains(toMultiSelect) || switchedOn(toLevelSelectConstraint) ||
      switchedOn(toSiblingSelectConstraint))
    tree.UnselectAll();
  const TColumnIndex mainColumn = tree.Header()->MainColumn();
  if (old.Contains(toExtendedFocus) && !Value.Contains(toExtendedFocus) && tree.FocusedColumn() > 0 &&
      tree.HandleAllocated()) {
    tree.SetFocusedColumn(mainColumn);
    tree.Invalidate();
  }
  // Runs whenever toExtendedFocus is absent, even if it was absent before and even without a
  // window, so the focused column then goes to the main column.
  if (!Value.Contains(toExtendedFocus)) tree.SetFocusedColumn(mainColumn);
}

void TCustomVirtualTreeOptions::AssignTo(gui::TPersistent* Dest) const {
  if (auto* dest = dynamic_cast<TCustomVirtualTreeOptions*>(Dest)) {
    dest->SetPaintOptions(FPaintOptions);
    dest->SetAnimationOptions(FAnimationOptions);
    dest->SetAutoOptions(FAutoOptions);
    dest->SetSelectionOptions(FSelectionOptions);
    dest->SetMiscOptions(FMiscOptions);
    return;
  }
  inherited::AssignTo(Dest);
}

void TCustomStringTreeOptions::SetStringOptions(TVTStringOptions Value) {
  if (FStringOptions == Value) return;
  // Showing static text is the only string option whose change leads to a repaint.
  const bool staticChanged = FStringOptions.Contains(toShowStaticText) != Value.Contains(toShowStaticText);
  FStringOptions = Value;
  if (staticChanged && Owner() && Owner()->IsReady()) Owner()->Invalidate();
}

void TCustomStringTreeOptions::AssignTo(gui::TPersistent* Dest) const {
  // The string options are copied only if the destination has them. The base class then copies the
  // rest, so a plain TCustomVirtualTreeOptions is still a valid destination.
  if (auto* dest = dynamic_cast<TCustomStringTreeOptions*>(Dest)) dest->SetStringOptions(FStringOptions);
  inherited::AssignTo(Dest);
}

// The set defaults named here are the same constants that initialise the fields, so a new object
// starts with each property at its declared default. Change a default in the constant, not in one
// of the two places.
QUORVEX_PUBLISHED_DEF(TStringTreeOptions, QUORVEX_PROPERTY(AnimationOptions).Default(DefaultAnimationOptions),
                                          QUORVEX_PROPERTY(AutoOptions).Default(DefaultAutoOptions),
                                          QUORVEX_PROPERTY(ExportMode).Default(emAll),
                                          QUORVEX_PROPERTY(MiscOptions).Default(DefaultMiscOptions),
                                          QUORVEX_PROPERTY(PaintOptions).Default(DefaultPaintOptions),
                                          QUORVEX_PROPERTY(SelectionOptions).Default(DefaultSelectionOptions),
                                          QUORVEX_PROPERTY(StringOptions).Default(DefaultStringOptions))

}  // namespace vt
