#include "platform/win/shell/FolderDropTarget.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/win/shell/EntryTransfer.h"
#include "platform/win/shell/ShellDataObject.h"

namespace win {
namespace {

bool OnDevice(const std::string& path, dev_t device) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && st.st_dev == device;
}

}  // namespace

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
  if (ctrl || shift) return DROPEFFECT_NONE;
  for (const DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
    if (allowed & effect) return effect;
  return DROPEFFECT_NONE;
}

HRESULT FolderDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  entered_ = PathsOf(data);
  if (entered_ && entered_->empty()) entered_.reset();
  return DragOver(keyState, point, effect);
}

HRESULT FolderDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  *effect = entered_ ? EffectFor(*entered_, keyState, *effect) : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT FolderDropTarget::DragLeave() {
  entered_.reset();
  return S_OK;
}

HRESULT FolderDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
  entered_.reset();
  if (!effect) return E_INVALIDARG;
  const std::optional<std::vector<std::string>> paths = PathsOf(data);
  if (!paths || paths->empty()) {
    *effect = DROPEFFECT_NONE;
    return E_INVALIDARG;
  }
  *effect = EffectFor(*paths, keyState, *effect);
  if (*effect == DROPEFFECT_NONE) return S_OK;
  const HRESULT hr = TransferInto(folder_, *paths, *effect);
  if (FAILED(hr)) *effect = DROPEFFECT_NONE;
  return hr;
}

HRESULT TransferInto(const std::string& folder, const std::vector<std::string>& paths, DWORD effect) {
  const Transfer how = effect == DROPEFFECT_MOVE ? Transfer::Move
                       : effect == DROPEFFECT_LINK ? Transfer::Link
                                                   : Transfer::Copy;
  int failed = 0;
  for (const std::string& path : paths) {
    std::string made;
    if (int error = TransferEntry(how, path, folder, made); error && !failed) failed = error;
  }
  return failed ? E_FAIL : S_OK;
}

}  // namespace win
