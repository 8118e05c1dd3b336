/*
 * Turns the messages of the in-place editor into calls on the tree and fits the editor to its
 * text. WndProc counts nested handlers and Dispatch picks the handler, which reaches the tree
 * through FOwnerLink and leaves it alone once that is null. Between HoldLink and ReleaseLink the
 * editor's counted reference keeps the link alive. Ending an edit can free the link, so handlers
 * read what they need from it beforehand.
 */
#include "tree/edit/VTEdit.h"

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/edit/StringEditLink.h"

namespace vt {
using namespace gui;
using namespace win;

// The link passes itself in while still being constructed, so just plain pointers are kept. A
// counted reference held from here on would keep the link from reaching its destructor, which
// releases the editor.
TVTEdit::TVTEdit(TStringEditLink* Link) : TCustomEdit(nullptr), FOwnerLink(Link), FCreator(Link) {
  SetShowHint(false);
  SetParentShowHint(false);
}

TVTEdit::~TVTEdit() {
  // Freed with the tree while its link lives on: the link finds no editor from now on.
  if (FCreator) FCreator->FEdit = nullptr;
  FCreator = FOwnerLink = nullptr;
  // Dropping the reference can destroy the link, whose destructor calls PostRelease if its FEdit
  // is still set. That is why FEdit is cleared before this line.
  FLinkReference = nullptr;
}

void TVTEdit::HoldLink(TStringEditLink* Link) {
  FOwnerLink = Link;
  FLinkReference = Link;
}

// Outside a message handler, dropping the reference can delete this editor as well. A caller that
// goes on using it must hold its own reference to the link, as CancelEditing and FinishEditing do.
void TVTEdit::ReleaseLink() {
  FOwnerLink = nullptr;
  // May free the link, which then calls PostRelease.
  FLinkReference = nullptr;
}

bool TVTEdit::MultiLineCell() const {
  return FOwnerLink && FOwnerLink->Node() && FOwnerLink->Node()->Flags.Contains(nfMultiline);
}

void TVTEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // SetEditorBounds places the text with EM_SETRECTNP, which only multi-line edit controls
  // process, so single-line cells get this style too.
  Params.Style |= ES_MULTILINE;
  if (MultiLineCell()) {
    Params.Style &= ~(WS_HSCROLL | ES_AUTOHSCROLL);
    Params.Style |= WS_VSCROLL | ES_AUTOVSCROLL;
  }
  const bool themed = FOwnerLink && FOwnerLink->Tree() && FOwnerLink->Tree()->TreeStates().Contains(tsUseThemes);
  if (themed) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.Style |= WS_BORDER;
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  }
}

void TVTEdit::AdjustSizeToText() {
  TStringEditLink* link = FOwnerLink;
  if (!link || !link->Tree() || MultiLineCell() || !HandleAllocated()) return;
  const HWND hwnd = WindowHandle();
  // Switching drawing back on shows the window: only a shown one is switched.
  const bool shown = IsWindowVisible(hwnd);
  if (shown) SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
  // Switching back in a destructor also covers an exception, which would otherwise leave the
  // window with drawing off.
  struct Restore {
    HWND hwnd;
    bool redraw;
    ~Restore() {
      if (!redraw) return;
      SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
      // Nothing was drawn meanwhile, the border of the new size included.
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
  } restore{hwnd, shown};  // after the DC below is given back
  const WindowDc dc(hwnd);
  const SelectedObject font(dc, Font()->Handle());
  const std::u16string text = Utf8ToWide(Text());
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
  // Text 80 wide with a margin of 4 gives 88. An editor starting at 100 then ends at 188; a
  // right-aligned one ending at 200 starts at 112. SetEditorBounds applies the minimum and the
  // client width afterwards.
  const int newWidth = size.cx + 2 * link->Tree()->TextMargin();
  // The part of the cell the editor no longer covers is painted again.
  if (newWidth < Width()) link->Tree()->InvalidateNode(link->Node());
  TRect r = BoundsRect();
  if (link->EditorAlignment() == taRightJustify) r.left = r.right - newWidth;
  else r.right = r.left + newWidth;
  link->SetEditorBounds(r);
}

void TVTEdit::PostRelease() {
  if (HandleAllocated()) PostMessageW(WindowHandle(), CM_RELEASE, 0, 0);
  // Without a window no CM_RELEASE can come, and without a parent nothing else frees it.
  else if (!Parent()) FreeWhenIdle();
}

void TVTEdit::FreeWhenIdle() {
  if (FHandlerDepth > 0) {
    FFreePending = true;
    return;
  }
  delete this;
}

void TVTEdit::WndProc(TMessage& Message) {
  ++FHandlerDepth;
  try {
    inherited::WndProc(Message);
  } catch (...) {
    --FHandlerDepth;
    throw;
  }
  // If a release comes in a handler at depth 2, FreeWhenIdle just sets the flag; the return to
  // depth 1 does nothing and the return to 0 deletes. No member may be touched after that.
  if (--FHandlerDepth == 0 && FFreePending) {
    FFreePending = false;
    delete this;
  }
}

void TVTEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_EXIT: return CMExit(Message);
    case CM_RELEASE: return FreeWhenIdle();
    case CM_AUTOADJUST: return AdjustSizeToText();
    case CN_COMMAND: return CNCommand(Message);
    case WM_CHAR: return WMChar(Message);
    case WM_DESTROY: return WMDestroy(Message);
    case WM_GETDLGCODE: return WMGetDlgCode(Message);
    case WM_KEYDOWN: return WMKeyDown(Message);
  }
  inherited::Dispatch(Message);
}

