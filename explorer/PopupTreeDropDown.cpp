/*
 * Joins a hosted tree to the drop-down window's own scroll bar and size grip. A derived class
 * supplies the tree through EnsureTree and passes it to HostTree; from then on the bar's messages
 * arrive in Dispatch, move the tree, and UpdateScrollBar copies the tree's state back to the bar.
 * Whether the bar shows decides the tree's width and whether the grip is transparent, in which
 * case PaintTreeUnderGrip draws it over the tree.
 */
#include "explorer/PopupTreeDropDown.h"

#include <cstdlib>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Windows.h"

namespace vet {

using namespace gui;
using namespace win;

TPopupTreeDropDown::TPopupTreeDropDown(TComponent* AOwner, bool RepaintBar)
    : TDropDownWnd(AOwner), FRepaintBar(RepaintBar) {
  // The bar reports to this window, not to the tree, so that Dispatch can refresh the bar after
  // each scroll.
  ScrollBar()->SetScrollTarget(this);
  SetVisible(false);
  SetDropDownCount(8);
}

// This class owns the hosted tree; derived classes keep plain pointers to it and must not delete
// it.
TPopupTreeDropDown::~TPopupTreeDropDown() {
  delete FHostedTree;
  FHostedTree = nullptr;
}

void TPopupTreeDropDown::HostTree(vt::TBaseVirtualTree* Tree) {
  // Set first, since RealignChildren at the end does nothing without a hosted tree.
  FHostedTree = Tree;
  SetScrollTarget(Tree);
  SetFocusTarget(Tree);
  Tree->SetParent(this);
  Tree->ScrollBarOptions()->SetScrollBars(vt::ssNone);
  Tree->SetBevelKind(bkNone);
  Tree->SetBevelInner(bvNone);
  Tree->SetBevelOuter(bvNone);
  Tree->SetBorderStyle(bsNone);
  Tree->SetDefaultNodeHeight(17);
  RealignChildren(Width(), Height());
}

void TPopupTreeDropDown::SetPopupOptions(TPopupOptions Value) {
  inherited::SetPopupOptions(Value);
  const bool themed = Value.Contains(poThemeAware);
  vt::TCustomVirtualTreeOptions* options = EnsureTree()->TreeOptionsObject();
  const vt::TVTPaintOptions theme{vt::toThemeAware};
  options->SetPaintOptions(themed ? options->PaintOptions() + theme : options->PaintOptions() - theme);
  ScrollBar()->SetOptions(themed ? TScrollOptions{soThemeAware} : TScrollOptions{});
}

int TPopupTreeDropDown::ItemHeight() { return int(EnsureTree()->DefaultNodeHeight()); }

void TPopupTreeDropDown::UpdateScrollBar() {
  TOwnerDrawScrollbar* bar = ScrollBar();
  vt::TBaseVirtualTree* tree = FHostedTree;
  // A tree without height has no meaningful page size yet, so the bar is left as it is.
  if (!bar || !tree || tree->Height() <= 0) return;
  const int client = tree->ClientHeight(), area = RectHeight(tree->GetTreeArea());
  bar->SetMin(0);
  bar->SetMax(area);
  bar->SetPageSize(client);
  bar->SetLargeChange(client);
  bar->SetSmallChange(tree->ScrollBarOptions()->VerticalIncrement());
  // The tree's offset runs from zero downwards, the bar's position upwards. With 20 rows of 17,
  // the area is 340; a client height of 136 and an offset of -68 give position 68.
  bar->SetPosition(std::abs(tree->OffsetY()));
  if (FRepaintBar) bar->Repaint();
  const bool shown = client != area, realign = bar->Visible() != shown;
  bar->SetVisible(shown);
  if (Grabber()) Grabber()->SetTransparent(!shown);
  // The tree takes or gives back the bar's column.
  if (realign) RealignChildren(Width(), Height());
}

void TPopupTreeDropDown::RealignChildren(int AWidth, int AHeight) {
  inherited::RealignChildren(AWidth, AHeight);
  TOwnerDrawScrollbar* bar = ScrollBar();
  if (!FHostedTree || !bar) return;
  const bool shown = bar->Visible();
  const int barWidth = shown ? bar->Width() : 0;
  // For a width of 200 and a bar of 16, the tree is 182 wide and starts at 16 if the bar is on the
  // left, else at 0; with the bar hidden it is 198 wide.
  FHostedTree->SetBounds(shown && (DropDownState() & dsScrollBarLeft) ? barWidth : 0, 0, AWidth - barWidth - 2,
                         AHeight - 2);
  if (!shown && Grabber()) Grabber()->BringToFront();
}

void TPopupTreeDropDown::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_VSCROLL) return inherited::Dispatch(Message);
  if (FHostedTree) {
    const int code = LOWORD(Message.WParam);
    // Thumb codes carry the position in the high word, so 68 becomes offset -68. Other codes go on
    // to the tree, which works out the step itself.
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
      FHostedTree->SetOffsetY(-int(short(HIWORD(Message.WParam))));
    else
      SendMessageW(FHostedTree->Handle(), WM_VSCROLL, Message.WParam, 0);
  }
  UpdateScrollBar();
}

void TPopupTreeDropDown::PaintTreeUnderGrip(TCanvas* Canvas, const std::function<void()>& PaintTree) {
  TSizeGrabber* grabber = Grabber();
  if (!FHostedTree || !grabber || !grabber->Transparent() || grabber->Width() < 1 || grabber->Height() < 1)
    return PaintTree();
  const TPoint place = GrabberPlaceInTree(FHostedTree);
  const HRGN triangle = GrabberRegion(grabber);
  OffsetRgn(triangle, place.x, place.y);
  // The clip is put back by region rather than SaveDC, which would also drop the objects the
  // canvas keeps selected.
  const HDC dc = Canvas->Handle();
  const HRGN before = CreateRectRgn(0, 0, 0, 0);
  // A result of 1 means the canvas had a clip region; otherwise the null passed below removes
  // clipping altogether.
  const bool clipped = GetClipRgn(dc, before) == 1;
  ExtSelectClipRgn(dc, triangle, RGN_DIFF);
  PaintTree();
  // The old clip must return before the RGN_AND: the current one excludes the triangle, so
  // intersecting them would leave nothing to paint.
  SelectClipRgn(dc, clipped ? before : nullptr);
  ExtSelectClipRgn(dc, triangle, RGN_AND);
  PaintGrabberOverTree(Canvas, FHostedTree, FHostedTree->Color());
  SelectClipRgn(dc, clipped ? before : nullptr);
  DeleteObject(before);
  DeleteObject(triangle);
}

}  // namespace vet
