/*
 * Keeps per-folder settings in a tree of records that follows the shell's folder tree, and looks
 * them up by walking a PIDL one item at a time. Each step binds the folder of the record reached
 * so far and does a binary search among its children in that folder's sort order, so insertion and
 * renaming must keep that order. The root remembers the parent of the last record found, so
 * lookups of siblings skip the walk; records therefore clear that pointer when they are destroyed.
 * Reading builds a temporary object first and moves its content over only after the whole record
 * has parsed, so a failed read changes nothing.
 */
#include "explorer/NodeStorage.h"

#include <cstring>

#include "explorer/FolderOrder.h"
#include "explorer/ProcessPIDLManager.h"
#include "explorer/StreamRecords.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/shell/FolderLocations.h"
#include "shell/StandardFolders.h"

namespace vet {
namespace {

using shell::PItemIDList;
using shell::TCommonPIDLManager;

using records::ReadCount;
using records::ReadValue;
using records::WriteValue;

// Fixed bounds of a record, beside the bytes the stream has left.
constexpr int kMaxDepth = 128;                // nested child lists
// Bounds the length before the name string is allocated and looked up as a class.
constexpr int32_t kMaxClassNameLength = 255;  // bytes
// The fewest bytes a record takes (PIDL size, HasChildren, Types, CheckState, three counts).
constexpr int kMinRecordSize = 4 + 1 + 1 + 1 + 12;
// The first two are the highest ordinals accepted from a stream. The last two are what FindChild
// gives to folders it creates on the way to a deeper one.
constexpr uint8_t kLastCheckState = 5, kLastCheckType = 4, kTriStateCheckBox = 1, kMixedNormal = 4;
constexpr const char* kNodeRecord = "Node storage record";

// Gives the errors raised here the same record name as those from the shared readers.
[[noreturn]] void Malformed() { records::Malformed(kNodeRecord); }

bool ReadFlag(gui::TStream* S) { return records::ReadFlag(S, kNodeRecord); }

// Overloads the four-argument reader with this record's name filled in. ElementSize lets the count
// be held against the bytes left as well as against Limit.
int32_t ReadCount(gui::TStream* S, int ElementSize, int32_t Limit) {
  return records::ReadCount(S, ElementSize, Limit, kNodeRecord);
}

// Count must already have been checked, because the vector is sized from it before any element is
// read.
template <class T>
void ReadArray(gui::TStream* S, std::vector<T>& Values, int32_t Count) {
  Values.resize(size_t(Count));
  for (T& value : Values) value = ReadValue<T>(S);
}

// Writes the element count as 32 bits, then the values; ReadRecord reads the count separately so
// that it can compare the three column counts first.
template <class T>
void WriteArray(gui::TStream* S, const std::vector<T>& Values) {
  WriteValue<int32_t>(S, int32_t(Values.size()));
  for (T value : Values) WriteValue<T>(S, value);
}

PItemIDList ReadPIDL(gui::TStream* S) { return records::ReadPIDL(S, kNodeRecord); }

// Whether the item of an absolute PIDL still exists, asked of the folder that holds it.
bool ItemExists(PItemIDList PIDL) {
  // A record without a PIDL counts as gone, so ReadList drops it.
  if (!PIDL) return false;
  if (PIDLs().IsDesktopPIDL(PIDL)) return true;
  win::ComPtr<win::IShellFolder> desktop, folder;
  if (win::FAILED(win::SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf())) || !desktop) return false;
  // A one-item PIDL lies directly on the desktop, so the desktop folder is asked itself; stripping
  // the item would leave an empty path with nothing to bind to.
  if (PIDLs().ItemIDCount(PIDL) == 1) {
    folder = desktop;
  } else {
    // StripLastItemID shortens the list in place, so it works on a copy, which is freed as soon as
    // the bind returns and before its result is tested.
    PItemIDList parent = PIDLs().StripLastItemID(PIDLs().DuplicatePIDL(PIDL));
    const win::HRESULT hr = desktop->BindToObject(parent, nullptr, win::IID_IShellFolder,
                                                  reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()));
    PIDLs().FreePIDL(parent);
    if (win::FAILED(hr) || !folder) return false;
  }
  // Points into PIDL and is not freed on its own.
  win::PCUITEMID_CHILD last = PIDLs().LastItemID(PIDL);
  // SFGAO_VALIDATE makes the folder check that the item is really there; without it, attributes
  // could be answered from the PIDL alone.
  win::SFGAOF attributes = win::SFGAO_VALIDATE | win::SFGAO_FOLDER;
  return win::SUCCEEDED(folder->GetAttributesOf(1, &last, &attributes));
}

