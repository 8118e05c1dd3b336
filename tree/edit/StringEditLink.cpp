#include "tree/edit/StringEditLink.h"

#include <algorithm>
#include <utility>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/EditControl.h"
#include "tree/StringTree.h"
#include "tree/TreeColumns.h"
#include "tree/edit/VTEdit.h"

namespace vt {
using namespace gui;

namespace {

TAlignment Mirrored(TAlignment Alignment) {
  if (Alignment == taLeftJustify) return taRightJustify;
  if (Alignment == taRightJustify) return taLeftJustify;
  return Alignment;
}

}  // namespace

TStringEditLink::TStringEditLink() : FEdit(new TVTEdit(this)) {
  FEdit->SetVisible(false);
  FEdit->SetBorderStyle(bsSingle);
  FEdit->SetAutoSize(false);
}

TStringEditLink::~TStringEditLink() {
  if (TVTEdit* edit = std::exchange(FEdit, nullptr)) {
    edit->FCreator = edit->FOwnerLink = nullptr;
    edit->PostRelease();
  }
}

bool TStringEditLink::StartEditing() {
  if (!FStopping && FEdit) {
    FEdit->Show();
    FEdit->SelectAll();
    FEdit->SetFocus();
  }
  return !FStopping;
}

bool TStringEditLink::CancelEditing() {
  if (FStopping) return false;
  // The editor lets go of its reference to this link below; this one keeps it alive until
  // the end.
  const win::ComPtr<IVTEditLink> self(this);
  FStopping = true;
  if (FEdit) FEdit->Hide();
  if (FTree) FTree->CancelEditNode();
  if (FEdit) FEdit->ReleaseLink();
  return true;
}

bool TStringEditLink::FinishEditing() {
  if (FStopping) return false;
  const win::ComPtr<IVTEditLink> self(this);
  FStopping = true;
  try {
    if (FEdit && FTree && FEdit->Modified()) FTree->SetCellText(FNode, FColumn, Utf8ToWide(FEdit->Text()));
    if (FEdit) {
      FEdit->Hide();
      FEdit->ReleaseLink();
    }
  } catch (...) {
    // The editor stays open with its text; the caller sees why.
    FStopping = false;
    throw;
  }
  return true;
}

TRect TStringEditLink::GetEditorBounds() { return FEdit ? FEdit->BoundsRect() : TRect{}; }

bool TStringEditLink::BindToCell(TBaseVirtualTree* Tree, PVirtualNode Node, TColumnIndex Column) {
  auto* tree = dynamic_cast<TCustomVirtualStringTree*>(Tree);
  if (!tree || !FEdit) return false;
  FTree = tree;
  FNode = Node;
  FColumn = Column;
  std::u16string text;
  // The cell's font is the tree's unless the cell paints its text in another.
  FEdit->Font()->Assign(tree->Font());
  tree->QueryTextInfo(Node, Column, FEdit->Font(), FTextBounds, text);
  FEdit->Font()->SetColor(clWindowText);
  FEdit->SetParent(tree);
  // The window's styles depend on the cell (multi-line or not).
  FEdit->RecreateWnd();
  FEdit->HandleNeeded();
  FEdit->SetText(WideToUtf8(text));
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  if (Column <= NoColumn || !columns->ColumnIndexValid(Column)) {
    FEdit->SetBiDiMode(tree->BiDiMode());
    FAlignment = tree->Alignment();
  } else {
    FEdit->SetBiDiMode(columns->ItemAt(Column)->BiDiMode());
    FAlignment = columns->ItemAt(Column)->Alignment();
  }
  if (FEdit->BiDiMode() != bdLeftToRight) FAlignment = Mirrored(FAlignment);
  FEdit->HoldLink(this);
  return true;
}

void TStringEditLink::ForwardMessage(TMessage& Message) {
  if (FEdit) FEdit->WindowProc(Message);
}

void TStringEditLink::SetEditorBounds(TRect R) {
  if (FStopping || !FEdit || !FTree) return;
  constexpr int kMinWidth = 30;
  R.left = std::max<int>(R.left, 0);
  if (RectWidth(R) < kMinWidth) {
    if (FAlignment == taRightJustify) R.left = R.right - kMinWidth;
    else R.right = R.left + kMinWidth;
  }
  R.right = std::min<int>(R.right, FTree->ClientWidth());
  // A cell reaching past the client area must not leave an inverted or too narrow editor.
  if (RectWidth(R) < kMinWidth) R.left = std::max(0, int(R.right) - kMinWidth);
  FEdit->SetBoundsRect(R);
  // Lay the text out where the tree paints it: the same margins, and for a single line the
  // same height in the row.
  const int d = FTree->TreeStates().Contains(tsUseThemes) ? 3 : 2;
  TRect format = FEdit->ClientRect();
  const int dx = d - FTree->TextMargin();
  format.left -= dx;
  format.right += dx;
  format.top -= d;
  format.bottom += d;
  if (FNode && !FNode->Flags.Contains(nfMultiline)) {
    const int dy = FTextBounds.top - FEdit->Top();
    format.top += dy;
    format.bottom += dy;
  }
  if (FEdit->HandleAllocated())
    win::SendMessageW(FEdit->WindowHandle(), win::EM_SETRECTNP, 0, reinterpret_cast<win::LPARAM>(&format));
}

}  // namespace vt
