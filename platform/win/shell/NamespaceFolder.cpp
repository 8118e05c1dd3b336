/*
 * Serves the shell's folder interface over the desktop and over directories on disk. Item lists
 * from callers go through Items, which decodes them against this folder's place; PlaceOf then
 * turns the decoded items into a path to work on. Text goes the other way: Parse turns it into
 * list bytes without a terminator, and AllocateItemIdList makes a list of them for the caller. No
 * method changes the place after construction, and binding to a child makes another folder object.
 * A list can outlive the entry it names, so binding and drop targets look at the disk again before
 * they answer.
 */
#include "platform/win/shell/NamespaceFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/EntryTransfer.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/FolderDropTarget.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/shell/FolderMenu.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/shell/ShellPaths.h"
#include "platform/win/shell/ShellNotifyRouting.h"

namespace win {

namespace {

const BYTE* Bytes(PCUIDLIST_RELATIVE pidl) { return reinterpret_cast<const BYTE*>(pidl); }

bool IsDocumentsName(std::u16string_view text) {
  const std::u16string_view documents = DocumentsParsingName;
  // The length test comes first, then the GUIDs are compared as parsed values and not as
  // characters.
  if (text.size() != documents.size() || !text.starts_with(u"::")) return false;
  const std::string guid = WidePathToPosix(text.substr(2));
  return ParseGUID(guid) == ParseGUID(WidePathToPosix(documents.substr(2)));
}

// The item a file-system folder's own path names in its parent.
ItemView SelfItem(const std::string& path) {
  // For "/srv/data" the name is "data"; for "/" it is empty, which is why the root gets a kind of
  // its own. The name is a view into `path`, so the string must outlive the returned item.
  return {path == "/" ? ItemKind::Root : ItemKind::Folder, false, std::string_view(path).substr(path.rfind('/') + 1), 0};
}

HRESULT ReturnText(const std::u16string& text, STRRET* name) {
  // The text goes out in COM task memory, which the receiver of the STRRET frees. The extra unit
  // is for the terminator, which the copy below does not bring along.
  auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
  copy[text.size()] = 0;
  name->uType = STRRET_WSTR;
  name->pOleStr = copy;
  return S_OK;
}

// Walks a snapshot of the folder taken when the enumerator was made; later changes on disk do not
// show. The list is shared and const, so clones can use it together while each keeps its own
// position. at_ never passes the item count, and Skip's subtraction depends on that.
class ItemEnumerator : public ComObject<IEnumIDList> {
public:
  ItemEnumerator(std::shared_ptr<const std::vector<std::string>> items, size_t at) : items_(std::move(items)), at_(at) {}

