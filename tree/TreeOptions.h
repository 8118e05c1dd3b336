#pragma once
// The option sets of a tree, held by an options object the tree owns and never replaces:
// TCustomVirtualTreeOptions (paint, animation, auto, selection, misc, export mode),
// TCustomStringTreeOptions (adds the string options) and TStringTreeOptions, which
// publishes them. Setters store and then apply what changed to the owner tree.
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"
#include "tree/TreeTypes.h"

namespace vt {

class TBaseVirtualTree;

class TCustomVirtualTreeOptions : public gui::TPersistent {
  QUORVEX_CLASS(TCustomVirtualTreeOptions, gui::TPersistent)

public:
  using TCreateArg = TBaseVirtualTree*;
  explicit TCustomVirtualTreeOptions(TBaseVirtualTree* AOwner);

  TBaseVirtualTree* Owner() const { return FOwner; }
  TVTPaintOptions PaintOptions() const { return FPaintOptions; }
  void SetPaintOptions(TVTPaintOptions Value);
  TVTAnimationOptions AnimationOptions() const { return FAnimationOptions; }
  void SetAnimationOptions(TVTAnimationOptions Value);
  TVTAutoOptions AutoOptions() const { return FAutoOptions; }
  void SetAutoOptions(TVTAutoOptions Value);
  TVTSelectionOptions SelectionOptions() const { return FSelectionOptions; }
  void SetSelectionOptions(TVTSelectionOptions Value);
  TVTMiscOptions MiscOptions() const { return FMiscOptions; }
  void SetMiscOptions(TVTMiscOptions Value);
  TVTExportMode ExportMode() const { return FExportMode; }
  void SetExportMode(TVTExportMode Value) { FExportMode = Value; }

  // Direct bit changes that bypass the setters (destruction, loading stored root counts).
  TVTMiscOptions& MiscOptionsField() { return FMiscOptions; }

protected:
  // Copies the five sets into another options object through its setters (paint, animation,
  // auto, selection, misc); any other destination is the persistent base's assignment error.
  void AssignTo(gui::TPersistent* Dest) const override;
  const gui::TPersistent* GetOwner() const override;

private:
  TBaseVirtualTree* FOwner;
  TVTPaintOptions FPaintOptions = DefaultPaintOptions;
  TVTAnimationOptions FAnimationOptions = DefaultAnimationOptions;
  TVTAutoOptions FAutoOptions = DefaultAutoOptions;
  TVTSelectionOptions FSelectionOptions = DefaultSelectionOptions;
  TVTMiscOptions FMiscOptions = DefaultMiscOptions;
  TVTExportMode FExportMode = emAll;
};

class TCustomStringTreeOptions : public TCustomVirtualTreeOptions {
  QUORVEX_CLASS(TCustomStringTreeOptions, TCustomVirtualTreeOptions)

public:
  explicit TCustomStringTreeOptions(TBaseVirtualTree* AOwner) : TCustomVirtualTreeOptions(AOwner) {}
  TVTStringOptions StringOptions() const { return FStringOptions; }
  void SetStringOptions(TVTStringOptions Value);

protected:
  void AssignTo(gui::TPersistent* Dest) const override;

private:
  TVTStringOptions FStringOptions = DefaultStringOptions;
};

// The options class of TVirtualStringTree; its sets are what form descriptions store under
// TreeOptions.
class TStringTreeOptions : public TCustomStringTreeOptions {
  QUORVEX_CLASS(TStringTreeOptions, TCustomStringTreeOptions)

public:
  explicit TStringTreeOptions(TBaseVirtualTree* AOwner) : TCustomStringTreeOptions(AOwner) {}

  QUORVEX_PUBLISHED_DECL
};

}  // namespace vt
