/*
 * Keeps a list of folders, each a PIDL with an expanded flag, and moves it to and from a stream.
 * The list owns its leaves and each leaf owns its PIDL. Writing puts down a count and then the
 * leaves; reading fills a separate list and hands its leaves over at the end.
 */
#include "explorer/LeafNodes.h"

#include <memory>

#include "explorer/StreamRecords.h"
#include "shell/StandardFolders.h"

namespace vet {
namespace {
constexpr const char* kLeafRecord = "Expanded leaf record";
constexpr int kMinLeafSize = 1 + 4;  // Expanded, PIDL size
}  // namespace

// Takes ownership of PIDL, which the destructor frees; a caller that keeps its own must pass a
// duplicate, as AddLeaf does.
TLeafNode::TLeafNode(TLeafNodeList* Owner, shell::PItemIDList PIDL, bool Expanded)
    : FExpanded(Expanded), FPIDL(PIDL), FOwner(Owner) {}

TLeafNode::~TLeafNode() {
  if (FPIDL && shell::GlobalPIDLManager) shell::GlobalPIDLManager->FreePIDL(FPIDL);
}

void TLeafNode::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  inherited::ReadFromStream(S, Version, ReadVerFromStream);
  const bool expanded = records::ReadFlag(S, kLeafRecord);
  // The holder keeps the new PIDL until it is known to be usable, so a malformed record leaves the
  // old PIDL and flag in place.
  records::TPIDLHolder pidl(records::ReadPIDL(S, kLeafRecord));
  if (!pidl.Get()) records::Malformed(kLeafRecord);  // a leaf is always some folder
  if (FPIDL && shell::GlobalPIDLManager) shell::GlobalPIDLManager->FreePIDL(FPIDL);
  FPIDL = pidl.Release();
  FExpanded = expanded;
}

void TLeafNode::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  records::WriteValue<uint8_t>(S, FExpanded ? 1 : 0);
  shell::GlobalPIDLManager->SavePIDLToStream(S, FPIDL);
}

TLeafNode* TLeafNodeList::AddLeaf(shell::PItemIDList PIDL, bool Expanded) {
  auto leaf = std::make_unique<TLeafNode>(this, shell::GlobalPIDLManager->DuplicatePIDL(PIDL), Expanded);
  Add(leaf.get());
  return leaf.release();
}

void TLeafNodeList::Clear() {
  for (int i = 0; i < Count(); ++i) delete Leaf(i);
  inherited::Clear();
}

void TLeafNodeList::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  // A read that raises halfway leaves the present leaves untouched.
  TLeafNodeList fresh;
  fresh.inherited::ReadFromStream(S, Version, ReadVerFromStream);
  const int32_t count = records::ReadCount(S, kMinLeafSize, records::kMaxCount, kLeafRecord);
  fresh.SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) {
    auto leaf = std::make_unique<TLeafNode>(&fresh);
    leaf->ReadFromStream(S, fresh.StreamVersion(), ReadVerFromStream);
    fresh.Add(leaf.release());
  }
  TakeOver(fresh);
}

void TLeafNodeList::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  records::WriteValue<int32_t>(S, Count());
  for (int i = 0; i < Count(); ++i) Leaf(i)->WriteToStream(S, Version, WriteVerToStream);
}

void TLeafNodeList::TakeOver(TLeafNodeList& Source) {
  Clear();
  inherited::ReadFromStream(nullptr, Source.StreamVersion(), false);  // only takes the version
  for (int i = 0; i < Source.Count(); ++i) {
    // Source may be a local about to go, so no leaf may still point to it.
    Source.Leaf(i)->FOwner = this;
    Add(Source.Leaf(i));
  }
  // The base Clear is named on purpose: TLeafNodeList::Clear would delete the leaves just moved.
  Source.gui::TList::Clear();  // the leaves are this list's now
}

}  // namespace vet
