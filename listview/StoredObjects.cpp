/*
 * Implements the stored items, groups and columns on top of their dynamic data objects. Per-column
 * values belong to one object, while the detail count sits in paint info that the control shares
 * between objects of a kind, so the two take different repaint paths. The task-panel group adds a
 * height and a window it owns, and its stream methods extend the base record. The property tables
 * at the end publish each class to the form streaming.
 */
#include "listview/StoredObjects.h"

#include "listview/BriskCollection.h"
#include "listview/Groups.h"
#include "listview/StreamFormat.h"
#include "platform/gui/controls/Controls.h"
#include "shell/drawing/ControlQueries.h"

namespace lv {

// The kind is chosen at compile time from Base. Whatever is neither an item nor a group falls
// through to the column paint info, so a new kind needs its own branch.
template <class Base, class Data>
TBriskPaintInfoBasic* TBriskStoredData<Base, Data>::SharedPaintInfo() const {
  TCustomBriskListview* owner = this->OwnerListview();
  if (!owner) return nullptr;
  if constexpr (std::is_base_of_v<TBriskItem, Base>)
    return owner->PaintInfoItem();
  else if constexpr (std::is_base_of_v<TBriskGroup, Base>)
    return owner->PaintInfoGroup();
  else
    return owner->PaintInfoColumn();
}

template <class Base, class Data>
void TBriskStoredData<Base, Data>::SetDetailCount(int Value) {
  // A non-null info also proves that there is a control, which is why owner is used below without
  // a test.
  TBriskPaintInfoBasic* info = SharedPaintInfo();
  if (!info || info->CaptionLines == Value) return;
  info->CaptionLines = Value;
  // Every object of the kind shows the new number of lines.
  TCustomBriskListview* owner = this->OwnerListview();
  // Repainting one object would leave its siblings with the old number of lines, so the whole
  // control is invalidated. Without a window, or inside an update, only the value is stored.
  if (owner->WindowHandle() && owner->UpdateCount() == 0) shell::InvalidateControlRect(owner, nullptr, false);
}

// The two template methods above are defined only in this source file, and the header declares
// these instantiations extern. A new pairing of base and data class needs a line in both places,
// or it will not link.
template class TBriskStoredData<TBriskItem, TBriskItemDynamicDataHelper>;
template class TBriskStoredData<TBriskGroup, TBriskDynamicDataHelper>;
template class TBriskStoredData<TBriskColumn, TBriskDynamicDataHelper>;

TBriskItemStored::~TBriskItemStored() = default;

void TBriskItemStored::SetStateImageIndexes(int Column, int Value) {
  DynamicData()->SetStateImageIndexAt(Column, Value);
  InvalidateItem(false);
}

TBriskBaseGroupStored::TBriskBaseGroupStored(TBriskCollection* ACollection) : TBriskStoredData(ACollection) {
  // The class is set during construction, before the group can be given items.
  Items()->SetItemClass(TBriskItemStored::StaticClass());
}

TBriskBaseGroupStored::~TBriskBaseGroupStored() = default;

// The window is destroyed in the destructor body, while the group's other members and its base
// part still exist.
TBriskGroupTaskPanel::~TBriskGroupTaskPanel() { FTaskWindow.reset(); }

// Takes ownership and deletes the window held before; null just drops it. Value must not be the
// window already held, because reset would delete it and keep the dangling pointer.
void TBriskGroupTaskPanel::SetTaskWindow(gui::TControl* Value) { FTaskWindow.reset(Value); }

void TBriskGroupTaskPanel::SetExpanded(bool Value) {
  TBriskBaseGroupStored::SetExpanded(Value);
  // The base setter has run by now, so Expanded() gives the state the group really took, whatever
  // Value asked for. With the default height the window becomes 200 pixels tall when expanded and
  // 0 when collapsed.
  if (FTaskWindow) FTaskWindow->SetHeight(Expanded() ? FHeight : 0);
}

void TBriskGroupTaskPanel::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  // Without a control or its groups the height is only stored, and there is no layout to rebuild.
  if (TCustomBriskListview* owner = OwnerListview(); owner && owner->Groups()) owner->Groups()->Rebuild(true);
}

