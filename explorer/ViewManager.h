#pragma once
// Named tree-state captures: a TView is a TVETPersistent with a name, a TViewManager keeps
// views in a list and applies them to a tree. The tree owns a manager; the process owns
// GlobalViewManager, whose views also carry the tree's node storage and whose streams always
// store the versions and write version 6.
//
// View record: the tree-state record, then the name (character count, UTF-16 units).
// Manager stream: [V], then the view list: [V] count, view records.
// A stream that cannot be right raises EReadError and leaves the views as they were.
#include <string>

#include "explorer/TreePersistence.h"
#include "shell/Streamables.h"

namespace vet {

class TCustomVirtualExplorerTree;

class TView : public TVETPersistent {
  QUORVEX_CLASS(TView, TVETPersistent)

public:
  explicit TView(std::u16string ViewName = {}) : FViewName(std::move(ViewName)) {}

  const std::u16string& ViewName() const { return FViewName; }

  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;

protected:
  void ReadRecord(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void TakeOver(TVETPersistent& Source) override;

private:
  std::u16string FViewName;
};

// Owns its views.
class TViewList : public shell::TStreamableList {
  QUORVEX_CLASS(TViewList, shell::TStreamableList)

public:
  TViewList() = default;
  ~TViewList() override { Clear(); }

  TView* View(int Index) const { return static_cast<TView*>(Items(Index)); }
  void Clear() override;
  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;
  // Takes Source's views and version, leaving Source empty.
  void TakeOver(TViewList& Source);
};

class TViewManager : public shell::TStreamableClass {
  QUORVEX_CLASS(TViewManager, shell::TStreamableClass)

public:
  TViewManager() = default;

  TViewList* Views() { return &FViews; }
  const TViewList* Views() const { return &FViews; }
  // The view of that name, ignoring case; the last of several; nil when none.
  TView* FindView(const std::u16string& Name) const;

  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;
  // Destroys every view, the last first.
  virtual void Clear();
  // Applies the view of that name (selection and top node, not the focus); nothing when
  // there is none. The busy cursor shows meanwhile.
  virtual void ShowView(const std::u16string& Name, TCustomVirtualExplorerTree* Tree);
  // Captures the tree (selection and focus) into the view of that name, made and appended
  // when there is none; false, changing nothing, when the tree's root is no longer valid.
  virtual bool Snapshot(const std::u16string& Name, TCustomVirtualExplorerTree* Tree);

private:
  TViewList FViews;
};

class TGlobalViewManager : public TViewManager {
  QUORVEX_CLASS(TGlobalViewManager, TViewManager)

public:
  static constexpr int32_t StreamVersionWritten = 6;

  // Version and flag are fixed: versions are read from the stream.
  void ReadFromStream(gui::TStream* S, int32_t Version = StreamVersionWritten, bool ReadVerFromStream = true) override;
  // Version and flag are fixed: version 6, stored.
  void WriteToStream(gui::TStream* S, int32_t Version = StreamVersionWritten, bool WriteVerToStream = true) override;
  // As the base, the view's node storage becoming the tree's first and every node
  // initialised afterwards, so that stored check states reach the nodes.
  void ShowView(const std::u16string& Name, TCustomVirtualExplorerTree* Tree) override;
  // As the base, the view starting empty and taking a copy of the tree's node storage.
  bool Snapshot(const std::u16string& Name, TCustomVirtualExplorerTree* Tree) override;
};

// The process-wide manager, made by the explorer tree unit's start-up.
extern TGlobalViewManager* GlobalViewManager;

}  // namespace vet