// One item of a PIDL as a list of its own (the item, then the terminator).
std::vector<uint8_t> SingleItem(PItemIDList Item) {
  // The item's leading 16-bit size counts itself. With cb = 20 the result has 22 bytes: the 20 of
  // the item and two zero bytes as terminator. memcpy is used because items need not be aligned.
  uint16_t cb;
  std::memcpy(&cb, Item, 2);
  std::vector<uint8_t> bytes(size_t(cb) + 2, 0);
  std::memcpy(bytes.data(), Item, cb);
  return bytes;
}

}  // namespace

// --- TNodeStorage ---

TNodeStorage::TNodeStorage(PItemIDList AbsolutePIDL, TNodeStorage* ParentNode) : FParentNode(ParentNode) {
  // Ownership passes in here: Clear later frees the PIDL, so the caller must not.
  SetAbsolutePIDL(AbsolutePIDL);
}

TNodeStorage::~TNodeStorage() {
  // Comes first, while the parent chain still leads to the root. Clear then destroys the children,
  // and they climb through this storage in the same way.
  ForgetInRootCache();
  Clear(false);
}

void TNodeStorage::ForgetInRootCache() {
  // Climbs to the storage without a parent. In a detached subtree that is no TRootNodeStorage, the
  // cast gives null and nothing is cleared.
  TNodeStorage* top = this;
  while (top->FParentNode) top = top->FParentNode;
  if (auto* root = dynamic_cast<TRootNodeStorage*>(top); root && root->FCachedParent == this)
    root->FCachedParent = nullptr;
}

// Does not free the previous PIDL; callers keep or free it themselves. The relative PIDL is a
// pointer into the absolute one, so the two must always change together.
void TNodeStorage::SetAbsolutePIDL(PItemIDList PIDL) {
  FAbsolutePIDL = PIDL;
  FRelativePIDL = PIDL ? PIDLs().LastItemID(PIDL) : nullptr;
}

void TNodeStorage::Rebase() {
  // The bound folder belongs to the old path; GetShellFolder binds it again on the next use.
  FShellFolder.Reset();
  if (!FChildNodeList) return;
  for (int i = 0; i < FChildNodeList->Count(); ++i) {
    TNodeStorage* child = FChildNodeList->Storage(i);
    // The old PIDL is freed only after the append, because the child's relative PIDL still points
    // into it. The child's own children are then rebuilt from its new path.
    PItemIDList old = child->FAbsolutePIDL;
    child->SetAbsolutePIDL(PIDLs().AppendPIDL(FAbsolutePIDL, child->FRelativePIDL));
    PIDLs().FreePIDL(old);
    child->Rebase();
  }
}

TNodeStorageList* TNodeStorage::EnsureChildNodeList() {
  if (!FChildNodeList) FChildNodeList = std::make_unique<TNodeStorageList>();
  return FChildNodeList.get();
}

// Binds recursively from the top: a storage without a parent stands for the desktop, and each one
// below is bound through its parent. A failure is not remembered, so the next call tries again.
// The pointer returned is borrowed from FShellFolder.
win::IShellFolder* TNodeStorage::GetShellFolder() {
  if (!FShellFolder) {
    if (!FParentNode) {
      win::SHGetDesktopFolder(FShellFolder.ReleaseAndGetAddressOf());
    } else if (win::IShellFolder* parent = FParentNode->GetShellFolder(); parent && FRelativePIDL) {
      if (win::FAILED(parent->BindToObject(FRelativePIDL, nullptr, win::IID_IShellFolder,
                                           reinterpret_cast<void**>(FShellFolder.ReleaseAndGetAddressOf()))))
        FShellFolder.Reset();
    }
  }
  return FShellFolder.Get();
}

