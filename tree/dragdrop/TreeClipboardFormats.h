#pragma once
// The process-wide registry of the clipboard formats trees offer (a format's name, the tree
// class that can render it, its precedence and its FORMATETC), and TClipboardFormats, a
// tree's own selection of format names (only names registered for the tree's class or an
// ancestor of it are taken; the names trees register are in tree/ClipboardFormatNames.h).
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Object.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/win/com/DataObject.h"
#include "tree/ClipboardFormatNames.h"

namespace vt {

class TBaseVirtualTree;
class TClipboardFormats;

using TFormatEtcArray = std::vector<win::FORMATETC>;
using TFormatArray = std::vector<win::WORD>;

struct TClipboardFormatListEntry {
  std::string FormatName;
  gui::TClass OwnerClass;  // descendants render it too
  int Precedence;          // lower values are offered first
  win::FORMATETC Format;
};

// The registry: entries in ascending precedence, never removed while the process runs.
class TClipboardFormatList {
public:
  void Add(std::string_view FormatName, gui::TClass TreeType, int Precedence, const win::FORMATETC& Format);
  void Clear() { FEntries.clear(); }
  // The formats a tree of TreeType renders, in precedence order, limited to the names in
  // Allowed unless it is null.
  void EnumerateFormats(gui::TClass TreeType, TFormatEtcArray& Formats, const TClipboardFormats* Allowed) const;
  // The tree class registered for the name (case ignored) and its format id; nullptr when none is.
  gui::TClass FindFormat(std::string_view FormatName, win::WORD* FormatId = nullptr) const;
  const std::vector<TClipboardFormatListEntry>& Entries() const { return FEntries; }

private:
  std::vector<TClipboardFormatListEntry> FEntries;
};

// The process's registry; the tree module's end clears it.
TClipboardFormatList& InternalClipboardFormats();

// Registers FormatName with the system and in the registry; returns the system's id.
win::WORD RegisterTreeClipboardFormat(std::string_view FormatName, gui::TClass TreeType, int Precedence,
                                      win::DWORD Tymed = win::TYMED_HGLOBAL, win::DVTARGETDEVICE* TargetDevice = nullptr,
                                      win::DWORD Aspect = win::DVASPECT_CONTENT, win::LONG Index = -1);
// Registers a predefined (1 to 16, under its standard name) or already registered id (under
// the name the system gives it); 0 registers nothing.
void RegisterTreeClipboardFormatId(win::WORD FormatId, gui::TClass TreeType, int Precedence);
// "Plain text" for CF_TEXT …; empty outside 1 to 16.
std::string_view StandardClipboardFormatName(win::WORD FormatId);

class TClipboardFormats : public gui::TStringList {
  QUORVEX_CLASS(TClipboardFormats, gui::TStringList)

public:
  explicit TClipboardFormats(TBaseVirtualTree* AOwner);
  TBaseVirtualTree* Owner() const { return FOwner; }
  // -1 and nothing added unless the registry knows the name for the owner's class.
  int Add(std::string_view S) override;
  void Insert(int Index, std::string_view S) override;

private:
  bool Accepts(std::string_view S) const;
  TBaseVirtualTree* FOwner;
};

}  // namespace vt
