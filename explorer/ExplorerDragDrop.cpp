// Drag and drop through the shell: the tree's nodes leave as shell items (a data object that
// answers from the items' shell data object first), and what is dragged over a node is handed
// on to the drop target of that node's item, which decides and does the transfer.
#include "explorer/ExplorerTree.h"
#include "explorer/VETDataObject.h"
#include "platform/win/shell/DragImageHelper.h"
#include "shell/PlatformFunctions.h"

namespace vet {
using vt::PVirtualNode;
using namespace win;

namespace {
constexpr uint32_t AllDropEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// The shell's drag loop on systems whose shell draws the drag image; nil elsewhere.
decltype(&win::SHDoDragDrop) ShellDragLoop() {
  // The pointer itself decides: CanShowDragImage and RunOleDragLoop both test it, so they agree on
  // who draws the image and who runs the loop.
  return shell::IsWinVistaOrLater() ? shell::PlatformFunctions.SHDoDragDrop : nullptr;
}
}  // namespace

// OnDragAllowed is asked last, with allowed already true, so it can veto a drag but never permit
// one that the options or the item ruled out. A node without an item, or the desktop, is refused
// before it is asked.
bool TCustomVirtualExplorerTree::DoDragAllowed(PVirtualNode Node, vt::TColumnIndex Column) {
  const TCustomVirtualExplorerTreeOptions* options = TreeOptions();
  if (options->VETMiscOptions().Contains(toVETReadOnly)) return false;
  shell::TNamespace* ns = NodeNamespace(Node);
  bool allowed = options->VETShellOptions().Contains(toDragDrop) &&
                 options->MiscOptions().Contains(vt::toAcceptOLEDrop) && ns && !ns->IsDesktop();
  if (!allowed) return false;
  OnDragAllowed(this, Node, Column, allowed);
  if (allowed) SetDragOperations({vt::doCopy, vt::doMove, vt::doLink});
  return allowed;
}

// The drop target of the item decides.
uint32_t TCustomVirtualExplorerTree::ProposeDropEffect(TObject*, gui::TShiftState, gui::TPoint, uint32_t) {
  return AllDropEffects;
}

// A data object from the inherited method wins. Otherwise the first selected item supplies one
// shell data object for the whole selection, wrapped in a TVETDataObject; with nothing selected
// the result is nil.
ComPtr<IDataObject> TCustomVirtualExplorerTree::DoCreateDataObject() {
  if (ComPtr<IDataObject> own = inherited::DoCreateDataObject()) return own;
  shell::TNamespaceArray items;
  shell::TNamespace* first = FirstSelectedNamespace(items);
  if (!first) return nullptr;
  ComPtr<TVETDataObject> object(new TVETDataObject(this, false));
  object->SetShellDataObject(first->DataObjectForItems(items).Get());
  return ComPtr<IDataObject>(object.Get());
}

PVirtualNode TCustomVirtualExplorerTree::ShellDropTarget() {
  PVirtualNode target = DropTargetNode();
  // With the root folder hidden, no visible node stands for it, so a drag over empty space counts
  // as one over the root's item.
  if (!target && TreeOptions()->VETFolderOptions().Contains(toHideRootFolder)) target = RootNode();
  return target;
}

// Runs on each drag move but acts only when the target changes, so an item gets one enter per
// visit. A nil Target just leaves the old item. Effect goes in as the effects on offer and comes
// back as the new item's answer.
void TCustomVirtualExplorerTree::ForwardDropTarget(PVirtualNode Target, uint32_t KeyState, gui::TPoint Pt,
                                                   uint32_t& Effect) {
  if (Target == FDropTargetNode) return;
  if (shell::TNamespace* ns = NodeNamespace(Target); ns && FDropDataObject) {
    int effect = int(Effect);
    ns->ForwardDragEnter(FDropDataObject.Get(), int(KeyState), {Pt.x, Pt.y}, effect);
    Effect = uint32_t(effect);
  }
  if (shell::TNamespace* old = NodeNamespace(FDropTargetNode)) old->ForwardDragLeave();
  FDropTargetNode = Target;
}

HRESULT TCustomVirtualExplorerTree::HandleOleDragEnter(IDataObject* DataObject, uint32_t KeyState, gui::TPoint Pt,
                                                       uint32_t& Effect) {
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) {
    Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  // The inherited call may overwrite Effect, so the source's offer is kept and given back before
  // the item's drop target is asked.
  const uint32_t asked = Effect;
  const TNodeWatch target(*this, ShellDropTarget());
  // The button is recorded now because at the drop it is already up and KeyState no longer shows
  // it. The left button wins if both are down; with neither, the drag is refused before a data
  // object is stored.
  if (KeyState & MK_LBUTTON)
    FDragButton = 1;
  else if (KeyState & MK_RBUTTON)
    FDragButton = 2;
  else
    return E_INVALIDARG;
  FDropDataObject = GetDragManager()->DataObjectForDrag();
  const HRESULT result = inherited::HandleOleDragEnter(DataObject, KeyState, Pt, Effect);
  if (Effect != DROPEFFECT_NONE) {
    Effect = asked;
    ForwardDropTarget(target.Node(), KeyState, Pt, Effect);
  }
  return result;
}

HRESULT TCustomVirtualExplorerTree::HandleOleDragOver(TObject* Source, uint32_t KeyState, gui::TPoint Pt,
                                                      vt::TDragState State, uint32_t& Effect) {
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) {
    Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  const uint32_t asked = Effect;
  // OnDragOver may free the target.
  const TNodeWatch target(*this, ShellDropTarget());
  const HRESULT result = inherited::HandleOleDragOver(Source, KeyState, Pt, State, Effect);
  if (Effect != DROPEFFECT_NONE) {
    Effect = asked;
    // During a drop the entered item stays as it is: no enter or leave is sent, only the drag-over
    // below.
    if (!FInOleDrop) ForwardDropTarget(target.Node(), KeyState, Pt, Effect);
    shell::TNamespace* ns = NodeNamespace(target.Node());
    int effect = int(Effect);
    if (ns && FDropDataObject)
      ns->ForwardDragOver(int(KeyState), {Pt.x, Pt.y}, effect);
    else
      effect = int(DROPEFFECT_NONE);
    Effect = uint32_t(effect);
  }
  // HandleOleDrop offers this effect again for a left-button drop, so the drop does what the last
  // drag-over answered.
  FLastDropEffect = Effect;
  return result;
}

// The item the drag entered is the one told that it left.
void TCustomVirtualExplorerTree::HandleOleDragLeave() {
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) return;
  inherited::HandleOleDragLeave();
  if (shell::TNamespace* ns = NodeNamespace(FDropTargetNode)) ns->ForwardDragLeave();
  FDropTargetNode = nullptr;
  FDropDataObject = nullptr;
}