void TNodeStorage::Clear(bool FreeUserData) {
  // Without the global PIDL manager there is nothing to free with, so the pointer is merely
  // dropped.
  if (FAbsolutePIDL && shell::GlobalPIDLManager) PIDLs().FreePIDL(FAbsolutePIDL);
  FAbsolutePIDL = FRelativePIDL = nullptr;
  FShellFolder.Reset();
  if (FChildNodeList) FChildNodeList->Clear();
  if (FreeUserData) Storage.UserData.reset();
}

void TNodeStorage::AssignStorage(TNodeStorage* Source) {
  if (!Source || Source == this) return;
  // The call is virtual: on a root it also resets the cached parent and FHasData.
  Clear(false);
  FChildNodeList.reset();
  // The copy starts out detached. That is why the loop below sets a child's parent only after the
  // child's own AssignStorage has returned.
  FParentNode = nullptr;
  SetAbsolutePIDL(PIDLs().DuplicatePIDL(Source->FAbsolutePIDL));
  if (Source->FChildNodeList) {
    TNodeStorageList* list = EnsureChildNodeList();
    for (int i = 0; i < Source->FChildNodeList->Count(); ++i) {
      auto child = std::make_unique<TNodeStorage>();
      child->AssignStorage(Source->FChildNodeList->Storage(i));
      child->FParentNode = this;
      // The order of Source's list is kept as it is, so the copy can be searched without sorting.
      list->Add(child.release());
    }
  }
  Storage.Types = Source->Storage.Types;
  Storage.CheckState = Source->Storage.CheckState;
  Storage.CheckType = Source->Storage.CheckType;
  Storage.Columns = Source->Storage.Columns;
  if (const shell::TStreamableClass* data = Source->Storage.UserData.get()) {
    // The object is created from Source's runtime class, so a descendant type survives the copy.
    if (!Storage.UserData) Storage.UserData = data->ClassType()->Create<shell::TStreamableClass>();
    Storage.UserData->Assign(data);
  }
}

void TNodeStorage::AssignStorageTo(TNodeStorage* Dest) {
  if (Dest) Dest->AssignStorage(this);
}

void TNodeStorage::TakeContent(TNodeStorage& Source) {
  Clear(true);
  // After the move the children still name Source as their parent, so each one is pointed at this
  // storage; otherwise folder binding and cache clearing would climb into the wrong object.
  FChildNodeList = std::move(Source.FChildNodeList);
  if (FChildNodeList)
    for (int i = 0; i < FChildNodeList->Count(); ++i) FChildNodeList->Storage(i)->FParentNode = this;
  // Source's pointer is set to null so that its destructor does not free the PIDL now owned here.
  SetAbsolutePIDL(std::exchange(Source.FAbsolutePIDL, nullptr));
  Source.FRelativePIDL = nullptr;
  Storage = std::move(Source.Storage);
  inherited::ReadFromStream(nullptr, Source.StreamVersion(), false);  // only takes the version
}

void TNodeStorage::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  // If ReadRecord throws, only this temporary is destroyed; TakeContent, which clears the old
  // content, is not reached.
  TNodeStorage fresh;
  fresh.ReadRecord(S, Version, ReadVerFromStream, 0);
  TakeContent(fresh);
}

