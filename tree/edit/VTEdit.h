#pragma once
// TVTEdit: the edit window of the string tree's default edit link. It is a child of the tree
// over the edited cell; its keys end (Enter, Ctrl+Enter in a multi-line cell) or cancel
// (Escape) the edit, losing the focus accepts or discards it, and typing in a single-line
// cell fits the window to the text.
//
// Lifetime: the link owns the editor. Once the link has gone, the editor frees itself when
// the CM_RELEASE it was sent arrives; an editor that never got a window (and so has no
// parent to free it) goes at once. The editor is never freed while one of its own message
// handlers runs: a release that comes then waits until the outermost handler returns. An
// editor whose window went before CM_RELEASE arrived goes with its parent, the tree.
#include "platform/gui/controls/Edit.h"
#include "platform/win/com/ComPtr.h"
#include "tree/EditLink.h"

namespace vt {

class TStringEditLink;

// Posted to itself on systems that cannot resize the editor while the text changes.
inline constexpr win::UINT CM_AUTOADJUST = gui::CM_BASE + 2005;

class TVTEdit : public gui::TCustomEdit {
  QUORVEX_CLASS(TVTEdit, gui::TCustomEdit)

public:
  explicit TVTEdit(TStringEditLink* Link);
  ~TVTEdit() override;

  // The link while it edits through this editor; nil once it has let go.
  TStringEditLink* OwnerLink() const { return FOwnerLink; }
  // Keeps the link alive while the editor shows its cell.
  void HoldLink(TStringEditLink* Link);
  // The edit is over: no more calls into the link or the tree.
  void ReleaseLink();
  virtual void AdjustSizeToText();
  // The link has gone: free this editor later (see above).
  virtual void PostRelease();

  void WndProc(gui::TMessage& Message) override;

protected:
  // The window parameters (SetupWindowParams): always a multi-line window, scrolling down
  // for a multi-line cell.
  void CreateParams(gui::TCreateParams& Params) override;
  void Dispatch(gui::TMessage& Message) override;

private:
  friend class TStringEditLink;
  bool MultiLineCell() const;
  void CMExit(gui::TMessage& Message);
  void CNCommand(gui::TMessage& Message);
  void WMChar(gui::TMessage& Message);
  void WMDestroy(gui::TMessage& Message);
  void WMGetDlgCode(gui::TMessage& Message);
  void WMKeyDown(gui::TMessage& Message);
  // Frees the editor now, or when the outermost of its message handlers returns.
  void FreeWhenIdle();

  win::ComPtr<IVTEditLink> FLinkReference;
  TStringEditLink* FOwnerLink;
  TStringEditLink* FCreator;  // the link that owns this editor, until either goes
  int FHandlerDepth = 0;
  bool FFreePending = false;
};

}  // namespace vt
