// The explorer tree's properties and settings: setters, copying between trees, the busy
// cursor, the class factories, and the virtual operations whose work other areas supply
// (the Do operations fire their events).
#include <array>

#include "explorer/ExplorerAssert.h"
#include "explorer/ExplorerTree.h"
#include "platform/gui/forms/Forms.h"

namespace vet {
using namespace gui;
using vt::PVirtualNode;

// The line in the message is the one Where carries, so the exception points at the broken rule and
// not at this function.
void ExplorerAssertFailed(std::string_view Message, std::source_location Where) {
  throw EAssertionFailed("%s (VirtualExplorerTree, line %d)", {Message, int(Where.line())});
}

// The table is indexed by the ordinal of TRootFolder, so its entries must keep the order of the
// enum. For example, rfDrives is value 20 and kCSIDL[20] is 17, while rfCustom and rfCustomPIDL,
// at 16 and 17, hold -1.
int RootFolderCSIDL(TRootFolder Value) {
  static constexpr std::array<int, RootFolderCount> kCSIDL = {
      48, 29, 26, 10, 47, 30, 35, 25, 46, 31, 23, 22, 24, 45, 3,  33, -1, -1, 0,  16, 17, 6,
      20, 34, 1,  32, 28, 39, 19, 18, 5,  4,  27, 40, 38, 43, 2,  8,  9,  11, 7,  37, 21, 36};
  // A number outside the enum also gives -1 instead of reading past the table.
  return Value >= 0 && Value < RootFolderCount ? kCSIDL[size_t(Value)] : -1;
}

// --- Class factories ---

TClass TCustomVirtualExplorerTree::GetColumnClass() { return TVETColumn::StaticClass(); }
TClass TCustomVirtualExplorerTree::GetHeaderClass() { return TVETHeader::StaticClass(); }
// TreeOptions() depends on this choice: a subclass that returns another class must derive it from
// TVirtualExplorerTreeOptions.
TClass TCustomVirtualExplorerTree::GetOptionsClass() { return TVirtualExplorerTreeOptions::StaticClass(); }

// Narrows the base tree's options object to the explorer's class. A wrong class raises here, so
// callers can use the result without a null check.
TVirtualExplorerTreeOptions* TCustomVirtualExplorerTree::TreeOptions() const {
  auto* options = dynamic_cast<TVirtualExplorerTreeOptions*>(TreeOptionsObject());
  if (!options) throw EInvalidCast("Invalid class typecast");
  return options;
}

void TCustomVirtualExplorerTree::SetTreeOptions(const TCustomVirtualExplorerTreeOptions* Value) {
  // Read-only is kept in VETMiscOptions as toVETReadOnly, which DefaultDragOver tests, so options
  // carrying the base flag are refused. A null Value passes this check and goes on to Assign.
  ExplorerAssert(!Value || !Value->MiscOptions().Contains(vt::toReadOnly),
                 "Please use the TreeOptions.VETMiscOptions ReadOnly property and not the TreeOptions.MiscOptions "
                 "ReadOnly property");
  TreeOptions()->Assign(Value);
}

void TCustomVirtualExplorerTree::LoadFromStream(TStream&) {
  ExplorerAssert(false, "LoadFromStream is not supported in VET. Use the ViewManager Property");
}

void TCustomVirtualExplorerTree::SaveToStream(TStream&, PVirtualNode) {
  ExplorerAssert(false, "SaveToStream is not supported in VET. Use the ViewManager Property");
}

// --- Setters ---

void TCustomVirtualExplorerTree::SetFileObjects(shell::TFileObjects Value) {
  // An unchanged value costs no refresh, which also matters to CopySettings, as it calls this
  // setter whether or not the trees differ.
  if (FFileObjects == Value) return;
  FFileObjects = Value;
  RefreshTree(false);
}

void TCustomVirtualExplorerTree::SetFileSizeFormat(TFileSizeFormat Value) {
  if (FFileSizeFormat == Value) return;
  FFileSizeFormat = Value;
  // The format changes how sizes are written, not which nodes exist, so a repaint does and the
  // tree is not refreshed.
  Invalidate();
}

void TCustomVirtualExplorerTree::SetFileSort(TFileSort Value) {
  if (FFileSort == Value) return;
  FFileSort = Value;
  // Column 2 is the cdType column in the layout RebuildVETHeader makes. A tree sorted by another
  // column keeps its order.
  if (Header()->SortColumn() == 2) SortTree(2, Header()->SortDirection());
}

void TCustomVirtualExplorerTree::SetNodeDataSize(int Value) {
  const bool wasActive = FActive;
  // The data size changes while the tree is inactive. Restoring wasActive, rather than passing
  // true, leaves a tree that was off still off.
  SetActiveState(false);
  inherited::SetNodeDataSize(Value);
  SetActiveState(wasActive);
}

void TCustomVirtualExplorerTree::SetShellContextSubMenu(TPopupMenu* Value) { Refer(FShellContextSubMenu, Value); }

void TCustomVirtualExplorerTree::SetBackGndMenu(shell::TVirtualShellBackgroundContextMenu* Value) {
  Refer(FBackGndMenu, Value);
}

// --- Copying between trees ---

void TCustomVirtualExplorerTree::CopySettings(const TCustomVirtualExplorerTree& From, TCustomVirtualExplorerTree& To) {
  // Goes through the setters where a change has to rebuild or repaint something in To; the menu
  // item count has no such effect here and is copied directly.
  To.SetColumnDetails(From.FColumnDetails);
  To.FColumnMenuItemCount = From.FColumnMenuItemCount;
  To.SetFileObjects(From.FFileObjects);
  To.SetFileSizeFormat(From.FFileSizeFormat);
  To.SetFileSort(From.FFileSort);
  // One source of the root is copied: a custom path wins over a custom PIDL, and the plain root
  // folder is used when neither is set.
  if (!From.FRootFolderCustomPath.empty())
    To.SetRootFolderCustomPath(From.FRootFolderCustomPath);
  else if (From.FRootFolderCustomPIDL)
    To.SetRootFolderCustomPIDL(From.FRootFolderCustomPIDL);
  else
    To.SetRootFolder(From.FRootFolder);
  To.TreeOptions()->Assign(From.TreeOptions());
  To.FVETColors->Assign(From.FVETColors.get());
  // Activation comes last, so that To becomes active with its root, options and colors already in
  // place.
  To.SetActiveState(From.FActive);
}

void TCustomVirtualExplorerTree::Assign(const TPersistent* Source) {
  inherited::Assign(Source);
  // A source of another class gets the inherited copy alone.
  if (const auto* source = dynamic_cast<const TCustomVirtualExplorerTree*>(Source)) CopySettings(*source, *this);
}

void TCustomVirtualExplorerTree::AssignTo(TPersistent* Dest) const {
  // An explorer tree as target takes CopySettings and skips the inherited call, which is left for
  // other classes.
  if (auto* dest = dynamic_cast<TCustomVirtualExplorerTree*>(Dest)) return CopySettings(*this, *dest);
  inherited::AssignTo(Dest);
}

// --- The busy cursor ---

namespace {
// Shared by all explorer trees, because the screen has one cursor; FBusyCount counts the nested
// requests of a single tree.
bool BusyCursorShown = false;  // some explorer tree shows the hourglass
}

// Calls nest and must come in pairs. Two calls with true raise the count to 2 but set the
// hourglass once; the first false lowers it to 1 and changes nothing, the second reaches 0 and
// restores the default cursor. A surplus false is ignored, so the count stays at 0 or above.
void TCustomVirtualExplorerTree::SetBusyCursor(bool Busy) {
  if (FSuppressBusyCursor) return;
  if (Busy) {
    if (FBusyCount++ == 0 && !BusyCursorShown) {
      Screen->SetCursor(crHourGlass);
      BusyCursorShown = true;
    }
  } else if (FBusyCount > 0 && --FBusyCount == 0 && BusyCursorShown) {
    Screen->SetCursor(crDefault);
    BusyCursorShown = false;
  }
}

void TCustomVirtualExplorerTree::SetSuppressBusyCursor(bool Value) {
  // While suppressed, SetBusyCursor returns at once, so the closing calls of pairs already open
  // would not be counted. Dropping the count and the cursor here keeps the hourglass from staying
  // on.
  if (Value != FSuppressBusyCursor && FBusyCount > 0) {
    FBusyCount = 0;
    Screen->SetCursor(crDefault);
    BusyCursorShown = false;
  }
  FSuppressBusyCursor = Value;
}

void TCustomVirtualExplorerTree::DefaultDragOver(vt::TBaseVirtualTree*, TObject*, TShiftState, vt::TDragState, TPoint,
                                                 vt::TDropMode, uint32_t&, bool& Accept) {
  // Overwrites whatever the caller put in Accept; the read-only option alone decides.
  Accept = !TreeOptions()->VETMiscOptions().Contains(toVETReadOnly);
}

// --- Operations that fire their events ---

void TCustomVirtualExplorerTree::DoClipboardCopy(bool& Handled) {
  // In this group a missing handler leaves the reference arguments as the caller set them, so the
  // caller's initial value is the default answer.
  if (OnClipboardCopy) OnClipboardCopy(this, Handled);
}
void TCustomVirtualExplorerTree::DoClipboardCut(bool& MarkSelectedCut, bool& Handled) {
  if (OnClipboardCut) OnClipboardCut(this, MarkSelectedCut, Handled);
}
void TCustomVirtualExplorerTree::DoClipboardPaste(bool& Handled) {
  if (OnClipboardPaste) OnClipboardPaste(this, Handled);
}
void TCustomVirtualExplorerTree::DoColumnUserChangedVisiblility() {
  if (OnColumnUserChangedVisiblility) OnColumnUserChangedVisiblility(this);
}
void TCustomVirtualExplorerTree::DoCustomColumnCompare(vt::TColumnIndex Column, PVirtualNode Node1, PVirtualNode Node2,
                                                       int& Result) {
  if (OnCustomColumnCompare) OnCustomColumnCompare(this, Column, Node1, Node2, Result);
}
void TCustomVirtualExplorerTree::DoEnumFolder(shell::TNamespace* Namespace, bool& AllowAsChild) {
  if (OnEnumFolder) OnEnumFolder(this, Namespace, AllowAsChild);
}
void TCustomVirtualExplorerTree::DoInvalidRootNamespace() {
  if (OnInvalidRootNamespace) OnInvalidRootNamespace(this);
}
void TCustomVirtualExplorerTree::DoHeaderRebuild() {
  // RebuildShellHeader fires this before RestorePersistentColumns, so a stored layout that fits
  // replaces widths and positions set by a handler.
  if (OnHeaderRebuild) OnHeaderRebuild(this, Header());
}
void TCustomVirtualExplorerTree::DoNamespaceStructureChange(PVirtualNode Node, shell::TNamespace* NS,
                                                            TNamespaceStructureChange ChangeType) {
  if (OnNamespaceStructureChange) OnNamespaceStructureChange(this, Node, NS, ChangeType);
}
void TCustomVirtualExplorerTree::DoRootChange() {
  if (OnRootChange) OnRootChange(this);
}
void TCustomVirtualExplorerTree::DoRootChanging(TRootFolder NewRoot, shell::TNamespace* Namespace, bool& Allow) {
  // FRootNamespace is passed as the present root beside the proposed one, so this must run before
  // the root is replaced.
  if (OnRootChanging) OnRootChanging(this, NewRoot, FRootNamespace, Namespace, Allow);
}
void TCustomVirtualExplorerTree::DoRootRebuild() {
  if (OnRootRebuild) OnRootRebuild(this);
}
void TCustomVirtualExplorerTree::DoAfterShellNotify(shell::TVirtualShellEvent* ShellEvent) {
  if (OnAfterShellNotify) OnAfterShellNotify(this, ShellEvent);
}
void TCustomVirtualExplorerTree::DoShellNotify(shell::TVirtualShellEvent* ShellEvent) {
  if (OnShellNotify) OnShellNotify(this, ShellEvent);
}

// --- Operations other areas give their work ---

TWinControl* TCustomVirtualExplorerTree::AnimationParent() { return this; }
bool TCustomVirtualExplorerTree::IsEditingNode() { return TreeStates().Contains(vt::tsEditing); }
bool TCustomVirtualExplorerTree::ValidateRootNamespace() {
  if (FRootNamespace && FRootNamespace->IsValid()) return true;
  // The result stays false even if the handler installs a valid root; a caller has to ask again to
  // see it.
  DoInvalidRootNamespace();
  return false;
}
bool TCustomVirtualExplorerTree::CanBrowseToPath(shell::PItemIDList) { return true; }
bool TCustomVirtualExplorerTree::AllControlsReady() {
  shell::TShellNotifyManager* manager = shell::GlobalShellNotifyManager();
  // Without a notify manager there is nothing to wait for, so the answer is true.
  return !manager || manager->AllControlsReady();
}

// --- Change lists from the notify manager ---

win::HRESULT TCustomVirtualExplorerTree::QueryInterface(win::REFIID riid, void** object) {
  // There is nowhere to store an answer, so this test must precede the write below. An unknown
  // interface id stores null and returns E_NOINTERFACE.
  if (!object) return win::E_POINTER;
  *object = riid == shell::IShellNotifyClient::iid || riid == win::IID_IUnknown
                ? static_cast<shell::IShellNotifyClient*>(this)
                : nullptr;
  return *object ? win::S_OK : win::E_NOINTERFACE;
}

}  // namespace vet