void TNodeStorage::ReadRecord(gui::TStream* S, int32_t Version, bool ReadVerFromStream, int Depth) {
  inherited::ReadFromStream(S, Version, ReadVerFromStream);
  // The version that holds for the rest of the record, whether it was just read from the stream or
  // passed in.
  const int32_t version = StreamVersion();
  SetAbsolutePIDL(ReadPIDL(S));
  if (ReadFlag(S)) {
    // The outermost record has depth 0, so records at depths 0 to 127 may have a child list and
    // one at depth 128 may not. This bounds the recursion between ReadRecord and ReadList.
    if (Depth >= kMaxDepth) Malformed();
    EnsureChildNodeList()->ReadList(S, version, ReadVerFromStream, Depth + 1);
    // ReadList does not know the storage that owns it, so the parent links are set here.
    for (int i = 0; i < FChildNodeList->Count(); ++i) FChildNodeList->Storage(i)->FParentNode = this;
  }
  Storage.Types = ReadValue<uint8_t>(S);
  Storage.CheckState = ReadValue<uint8_t>(S);
  if (version >= 2) Storage.CheckType = ReadValue<uint8_t>(S);
  // When version is below 2, CheckType keeps its default of 0 and passes the test.
  if (Storage.CheckState > kLastCheckState || Storage.CheckType > kLastCheckType) Malformed();
  TColumnStorage& columns = Storage.Columns;
  const int32_t count = ReadCount(S, 2, records::kMaxCount);
  ReadArray(S, columns.Widths, count);
  // Three widths followed by a count of two positions is rejected here, so the arrays can be
  // indexed by the same column.
  if (ReadCount(S, 2, records::kMaxCount) != count) Malformed();
  ReadArray(S, columns.Positions, count);
  if (ReadCount(S, 1, records::kMaxCount) != count) Malformed();
  ReadArray(S, columns.Visible, count);
  if (version >= 1 && ReadFlag(S)) {
    const int32_t length = ReadCount(S, 1, kMaxClassNameLength);
    std::string name(size_t(length), '\0');
    S->ReadBuffer(name.data(), length);
    // An unknown name raises EClassNotFound here, before anything is created.
    const gui::TClass type = gui::FindClass(name);
    // Only objects that stream themselves; no other registered class is ever made here.
    if (!type->InheritsFrom(shell::TStreamableClass::StaticClass()))
      throw gui::EReadError("Node storage user data of class " + name + " cannot be read");
    // Created only after the class check above, since the name comes from the stream.
    Storage.UserData = type->Create<shell::TStreamableClass>();
    Storage.UserData->ReadFromStream(S, version, ReadVerFromStream);
  }
  if (version >= 4) {
    TStorageExtension& extension = Storage.Extension;
    extension.Flag = ReadValue<uint8_t>(S);
    // The two values come twice; the later copy holds.
    for (int copy = 0; copy < 2; ++copy) {
      extension.First = ReadValue<int32_t>(S);
      extension.Second = ReadValue<int32_t>(S);
    }
    for (int32_t& extra : columns.Extra) extra = ReadValue<int32_t>(S);
    extension.Last = ReadValue<int32_t>(S);
  }
  if (version >= 6) Storage.Extension.Wide = ReadValue<int64_t>(S);
}

void TNodeStorage::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  PIDLs().SavePIDLToStream(S, FAbsolutePIDL);
  // The flag tells whether a list exists, not whether it has entries: an empty list is written as
  // 1 followed by a count of 0.
  WriteValue<uint8_t>(S, FChildNodeList ? 1 : 0);
  if (FChildNodeList) FChildNodeList->WriteToStream(S, Version, WriteVerToStream);
  WriteValue<uint8_t>(S, Storage.Types);
  WriteValue<uint8_t>(S, Storage.CheckState);
  // Each optional row only for the versions whose readers read it.
  if (Version >= 2) WriteValue<uint8_t>(S, Storage.CheckType);
  const TColumnStorage& columns = Storage.Columns;
  WriteArray(S, columns.Widths);
  WriteArray(S, columns.Positions);
  WriteArray(S, columns.Visible);
  if (Version >= 1) {
    WriteValue<uint8_t>(S, Storage.UserData ? 1 : 0);
    if (Storage.UserData) {
      const std::string_view name = Storage.UserData->ClassName();
      WriteValue<int32_t>(S, int32_t(name.size()));
      S->WriteBuffer(name.data(), int64_t(name.size()));
      Storage.UserData->WriteToStream(S, Version, WriteVerToStream);
    }
  }
  if (Version >= 4) {
    const TStorageExtension& extension = Storage.Extension;
    WriteValue<uint8_t>(S, extension.Flag);
    // Written twice because ReadRecord reads two copies; leaving one out would shift all that
    // follows.
    for (int copy = 0; copy < 2; ++copy) {
      WriteValue<int32_t>(S, extension.First);
      WriteValue<int32_t>(S, extension.Second);
    }
    for (int32_t extra : columns.Extra) WriteValue<int32_t>(S, extra);
    WriteValue<int32_t>(S, extension.Last);
  }
  if (Version >= 6) WriteValue<int64_t>(S, Storage.Extension.Wide);
}

// --- TNodeStorageList ---

void TNodeStorageList::Clear() {
  // The base list holds plain pointers, so the storages are deleted before the entries are
  // dropped.
  for (int i = 0; i < Count(); ++i) delete Storage(i);
  inherited::Clear();
}