  HRESULT Next(ULONG count, PITEMID_CHILD* out, ULONG* fetched) override {
    // Without `fetched` the caller could not learn how many items arrived, so only single steps
    // may leave it out.
    if (!out || (!fetched && count != 1)) return E_INVALIDARG;
    ULONG done = 0;
    for (; done < count && at_ < items_->size(); ++done, ++at_)
      if (!(out[done] = AllocateItemIdList((*items_)[at_]))) {
        // Memory ran out: no end of the list, which would pass for the folder's last item.
        if (fetched) *fetched = done;
        return E_OUTOFMEMORY;
      }
    if (fetched) *fetched = done;
    // A short batch is still a success: with five items and the position at 3, asking for four
    // hands out two and answers S_FALSE.
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    const size_t left = items_->size() - at_;
    // Clamped to what is left: from position 3 of five items, Skip(4) stops at 5 and answers
    // S_FALSE.
    at_ += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumIDList** copy) override {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    // The clone starts where this enumerator stands now and moves independently from then on.
    auto* clone = new (std::nothrow) ItemEnumerator(items_, at_);
    if (!clone) return E_OUTOFMEMORY;
    return ComPtr<IEnumIDList>(clone).CopyTo(copy);
  }

private:
  std::shared_ptr<const std::vector<std::string>> items_;
  size_t at_;
};

}  // namespace

ComPtr<IEnumIDList> MakeItemEnumerator(std::vector<std::string> items) {
  // These allocations throw when memory runs out; EnumObjects calls this inside its try block and
  // turns that into E_OUTOFMEMORY.
  return ComPtr<IEnumIDList>(new ItemEnumerator(std::make_shared<const std::vector<std::string>>(std::move(items)), 0));
}

NamespaceFolder* AsNamespaceFolder(IShellFolder* folder) { return dynamic_cast<NamespaceFolder*>(folder); }

std::optional<std::vector<ItemView>> NamespaceFolder::Items(PCUIDLIST_RELATIVE pidl) const {
  return ReadItemList(Bytes(pidl), place_.Base());
}

// The desktop takes the empty text (itself), the Documents name or an absolute path. Any other
// folder takes only a non-empty relative path, so a name can't leave the folder by starting at the
// root.
HRESULT NamespaceFolder::Parse(const std::u16string& text, std::string& items) const {
  if (place_.IsDesktop()) {
    if (text.empty()) return items.clear(), S_OK;
    if (IsDocumentsName(text)) {
      PIDLIST_ABSOLUTE documents = nullptr;
      if (HRESULT hr = SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &documents); FAILED(hr)) return hr;
      // ILGetSize counts the two-byte terminator, which is cut off because `items` holds bytes
      // without one. The copy has to be made before the list is freed.
      items.assign(reinterpret_cast<const char*>(documents), ILGetSize(documents) - 2);
      ILFree(documents);
      return S_OK;
    }
    return text.starts_with(u'/') ? ItemsForPath(WidePathToPosix(text), items) : E_INVALIDARG;
  }
  if (text.empty() || text.starts_with(u'/')) return E_INVALIDARG;
  // The slash is added only to suit the splitter, which expects an absolute path: "a/b" is split
  // as "/a/b" and the components are then resolved below this folder.
  const std::optional<std::vector<std::string>> components = SplitAbsolutePath("/" + WidePathToPosix(text));
  if (!components || components->empty()) return E_INVALIDARG;
  return ItemsForComponents(*place_.Path, *components, items);
}

HRESULT NamespaceFolder::ParseDisplayName(HWND, IBindCtx*, const WCHAR* name, ULONG* eaten, PIDLIST_RELATIVE* pidl,
                                          ULONG* attributes) {
  if (!name || !pidl) return E_INVALIDARG;
  *pidl = nullptr;
  const std::u16string text(name);
  std::string items;
  if (HRESULT hr = Parse(text, items); FAILED(hr)) return hr;
  PIDLIST_RELATIVE parsed = AllocateItemIdList(items);
  if (!parsed) return E_OUTOFMEMORY;
  // `attributes` is both question and answer: the bits set on entry are the ones asked for, and
  // zero asks nothing.
  if (attributes && *attributes) {
    const PCUITEMID_CHILD list[] = {parsed};
    // An empty list names this folder itself, which GetAttributesOf expresses as a count of 0.
    // `parsed` is still owned here, so a failure must free it; the caller's pointer stays null
    // until everything has succeeded.
    if (HRESULT hr = GetAttributesOf(items.empty() ? 0 : 1, list, attributes); FAILED(hr)) return ILFree(parsed), hr;
  }
  if (eaten) *eaten = ULONG(text.size());
  *pidl = parsed;
  return S_OK;
}

HRESULT NamespaceFolder::EnumObjects(HWND, SHCONTF flags, IEnumIDList** items) {
  if (!items) return E_INVALIDARG;
  *items = nullptr;
  // Memory running out is this call's failure, not an exception through the interface.
  try {
    std::vector<std::string> listed;
    if (HRESULT hr = ListFolder(place_, flags, listed); FAILED(hr)) return hr;
    detail::NoteEnumeratedFolder(place_);  // its changes now reach interrupt-level registrations
    *items = MakeItemEnumerator(std::move(listed)).Detach();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT NamespaceFolder::BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx*, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const auto items = Items(pidl);
  if (!items) return E_INVALIDARG;
  if (items->empty()) return QueryInterface(riid, object);
  if (riid != IID_IShellFolder) return E_NOINTERFACE;
  // Each step of a longer list has to be a folder, not just the last one.
  for (const ItemView& item : *items)
    if (!item.IsFolder()) return E_INVALIDARG;
  std::string path = PlaceOf(place_, *items).Path;
  // The items only say what the entry was when the list was made. stat follows symbolic links, so
  // a link to a directory can be bound as well.
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) : ResultOfErrno(errno);
  if (!S_ISDIR(st.st_mode)) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  return Make<NamespaceFolder>(FolderPlace{std::move(path)})->QueryInterface(riid, object);
}

