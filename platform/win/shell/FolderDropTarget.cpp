/*
 * Chooses between copy, move and link for paths dragged over a folder, then carries the transfer
 * out. DragEnter reads the paths once and DragOver answers each movement from that stored list,
 * noting the button held and the effects offered as it goes. Drop reads the data afresh, settles
 * the effect through EffectFor and, for a right-button drag, AskEffect, and hands the paths to
 * TransferInto. DragOver has to run before a right-button Drop, because only it sees the pressed
 * button and the full offer.
 */
#include "platform/win/shell/FolderDropTarget.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <utility>

#include "platform/win/shell/EntryTransfer.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Window.h"

namespace win {
namespace {

// A link counts by the file system it lies on, not its target's. A path that cannot be examined
// counts as elsewhere, which turns the keyless default into a copy.
bool OnDevice(const std::string& path, dev_t device) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && st.st_dev == device;
}

constexpr UINT kCancelCommand = 8;  // beside the effects, which are the other commands

}  // namespace

DWORD FolderDropTarget::AskEffect(DWORD suggested, DWORD allowed, POINTL point) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return DROPEFFECT_NONE;
  static const struct {
    DWORD effect;
    const WCHAR* text;
  } items[] = {{DROPEFFECT_COPY, u"&Copy Here"}, {DROPEFFECT_MOVE, u"&Move Here"}, {DROPEFFECT_LINK, u"Create &Shortcuts Here"}};
  // The effect values serve as command ids, so the menu's answer needs no translation.
  for (const auto& item : items)
    if (allowed & item.effect) AppendMenuW(menu, MF_STRING, item.effect, item.text);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCancelCommand, u"Cancel");
  if (suggested != DROPEFFECT_NONE) SetMenuDefaultItem(menu, suggested, FALSE);
  // TPM_RETURNCMD makes the call return the chosen id; a menu closed without a choice gives 0,
  // which is DROPEFFECT_NONE.
  const DWORD chosen = DWORD(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0,
                                            WindowFromPoint({point.x, point.y}), nullptr));
  DestroyMenu(menu);
  return chosen == kCancelCommand ? DROPEFFECT_NONE : chosen & allowed;
}

DWORD FolderDropTarget::EffectFor(const std::vector<std::string>& paths, DWORD keyState, DWORD allowed) const {
  const bool ctrl = keyState & MK_CONTROL, shift = keyState & MK_SHIFT;
  DWORD wanted;
  if (ctrl) {
    wanted = shift ? DROPEFFECT_LINK : DROPEFFECT_COPY;
  } else if (shift) {
    wanted = DROPEFFECT_MOVE;
  } else {
    struct stat st;
    const bool sameDevice = stat(folder_.c_str(), &st) == 0 &&
                            std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return OnDevice(p, st.st_dev); });
    wanted = sameDevice ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  }
  if (allowed & wanted) return wanted;
  // An effect asked for by key is never swapped for another: Shift with only copy allowed gives
  // none, while no key with copy and link allowed gives copy even where move was preferred.
  if (ctrl || shift) return DROPEFFECT_NONE;
  for (const DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
    if (allowed & effect) return effect;
  return DROPEFFECT_NONE;
}

HRESULT FolderDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  rightDrag_ = false;
  entered_ = PathsOf(data);
  if (entered_ && entered_->empty()) entered_.reset();
  return DragOver(keyState, point, effect);
}

HRESULT FolderDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // The buttons are up at the drop: the one that dragged, and what the source offered, are
  // seen on the way.
  if (keyState & (MK_LBUTTON | MK_RBUTTON)) rightDrag_ = keyState & MK_RBUTTON;
  // Saved before the next statement narrows `*effect`, since Drop needs the full offer for its
  // menu.
  offered_ = *effect;
  *effect = entered_ ? EffectFor(*entered_, keyState, *effect) : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT FolderDropTarget::DragLeave() {
  entered_.reset();
  rightDrag_ = false;
  offered_ = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT FolderDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  entered_.reset();
  const bool rightDrag = std::exchange(rightDrag_, false) || (keyState & MK_RBUTTON);
  if (!effect) return E_INVALIDARG;
  const std::optional<std::vector<std::string>> paths = PathsOf(data);
  // Every path is listed up front, so a refused or cancelled drop reports them all; TransferInto
  // shortens the list as items succeed.
  undone_ = paths.value_or(std::vector<std::string>{});
  if (!paths || paths->empty()) {
    *effect = DROPEFFECT_NONE;
    return E_INVALIDARG;
  }
  // The menu offers what the source offered, whatever the last answer narrowed the drop to.
  const DWORD allowed = rightDrag ? *effect | std::exchange(offered_, DROPEFFECT_NONE) : *effect;
  *effect = EffectFor(*paths, keyState, allowed);
  if (rightDrag) *effect = AskEffect(*effect, allowed, point);
  if (*effect == DROPEFFECT_NONE) return S_OK;
  const HRESULT hr = TransferInto(folder_, *paths, *effect, owner_, quiet_, undone_);
  if (FAILED(hr)) *effect = DROPEFFECT_NONE;
  return hr;
}

HRESULT TransferInto(const std::string& folder, const std::vector<std::string>& paths, DWORD effect, HWND owner,
                     bool quiet, std::vector<std::string>& undone) try {
  // Each item stays undone until it is done: memory running out part way leaves the rest listed.
  undone = paths;
  // Counts the failures, which gather at the front of `undone`, so the current item is at index
  // `kept`. With A, B, C and B failing: A is erased at 0, B stays and `kept` becomes 1, C is
  // erased at 1, leaving B.
  size_t kept = 0;
  const Transfer how = effect == DROPEFFECT_MOVE ? Transfer::Move
                       : effect == DROPEFFECT_LINK ? Transfer::Link
                                                   : Transfer::Copy;
  FileFailure failure(how == Transfer::Move ? FileAction::Move : how == Transfer::Link ? FileAction::Link : FileAction::Copy);
  const TargetFolder target(folder);
  for (const std::string& path : paths) {
    std::string made;
    const int error = TransferEntry(how, path, target, made);
    if (error)
      ++kept;
    else
      undone.erase(undone.begin() + ptrdiff_t(kept));
    failure.Note(error, made);
  }
  return failure.Result(owner, quiet);
} catch (const std::bad_alloc&) {
  return HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace win
