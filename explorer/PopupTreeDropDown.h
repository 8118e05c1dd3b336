#pragma once
// TPopupTreeDropDown: what the explorer combo box's two pop-up lists share about the tree
// they host. The tree fills the window beside the scroll-bar column (under the grabber's
// column while the bar is hidden); the scroll bar follows the tree's range, page and offset
// and scrolls it through the window's WM_VSCROLL; the grip is drawn over the tree's corner
// while the grabber is transparent; poThemeAware reaches the tree and the bar.
#include <functional>

#include "explorer/DropDownWnd.h"
#include "tree/BaseVirtualTree.h"

namespace vet {

class TPopupTreeDropDown : public TDropDownWnd {
  QUORVEX_CLASS(TPopupTreeDropDown, TDropDownWnd)

public:
  ~TPopupTreeDropDown() override;

  // With poThemeAware the tree and the scroll bar draw themed.
  void SetPopupOptions(TPopupOptions Value) override;
  // WM_VSCROLL from the scroll bar: thumb moves set the tree's offset, every other code goes
  // to the tree; then the bar follows.
  void Dispatch(gui::TMessage& Message) override;
  // For the tree's painting: runs PaintTree (the tree's own painting on Canvas), keeping the
  // grip's corner triangle for the grip drawn over the tree while the grabber is transparent.
  void PaintTreeUnderGrip(gui::TCanvas* Canvas, const std::function<void()>& PaintTree);

protected:
  // RepaintBar: the scroll bar repaints at once whenever it is brought up to date.
  TPopupTreeDropDown(gui::TComponent* AOwner, bool RepaintBar);

  // The derived class's tree, made on first use (a factory the constructor cannot reach).
  virtual vt::TBaseVirtualTree* EnsureTree() = 0;
  // Takes a new tree in: parented, scrolled and focused through the window, without scroll
  // bars, bevels or border, rows 17 pixels high. The window frees it.
  void HostTree(vt::TBaseVirtualTree* Tree);

  // Range (the whole tree area), page (the tree's client height) and position (its offset);
  // the bar shows only while the tree does not fit, and the grabber is transparent exactly
  // while the bar is hidden. Nothing while the tree has no height.
  void UpdateScrollBar() override;
  int ItemHeight() override;
  void RealignChildren(int AWidth, int AHeight) override;

private:
  vt::TBaseVirtualTree* FHostedTree = nullptr;  // owned child
  bool FRepaintBar;
};

}  // namespace vet