HRESULT NamespaceFolder::BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOTIMPL;
}

HRESULT NamespaceFolder::CompareIDs(LPARAM, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) {
  const auto a = Items(first), b = Items(second);
  if (!a || !b) return E_INVALIDARG;
  int order = 0;
  // The first differing pair decides. If one list is the beginning of the other, the shorter sorts
  // first.
  for (size_t i = 0; order == 0 && i < std::min(a->size(), b->size()); ++i) order = CompareItems((*a)[i], (*b)[i]);
  if (order == 0 && a->size() != b->size()) order = a->size() < b->size() ? -1 : 1;
  // The order travels in the low word as a signed 16-bit number while the result still counts as
  // success: -1 becomes 0x0000FFFF, and callers must read the word back as a short.
  return MAKE_HRESULT(0, 0, WORD(int16_t(order)));
}

std::optional<std::string> NamespaceFolder::OwnList() const {
  std::string items;
  if (!place_.IsDesktop() && FAILED(ItemsForPath(*place_.Path, items))) return std::nullopt;
  // For the desktop nothing was added before this, so its list is the two-byte terminator alone.
  return items.append(2, '\0');
}

HRESULT NamespaceFolder::CreateViewObject(HWND owner, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IDropTarget)  // the desktop's drops go to its folder
    return Make<FolderDropTarget>(place_.Path.value_or(DesktopDirectory()), owner)->QueryInterface(riid, object);
  if (riid != IID_IContextMenu && riid != IID_IContextMenu2 && riid != IID_IContextMenu3) return E_NOINTERFACE;
  std::optional<std::string> own = OwnList();
  if (!own) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  // This is the menu of the folder itself, so it gets no children and no data object, unlike the
  // one GetUIObjectOf builds for selected items.
  return MakeFolderMenu({ComPtr<IShellFolder>(this), std::move(*own), {}, nullptr, owner, true}, nullptr, riid, object);
}

HRESULT NamespaceFolder::OwnAttributes(SFGAOF asked, SFGAOF& attributes) const {
  if (place_.IsDesktop()) {
    attributes = DesktopAttributes();
    return S_OK;
  }
  const std::string& path = *place_.Path;
  // The folder is looked at as an item of its parent directory. The validate bit is a request and
  // not an attribute, so it is not passed on.
  return ItemAttributes({path, FolderOfPath(path)}, SelfItem(path), asked & ~SFGAO_VALIDATE,
                        attributes);
}

HRESULT NamespaceFolder::GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) {
  if (!attributes || (count && !items)) return E_INVALIDARG;
  const SFGAOF asked = *attributes;
  // Starts with all bits set so that each item can only take bits away. If one item answers rename
  // and folder and the next only rename, just rename remains. With a count of 0 the folder's own
  // attributes replace this value.
  SFGAOF common = ~SFGAOF(0);
  if (count == 0)
    if (HRESULT hr = OwnAttributes(asked, common); FAILED(hr)) return hr;
  for (UINT i = 0; i < count; ++i) {
    const auto list = Items(items[i]);
    // An empty list is refused here; the folder itself is asked about with a count of 0.
    if (!list || list->empty()) return E_INVALIDARG;
    SFGAOF one = 0;
    if (HRESULT hr = ItemAttributes(place_, *list, asked, one); FAILED(hr)) return hr;
    common &= one;
  }
  *attributes = asked & common & ~SFGAO_VALIDATE;
  return S_OK;
}

