#pragma once
// The drop target of a file-system folder (GetUIObjectOf with IID_IDropTarget; the desktop's
// drops go to its folder). It takes data that carries paths ("Shell IDList Array", else
// CF_HDROP, ShellDataObject.h's PathsOf) and copies, moves or links them into the folder:
//   no key: move when every item is on the folder's file system, else copy;
//   Ctrl: copy; Ctrl+Shift: link; Shift: move;
// within what the source allows (with no key the first allowed of copy, move, link when the
// preferred one is not). A drag with the right button ends in a menu of the allowed effects
// ("Copy Here", "Move Here", "Create Shortcuts Here", "Cancel"), the keys' effect its default.
// The target does the whole transfer itself, moves included, and answers the effect it
// carried out; data it cannot read is refused with DROPEFFECT_NONE. A transfer that fails is
// shown in the system's error box, owned by the window the target was made for, unless the
// target was made quiet (a paste that asked for no UI), and answered with its error.
// Internal to the shell.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/com/ComObject.h"
#include "platform/win/com/DragDrop.h"

namespace win {

class FolderDropTarget : public ComObject<IDropTarget> {
public:
  FolderDropTarget(std::string folder, HWND owner) : folder_(std::move(folder)), owner_(owner) {}
  void MakeQuiet() { quiet_ = true; }
  // The paths of the last drop that were not carried out: those that failed, or all of them
  // when the drop was refused or cancelled.
  const std::vector<std::string>& Undone() const { return undone_; }

  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
  DWORD EffectFor(const std::vector<std::string>& paths, DWORD keyState, DWORD allowed) const;
  // The effect chosen in the drop menu at `point`; DROPEFFECT_NONE for Cancel.
  static DWORD AskEffect(DWORD suggested, DWORD allowed, POINTL point);

  std::string folder_;
  HWND owner_;
  bool quiet_ = false;
  std::optional<std::vector<std::string>> entered_;  // the paths of the data over the folder
  bool rightDrag_ = false;          // the drag over the folder was made with the right button
  DWORD offered_ = DROPEFFECT_NONE;  // the effects the source offered on the way
  std::vector<std::string> undone_;
};

// Carries out a drop of `paths` into `folder` with `effect` (one of copy, move or link), each
// item tried; S_OK when every item was done, else the first failure's error, shown unless
// `quiet`. `undone` receives the paths that failed.
HRESULT TransferInto(const std::string& folder, const std::vector<std::string>& paths, DWORD effect, HWND owner,
                     bool quiet, std::vector<std::string>& undone);

}  // namespace win
