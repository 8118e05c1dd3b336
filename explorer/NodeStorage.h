#pragma once
// Node storage: per-folder settings that outlive the tree's nodes (a node's check state and
// check type, the column layout of a folder, a user data object), kept by PIDL in a sparse
// tree that mirrors only the folders holding data. TRootNodeStorage is the desktop; each
// storage's children are in the order in which the parent folder sorts its items.
//
// Record of one storage (little-endian; V is the version, written when versions are stored):
//   [V] PIDL record, HasChildren byte, [child list: [V] count, records], Types byte,
//   CheckState byte, CheckType byte (V >= 2), widths (count, 16-bit each), positions (count,
//   16-bit each), visible (count, bytes), HasUserData byte (V >= 1) [class name (length,
//   bytes), the object's own stream], extended block (V >= 4: byte, int32, int32, the two
//   int32 again, the three column values, int32), the 8-byte extended value (V >= 6).
// Reading trusts nothing: sizes and counts are bounded by the bytes left and by fixed
// limits, the three column arrays must agree, nesting is bounded, and user data must be a
// registered TStreamableClass descendant. A read that fails raises EReadError (or
// EClassNotFound for an unknown class) and leaves the storage as it was.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/com/ComPtr.h"
#include "platform/win/shell/ShellFolder.h"
#include "shell/PIDLManager.h"
#include "shell/Streamables.h"

namespace vet {

// The aspects a storage holds, a one-byte set (other bits are kept as they come).
using TStorageTypes = uint8_t;
inline constexpr TStorageTypes stCheckState = 0x01, stColumns = 0x02, stUserData = 0x08;

struct TColumnStorage {
  std::vector<uint16_t> Widths;
  std::vector<uint16_t> Positions;
  std::vector<uint8_t> Visible;  // one Boolean byte per column
  int32_t Extra[3] = {0, 0, 0};  // kept and streamed, never interpreted
};

// Kept and streamed, never interpreted (and not copied by AssignStorage).
struct TStorageExtension {
  uint8_t Flag = 0;
  int32_t First = 0, Second = 0;
  int64_t Wide = 0;
  int32_t Last = 0;
};

struct TStorage {
  TStorageTypes Types = 0;
  uint8_t CheckState = 0;  // the tree's TCheckState ordinal
  uint8_t CheckType = 0;   // the tree's TCheckType ordinal
  TColumnStorage Columns;
  std::unique_ptr<shell::TStreamableClass> UserData;
  TStorageExtension Extension;
};

class TNodeStorageList;

class TNodeStorage : public shell::TStreamableClass {
  QUORVEX_CLASS(TNodeStorage, shell::TStreamableClass)

public:
  // Takes over AbsolutePIDL (nil for none).
  TNodeStorage(shell::PItemIDList AbsolutePIDL, TNodeStorage* ParentNode);
  TNodeStorage() : TNodeStorage(nullptr, nullptr) {}
  ~TNodeStorage() override;

  TNodeStorageList* ChildNodeList() const { return FChildNodeList.get(); }
  // The last item of AbsolutePIDL, inside it.
  shell::PItemIDList RelativePIDL() const { return FRelativePIDL; }
  shell::PItemIDList AbsolutePIDL() const { return FAbsolutePIDL; }
  TNodeStorage* ParentNode() const { return FParentNode; }
  // The storage's folder, bound on first use; nil when it cannot be bound.
  win::IShellFolder* GetShellFolder();
  TStorage Storage;

  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;
  // A deep copy of Source (nothing for nil): PIDL, children, types, check values, columns and
  // user data; the extended block stays.
  virtual void AssignStorage(TNodeStorage* Source);
  virtual void AssignStorageTo(TNodeStorage* Dest);
  // Frees the PIDL, the folder and the children (the list stays), and the user data with
  // FreeUserData; types, check values and columns stay.
  virtual void Clear(bool FreeUserData);

