/*
 * Four free functions tie a drop-down's scroll bar and grabber to the tree inside it. The tree's
 * own state leads: SyncScrollBarToTree copies it to the bar, and ScrollTreeFromBar passes the
 * bar's movements back without touching the bar, so a caller syncs again afterwards. The bar's
 * visibility settles both the tree's bounds and who paints the grip.
 */
#include "explorer/PopupTreeHost.h"

#include <cstdlib>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Windows.h"

namespace vet {

using namespace gui;
using namespace win;

void SyncScrollBarToTree(TDropDownWnd* DropDown, vt::TBaseVirtualTree* Tree, bool RepaintNow) {
  TOwnerDrawScrollbar* bar = DropDown->ScrollBar();
  if (!bar || !Tree || Tree->Height() <= 0) return;
  const int client = Tree->ClientHeight(), area = RectHeight(Tree->GetTreeArea());
  bar->SetMin(0);
  bar->SetMax(area);
  bar->SetPageSize(client);
  bar->SetLargeChange(client);
  bar->SetSmallChange(Tree->ScrollBarOptions()->VerticalIncrement());
  // The tree's offset goes negative as it scrolls down, while the bar counts up: offset -40 is
  // position 40, and ScrollTreeFromBar negates it back.
  bar->SetPosition(std::abs(Tree->OffsetY()));
  if (RepaintNow) bar->Repaint();
  const bool shown = client != area;
  // Must be read before SetVisible overwrites the old state; the tree is placed again only when
  // the bar appears or goes.
  const bool realign = bar->Visible() != shown;
  bar->SetVisible(shown);
  if (TSizeGrabber* grabber = DropDown->Grabber()) grabber->SetTransparent(!shown);
  // The tree takes or gives back the bar's column.
  if (realign) PlaceTreeBesideBar(DropDown, Tree, DropDown->Width(), DropDown->Height());
}

void ScrollTreeFromBar(vt::TBaseVirtualTree* Tree, const TMessage& Message) {
  if (!Tree) return;
  const int code = LOWORD(Message.WParam);
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
    Tree->SetOffsetY(-int(short(HIWORD(Message.WParam))));
  else
    SendMessageW(Tree->Handle(), WM_VSCROLL, Message.WParam, 0);
}

void PlaceTreeBesideBar(TDropDownWnd* DropDown, vt::TBaseVirtualTree* Tree, int AWidth, int AHeight) {
  TOwnerDrawScrollbar* bar = DropDown->ScrollBar();
  if (!Tree || !bar) return;
  const bool shown = bar->Visible();
  const int barWidth = shown ? bar->Width() : 0;
  const int left = shown && (DropDown->DropDownState() & dsScrollBarLeft) ? barWidth : 0;
  // At width 200 with a visible bar of 17, the tree is 181 wide, starting at 17 or 0; with the bar
  // hidden it is 198 wide.
  Tree->SetBounds(left, 0, AWidth - barWidth - 2, AHeight - 2);
  if (!shown && DropDown->Grabber()) DropDown->Grabber()->BringToFront();
}

void PaintTreeUnderGrip(TDropDownWnd* DropDown, vt::TBaseVirtualTree* Tree, TCanvas* Canvas,
                        const std::function<void()>& PaintTree) {
  TSizeGrabber* grabber = DropDown->Grabber();
  if (!grabber || !grabber->Transparent() || grabber->Width() < 1 || grabber->Height() < 1) return PaintTree();
  const TPoint place = DropDown->GrabberPlaceInTree(Tree);
  const HRGN triangle = DropDown->GrabberRegion(grabber);
  OffsetRgn(triangle, place.x, place.y);
  // The clip is put back by region rather than SaveDC, which would also drop the objects
  // the canvas keeps selected.
  const HDC dc = Canvas->Handle();
  const HRGN before = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only if the DC has a clip region; otherwise restoring means selecting
  // null, which removes the clip.
  const bool clipped = GetClipRgn(dc, before) == 1;
  ExtSelectClipRgn(dc, triangle, RGN_DIFF);
  PaintTree();
  SelectClipRgn(dc, clipped ? before : nullptr);
  ExtSelectClipRgn(dc, triangle, RGN_AND);
  DropDown->PaintGrabberOverTree(Canvas, Tree, Tree->Color());
  SelectClipRgn(dc, clipped ? before : nullptr);
  DeleteObject(before);
  DeleteObject(triangle);
}

}  // namespace vet