void TNodeStorageList::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  TNodeStorageList fresh;
  fresh.ReadList(S, Version, ReadVerFromStream, 0);
  Clear();
  inherited::ReadFromStream(nullptr, fresh.StreamVersion(), false);  // only takes the version
  for (int i = 0; i < fresh.Count(); ++i) Add(fresh.Storage(i));
  // The qualified call skips TNodeStorageList::Clear, which would delete the storages just handed
  // over.
  fresh.gui::TList::Clear();  // the storages are this list's now
}

void TNodeStorageList::ReadList(gui::TStream* S, int32_t Version, bool ReadVerFromStream, int Depth) {
  inherited::ReadFromStream(S, Version, ReadVerFromStream);
  const int32_t count = ReadCount(S, kMinRecordSize, records::kMaxCount);
  // Follows the count check, so a false count cannot reserve an arbitrary amount of memory.
  SetCapacity(count);
  for (int32_t i = 0; i < count; ++i) {
    auto storage = std::make_unique<TNodeStorage>();
    // The record is parsed in full even when its item turns out to be gone, since the stream must
    // reach the next record. A storage that is not added is freed with its subtree by the
    // unique_ptr.
    storage->ReadRecord(S, StreamVersion(), ReadVerFromStream, Depth);
    // Items that are gone since the record was written vanish with what was stored below them.
    if (ItemExists(storage->AbsolutePIDL())) Add(storage.release());
  }
}

void TNodeStorageList::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  inherited::WriteToStream(S, Version, WriteVerToStream);
  WriteValue<int32_t>(S, Count());
  for (int i = 0; i < Count(); ++i) Storage(i)->WriteToStream(S, Version, WriteVerToStream);
}

// --- TRootNodeStorage ---

TRootNodeStorage::TRootNodeStorage() {
  PItemIDList desktop = nullptr;
  // The result is not tested: if the call fails, desktop stays null and the root simply has no
  // PIDL.
  win::SHGetSpecialFolderLocation(nullptr, win::CSIDL_DESKTOP, &desktop);
  SetAbsolutePIDL(desktop);
  EnsureChildNodeList();
}

TRootNodeStorage::~TRootNodeStorage() {
  FCachedParent = nullptr;
  // The children must go while this object is still a TRootNodeStorage: their destructors climb to
  // it and cast it, and in the base destructor that cast would give null.
  Clear(true);
}

void TRootNodeStorage::Clear(bool FreeUserData) {
  // Cleared before the children are destroyed, so it does not outlive the storage it points to.
  FCachedParent = nullptr;
  inherited::Clear(FreeUserData);
  FHasData = false;
}

void TRootNodeStorage::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  inherited::ReadFromStream(S, Version, ReadVerFromStream);
  FCachedParent = nullptr;
  // Set after the inherited read, which ends in this class's Clear and so resets the flag. If the
  // read throws, the flag keeps its old value.
  FHasData = true;
}

void TRootNodeStorage::TakeOver(TRootNodeStorage& Source) {
  if (&Source == this) return;
  // Saved first, because Source.Clear below resets it.
  const bool hasData = Source.FHasData;
  TakeContent(Source);
  Source.Clear(true);
  // The move took Source's list away; a root is expected to have one, as after construction.
  Source.EnsureChildNodeList();
  FCachedParent = nullptr;
  FHasData = hasData;
}

void TRootNodeStorage::AssignStorage(TNodeStorage* Source) {
  if (!Source || Source == this) return;
  FCachedParent = nullptr;
  inherited::AssignStorage(Source);
  // Copied last, since the inherited call clears this root and with it the flag.
  if (auto* root = dynamic_cast<TRootNodeStorage*>(Source)) FHasData = root->FHasData;
}

TNodeStorage* TRootNodeStorage::Find(PItemIDList PIDL, TStorageTypes Types) {
  // Spares the walk, and the folder binding it needs, while nothing is stored.
  if (!FHasData) return nullptr;
  TNodeStorage* storage = FindNode(PIDL, false);
  // One shared bit is enough: a storage with types 0x03 is found when asked for 0x02, but not for
  // 0x08.
  return storage && (storage->Storage.Types & Types) ? storage : nullptr;
}

bool TRootNodeStorage::FindStorage(PItemIDList PIDL, TStorageTypes Types, TNodeStorage*& Storage) {
  Storage = Find(PIDL, Types);
  return Storage != nullptr;
}

