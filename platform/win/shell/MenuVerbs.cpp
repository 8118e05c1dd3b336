/*
 * Carries out context menu verbs on the items, or the folder background, that a menu was made for.
 * RunVerb picks the handler; most handlers turn the items into paths with Paths, while Paste and
 * Rename go through the shell folder's own interfaces. Cut and copy leave a data object on the
 * clipboard with a preferred effect marked on it, and Paste later reads that mark to choose
 * between moving and copying. Failures come back as an HRESULT, and some handlers also hand them
 * to FileFailure together with the window and the no-UI flag.
 */
#include "platform/win/shell/MenuVerbs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/win/com/DragDrop.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/EntryTransfer.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/FolderDropTarget.h"
#include "platform/win/shell/NamePrompt.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/shell/ShellItems.h"
#include "platform/win/shell/ShellPaths.h"
#include "platform/win/shell/Trash.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/MessageBox.h"

namespace win {
namespace {

constexpr HRESULT kCancelled = HRESULT(0x800704C7u);  // HRESULT_FROM_WIN32(ERROR_CANCELLED)

// The paths a verb acts on: the items', or the background's folder.
std::optional<std::vector<std::string>> Paths(const MenuItems& items) {
  // Items are resolved through their data object. A background has none, so its folder list is
  // turned into a single path, and verbs such as Open then act on the folder itself.
  if (!items.IsBackground()) return PathsOf(items.Data.Get());
  std::optional<std::string> path = PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(items.FolderList.data()));
  if (!path) return std::nullopt;
  return std::vector<std::string>{*path};
}

// Picks the wide text only when both the mask and the record's size say it is there. If that
// pointer is null the result is empty; the narrow text is not tried instead.
std::string Narrow(const CMINVOKECOMMANDINFOEX& info, const char* narrow, const WCHAR* wide) {
  if ((info.fMask & CMIC_MASK_UNICODE) && info.cbSize >= sizeof(CMINVOKECOMMANDINFOEX)) return wide ? WidePathToPosix(wide) : "";
  return narrow ? narrow : "";
}

HRESULT Open(const MenuItems& items, const CMINVOKECOMMANDINFOEX& info) {
  const auto paths = Paths(items);
  if (!paths || paths->empty()) return E_FAIL;
  const std::string parameters = Narrow(info, info.lpParameters, info.lpParametersW);
  const std::string directory = Narrow(info, info.lpDirectory, info.lpDirectoryW);
  HRESULT hr = S_OK;
  for (const std::string& path : *paths) {
    const auto result = reinterpret_cast<intptr_t>(ShellExecuteA(info.hwnd, "open", path.c_str(), parameters.c_str(),
                                                                  directory.c_str(), info.nShow));
    // ShellExecute reports success as a value above 32 and an error code otherwise; 2, for
    // example, becomes 0x80070002. The loop goes on to the remaining paths, and a later failure
    // replaces an earlier one.
    if (result <= 32) hr = HRESULT_FROM_WIN32(DWORD(result));
  }
  return hr;
}

// Marks the items as copied or cut, the effect a paste of them is to have.
HRESULT MarkEffect(IDataObject* data, DWORD effect) {
  // The effect travels as the four raw bytes of a DWORD, the form in which Paste copies it back
  // out.
  std::string value(4, '\0');
  std::memcpy(value.data(), &effect, 4);
  return WriteGlobalFormat(data, PreferredDropEffectFormat(), value);
}

HRESULT ToClipboard(const MenuItems& items, DWORD effect) {
  // A background has no data object, so it can be neither cut nor copied. For a copy, a failed
  // mark is tolerated because Paste treats a missing mark as a copy.
  if (!items.Data) return E_FAIL;
  // Without the mark a cut would paste as a copy: refuse it rather than do that silently.
  if (HRESULT hr = MarkEffect(items.Data.Get(), effect); FAILED(hr) && effect == DROPEFFECT_MOVE) return hr;
  return OleSetClipboard(items.Data.Get());
}

bool NoUi(const CMINVOKECOMMANDINFOEX& info) { return info.fMask & CMIC_MASK_FLAG_NO_UI; }

// After a cut was pasted the clipboard names what is still to be moved, as a cut: none of it
// once everything moved, the items that stayed where they were when some did not.
void KeepUnmoved(IDataObject* data, size_t cut, const std::vector<std::string>& unmoved) {
  // Nothing moved, so the clipboard already holds the right items and mark. With three items cut,
  // one left behind puts just that one back, and none left behind empties the clipboard through
  // the null pointer below.
  if (unmoved.size() == cut) return;
  ComPtr<IDataObject> rest = unmoved.empty() ? nullptr : ItemsAmong(data, unmoved);
  // Without its mark the rest would paste as a copy: rather nothing than that.
  if (rest && FAILED(MarkEffect(rest.Get(), DROPEFFECT_MOVE))) rest = nullptr;
  OleSetClipboard(rest.Get());
}

// Pastes by playing a drag and drop onto the target: DragEnter asks whether it takes the data,
// then Drop does the work. This way pasting and dropping share one implementation.
HRESULT Paste(const MenuItems& items, const CMINVOKECOMMANDINFOEX& info, bool asLinks) {
  ComPtr<IDropTarget> target;
  if (HRESULT hr = PasteTarget(items, target); FAILED(hr)) return hr;
  ComPtr<IDataObject> data;
  if (FAILED(OleGetClipboard(data.GetAddressOf())) || !data) return E_FAIL;
  // Null for a drop target of another class; the quiet mode and the list of unmoved items are then
  // not available.
  auto* folder = dynamic_cast<FolderDropTarget*>(target.Get());
  if (folder && NoUi(info)) folder->MakeQuiet();
  DWORD preferred = DROPEFFECT_COPY;
  if (std::optional<std::string> mark = ReadGlobalFormat(data.Get(), PreferredDropEffectFormat()); mark && mark->size() >= 4)
    std::memcpy(&preferred, mark->data(), 4);
  // The move bit wins over the others, and a mark without it counts as a copy: 2 and 3 move, 1 and
  // 5 copy. Pasting as links ignores the mark.
  const DWORD wanted = asLinks ? DROPEFFECT_LINK : (preferred & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  // A drop target reads the wish from the modifier keys, so each effect is expressed by its usual
  // combination: Ctrl+Shift links, Shift moves, Ctrl copies.
  const DWORD keys = wanted == DROPEFFECT_LINK ? MK_CONTROL | MK_SHIFT : wanted == DROPEFFECT_MOVE ? MK_SHIFT : MK_CONTROL;
  DWORD effect = wanted;
  if (FAILED(target->DragEnter(data.Get(), DWORD(keys), {}, &effect)) || effect == DROPEFFECT_NONE) {
    // Closes the drag that DragEnter opened, since no Drop will follow to end it.
    target->DragLeave();
    return E_FAIL;
  }
  // DragEnter overwrote the variable with its answer, so the wish is set again before the drop.
  effect = wanted;
  const HRESULT hr = target->Drop(data.Get(), DWORD(keys), {}, &effect);
  if (wanted == DROPEFFECT_MOVE) {
    // Runs even when the drop failed, because part of the items may have moved by then. Another
    // class of target cannot name the leftovers, so the clipboard is emptied only if it reports
    // success and a move.
    if (folder)
      KeepUnmoved(data.Get(), PathsOf(data.Get()).value_or(std::vector<std::string>{}).size(), folder->Undone());
    else if (SUCCEEDED(hr) && effect == DROPEFFECT_MOVE)
      OleSetClipboard(nullptr);
  }
  if (FAILED(hr)) return hr;
  // A drop that succeeded but did nothing is still a failure to the caller.
  return effect == DROPEFFECT_NONE ? E_FAIL : S_OK;
}

HRESULT Delete(const MenuItems& items, const CMINVOKECOMMANDINFOEX& info) {
  const auto paths = Paths(items);
  // For a background, Paths yields the open folder itself; the check keeps this verb from deleting
  // it.
  if (!paths || paths->empty() || items.IsBackground()) return E_FAIL;
  std::u16string list;
  for (const std::string& path : *paths) list += PosixPathToWide(path) + u'\0';
  // The file operation takes a list of names each ended by a NUL, with one more NUL closing the
  // list: a and b become a, NUL, b, NUL, NUL.
  list += u'\0';
  SHFILEOPSTRUCTW op;
  op.hwnd = info.hwnd;
  op.wFunc = FO_DELETE;
  op.pFrom = list.c_str();
  // Holding Shift drops the undo flag, so the delete is asked for without a way back. No-UI calls
  // suppress both the confirmation and the error boxes.
  op.fFlags = FILEOP_FLAGS(((info.fMask & CMIC_MASK_SHIFT_DOWN) ? 0 : FOF_ALLOWUNDO) |
                           (NoUi(info) ? FOF_NOCONFIRMATION | FOF_NOERRORUI : 0));
  const int result = SHFileOperationW(&op);
  return result == 0 ? S_OK : HRESULT_FROM_WIN32(DWORD(result));
}

std::u16string NameOf(IShellFolder* folder, PCUITEMID_CHILD item) {
  STRRET name{};
  if (FAILED(folder->GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FOREDITING, &name)) || name.uType != STRRET_WSTR)
    return {};
  std::u16string text = name.pOleStr;
  // The text in the STRRET belongs to the caller, so it is copied first and then freed with the
  // task allocator.
  CoTaskMemFree(name.pOleStr);
  return text;
}

HRESULT Rename(const MenuItems& items, const CMINVOKECOMMANDINFOEX& info) {
  if (items.Children.size() != 1) return E_FAIL;
  // The pointer leads into the string held by `items.Children`, not into the temporary vector, so
  // it stays valid after this statement.
  const PCUITEMID_CHILD item = items.ChildPointers()[0];
  const std::optional<std::u16string> name = AskForName(info.hwnd, u"Rename", NameOf(items.Folder.Get(), item));
  // Dismissing the prompt is reported as a cancellation, which callers can tell apart from a
  // failed rename.
  if (!name) return kCancelled;
  return items.Folder->SetNameOf(NoUi(info) ? nullptr : info.hwnd, item, name->c_str(), SHGDN_INFOLDER, nullptr);
}

HRESULT Link(const MenuItems& items, const CMINVOKECOMMANDINFOEX& info) {
  const auto paths = Paths(items);
  if (!paths || paths->empty()) return E_FAIL;
  FileFailure failure(FileAction::Link);
  for (const std::string& path : *paths) {
    std::string made;
    // The folder is taken from each path, so the link appears beside its original, for example
    // "Link to a.txt" next to a.txt. One failure does not stop the others; it is noted and
    // reported at the end.
    const TargetFolder folder(FolderOfPath(path));
    failure.Note(TransferEntry(Transfer::Link, path, folder, made, "Link to " + NameOfPath(path)), path);
  }
  return failure.Result(info.hwnd, NoUi(info));
}

HRESULT CopyAsPath(const MenuItems& items, HWND owner) {
  const auto paths = Paths(items);
  if (!paths || paths->empty()) return E_FAIL;
  std::u16string text;
  for (const std::string& path : *paths) text += (text.empty() ? u"" : u"\r\n") + PosixPathToWide(path);
  // The clipboard takes movable global memory, and the extra character holds the closing NUL.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
  if (!block) return E_OUTOFMEMORY;
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) return GlobalFree(block), E_FAIL;
  EmptyClipboard();
  const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  CloseClipboard();
  // Once SetClipboardData succeeds the system owns the block, so it is freed here only after a
  // failure. The clipboard is closed first in either case.
  if (!set) GlobalFree(block);
  return set ? S_OK : E_FAIL;
}

