/*
 * Keeps a tree's text colours in an array by index and repaints the owner when one is set by
 * index. Assign and AssignTo copy the whole array between colour objects without repainting or
 * changing the owner.
 */
#include "explorer/VETColors.h"

#include "explorer/ExplorerTree.h"

namespace vet {

// An index outside 0 to Count - 1 is ignored; without an owner the value is just stored.
void TVETColors::SetColorByIndex(int Index, gui::TColor Value) {
  if (Index < 0 || Index >= Count) return;
  FColors[size_t(Index)] = Value;
  if (FOwner) FOwner->Invalidate();
}

void TVETColors::Assign(const gui::TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TVETColors*>(Source)) {
    FColors = source->FColors;
    return;
  }
  inherited::Assign(Source);
}

void TVETColors::AssignTo(gui::TPersistent* Dest) const {
  if (auto* dest = dynamic_cast<TVETColors*>(Dest)) dest->FColors = FColors;
}

const gui::TPersistent* TVETColors::GetOwner() const { return FOwner; }

#define QUORVEX_VET_COLOR_PROP(Name, Index) \
  QUORVEX_PROPERTY(Name).Type(gui::ColorTypeInfo()).Default(Defaults[Index])

QUORVEX_PUBLISHED_DEF(TVETColors,
    QUORVEX_VET_COLOR_PROP(CompressedTextColor, 0), QUORVEX_VET_COLOR_PROP(FolderTextColor, 1),
    QUORVEX_VET_COLOR_PROP(FileTextColor, 2), QUORVEX_VET_COLOR_PROP(EncryptedTextColor, 3))
#undef QUORVEX_VET_COLOR_PROP

}  // namespace vet
