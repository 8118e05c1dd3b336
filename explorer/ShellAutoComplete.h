#pragma once
// TCustomVirtualShellAutoComplete: gathers the shell items that can complete a path being
// typed: the items of a current folder, of the desktop, of the favourites folder and of My
// Computer, as its Contents say. Each candidate is a TNamespace kept in an owning list; a
// handler may veto each one; the result reads as full parsing names, optionally sorted.
//
// Recursive collection enters each folder (a link and its target being one) once per
// collected folder, and stops at MaxAutoCompleteDepth levels below it.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/StringList.h"
#include "shell/Namespace.h"
#include "shell/NamespaceList.h"

namespace vet {

QUORVEX_ENUM(TAutoCompleteContent, accCurrentDir, accMyComputer, accDesktop, accFavorites, accFileSysOnly,
             accFileSysDirs, accFileSysFiles, accHidden, accRecursive, accSortList)
using TAutoCompleteContents = gui::TSet<TAutoCompleteContent, 16>;
inline const TAutoCompleteContents DefaultAutoCompleteContents{accCurrentDir, accMyComputer, accFileSysDirs,
                                                               accFileSysFiles};
inline constexpr int MaxAutoCompleteDepth = 32;

using TVirtualAutoCompleteAddItem = gui::TEvent<void(gui::TObject* Sender, shell::TNamespace* AutoCompleteItem,
                                                     bool& Allow, bool& Terminate)>;

class TCustomVirtualShellAutoComplete : public gui::TComponent {
  QUORVEX_CLASS(TCustomVirtualShellAutoComplete, gui::TComponent)

public:
  explicit TCustomVirtualShellAutoComplete(gui::TComponent* AOwner = nullptr);
  ~TCustomVirtualShellAutoComplete() override;

  const std::u16string& CurrentDir() const { return FCurrentDir; }
  TAutoCompleteContents Contents() const { return FContents; }
  void SetContents(TAutoCompleteContents Value) { FContents = Value; }
  // Whether CurrentDir was changed through SetCurrentDir (collection is on from then).
  bool Dirty() const { return FDirty; }
  // The candidates of the last Refresh, owned by the component.
  shell::TVirtualNameSpaceList* NamespaceList() const { return FNamespaceList.get(); }

  // Collects again from scratch once CurrentDir has been set; before that nothing. A folder
  // that could not be listed (descriptors run out, a failing disk) offers no candidates but
  // is no empty folder: the first such failure goes to the application's error handler, and
  // the thread's last error says why (ERROR_SUCCESS when every folder was listed). The last
  // collection is kept while every folder it read is still the same folder, unchanged: it is
  // offered again without listing anything. One that failed is made again, its failure told
  // once while the folders and the failure stay the same. A recursive collection is always
  // made afresh.
  void Refresh();
  // The candidates' parsing names in list order (sorted with accSortList); owned by the
  // component and rebuilt on each call. The 8-bit names keep every byte of the path (the
  // path text's stray-byte code points go back to their bytes).
  gui::TStringList* GetStrings();

  TVirtualAutoCompleteAddItem OnAutoCompleteAddItem;

protected:
  void DefineProperties(gui::TFiler* Filer) override;
  // Stores the value of the defined "CurrentDir" as it stands: no existence test, no dirty flag.
  void ReadCurrentDir(gui::TReader* Reader);
  void WriteCurrentDir(gui::TWriter* Writer);

  std::u16string FCurrentDir;
  bool FDirty = false;

private:
  struct TCollector;
  void Collect(shell::TNamespace* Folder, TCollector& Collector);
  // What the folders a collection reads are now (each one's identity and last change, or why
  // it cannot be looked at); empty when that cannot tell a kept collection still holds.
  std::string CollectionState() const;
  std::string FCollectedState;  // of the last collection; empty: none kept
  win::DWORD FCollectedError = 0;

  std::unique_ptr<gui::TStringList> FStrings;
  TAutoCompleteContents FContents = DefaultAutoCompleteContents;
  std::unique_ptr<shell::TVirtualNameSpaceList> FNamespaceList;
};

class TVirtualShellAutoComplete : public TCustomVirtualShellAutoComplete {
  QUORVEX_CLASS(TVirtualShellAutoComplete, TCustomVirtualShellAutoComplete)

public:
  using TCustomVirtualShellAutoComplete::TCustomVirtualShellAutoComplete;

  // Takes a path that differs from CurrentDir and names an existing folder, and turns
  // collection on; anything else changes nothing.
  void SetCurrentDir(const std::u16string& Value);

  QUORVEX_PUBLISHED_DECL
};

// The unit's place in the program's start-up (nothing to set up).
extern const gui::TModule VirtualShellAutoCompleteModule;

}  // namespace vet
