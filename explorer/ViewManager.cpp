/*
 * Stores, finds and applies named captures of a tree's state. Reading goes from the manager to its
 * list and on to each view, and the list is built aside and swapped in only once it is complete.
 * Writing follows the same path, so the read and write methods must keep the same field order.
 * ShowView looks a view up by name and restores the tree from it, while Snapshot saves the tree
 * into a view. The global manager fixes the stream version and also moves node storage between
 * view and tree.
 */
#include "explorer/ViewManager.h"

#include <memory>

#include "explorer/ExplorerTree.h"
#include "explorer/StreamRecords.h"
#include "shell/WideStrings.h"

namespace vet {
namespace {
constexpr const char* kViewRecord = "View record";
constexpr const char* kManagerRecord = "View manager record";
// The fewest bytes a view takes: seven counts and sizes, the root folder byte, the name's count.
constexpr int kMinViewSize = 7 * 4 + 1 + 4;

// The busy cursor of a tree for a scope.
struct TBusyScope {
  explicit TBusyScope(TCustomVirtualExplorerTree* Tree) : Tree(Tree) { Tree->SetBusyCursor(true); }
  // Runs on every way out of the scope, so an unknown name or an exception while restoring also
  // ends the busy cursor.
  ~TBusyScope() { Tree->SetBusyCursor(false); }
  TCustomVirtualExplorerTree* Tree;
};
}  // namespace

TGlobalViewManager* GlobalViewManager = nullptr;

// --- TView ---

void TView::ReadRecord(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  inherited::ReadRecord(S, Version, ReadVerFromStream);
  // The name follows the inherited state, matching the order in WriteToStream.
  FViewName = records::ReadText(S, false, kViewRecord);
}

void TView::TakeOver(TVETPersistent& Source) {
  inherited::TakeOver(Source);
  // A source that is not a TView leaves this view's name as it was.
  if (auto* view = dynamic_cast<TView*>(&Source)) FViewName = std::move(view->FViewName);
}

void TView::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  records::WriteText(S, FViewName);
}

// --- TViewList ---

void TViewList::Clear() {
  // The list holds plain pointers, so the views are deleted before the inherited call drops the
  // entries.
  for (int i = Count() - 1; i >= 0; --i) delete View(i);
  inherited::Clear();
}

void TViewList::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  // If a later read throws, the destructor of this local list deletes the views read so far, and
  // the current ones are untouched.
  TViewList fresh;
  fresh.inherited::ReadFromStream(S, Version, ReadVerFromStream);
  const int32_t count = records::ReadCount(S, kMinViewSize, records::kMaxCount, kViewRecord);
  for (int32_t i = 0; i < count; ++i) {
    auto view = std::make_unique<TView>();
    // Views get the version the new list holds, not the caller's argument, which may differ when
    // versions are read from the stream.
    view->ReadFromStream(S, fresh.StreamVersion(), ReadVerFromStream);
    fresh.Add(view.release());
  }
  TakeOver(fresh);
}

void TViewList::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  records::WriteValue<int32_t>(S, Count());
  for (int i = 0; i < Count(); ++i) View(i)->WriteToStream(S, Version, WriteVerToStream);
}

void TViewList::TakeOver(TViewList& Source) {
  // Destroys the views held until now, so Source must be another list.
  Clear();
  inherited::ReadFromStream(nullptr, Source.StreamVersion(), false);  // only takes the version
  for (int i = 0; i < Source.Count(); ++i) Add(Source.View(i));
  // The qualified call bypasses TViewList::Clear, which would delete the views just handed over.
  Source.gui::TList::Clear();  // the views are this list's now
}

// --- TViewManager ---

TView* TViewManager::FindView(const std::u16string& Name) const {
  // Searching from the end makes the last match win: with "Docs" at 0 and "DOCS" at 2, "docs"
  // finds the view at 2.
  for (int i = FViews.Count() - 1; i >= 0; --i)
    if (shell::CompareTextW(FViews.View(i)->ViewName(), Name) == 0) return FViews.View(i);
  return nullptr;
}

void TViewManager::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  // Kept because the inherited read replaces the version before the list is known to be good.
  const int32_t before = StreamVersion();
  try {
    inherited::ReadFromStream(S, Version, ReadVerFromStream);
    FViews.ReadFromStream(S, StreamVersion(), ReadVerFromStream);
  } catch (...) {
    inherited::ReadFromStream(nullptr, before, false);  // the version read goes with the failed list
    throw;
  }
}

void TViewManager::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  FViews.WriteToStream(S, Version, WriteVerToStream);
}

void TViewManager::Clear() { FViews.Clear(); }

void TViewManager::ShowView(const std::u16string& Name, TCustomVirtualExplorerTree* Tree) {
  const TBusyScope busy(Tree);
  if (TView* view = FindView(Name)) view->RestoreTree(Tree, true, false, true);
}

bool TViewManager::Snapshot(const std::u16string& Name, TCustomVirtualExplorerTree* Tree) {
  if (TView* view = FindView(Name)) return view->SaveTree(Tree, true, true);
  auto view = std::make_unique<TView>(Name);
  // A failed capture frees the new view here, before it has entered the list.
  if (!view->SaveTree(Tree, true, true)) return false;
  FViews.Add(view.release());
  return true;
}

// --- TGlobalViewManager ---

void TGlobalViewManager::ReadFromStream(gui::TStream* S, int32_t, bool) {
  // The caller's version and flag are ignored; passing true makes the manager and its list both
  // read their stored versions.
  inherited::ReadFromStream(S, StreamVersionWritten, true);
}

void TGlobalViewManager::WriteToStream(gui::TStream* S, int32_t, bool) {
  inherited::WriteToStream(S, StreamVersionWritten, true);
}

void TGlobalViewManager::ShowView(const std::u16string& Name, TCustomVirtualExplorerTree* Tree) {
  const TBusyScope busy(Tree);
  TView* view = FindView(Name);
  if (!view) return;
  // The storage must be in place before RestoreTree runs.
  Tree->GetRootNodeStorage()->AssignStorage(view->RootNodeStorage());
  view->RestoreTree(Tree, true, false, true);
  Tree->InitializeAllNodes();
}

bool TGlobalViewManager::Snapshot(const std::u16string& Name, TCustomVirtualExplorerTree* Tree) {
  // Captured into a new view first, so that a failed capture leaves an existing one whole.
  auto view = std::make_unique<TView>(Name);
  if (!view->SaveTree(Tree, true, true)) return false;
  view->RootNodeStorage()->AssignStorage(Tree->GetRootNodeStorage());
  TViewList* views = Views();
  if (TView* existing = FindView(Name)) {
    const int index = views->IndexOf(existing);
    // The slot points to a deleted view until SetItems fills it, so nothing that walks the list
    // may come between. The new view keeps the old position but takes the spelling of Name: saving
    // "docs" over "Docs" at index 1 leaves "docs" at index 1.
    delete existing;
    views->SetItems(index, view.release());
  } else {
    views->Add(view.release());
  }
  return true;
}

}  // namespace vet