// A drop with the right button offers every effect: the item's drop target then asks the user.
HRESULT TCustomVirtualExplorerTree::HandleOleDrop(IDataObject* DataObject, uint32_t KeyState, gui::TPoint Pt,
                                                  uint32_t& Effect) {
  if (TreeOptions()->VETMiscOptions().Contains(toVETReadOnly)) {
    Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  // The destructor ends the drag state on every way out, exceptions included, and only after
  // ForwardDrop has used the data.
  struct TDropScope {
    TCustomVirtualExplorerTree* Tree;
    explicit TDropScope(TCustomVirtualExplorerTree* Tree) : Tree(Tree) {
      Tree->FInOleDrop = true;
      Tree->SetBusyCursor(true);
    }
    ~TDropScope() {
      Tree->FDropTargetNode = nullptr;
      Tree->FInOleDrop = false;
      Tree->SetBusyCursor(false);
      Tree->FDropDataObject = nullptr;
    }
  } scope(this);
  // OnDragDrop may free the target.
  const TNodeWatch target(*this, ShellDropTarget());
  HRESULT result = inherited::HandleOleDrop(DataObject, KeyState, Pt, Effect);
  shell::TNamespace* ns = NodeNamespace(target.Node());
  if (Effect != DROPEFFECT_NONE && ns) {
    // Copy is 1, move 2 and link 4: a left drag last answered with move passes 2, a right drag
    // passes 7.
    int effect = int(FDragButton == 2 ? AllDropEffects : FLastDropEffect);
    result = ns->ForwardDrop(DataObject, int(KeyState), {Pt.x, Pt.y}, effect);
    Effect = uint32_t(effect);
  }
  return result;
}

// The shell's loop draws its own image, so the tree's is held back to avoid showing two.
bool TCustomVirtualExplorerTree::CanShowDragImage() { return !ShellDragLoop() && inherited::CanShowDragImage(); }

HRESULT TCustomVirtualExplorerTree::RunOleDragLoop(IDataObject* DataObject, uint32_t AllowedEffects, uint32_t& Effect) {
  const auto shellLoop = ShellDragLoop();
  if (!shellLoop) return inherited::RunOleDragLoop(DataObject, AllowedEffects, Effect);
  DWORD effect = DROPEFFECT_NONE;
  // The nil drop source makes the shell supply its own. The effect starts as none, so a loop that
  // fails without setting it reports no transfer.
  const HRESULT result = shellLoop(Handle(), DataObject, nullptr, AllowedEffects, &effect);
  Effect = effect;
  return result;
}

void TCustomVirtualExplorerTree::AfterDragEnd(TObject* Target, int X, int Y) {
  inherited::AfterDragEnd(Target, X, Y);
  Invalidate();
  // Repaints at once instead of waiting for the next paint message.
  Update();
}

}  // namespace vet
