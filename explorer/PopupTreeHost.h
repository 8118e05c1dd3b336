#pragma once
// What the explorer combo box's two pop-up lists share about the tree they host: the
// drop-down's scroll bar kept in step with the tree, the bar's scrolling passed on to it, the
// tree placed beside the scroll-bar column, and the tree painted under a grip drawn over its
// corner while the grabber is transparent.
#include <functional>

#include "explorer/DropDownWnd.h"
#include "tree/BaseVirtualTree.h"

namespace vet {

// Range (the whole tree area), page (the tree's client height) and position (its offset) of
// the tree; the bar shows only while the tree does not fit, and the grabber is transparent
// exactly while the bar is hidden. Nothing while the tree has no height.
void SyncScrollBarToTree(TDropDownWnd* DropDown, vt::TBaseVirtualTree* Tree, bool RepaintNow);
// The drop-down's WM_VSCROLL (its scroll bar's steps): thumb moves set the tree's offset,
// every other code goes to the tree as WM_VSCROLL.
void ScrollTreeFromBar(vt::TBaseVirtualTree* Tree, const gui::TMessage& Message);
// The tree fills the window beside the scroll bar (under the grabber's column while the bar
// is hidden, the grabber then above it).
void PlaceTreeBesideBar(TDropDownWnd* DropDown, vt::TBaseVirtualTree* Tree, int AWidth, int AHeight);
// Runs PaintTree (the tree's own painting on Canvas), keeping the grip's corner triangle for
// the grip drawn over the tree's content when the grabber is transparent.
void PaintTreeUnderGrip(TDropDownWnd* DropDown, vt::TBaseVirtualTree* Tree, gui::TCanvas* Canvas,
                        const std::function<void()>& PaintTree);

}  // namespace vet
