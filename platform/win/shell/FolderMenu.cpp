/*
 * Builds a shell context menu for selected items or a folder background and runs the command
 * picked from it. Layout decides which verbs appear and which are enabled; QueryContextMenu
 * inserts them and lets the callback merge its own, and InvokeCommand calls Layout again to check
 * the command against the present state. A verb's id is its MenuVerb value added to the caller's
 * first id, and callback ids follow after the last verb. The flags, first id and merged ranges of
 * the latest query are kept for InvokeCommand, so offsets of merged items mean something only
 * after a query.
 */
#include "platform/win/shell/FolderMenu.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/user/Menus.h"

namespace win {
namespace {

struct VerbText {
  const char* Name;
  const char16_t* Caption;
  const char* Help;
  int Command;  // its DFM_CMD_*, 0 for none
};

// By MenuVerb, which is each command's offset.
constexpr VerbText kVerbs[] = {
    {"open", u"&Open", "Opens the selected items.", 0},
    {"explore", u"&Explore", "Opens the selected folder for browsing.", 0},
    {"cut", u"Cu&t", "Moves the selected items to the clipboard.", DFM_CMD_MOVE},
    {"copy", u"&Copy", "Copies the selected items to the clipboard.", DFM_CMD_COPY},
    {"paste", u"&Paste", "Puts the items of the clipboard here.", DFM_CMD_PASTE},
    {"pastelink", u"Paste &Link", "Puts links to the items of the clipboard here.", DFM_CMD_PASTELINK},
    {"link", u"Create &Link", "Makes a link beside each selected item.", DFM_CMD_LINK},
    {"delete", u"&Delete", "Moves the selected items to the trash.", DFM_CMD_DELETE},
    {"rename", u"Rena&me", "Renames the selected item.", 0},
    {"copyaspath", u"Copy as Pat&h", "Copies the paths of the selected items as text.", 0},
    {"properties", u"P&roperties", "Shows the properties of the selected items.", DFM_CMD_PROPERTIES},
    {"newfolder", u"&Folder", "Makes a new folder.", DFM_CMD_NEWFOLDER},
};
// Offsets below this are the built-in verbs; those from it upward belong to the callback.
constexpr UINT kVerbCount = UINT(MenuVerb::Count);
// Checks only the number of rows. Their order must be kept in step with MenuVerb by hand, since
// TextOf indexes the table directly.
static_assert(std::size(kVerbs) == kVerbCount);

const VerbText& TextOf(MenuVerb verb) { return kVerbs[size_t(verb)]; }

constexpr SFGAOF kAskedAttributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_CANLINK |
                                    SFGAO_CANRENAME | SFGAO_FOLDER | SFGAO_HASPROPSHEET;

// Copies `text` with its terminator into a buffer of `size` characters.
template <typename Char>
HRESULT CopyText(const std::basic_string<Char>& text, Char* buffer, UINT size) {
  if (!buffer) return E_INVALIDARG;
  // The terminator needs room too: "open" fits a size of 5 but not 4. A buffer too small is left
  // holding an empty string, unless its size is 0, when it is not touched.
  if (text.size() + 1 > size) {
    if (size) buffer[0] = 0;
    return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return S_OK;
}

// A null caption makes a separator, whose id is left out of the mask. `position` is an index in
// the menu, not a command id.
bool Insert(HMENU menu, UINT position, UINT id, const char16_t* caption, UINT state, HMENU submenu = nullptr) {
  MENUITEMINFOW item;
  item.fMask = MIIM_FTYPE | MIIM_STATE | (caption ? MIIM_STRING | MIIM_ID : 0) | (submenu ? MIIM_SUBMENU : 0);
  item.fType = caption ? MFT_STRING : MFT_SEPARATOR;
  item.fState = state;
  item.wID = id;
  item.hSubMenu = submenu;
  item.dwTypeData = const_cast<WCHAR*>(caption);
  return InsertMenuItemW(menu, position, TRUE, &item);
}

}  // namespace

// Sent even if the menu was never queried. The items are still alive here, so the callback can use
// the folder and data object it is passed.
FolderMenu::~FolderMenu() { Callback(DFM_MENURELEASED, 0, 0); }

std::vector<FolderMenu::Line> FolderMenu::Layout(UINT flags) const {
  const auto verb = [](MenuVerb v, bool enabled = true) { return Line{LineKind::Verb, v, enabled}; };
  const Line separator{LineKind::Separator};
  // A folder that takes no paste (gone, no longer a folder) still offers it: pasting tells why.
  const bool canPaste = ClipboardHasItems();
  if (items_.IsBackground() && !items_.ViewBackground) return {Line{LineKind::NewSubmenu}};
  if (items_.IsBackground())
    return {Line{LineKind::NewSubmenu}, separator, verb(MenuVerb::Paste, canPaste), verb(MenuVerb::PasteLink, canPaste),
            separator, verb(MenuVerb::Properties)};

  const std::vector<PCUITEMID_CHILD> children = items_.ChildPointers();
  SFGAOF a = kAskedAttributes;
  // `a` goes in as the attributes asked about and comes back as the answer. If the folder cannot
  // answer, it becomes 0: the verbs that depend on an attribute are greyed and Open stays enabled.
  if (FAILED(items_.Folder->GetAttributesOf(UINT(children.size()), children.data(), &a))) a = 0;
  const bool one = children.size() == 1;
  std::vector<Line> lines;
  const auto add = [&](std::initializer_list<Line> more) {
    for (const Line& line : more) lines.push_back(line);
  };
  // Explore has to come before Open, because QueryContextMenu takes the first line as the default
  // verb.
  if ((flags & CMF_EXPLORE) && (a & SFGAO_FOLDER)) lines.push_back(verb(MenuVerb::Explore));
  add({verb(MenuVerb::Open), separator, verb(MenuVerb::Cut, a & SFGAO_CANMOVE),
                             verb(MenuVerb::Copy, a & SFGAO_CANCOPY)});
  // On items, paste is left out rather than greyed unless exactly one folder is selected and the
  // clipboard has items; a view's background shows it greyed instead.
  if (one && (a & SFGAO_FOLDER) && canPaste) add({verb(MenuVerb::Paste), verb(MenuVerb::PasteLink)});
  add({separator, verb(MenuVerb::Link, a & SFGAO_CANLINK), verb(MenuVerb::Delete, a & SFGAO_CANDELETE)});
  if (flags & CMF_CANRENAME) lines.push_back(verb(MenuVerb::Rename, one && (a & SFGAO_CANRENAME)));
  if (flags & CMF_EXTENDEDVERBS) lines.push_back(verb(MenuVerb::CopyAsPath));
  add({separator, verb(MenuVerb::Properties, a & SFGAO_HASPROPSHEET)});
  return lines;
}

HRESULT FolderMenu::QueryContextMenu(HMENU menu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT flags) {
  // The range check also keeps `idCmdLast - idCmdFirst` from wrapping around in the unsigned
  // arithmetic below.
  if (!IsMenu(menu) || idCmdLast < idCmdFirst) return E_INVALIDARG;
  flags_ = flags;
  idCmdFirst_ = idCmdFirst;
  merged_.clear();
  std::vector<Line> lines = Layout(flags);
  // The first verb is the default: "explore" when offered, else "open"; a background has none.
  const MenuVerb defaultVerb = items_.IsBackground() ? MenuVerb::Count : lines.front().Verb;
  // For a background the default is Count, which no verb line carries, so every line goes.
  if (flags & CMF_DEFAULTONLY) std::erase_if(lines, [&](const Line& l) { return l.Verb != defaultVerb || l.Kind != LineKind::Verb; });
  // Tests the verb's own offset, not how many items were inserted: ids 100 to 105 hold offsets 0
  // to 5, so "pastelink" (5) fits and "link" (6) is skipped.
  const auto fits = [&](MenuVerb v) { return UINT(v) <= idCmdLast - idCmdFirst; };

  UINT position = indexMenu, used = 0;
  bool separatorDue = false, anything = false;
  for (const Line& line : lines) {
    if (line.Kind == LineKind::Separator) {
      // A separator is only noted here and inserted before the next item that fits. None can
      // therefore lead or end the built-in items, or stand twice in a row when the verbs between
      // were skipped.
      separatorDue = anything;
      continue;
    }
    const MenuVerb verb = line.Kind == LineKind::NewSubmenu ? MenuVerb::NewFolder : line.Verb;
    if (!fits(verb)) continue;
    if (separatorDue) Insert(menu, position++, 0, nullptr, 0);
    separatorDue = false;
    const UINT id = idCmdFirst + UINT(verb);
    if (line.Kind == LineKind::NewSubmenu) {
      HMENU submenu = CreatePopupMenu();
      Insert(submenu, 0, id, TextOf(verb).Caption, 0);
      // The submenu's own line has id 0; the command belongs to the item inside it.
      Insert(menu, position++, 0, u"Ne&w", 0, submenu);
    } else {
      const UINT state = (line.Enabled ? 0 : MFS_GRAYED) |
                         (verb == defaultVerb && !(flags & CMF_NODEFAULT) ? MFS_DEFAULT : 0);
      Insert(menu, position++, id, TextOf(verb).Caption, state);
    }
    anything = true;
    // One past the highest offset, not a count of items: a menu holding only "properties" (10)
    // uses 11, so the caller's next free id stays clear of it.
    used = std::max(used, UINT(verb) + 1);
  }
  if (callback_) {
    UINT next = kVerbCount;
    // The middle merge goes first because items added at the top would shift `position`. The
    // bottom index is read from the menu just before its merge, so it takes in what the other two
    // added.
    Merge(DFM_MERGECONTEXTMENU, menu, position, next, idCmdFirst, idCmdLast, flags);
    Merge(DFM_MERGECONTEXTMENU_TOP, menu, indexMenu, next, idCmdFirst, idCmdLast, flags);
    Merge(DFM_MERGECONTEXTMENU_BOTTOM, menu, UINT(GetMenuItemCount(menu)), next, idCmdFirst, idCmdLast, flags);
    Callback(DFM_MENUFILLED, flags, 0);
    used = std::max(used, next);
  }
  idCount_ = used;
  // The result's code field has 16 bits, hence the cap.
  return MAKE_HRESULT(0, 0, WORD(std::min<UINT>(used, 0xFFFF)));
}

void FolderMenu::Merge(UINT message, HMENU menu, UINT index, UINT& next, UINT idCmdFirst, UINT idCmdLast, UINT flags) {
  if (next > idCmdLast - idCmdFirst) return;
  // The callback reports what it used by raising `info.idCmdFirst` past its last id. With a first
  // id of 100 and `next` at 12 it is offered 112; leaving 115 there records offsets 12 up to but
  // not including 15, and the next merge starts at 15.
  QCMINFO info{menu, index, idCmdFirst + next, idCmdLast, nullptr};
  Callback(message, flags, reinterpret_cast<LPARAM>(&info));
  // Only ids inside the range count, whatever the callback claims.
  const uint64_t end = std::min<uint64_t>(info.idCmdFirst, uint64_t(idCmdLast) + 1);
  // A callback that added nothing, or moved the id backwards, records no range. The 64-bit sums
  // keep a last id of 0xFFFFFFFF from wrapping to 0.
  if (end > uint64_t(idCmdFirst) + next) {
    merged_.push_back({next, UINT(end - idCmdFirst)});
    next = UINT(end - idCmdFirst);
  }
}

HRESULT FolderMenu::Callback(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (!callback_) return E_NOTIMPL;
  return callback_(items_.Folder.Get(), items_.Owner, items_.Data.Get(), message, wParam, lParam);
}

HRESULT FolderMenu::InvokeCommand(CMINVOKECOMMANDINFO* info) {
  if (!info || info->cbSize < sizeof(CMINVOKECOMMANDINFO)) return E_INVALIDARG;
  CMINVOKECOMMANDINFOEX ex;
  // Copies no more than the caller's structure holds, so the short form is not read past its end.
  std::memcpy(static_cast<void*>(&ex), info, std::min<size_t>(info->cbSize, sizeof ex));
  const bool wide = info->cbSize >= sizeof(CMINVOKECOMMANDINFOEX) && (ex.fMask & CMIC_MASK_UNICODE);
  if (!wide) {
    // RunVerb receives this copy, and the cleared flag tells it not to use the wide fields, which
    // the caller may not have supplied.
    ex.fMask &= ~CMIC_MASK_UNICODE;
    ex.cbSize = std::min<DWORD>(info->cbSize, sizeof ex);
  }

  // The command: an offset, or a verb's text.
  std::optional<UINT> offset;
  // A verb pointer with nothing above its low 16 bits is an offset, so a null `lpVerb` means
  // offset 0, "open". The wide verb is used only when it is real text.
  std::string text;
  if (wide && ex.lpVerbW && !IS_INTRESOURCE(ex.lpVerbW))
    text = WidePathToPosix(ex.lpVerbW);
  else if (IS_INTRESOURCE(ex.lpVerb))
    offset = LOWORD(reinterpret_cast<uintptr_t>(ex.lpVerb));
  else
    text = ex.lpVerb;
  DFMICS record{sizeof(DFMICS), ex.fMask, 0, idCmdFirst_, idCmdFirst_ + idCount_, info, nullptr};
  // Merged commands go back to the callback counted from the start of their own range: offset 13
  // in the range 12 to 15 arrives as 1. There is no built-in action to fall back on, so the
  // callback's failure is returned as it is.
  if (offset && *offset >= kVerbCount) {
    for (const MergedRange& range : merged_)
      if (*offset >= range.First && *offset < range.End) {
        const HRESULT hr = Callback(DFM_INVOKECOMMANDEX, *offset - range.First, reinterpret_cast<LPARAM>(&record));
        return SUCCEEDED(hr) ? S_OK : hr;
      }
    return E_INVALIDARG;
  }

  // The two added flags let "rename" and "copyaspath" be invoked by name even when the shown menu
  // left them out. "explore" still depends on the flags of the last query.
  const std::vector<Line> lines = Layout(flags_ | CMF_CANRENAME | CMF_EXTENDEDVERBS);
  const auto named = [&](const Line& line) {
    if (line.Kind == LineKind::NewSubmenu) return MenuVerb::NewFolder;
    return line.Kind == LineKind::Verb ? line.Verb : MenuVerb::Count;
  };
  const auto asked = [&](MenuVerb verb) {
    // Text is compared without regard to case.
    return offset ? UINT(verb) == *offset : lstrcmpiA(text.c_str(), TextOf(verb).Name) == 0;
  };
  const Line* chosen = nullptr;
  for (const Line& line : lines) {
    const MenuVerb verb = named(line);
    if (verb == MenuVerb::Count) continue;
    if (asked(verb)) {
      chosen = &line;
      break;
    }
  }
  if (!chosen) {
    // Paste is not offered on an item that is no folder (any more): the item says why.
    if (ComPtr<IDropTarget> target; asked(MenuVerb::Paste) || asked(MenuVerb::PasteLink))
      if (const HRESULT hr = PasteTarget(items_, target); FAILED(hr)) return hr;
    return E_INVALIDARG;
  }
  if (!chosen->Enabled) return E_ACCESSDENIED;
  const MenuVerb verb = named(*chosen);
  // Verbs whose table entry has command 0, such as "open" and "rename", go straight to RunVerb
  // without asking the callback.
  if (const int command = TextOf(verb).Command; command && callback_) {
    const HRESULT hr = Callback(DFM_INVOKECOMMANDEX, WPARAM(intptr_t(command)), reinterpret_cast<LPARAM>(&record));
    // S_OK means the callback did the work. Other success codes, such as S_FALSE, and E_NOTIMPL
    // fall through to the built-in action; any other failure ends the command.
    if (hr == S_OK) return S_OK;
    if (FAILED(hr) && hr != E_NOTIMPL) return hr;
  }
  return RunVerb(verb, items_, ex);
}

HRESULT FolderMenu::GetCommandString(UINT_PTR command, UINT type, UINT*, char* name, UINT size) {
  // Only built-in verbs have strings here; offsets merged by the callback are refused.
  if (command >= kVerbCount) return E_INVALIDARG;
  const VerbText& text = kVerbs[command];
  switch (type) {
    case GCS_VALIDATEA:
    case GCS_VALIDATEW: return S_OK;
    case GCS_VERBA: return CopyText(std::string(text.Name), name, size);
    case GCS_HELPTEXTA: return CopyText(std::string(text.Help), name, size);
    // For the wide forms `name` really points to WCHARs, and `size` counts characters, not bytes.
    case GCS_VERBW: return CopyText(PosixPathToWide(text.Name), reinterpret_cast<WCHAR*>(name), size);
    case GCS_HELPTEXTW: return CopyText(PosixPathToWide(text.Help), reinterpret_cast<WCHAR*>(name), size);
    default: return E_INVALIDARG;
  }
}

HRESULT FolderMenu::HandleMenuMsg(UINT, WPARAM, LPARAM) { return S_OK; }

HRESULT FolderMenu::HandleMenuMsg2(UINT, WPARAM, LPARAM, LRESULT* result) {
  if (result) *result = 0;
  return S_OK;
}

HRESULT MakeFolderMenu(MenuItems items, LPFNDFMCALLBACK callback, REFIID riid, void** object) {
  return Make<FolderMenu>(std::move(items), callback)->QueryInterface(riid, object);
}

HRESULT CDefFolderMenu_Create2(PCIDLIST_ABSOLUTE folderList, HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items,
                               IShellFolder* folder, LPFNDFMCALLBACK callback, UINT, const uint32_t*,
                               IContextMenu** menu) {
  if (!menu) return E_INVALIDARG;
  *menu = nullptr;
  // With no items the menu is for the folder's background, and then the folder's own list is
  // required.
  if (!folder || (count && !items) || (!count && !folderList)) return E_INVALIDARG;
  MenuItems made;
  made.Folder = folder;
  made.Owner = owner;
  // The lists are copied by their full byte size, so the caller may free its own once this
  // returns.
  if (folderList) made.FolderList.assign(reinterpret_cast<const char*>(folderList), ILGetSize(folderList));
  for (UINT i = 0; i < count; ++i) {
    if (!items[i]) return E_INVALIDARG;
    made.Children.emplace_back(reinterpret_cast<const char*>(items[i]), ILGetSize(items[i]));
  }
  // The menu is made even if the folder supplies no data object.
  if (count)
    folder->GetUIObjectOf(owner, count, items, IID_IDataObject, nullptr, reinterpret_cast<void**>(made.Data.GetAddressOf()));
  return MakeFolderMenu(std::move(made), callback, IID_IContextMenu, reinterpret_cast<void**>(menu));
}

}  // namespace win
