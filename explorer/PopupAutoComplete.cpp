/*
 * Fills a drop-down list with completions for the text in an edit and writes the chosen row back.
 * UpdateList collects the strings, from an event handler or from the typed folder, and adds a node
 * for each row, which stores only an index into FStrings; RowText turns that index back into text.
 * Hovering and the forwarded keys both move the tree's selection, and CopyRowToEdit always works
 * from that selection. Rolling up empties the tree, so UpdateList has to run again before the next
 * showing.
 */
#include "explorer/PopupAutoComplete.h"

#include <climits>
#include <cstdlib>

#include "explorer/ComboEdit.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/streams/Filer.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Windows.h"
#include "shell/PathRoutines.h"
#include "shell/WideStrings.h"

namespace vet {

using namespace gui;
using namespace win;
using vt::PVirtualNode;

namespace {

// How near the tree's top or bottom edge a move scrolls the list, and how far the mouse must
// have moved for another line.
constexpr int ScrollEdge = 20, ScrollStep = 4;

}  // namespace

// --- The tree ---

TPopupAutoCompleteTree::TPopupAutoCompleteTree(TComponent* AOwner)
    : TVirtualStringTree(AOwner), FStrings(std::make_unique<TStringList>()) {
  SetDefaultNodeHeight(17);
  SetIndent(0);
  // AddRow writes an int32_t into the node's user data, so this size has to be set before the
  // first node is added.
  SetNodeDataSize(sizeof(int32_t));
  FAutoComplete = new TVirtualShellAutoComplete(this);
}

void TPopupAutoCompleteTree::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Without WS_CLIPSIBLINGS Windows does not cut overlapping sibling windows out of the tree's
  // drawing area.
  Params.Style &= ~WS_CLIPSIBLINGS;
}

void TPopupAutoCompleteTree::Paint() {
  if (!FDropDown) return inherited::Paint();
  FDropDown->PaintTreeUnderGrip(Canvas(), [this] { inherited::Paint(); });
}

std::u16string TPopupAutoCompleteTree::RowText(PVirtualNode Node) {
  const auto* index = static_cast<const int32_t*>(GetNodeUserData(Node));
  // A row without data, or with an index outside FStrings, reads as empty text.
  if (!index || *index < 0 || *index >= FStrings->Count()) return {};
  return PosixPathToWide(FStrings->Strings(*index));
}

void TPopupAutoCompleteTree::DoGetText(PVirtualNode Node, vt::TColumnIndex Column, vt::TVSTTextType TextType,
                                       std::u16string& Text) {
  inherited::DoGetText(Node, Column, TextType, Text);
  Text = RowText(Node);
}

void TPopupAutoCompleteTree::DoAutoCompleteUpdateList(const std::u16string& CurrentEditContents,
                                                      TStringList* EnumList, bool& Handled) {
  if (FDropDown && FDropDown->OnAutoCompleteUpdateList)
    FDropDown->OnAutoCompleteUpdateList(FDropDown->ComboBox(), CurrentEditContents, EnumList, Handled);
}

void TPopupAutoCompleteTree::AddRow(int Index) {
  if (PVirtualNode node = AddChildNode(nullptr)) *static_cast<int32_t*>(GetNodeUserData(node)) = Index;
}

