/*
 * Keeps one process-wide list that ties clipboard formats to the tree classes able to render them,
 * sorted by precedence. Registration obtains a format id or name from the system and adds an
 * entry; enumeration later filters the entries by class and by a tree's own name list. That name
 * list checks each added name against the same registry, so a format must be registered before a
 * tree can select it.
 */
#include "tree/dragdrop/TreeClipboardFormats.h"

#include <algorithm>

#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/user/Clipboard.h"
#include "tree/BaseVirtualTree.h"
#include "tree/ClipboardFormatNames.h"

namespace vt {
namespace {

// The position is the predefined format id minus 1, so the order is fixed: CF_TEXT (1) is at index
// 0 and CF_UNICODETEXT (13) at index 12.
constexpr std::string_view kStandardNames[] = {
    CFNamePlainText,     "Windows bitmap", "Windows metafile", "Symbolic link",           "Data interchange format",
    "Tiff image",        "OEM text",       "DIB image",        "Palette data",            "Pen data",
    "Riff audio data",   "Wav audio data", CFNameUnicodeText,  "Enhanced metafile image", "File name(s)",
    "Locale descriptor"};

}  // namespace

// A format registered again for the same class (as the first tree after a release of the
// shared structures does) takes its new place instead of being listed twice.
void TClipboardFormatList::Add(std::string_view FormatName, gui::TClass TreeType, int Precedence,
                               const win::FORMATETC& Format) {
  std::erase_if(FEntries, [&](const TClipboardFormatListEntry& e) {
    return e.OwnerClass == TreeType && e.Format.cfFormat == Format.cfFormat;
  });
  // An equal precedence goes behind the existing ones: adding 20 to 10, 20, 20, 30 inserts at
  // index 3.
  const auto at = std::upper_bound(FEntries.begin(), FEntries.end(), Precedence,
                                   [](int p, const TClipboardFormatListEntry& e) { return p < e.Precedence; });
  FEntries.insert(at, {std::string(FormatName), TreeType, Precedence, Format});
}

void TClipboardFormatList::EnumerateFormats(gui::TClass TreeType, TFormatEtcArray& Formats,
                                            const TClipboardFormats* Allowed) const {
  Formats.clear();
  for (const TClipboardFormatListEntry& entry : FEntries)
    if (TreeType && TreeType->InheritsFrom(entry.OwnerClass) && (!Allowed || Allowed->IndexOf(entry.FormatName) >= 0))
      Formats.push_back(entry.Format);
}

gui::TClass TClipboardFormatList::FindFormat(std::string_view FormatName, win::WORD* FormatId) const {
  // The search runs from the back, so of several entries with one name the one with the highest
  // precedence value wins. FormatId is left untouched when nothing matches.
  for (auto entry = FEntries.rbegin(); entry != FEntries.rend(); ++entry)
    if (gui::SameText(entry->FormatName, FormatName)) {
      if (FormatId) *FormatId = entry->Format.cfFormat;
      return entry->OwnerClass;
    }
  return nullptr;
}

// The list is built on the first call, so registrations made during static initialization already
// find it.
TClipboardFormatList& InternalClipboardFormats() {
  static TClipboardFormatList list;
  return list;
}

win::WORD RegisterTreeClipboardFormat(std::string_view FormatName, gui::TClass TreeType, int Precedence,
                                      win::DWORD Tymed, win::DVTARGETDEVICE* TargetDevice, win::DWORD Aspect,
                                      win::LONG Index) {
  const auto id = win::WORD(win::RegisterClipboardFormatA(std::string(FormatName).c_str()));
  InternalClipboardFormats().Add(FormatName, TreeType, Precedence, {id, TargetDevice, Aspect, Index, Tymed});
  return id;
}

void RegisterTreeClipboardFormatId(win::WORD FormatId, gui::TClass TreeType, int Precedence) {
  if (FormatId == 0) return;
  // The system gives no names for predefined formats, so the table is asked first.
  std::string name(StandardClipboardFormatName(FormatId));
  if (name.empty()) {
    char buffer[2049] = {};
    name.assign(buffer, size_t(std::max(0, win::GetClipboardFormatNameA(FormatId, buffer, int(sizeof buffer)))));
  }
  InternalClipboardFormats().Add(name, TreeType, Precedence,
                                 {FormatId, nullptr, win::DVASPECT_CONTENT, -1, win::TYMED_HGLOBAL});
}

std::string_view StandardClipboardFormatName(win::WORD FormatId) {
  return FormatId >= 1 && FormatId <= std::size(kStandardNames) ? kStandardNames[FormatId - 1] : std::string_view();
}

TClipboardFormats::TClipboardFormats(TBaseVirtualTree* AOwner) : FOwner(AOwner) {
  // Sorting the names does not affect the order in which formats are offered; that comes from the
  // registry.
  SetSorted(true);
  SetDuplicates(gui::dupIgnore);
}

// A list without an owner accepts nothing.
bool TClipboardFormats::Accepts(std::string_view S) const {
  const gui::TClass treeClass = InternalClipboardFormats().FindFormat(S);
  return treeClass && FOwner && FOwner->InheritsFrom(treeClass);
}

int TClipboardFormats::Add(std::string_view S) { return Accepts(S) ? inherited::Add(S) : -1; }

void TClipboardFormats::Insert(int Index, std::string_view S) {
  if (Accepts(S)) inherited::Insert(Index, S);
}

}  // namespace vt