  // The child list, made when missing.
  TNodeStorageList* EnsureChildNodeList();

protected:
  friend class TNodeStorageList;
  friend class TRootNodeStorage;
  void SetAbsolutePIDL(shell::PItemIDList PIDL);
  void SetParentNode(TNodeStorage* Parent) { FParentNode = Parent; }
  // The record without version handling of its own; Depth counts the enclosing lists.
  void ReadRecord(gui::TStream* S, int32_t Version, bool ReadVerFromStream, int Depth);
  // Takes Source's PIDL, children, storage and version, leaving Source empty.
  void TakeContent(TNodeStorage& Source);
  // Tells the root at the top of the chain that this storage is going.
  void ForgetInRootCache();
  // After this storage's PIDL changed: the children's PIDLs are rebuilt below it and every
  // folder bound on the old path is let go.
  void Rebase();

private:
  std::unique_ptr<TNodeStorageList> FChildNodeList;
  shell::PItemIDList FRelativePIDL = nullptr;
  shell::PItemIDList FAbsolutePIDL = nullptr;
  TNodeStorage* FParentNode = nullptr;
  win::ComPtr<win::IShellFolder> FShellFolder;
};

// The children of a storage, owned, in the parent folder's order.
class TNodeStorageList : public shell::TStreamableList {
  QUORVEX_CLASS(TNodeStorageList, shell::TStreamableList)

public:
  TNodeStorageList() = default;
  ~TNodeStorageList() override { Clear(); }

  TNodeStorage* Storage(int Index) const { return static_cast<TNodeStorage*>(Items(Index)); }
  // Destroys the storages.
  void Clear() override;
  // Records of items that no longer exist are dropped (with everything below them).
  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override;

protected:
  friend class TNodeStorage;
  void ReadList(gui::TStream* S, int32_t Version, bool ReadVerFromStream, int Depth);
};

class TRootNodeStorage : public TNodeStorage {
  QUORVEX_CLASS(TRootNodeStorage, TNodeStorage)

public:
  // The desktop, with an empty child list and no data.
  TRootNodeStorage();
  ~TRootNodeStorage() override;

  bool HasData() const { return FHasData; }
  TNodeStorage* CachedParent() const { return FCachedParent; }

  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override;
  // Takes Source's whole content (extended blocks and HasData included), leaving it empty.
  void TakeOver(TRootNodeStorage& Source);
  void AssignStorage(TNodeStorage* Source) override;
  void Clear(bool FreeUserData) override;
  // The storage of PIDL holding any of Types; nil while nothing holds data.
  virtual TNodeStorage* Find(shell::PItemIDList PIDL, TStorageTypes Types);
  virtual bool FindStorage(shell::PItemIDList PIDL, TStorageTypes Types, TNodeStorage*& Storage);
  // The storage of PIDL, made with every missing ancestor; Types are added to it.
  virtual TNodeStorage* Store(shell::PItemIDList PIDL, TStorageTypes Types);
  // Removes Types from PIDL's storage (all of them with Force), the user data with
  // FreeUserData. A storage left without types and without children goes, and so do
  // ancestors left empty by it; the storages below keep what they hold.
  void Delete(shell::PItemIDList PIDL, TStorageTypes Types, bool FreeUserData, bool Force);

  // The storage of PIDL, made with its missing ancestors when Create; nil when a folder on
  // the way cannot be bound. PIDL is only read.
  TNodeStorage* FindNode(shell::PItemIDList PIDL, bool Create);
  // Storage's item was renamed in its folder to NewPIDL (only read): the storage takes a copy
  // and its place in the folder's order (a stale record of the new name goes), and the
  // storages below it follow.
  void Rename(TNodeStorage* Storage, shell::PItemIDList NewPIDL);

private:
  friend class TNodeStorage;
  // Item's storage among Parent's children (Item: one item, terminated).
  TNodeStorage* FindChild(shell::PItemIDList Item, TNodeStorage* Parent, bool NotLast, bool Create);
  // Whether any storage holds data (types on the root, or any child at all).
  bool AnyData();

  TNodeStorage* FCachedParent = nullptr;
  bool FHasData = false;
};

// Binary searches in a list ordered by Folder's CompareIDs on the entries' relative PIDLs,
// between Low and High: the index of the entry equal to PIDL, or -1; and the index at which
// PIDL keeps the list ordered, raising "Error in NodeListBinarySearch. Node unexpectedly
// found" when it is there already.
int NodeListIndexOf(shell::PItemIDList PIDL, TNodeStorageList* List, win::IShellFolder* Folder, int High, int Low);
int NodeListBinarySearch(shell::PItemIDList PIDL, TNodeStorageList* List, win::IShellFolder* Folder, int High,
                         int Low);

}  // namespace vet