void TPopupAutoCompleteTree::UpdateList(const std::u16string& CurrentEditContents) {
  // The rows go before the strings, because each row holds an index into FStrings.
  RemoveAllNodes();
  FStrings->Clear();
  bool handled = false;
  DoAutoCompleteUpdateList(CurrentEditContents, FStrings.get(), handled);
  if (handled) {
    // A handler that sets Handled decides the list alone, and each of its strings becomes a row,
    // unfiltered. If it leaves Handled false, strings it added stay in FStrings beside the
    // folder's.
    for (int i = 0; i < FStrings->Count(); ++i) AddRow(i);
  } else {
    BeginUpdate();
    try {
      const std::u16string folder = shell::ExtractFileDirW(CurrentEditContents);
      if (!folder.empty()) {
        FAutoComplete->SetCurrentDir(shell::AddTrailingBackslashW(folder));
        FAutoComplete->Refresh();
        FStrings->AddStrings(FAutoComplete->GetStrings());
        const std::u16string typed = shell::LowerCaseW(CurrentEditContents);
        // Text ending in a slash lists everything collected. Otherwise a row must start with the
        // typed text, ignoring case: /usr/lo keeps /usr/local and drops /usr/lib. A kept row
        // stores its index in FStrings, so skipped strings leave gaps.
        const bool all = !typed.empty() && typed.back() == u'/';
        for (int i = 0; i < FStrings->Count(); ++i)
          if (all || shell::LowerCaseW(PosixPathToWide(FStrings->Strings(i))).starts_with(typed)) AddRow(i);
      }
    } catch (...) {
      // Balances BeginUpdate, which would otherwise leave the tree in its update state after an
      // exception.
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  if (FDropDown) FDropDown->UpdateScrollBar();
}

void TPopupAutoCompleteTree::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FDropDown) return;
  const TPoint last = FDropDown->LastMousePos();
  // The last position is renewed at the end of each move, so this asks for more than 4 pixels
  // since the previous one: y 10 to 15 scrolls up a line, 10 to 14 does not.
  if (std::abs(X - last.x) > ScrollStep || std::abs(Y - last.y) > ScrollStep) {
    const int height = ClientHeight();
    if (Y < ScrollEdge || Y > height - ScrollEdge) {
      SendMessageW(Handle(), WM_VSCROLL, Y < ScrollEdge ? SB_LINEUP : SB_LINEDOWN, 0);
      FDropDown->UpdateScrollBar();
    }
  }
  // Windows can send WM_MOUSEMOVE although the pointer has not moved. Skipping those keeps a
  // resting pointer from overriding a selection made with the keys.
  if (last.x != X || last.y != Y) {
    PVirtualNode node = NodeAtPoint(X, Y);
    if (node && node != GetFirstSelectedNode()) {
      BeginUpdate();
      UnselectAll();
      SetNodeSelected(node, true);
      SetFocusedNode(nullptr);
      EndUpdate();
    }
  }
  FDropDown->SetLastMousePos({X, Y});
}

void TPopupAutoCompleteTree::WMLButtonUp(TMessage& Message) {
  if (!FDropDown) return;
  FDropDown->StopAutoScroll(true);
  // A release over no row leaves the list open.
  if (NodeAtPoint(Message.XPos(), Message.YPos())) FDropDown->RollUp(true);
}

void TPopupAutoCompleteTree::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  inherited::Dispatch(Message);
}

// --- The drop-down ---

TPopupAutoCompleteDropDown::TPopupAutoCompleteDropDown(TComponent* AOwner) : TPopupTreeDropDown(AOwner, false) {}

TPopupAutoCompleteTree* TPopupAutoCompleteDropDown::CreateTree() { return new TPopupAutoCompleteTree(this); }

TPopupAutoCompleteTree* TPopupAutoCompleteDropDown::Tree() {
  if (FTree) return FTree;
  // Made on first use. FTree is set before HostTree runs, so a nested call to Tree() returns this
  // tree instead of making another.
  FTree = CreateTree();
  FTree->SetDropDown(this);
  HostTree(FTree);
  vt::TStringTreeOptions* options = FTree->TreeOptions();
  options->SetAutoOptions({vt::toAutoScroll, vt::toAutoScrollOnExpand});
  options->SetMiscOptions({});
  options->SetPaintOptions({vt::toHideFocusRect, vt::toPopupMode, vt::toShowBackground, vt::toUseBlendedImages});
  options->SetSelectionOptions({vt::toDisableDrawSelection});
  return FTree;
}

bool TPopupAutoCompleteDropDown::OwnsWindow(HWND Window) {
  if (!FComboBox || !FComboBox->HandleAllocated() || !Window) return false;
  const HWND combo = FComboBox->WindowHandle();
  return Window == combo || GetParent(Window) == combo;
}

void TPopupAutoCompleteDropDown::PrepareRollDown() {
  inherited::PrepareRollDown();
  TPopupAutoCompleteTree* tree = Tree();
  tree->SetFocusedNode(tree->GetFirstSelectedNode());
  UpdateScrollBar();
}

