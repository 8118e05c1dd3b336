/*
 * Keeps one list of entries that registration fills and a tree's own format list consults before
 * it takes a name. Lookup walks the list in priority order and answers the first match, so of a
 * name registered twice the entry with the lower priority value decides. Formats must therefore be
 * registered before a tree lists them.
 */
#include "tree/ClipboardFormats.h"

#include <algorithm>

#include "platform/gui/StrUtils.h"
#include "platform/win/user/Clipboard.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
namespace {

std::vector<TClipboardFormatEntry>& Entries() {
  static std::vector<TClipboardFormatEntry> entries;
  return entries;
}

}  // namespace

win::UINT RegisterVTClipboardFormat(std::string_view Name, gui::TClass TreeClass, int Priority, win::UINT Format) {
  if (Format == 0) Format = win::RegisterClipboardFormatA(std::string(Name).c_str());
  auto& entries = Entries();
  // upper_bound puts a new entry behind those of equal priority: 20 added to 10, 20, 30 lands
  // third, so equals keep their registration order.
  const auto at = std::upper_bound(entries.begin(), entries.end(), Priority,
                                   [](int p, const TClipboardFormatEntry& e) { return p < e.Priority; });
  entries.insert(at, {std::string(Name), TreeClass, Priority, Format});
  return Format;
}

gui::TClass FindClipboardFormat(std::string_view Name, win::UINT* Format) {
  for (const TClipboardFormatEntry& entry : Entries())
    if (gui::SameText(entry.Name, Name)) {
      if (Format) *Format = entry.Format;
      return entry.TreeClass;
    }
  return nullptr;
}

const std::vector<TClipboardFormatEntry>& ClipboardFormatEntries() { return Entries(); }

void ClearClipboardFormats() { Entries().clear(); }

TClipboardFormats::TClipboardFormats(TBaseVirtualTree* AOwner) : FOwner(AOwner) {
  SetSorted(true);
  SetDuplicates(gui::dupIgnore);
}

// An unknown name gives a null class and is refused, as is any name without an owner.
bool TClipboardFormats::Accepts(std::string_view S) const {
  const gui::TClass treeClass = FindClipboardFormat(S);
  return treeClass && FOwner && FOwner->InheritsFrom(treeClass);
}

int TClipboardFormats::Add(std::string_view S) { return Accepts(S) ? inherited::Add(S) : -1; }

void TClipboardFormats::Insert(int Index, std::string_view S) {
  if (Accepts(S)) inherited::Insert(Index, S);
}

}  // namespace vt