TNodeStorage* TRootNodeStorage::Store(PItemIDList PIDL, TStorageTypes Types) {
  // Null when a folder on the way cannot be bound. Ancestors made before that point stay in the
  // tree.
  TNodeStorage* storage = FindNode(PIDL, true);
  if (!storage) return nullptr;
  FHasData = true;
  storage->Storage.Types |= Types;
  return storage;
}

void TRootNodeStorage::Delete(PItemIDList PIDL, TStorageTypes Types, bool FreeUserData, bool Force) {
  TNodeStorage* storage = FindNode(PIDL, false);
  if (!storage) return;
  // With types 0x03, removing 0x01 leaves 0x02 and the storage stays; Force clears all eight bits,
  // including those without a named constant.
  const TStorageTypes removed = Force ? TStorageTypes(0xFF) : Types;
  storage->Storage.Types &= TStorageTypes(~removed);
  if ((removed & stUserData) && FreeUserData) storage->Storage.UserData.reset();
  // The root is not deleted by the loop below, so its check state has to be reset by hand.
  if (storage == this) storage->Storage.CheckState = 0;
  // Storages left holding nothing go, and ancestors emptied by that; children keep theirs.
  while (storage != this && storage->Storage.Types == 0 &&
         (!storage->ChildNodeList() || storage->ChildNodeList()->Count() == 0)) {
    // Read before the delete. The storage is extracted first so that the list does not keep a
    // dangling entry, and the loop then tests the parent in the same way.
    TNodeStorage* parent = storage->ParentNode();
    parent->ChildNodeList()->Extract(storage);
    delete storage;
    storage = parent;
  }
  // Worked out afresh, since the last record may just have gone.
  FHasData = AnyData();
}

bool TRootNodeStorage::AnyData() { return Storage.Types != 0 || (ChildNodeList() && ChildNodeList()->Count() > 0); }

TNodeStorage* TRootNodeStorage::FindNode(PItemIDList PIDL, bool Create) {
  if (PIDL && PIDLs().IsDesktopPIDL(PIDL)) return this;
  if (PIDL && FCachedParent) {
    // The cached folder serves when it holds the item; the caller's PIDL is never written.
    PItemIDList folder = PIDLs().StripLastItemID(PIDLs().DuplicatePIDL(PIDL));
    // For a sibling of the last item found, the stripped path equals the cached folder and one
    // list search is enough.
    const bool inCachedFolder = folder && shell::ILIsEqualSafe(folder, FCachedParent->AbsolutePIDL());
    PIDLs().FreePIDL(folder);
    if (inCachedFolder)
      if (TNodeStorage* hit = FindChild(PIDLs().LastItemID(PIDL), FCachedParent, false, Create)) return hit;
  }
  // The cache did not serve, so the walk starts at the root. The pointer is set again only if the
  // walk succeeds.
  FCachedParent = nullptr;
  if (!PIDL) return nullptr;
  TNodeStorage* storage = this;
  const int count = PIDLs().ItemIDCount(PIDL);
  PItemIDList item = PIDL;
  for (int i = 0; i < count && storage; ++i, item = PIDLs().NextItemID(item)) {
    // Items inside a PIDL are followed by the rest of the path, so each one is copied out with its
    // own terminator before it is compared or appended.
    std::vector<uint8_t> single = SingleItem(item);
    // For a path of three items the flag is true for the first two, which are ancestors, and false
    // for the third, the target.
    storage = FindChild(reinterpret_cast<PItemIDList>(single.data()), storage, i < count - 1, Create);
  }
  if (storage) FCachedParent = storage->ParentNode();
  return storage;
}