void TPopupAutoCompleteDropDown::CopyRowToEdit(PVirtualNode Node) {
  auto* edit = dynamic_cast<TCustomEdit*>(OwnerControl());
  if (!edit || !Node) return;
  const std::u16string row = Tree()->RowText(Node);
  // The combo box's edit keeps the bytes of a name that is no UTF-8, so the pick names that folder.
  if (auto* combo = dynamic_cast<TComboEdit*>(edit))
    combo->SetTypedWideText(row);
  else
    edit->SetText(WidePathToPosix(row));
  edit->SetSelStart(INT_MAX);
}

void TPopupAutoCompleteDropDown::DoRollUp(bool Selected) {
  inherited::DoRollUp(Selected);
  TPopupAutoCompleteTree* tree = Tree();
  if (Selected) {
    // The row has to reach the edit before RemoveAllNodes below discards its node, and before
    // ProcessEnteredPath runs. Closing without a pick leaves the edit's text alone.
    CopyRowToEdit(tree->GetFirstSelectedNode());
    if (auto* edit = dynamic_cast<TComboEdit*>(OwnerControl())) edit->ProcessEnteredPath();
  }
  tree->RemoveAllNodes();
}

void TPopupAutoCompleteDropDown::HandleDropDownKey(UINT Msg, WPARAM Key, LPARAM KeyData, bool& Handled) {
  if (Msg != WM_KEYDOWN) return;
  if (Key == VK_TAB) Key = VK_DOWN;
  if (Key != VK_PRIOR && Key != VK_NEXT && Key != VK_UP && Key != VK_DOWN) return;
  TPopupAutoCompleteTree* tree = Tree();
  if (PVirtualNode selected = tree->GetFirstSelectedNode()) {
    // Hover selects without focusing: the key moves on from the row the user sees.
    if (tree->FocusedNode() != selected) tree->SetFocusedNode(selected);
    SendMessageW(tree->Handle(), WM_KEYDOWN, Key, KeyData);
    tree->ScrollNodeIntoView(tree->GetFirstSelectedNode(), false, false);
    UpdateScrollBar();
  } else if (PVirtualNode first = tree->GetFirstNode()) {
    // With nothing selected, each of the accepted keys just picks the first row, even Up or Page
    // Up.
    tree->SetNodeSelected(first, true);
    tree->SetFocusedNode(first);
  }
  // In an empty list there is no selected node and the edit keeps its text, yet the key still
  // counts as handled.
  CopyRowToEdit(tree->GetFirstSelectedNode());
  Handled = true;
}

// --- The options ---

void TPopupAutoCompleteOptions::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // With no writer and nothing to store, AlwaysShow is accepted from a stream but not written to
  // one.
  Filer->DefineProperty("AlwaysShow", TReaderProc::Bind(this, &TPopupAutoCompleteOptions::ReadAlwaysShow), {},
                        false);
}

// The value is dropped, but it must still be consumed, or the reader would go on from the wrong
// place in the stream.
void TPopupAutoCompleteOptions::ReadAlwaysShow(TReader* Reader) { Reader->ReadBoolean(); }

QUORVEX_PUBLISHED_DEF(TPopupAutoCompleteOptions,
    QUORVEX_PROPERTY(AnimationSpeed).Default(200), QUORVEX_PROPERTY(AutoScrollTimeFast).Default(10),
    QUORVEX_PROPERTY(AutoScrollTimeSlow).Default(200), QUORVEX_PROPERTY(Background),
    QUORVEX_PROPERTY(BackgroundOffsetX).Default(0), QUORVEX_PROPERTY(BackgroundOffsetY).Default(0),
    QUORVEX_PROPERTY(Color).Type(gui::ColorTypeInfo()).Default(gui::clWindow),
    QUORVEX_PROPERTY(Contents).Default(DefaultAutoCompleteContents),
    QUORVEX_PROPERTY(DefaultNodeHeight).Default(17), QUORVEX_PROPERTY(DropDownCount).Default(8),
    QUORVEX_PROPERTY(Indent).Default(0), QUORVEX_PROPERTY(OnRollDown), QUORVEX_PROPERTY(OnRollUp),
    QUORVEX_PROPERTY(OnAutoCompleteUpdateList),
    QUORVEX_PROPERTY(Options).Default(DefaultPopupListOptions))

}  // namespace vet