void TVTEdit::CMExit(TMessage& Message) {
  // FinishEditing and CancelEditing hide the editor, which can take its focus. Closing is already
  // true by then, so the edit is not ended a second time.
  if (TStringEditLink* link = FOwnerLink; link && !link->Closing() && link->Tree()) {
    TCustomVirtualStringTree* tree = link->Tree();
    if (tree->TreeOptions()->StringOptions().Contains(toAutoAcceptEditChange)) tree->DoEndEdit();
    else tree->DoCancelEdit();
  }
  inherited::Dispatch(Message);
}

void TVTEdit::CNCommand(TMessage& Message) {
  if (HIWORD(Message.WParam) == EN_UPDATE && FOwnerLink && FOwnerLink->Tree() &&
      !FOwnerLink->Tree()->TreeOptionsObject()->MiscOptions().Contains(toGridExtensions) && !MultiLineCell()) {
    if (TreeGlobals().IsWinNT) AdjustSizeToText();
    else PostMessageW(Handle(), CM_AUTOADJUST, 0, 0);
  }
  inherited::Dispatch(Message);
}

void TVTEdit::WMChar(TMessage& Message) {
  if (Message.WParam == VK_TAB || Message.WParam == VK_ESCAPE) return;
  inherited::Dispatch(Message);
}

void TVTEdit::WMDestroy(TMessage& Message) {
  if (TStringEditLink* link = FOwnerLink; link && !link->Closing() && link->Tree()) {
    TCustomVirtualStringTree* tree = link->Tree();
    // The text has to be read before the inherited handler runs, while the window still holds it.
    if (tree->TreeOptions()->StringOptions().Contains(toAutoAcceptEditChange) && Modified())
      tree->SetCellText(link->Node(), link->Column(), Utf8ToWide(Text()));
    ReleaseLink();
  }
  inherited::Dispatch(Message);
}

void TVTEdit::WMGetDlgCode(TMessage& Message) {
  inherited::Dispatch(Message);
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TVTEdit::WMKeyDown(TMessage& Message) {
  TStringEditLink* link = FOwnerLink;
  TCustomVirtualStringTree* tree = link ? link->Tree() : nullptr;
  switch (Message.WParam) {
    case VK_RETURN:
      // Enter alone in a multi-line cell goes on as a character: a line break.
      if (tree && (!MultiLineCell() || KeyDataToShiftState(Message.LParam).Contains(ssCtrl))) {
        // Needs the link's node, so it comes before DoEndEdit, after which the link may be gone
        // and just the tree is used.
        tree->InvalidateNode(link->Node());
        tree->DoEndEdit();
        tree->SetFocus();
      }
      return;
    case VK_ESCAPE:
      if (tree) {
        tree->DoCancelEdit();
        tree->SetFocus();
      }
      return;
    case VK_UP:
    case VK_DOWN:
      // In a single line the arrows that would change lines move the caret instead.
      if (!MultiLineCell()) Message.WParam = Message.WParam == VK_UP ? VK_LEFT : VK_RIGHT;
      break;
  }
  inherited::Dispatch(Message);
}

}  // namespace vt