void TRootNodeStorage::Rename(TNodeStorage* Storage, PItemIDList NewPIDL) {
  if (!Storage || Storage == this || !NewPIDL || !Storage->ParentNode()) return;
  TNodeStorage* parent = Storage->ParentNode();
  TNodeStorageList* list = parent->EnsureChildNodeList();
  // Taken out before its PIDL changes, since a record under a new name in its old place would
  // break the order the searches rely on.
  list->Extract(Storage);
  FCachedParent = nullptr;
  // NewPIDL is copied before the old PIDL is freed, so it may even be the storage's own.
  PItemIDList old = Storage->FAbsolutePIDL;
  Storage->SetAbsolutePIDL(PIDLs().DuplicatePIDL(NewPIDL));
  PIDLs().FreePIDL(old);
  Storage->Rebase();
  // The list is searched in the folder's order, so the record moves to where its new name sorts.
  int at = list->Count();
  if (win::IShellFolder* folder = parent->GetShellFolder(); folder && list->Count() > 0) {
    // A record already under the new name is destroyed first; otherwise NodeListBinarySearch would
    // find it and raise.
    if (const int stale = NodeListIndexOf(Storage->RelativePIDL(), list, folder, list->Count() - 1, 0); stale >= 0)
      delete static_cast<TNodeStorage*>(list->Extract(list->Storage(stale)));
    // Count is read again because removing the stale record may have emptied the list. If the
    // folder cannot be bound, the storage stays at the end.
    at = list->Count() == 0 ? 0 : NodeListBinarySearch(Storage->RelativePIDL(), list, folder, list->Count() - 1, 0);
  }
  list->Insert(at, Storage);
}

// A plain lookup changes nothing: no child list appears for it (a saved state would carry it).
TNodeStorage* TRootNodeStorage::FindChild(PItemIDList Item, TNodeStorage* Parent, bool NotLast, bool Create) {
  win::IShellFolder* folder = Parent->GetShellFolder();
  if (!folder) return nullptr;
  TNodeStorageList* list = Create ? Parent->EnsureChildNodeList() : Parent->ChildNodeList();
  if (!list) return nullptr;
  if (list->Count() > 0)
    if (const int index = NodeListIndexOf(Item, list, folder, list->Count() - 1, 0); index >= 0)
      return list->Storage(index);
  if (!Create) return nullptr;
  auto storage = std::make_unique<TNodeStorage>(PIDLs().AppendPIDL(Parent->AbsolutePIDL(), Item), Parent);
  // Storage is the root's own record here, not Parent's, so the root's check type decides for the
  // whole tree. A folder created only as an ancestor then starts as mixed, and its stCheckState
  // bit keeps Delete from removing it as empty.
  if (NotLast && Storage.CheckType == kTriStateCheckBox) {
    storage->Storage.CheckType = kTriStateCheckBox;
    storage->Storage.CheckState = kMixedNormal;
    storage->Storage.Types = stCheckState;
  }
  const int at = list->Count() == 0 ? 0 : NodeListBinarySearch(Item, list, folder, list->Count() - 1, 0);
  // The unique_ptr lets go only after the insert, so an exception from the search or the insert
  // frees the new storage.
  list->Insert(at, storage.get());
  return storage.release();
}

// --- Searches ---

namespace {
// The index of the entry equal to PIDL (Found), else the insert position.
int SearchList(PItemIDList PIDL, TNodeStorageList* List, win::IShellFolder* Folder, int High, int Low, bool& Found) {
  // With entries A, C, E and PIDL D: the middle is C, which sorts before D, so Low becomes 2; then
  // E sorts after it, so High becomes 1 and the loop ends with 2, the place between C and E. An
  // empty range returns Low without comparing.
  Found = false;
  while (Low <= High) {
    const int middle = (Low + High) / 2;
    const int order = PIDLOrder(Folder, List->Storage(middle)->RelativePIDL(), PIDL);
    if (order == 0) {
      Found = true;
      return middle;
    }
    if (order < 0)
      Low = middle + 1;
    else
      High = middle - 1;
  }
  return Low;
}
}  // namespace

int NodeListIndexOf(PItemIDList PIDL, TNodeStorageList* List, win::IShellFolder* Folder, int High, int Low) {
  bool found;
  const int index = SearchList(PIDL, List, Folder, High, Low, found);
  return found ? index : -1;
}

int NodeListBinarySearch(PItemIDList PIDL, TNodeStorageList* List, win::IShellFolder* Folder, int High, int Low) {
  bool found;
  const int index = SearchList(PIDL, List, Folder, High, Low, found);
  // Inserting a second record for the same item would make lookups ambiguous, so callers check
  // with NodeListIndexOf first.
  if (found) throw gui::Exception("Error in NodeListBinarySearch. Node unexpectedly found");
  return index;
}

}  // namespace vet