std::string Describe(const std::string& path) {
  struct stat st;
  std::string text = "Name: " + NameOfPath(path) + "\nPath: " + path + "\n";
  // lstat does not follow links, so a link is described as itself, even when its target is
  // missing.
  if (lstat(path.c_str(), &st) != 0) return text + "Type: (gone)\n";
  const char* type = S_ISLNK(st.st_mode) ? "Link" : S_ISDIR(st.st_mode) ? "Folder" : S_ISREG(st.st_mode) ? "File" : "Special file";
  text += std::string("Type: ") + type + "\n";
  if (S_ISREG(st.st_mode)) text += "Size: " + std::to_string(st.st_size) + " bytes\n";
  std::tm local{};
  char when[32] = "";
  if (localtime_r(&st.st_mtime, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  return text + "Modified: " + when + "\n";
}

HRESULT Properties(const MenuItems& items, HWND owner) {
  const auto paths = Paths(items);
  if (!paths || paths->empty()) return E_FAIL;
  std::string text;
  // Each description ends in a line break, so one more puts an empty line between two items.
  for (const std::string& path : *paths) text += (text.empty() ? "" : "\n") + Describe(path);
  MessageBoxW(owner, Utf8ToUtf16(text).c_str(), u"Properties", MB_OK | MB_ICONINFORMATION);
  return S_OK;
}

HRESULT NewFolder(const MenuItems& items, const CMINVOKECOMMANDINFOEX& info) {
  const auto paths = Paths(items);
  if (!items.IsBackground() || !paths) return E_FAIL;
  std::string path;
  // Starting with EEXIST lets the loop run the first time. mkdir itself tests whether the name is
  // free, so no entry can slip in between a check and the creation; any other error ends the
  // search at once.
  int error = EEXIST;
  // Any entry of that name, file or folder, takes it: the next number is tried.
  for (int number = 1; number <= kNumberedNameAttempts && error == EEXIST; ++number) {
    path = JoinPath(paths->front(), number == 1 ? "New Folder" : NumberedName("New Folder", number));
    error = mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
  }
  if (!error) ReportChange(Change::Created, true, path);
  FileFailure failure(FileAction::NewFolder);
  // If every attempt met a taken name, the error is still EEXIST and is reported like any other.
  failure.Note(error, path);
  return failure.Result(info.hwnd, NoUi(info));
}

}  // namespace

// The pointers lead into the strings of Children, so they hold only while that vector and its
// strings stay unchanged. The order is that of Children.
std::vector<PCUITEMID_CHILD> MenuItems::ChildPointers() const {
  std::vector<PCUITEMID_CHILD> pointers;
  for (const std::string& child : Children) pointers.push_back(reinterpret_cast<PCUITEMID_CHILD>(child.data()));
  return pointers;
}

HRESULT PasteTarget(const MenuItems& items, ComPtr<IDropTarget>& target) {
  target = nullptr;
  HRESULT hr = E_FAIL;
  if (items.IsBackground()) {
    hr = items.Folder->CreateViewObject(items.Owner, IID_IDropTarget, reinterpret_cast<void**>(target.GetAddressOf()));
  } else if (items.Children.size() == 1) {
    const std::vector<PCUITEMID_CHILD> child = items.ChildPointers();
    hr = items.Folder->GetUIObjectOf(items.Owner, 1, child.data(), IID_IDropTarget, nullptr,
                                     reinterpret_cast<void**>(target.GetAddressOf()));
  }
  // Success without an object is turned into a failure, so a caller may use the target whenever
  // the result is a success. Several selected items also end in E_FAIL, as there is no single
  // place to paste to.
  if (SUCCEEDED(hr) && !target) hr = E_FAIL;
  return hr;
}

bool ClipboardHasItems() {
  // Only the offered formats are looked at; the data is not fetched, so a paste can still fail
  // afterwards.
  return IsClipboardFormatAvailable(IdListArrayFormat()) || IsClipboardFormatAvailable(CF_HDROP);
}

HRESULT RunVerb(MenuVerb verb, const MenuItems& items, const CMINVOKECOMMANDINFOEX& info) {
  switch (verb) {
    case MenuVerb::Open:
    case MenuVerb::Explore: return Open(items, info);
    case MenuVerb::Cut: return ToClipboard(items, DROPEFFECT_MOVE);
    case MenuVerb::Copy: return ToClipboard(items, DROPEFFECT_COPY);
    case MenuVerb::Paste: return Paste(items, info, false);
    case MenuVerb::PasteLink: return Paste(items, info, true);
    case MenuVerb::Link: return Link(items, info);
    case MenuVerb::Delete: return Delete(items, info);
    case MenuVerb::Rename: return Rename(items, info);
    case MenuVerb::CopyAsPath: return CopyAsPath(items, info.hwnd);
    case MenuVerb::Properties: return Properties(items, info.hwnd);
    case MenuVerb::NewFolder: return NewFolder(items, info);
    case MenuVerb::Count: break;
  }
  // Reached for Count, which only marks the end of the enum, and for values outside it.
  return E_INVALIDARG;
}

}  // namespace win