void TBriskGroupTaskPanel::ReadFromStream(gui::TStream& Stream, int& Version) {
  TBriskBaseGroupStored::ReadFromStream(Stream, Version);
  // The field is set directly, not through SetHeight, so loading a panel does not rebuild the
  // groups. The height follows the base record and its arrays in every version, and must be read
  // in the order WriteToStream writes it.
  FHeight = streaming::ReadInt32(Stream);
}

void TBriskGroupTaskPanel::WriteToStream(gui::TStream& Stream, int Version) {
  TBriskBaseGroupStored::WriteToStream(Stream, Version);
  streaming::WriteInt32(Stream, FHeight);
}

TBriskColumnStored::~TBriskColumnStored() = default;

// Shared by the two published group classes, so that their common properties stay alike. A default
// must equal the value a new object starts with, since a stored form leaves out a value that
// matches it.
#define QUORVEX_LV_GROUP_PROPERTIES                                                                            \
  QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Bold).Default(false), QUORVEX_PROPERTY(Checked).Default(false),  \
      QUORVEX_PROPERTY(Cut).Default(false), QUORVEX_PROPERTY(Enabled).Default(true),                           \
      QUORVEX_PROPERTY(Expanded).Default(true), QUORVEX_PROPERTY(ImageIndex).Default(-1),                      \
      QUORVEX_PROPERTY(ImageOverlayIndex).Default(-1), QUORVEX_PROPERTY(Tag).Default(0),                       \
      QUORVEX_PROPERTY(Visible).Default(true)

QUORVEX_PUBLISHED_DEF(TBriskItemStored,
    QUORVEX_PROPERTY(Bold).Default(false), QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(Checked).Default(false), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(Ghosted).Default(false), QUORVEX_PROPERTY(ImageIndex).Default(-1),
    QUORVEX_PROPERTY(ImageOverlayIndex).Default(-1), QUORVEX_PROPERTY(Selected).Default(false),
    QUORVEX_PROPERTY(StateImageIndex).Default(-1), QUORVEX_PROPERTY(Tag).Default(0),
    QUORVEX_PROPERTY(Visible).Default(true))

QUORVEX_PUBLISHED_DEF(TBriskGroupStored, QUORVEX_LV_GROUP_PROPERTIES, QUORVEX_READONLY(Items))

QUORVEX_PUBLISHED_DEF(TBriskGroupTaskPanel,
    QUORVEX_LV_GROUP_PROPERTIES, QUORVEX_PROPERTY(Height).Default(DefaultHeight),
    QUORVEX_READONLY(TaskWindowCreated))

QUORVEX_PUBLISHED_DEF(TBriskColumnStored,
    QUORVEX_PROPERTY(Alignment).Default(gui::taLeftJustify),
    QUORVEX_PROPERTY(AutoSizeOnDblClk).Default(true), QUORVEX_PROPERTY(AutoSortOnClick).Default(true),
    QUORVEX_PROPERTY(AutoSpring).Default(false), QUORVEX_PROPERTY(AutoToggleSortGlyph).Default(true),
    QUORVEX_PROPERTY(BkGndColor).Type(gui::ColorTypeInfo()).Default(gui::clNone),
    QUORVEX_PROPERTY(Bold).Default(false), QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(Checked).Default(false), QUORVEX_PROPERTY(Clickable).Default(true),
    QUORVEX_PROPERTY(Color).Type(gui::ColorTypeInfo()), QUORVEX_READONLY(DropDownButton),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(ImageIndex).Default(-1),
    QUORVEX_PROPERTY(ImageOverlayIndex).Default(-1), QUORVEX_PROPERTY(Position),
    QUORVEX_PROPERTY(Selected).Default(false), QUORVEX_PROPERTY(SortDirection).Default(esdNone),
    QUORVEX_PROPERTY(Width).Default(50), QUORVEX_PROPERTY(Visible).Default(true))
#undef QUORVEX_LV_GROUP_PROPERTIES

}  // namespace lv