HRESULT NamespaceFolder::GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid, UINT*,
                                       void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const bool menu = riid == IID_IContextMenu || riid == IID_IContextMenu2 || riid == IID_IContextMenu3;
  if (riid != IID_IDataObject && riid != IID_IDropTarget && !menu) return E_NOINTERFACE;
  if (count == 0 || !items) return E_INVALIDARG;
  std::vector<std::string> children, paths;
  bool allFolders = true;
  for (UINT i = 0; i < count; ++i) {
    const auto list = Items(items[i]);
    if (!list || list->empty()) return E_INVALIDARG;
    // The child's bytes are kept with their terminator. `children` and `paths` grow together, so
    // the same index means the same item in both.
    children.emplace_back(reinterpret_cast<const char*>(items[i]), ILGetSize(items[i]));
    paths.push_back(PlaceOf(place_, *list).Path);
    allFolders = allFolders && list->back().IsFolder();
  }
  if (riid == IID_IDropTarget) {
    // One folder takes drops; one that is gone or no longer a folder since it was listed, or
    // cannot be looked at, says why it takes none.
    if (count != 1 || !allFolders) return E_NOINTERFACE;
    struct stat st;
    if (stat(paths[0].c_str(), &st) != 0) return ResultOfErrno(errno);
    if (!S_ISDIR(st.st_mode)) return ResultOfErrno(ENOTDIR);
    return Make<FolderDropTarget>(paths[0], owner)->QueryInterface(riid, object);
  }
  std::optional<std::string> own = OwnList();
  if (!own) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  // `own` and `children` are copied here because the menu below still needs them; only `paths` can
  // be moved away.
  ComPtr<IDataObject> data(new ShellDataObject(*own, children, std::move(paths)));
  if (!menu) return data->QueryInterface(riid, object);
  return MakeFolderMenu({ComPtr<IShellFolder>(this), std::move(*own), std::move(children), data, owner}, nullptr, riid,
                        object);
}

HRESULT NamespaceFolder::GetDisplayNameOf(PCUITEMID_CHILD pidl, SHGDNF flags, STRRET* name) {
  if (!name) return E_INVALIDARG;
  const auto items = Items(pidl);
  if (!items) return E_INVALIDARG;
  // The name is that of the last item in the list, while the path is that of the whole list.
  if (!items->empty()) return ReturnText(ItemName(items->back(), PlaceOf(place_, *items).Path, flags), name);
  if (place_.IsDesktop())
    return ReturnText((flags & SHGDN_FORPARSING) ? PosixPathToWide(DesktopDirectory()) : u"Desktop", name);
  return ReturnText(ItemName(SelfItem(*place_.Path), *place_.Path, flags), name);
}

HRESULT NamespaceFolder::SetNameOf(HWND owner, PCUITEMID_CHILD pidl, const WCHAR* name, SHGDNF,
                                   PITEMID_CHILD* renamed) {
  if (renamed) *renamed = nullptr;
  const auto items = Items(pidl);
  // Exactly one item: neither the folder itself nor an entry deeper down can be renamed through
  // this folder.
  if (!items || items->size() != 1 || !name) return E_INVALIDARG;
  const ItemView& item = items->front();
  if (item.Kind != ItemKind::Folder && item.Kind != ItemKind::File) return E_ACCESSDENIED;  // Home and the root
  const std::string newName = WidePathToPosix(name);
  const ItemPlace place = PlaceOf(place_, *items);
  // A caller that gives no owner window asks for no error box: the call has no flag for it.
  const auto fail = [&](DWORD error) {
    if (owner) ShowFileOperationError(owner, FileAction::Rename, place.Path, int(error));
    return HRESULT_FROM_WIN32(error);
  };
  // A name past the system's limit is too long, not malformed.
  if (newName.size() > MaxItemNameLength) return fail(ERROR_FILENAME_EXCED_RANGE);
  if (!IsValidItemName(newName)) return fail(ERROR_INVALID_NAME);
  if (IsProtectedPath(place.Path)) return fail(ERROR_ACCESS_DENIED);
  const std::string target = JoinPath(place.ParentPath, newName);
  // Nothing would change, so this answers without an error box and without touching the disk.
  if (target == place.Path) return E_INVALIDARG;
  if (const int error = RenameEntry(place.Path, newName)) return fail(DWORD(FileErrorOf(error)));
  // Announced only once the rename has succeeded. What follows merely builds the new list, and a
  // failure there does not undo the rename.
  ReportChange(Change::Renamed, item.IsFolder(), place.Path, target);
  if (!renamed) return S_OK;
  const std::optional<std::string> fresh = ItemForEntry(place.ParentPath, newName);
  *renamed = fresh ? AllocateItemIdList(*fresh) : nullptr;
  return *renamed ? S_OK : E_OUTOFMEMORY;
}

HRESULT SHGetDesktopFolder(IShellFolder** folder) {
  if (!folder) return E_INVALIDARG;
  // A place without a path is the desktop. Each call makes a new folder object, so callers can't
  // compare pointers to recognise it.
  return ComPtr<IShellFolder>(new NamespaceFolder(FolderPlace{})).CopyTo(folder);
}

}  // namespace win
