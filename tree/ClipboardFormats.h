#pragma once
// The process-wide registry of the clipboard formats trees offer (a format name, the tree
// class that can render it, its precedence and its registered id), and TClipboardFormats, a
// tree's own selection of format names (only names registered for the tree's class or an
// ancestor of it are taken).
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Object.h"
#include "platform/gui/StringList.h"
#include "platform/win/Types.h"

namespace vt {

class TBaseVirtualTree;

struct TClipboardFormatEntry {
  std::string Name;
  gui::TClass TreeClass;
  int Priority;  // lower values come first
  win::UINT Format;
};

// Registers a format name for a tree class; the id is the system's for the name (standard
// formats keep their fixed ids). Entries stay sorted by priority.
win::UINT RegisterVTClipboardFormat(std::string_view Name, gui::TClass TreeClass, int Priority,
                                    win::UINT Format = 0);
// The tree class registered for the name (case ignored); nullptr when none is.
gui::TClass FindClipboardFormat(std::string_view Name, win::UINT* Format = nullptr);
const std::vector<TClipboardFormatEntry>& ClipboardFormatEntries();
// Forgets every entry (module end).
void ClearClipboardFormats();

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
