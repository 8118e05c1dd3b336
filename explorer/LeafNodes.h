#pragma once
// The expanded leaves of a tree-state capture: each an expanded folder none of whose
// children is expanded, kept as its absolute PIDL, so that expanding the path to every leaf
// brings the tree's expansion back.
//
// Leaf record: [V] Expanded byte (0 or 1), PIDL record. List: [V] count, records. V is the
// version, present when versions are stored. A record that cannot be right raises
// EReadError; the list read into stays as it was.
#include <cstdint>

#include "shell/PIDLManager.h"
#include "shell/Streamables.h"

namespace vet {

class TLeafNodeList;

class TLeafNode : public shell::TStreamableClass {
  QUORVEX_CLASS(TLeafNode, shell::TStreamableClass)

public:
  // Takes over PIDL (nil for none).
  explicit TLeafNode(TLeafNodeList* Owner = nullptr, shell::PItemIDList PIDL = nullptr, bool Expanded = false);
  ~TLeafNode() override;
  TLeafNode(const TLeafNode&) = delete;
  TLeafNode& operator=(const TLeafNode&) = delete;

  bool Expanded() const { return FExpanded; }
  shell::PItemIDList PIDL() const { return FPIDL; }
  TLeafNodeList* Owner() const { return FOwner; }

  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;

private:
  friend class TLeafNodeList;
  bool FExpanded;
  shell::PItemIDList FPIDL;
  TLeafNodeList* FOwner;
};

// Owns its leaves.
class TLeafNodeList : public shell::TStreamableList {
  QUORVEX_CLASS(TLeafNodeList, shell::TStreamableList)

public:
  TLeafNodeList() = default;
  ~TLeafNodeList() override { Clear(); }

  TLeafNode* Leaf(int Index) const { return static_cast<TLeafNode*>(Items(Index)); }
  // A new last leaf holding a copy of PIDL.
  TLeafNode* AddLeaf(shell::PItemIDList PIDL, bool Expanded);
  void Clear() override;
  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;
  // Takes Source's leaves and version, leaving Source empty.
  void TakeOver(TLeafNodeList& Source);
};

}  // namespace vet
