// Painting inside a cell: tree lines with their dotted brush, expand buttons and their
// bitmaps, check images and node images with their events.
#include <algorithm>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/controls/ImageList.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumns.h"
#include "tree/core/CheckImages.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

// Eight rows of a monochrome pattern, low 8 bits used: 0 bits take the line colour.
constexpr uint16_t DottedPattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
constexpr uint16_t SolidPattern[8] = {};

// Check image indexes by type (check box, radio button, push button) and state: disabled,
// enabled, enabled and hot.
constexpr int CheckImageTable[3][6][3] = {
    {{12, 9, 10}, {12, 11, 11}, {16, 13, 14}, {16, 15, 15}, {20, 17, 18}, {20, 19, 19}},
    {{4, 1, 2}, {4, 3, 3}, {8, 5, 6}, {8, 7, 7}, {20, 17, 18}, {20, 19, 19}},
    {{24, 21, 22}, {24, 23, 23}, {24, 21, 22}, {24, 23, 23}, {20, 17, 18}, {20, 19, 19}},
};

// Marks the transparent pixels of the drawn buttons. It is also the initial fill, which stays in
// place for modes that name no colour of their own.
constexpr TColor Magenta = TColor(0xFF00FF);

}  // namespace

// --- Line images and tree lines ---

int TBaseVirtualTree::BuildLineImage(PVirtualNode Node, TLineImage& LineImage) {
  const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
  const bool showRoot = paint.Contains(toShowRoot);
  // One entry per indent level, outermost first, with the node's own connector last. A node with
  // two ancestors below FRoot gets three entries when the root level is shown and two when it is
  // not. A top level node without the root level gets none.
  int levels = showRoot ? 1 : 0, selectedAncestors = 0;
  for (PVirtualNode p = Node->Parent; p != FRoot; p = p->Parent) {
    ++levels;
    if (p->Flags.Contains(nfSelected)) ++selectedAncestors;
  }
  // Sized before the early return, so the image has its full number of levels even when no lines
  // are wanted. The count of selected ancestors is complete by now too, and every exit returns it.
  LineImage.assign(size_t(levels), ltNone);
  if (!paint.Contains(toShowTreeLines) || (paint.Contains(toHideTreeLinesIfThemed) && FStates.Contains(tsUseThemes)))
    return selectedAncestors;
  const bool topLevel = Node->Parent == FRoot;
  const auto hasNext = [this](PVirtualNode N) { return GetNextVisibleSiblingNode(N) != nullptr; };
  const auto hasPrevious = [this](PVirtualNode N) { return GetPreviousVisibleSiblingNode(N) != nullptr; };
  if (levels == 0) return selectedAncestors;
  if (paint.Contains(toChildrenAbove)) {
    // With children above, the parent lies below the node, so the connector runs down to it even
    // from the last sibling. Just a top level node without a next sibling has nothing below to
    // connect to.
    const bool down = !topLevel || hasNext(Node);
    LineImage.back() = hasPrevious(Node) ? (down ? ltTopDownRight : ltTopRight) : (down ? ltBottomRight : ltRight);
    // The last entry is the node's own, so its parent's is at levels - 2. When the root level is
    // hidden the index runs out before the top level ancestor, which has no entry then.
    int index = levels - 2;
    for (PVirtualNode p = Node->Parent; p != FRoot && index >= 0; p = p->Parent, --index)
      if (hasPrevious(p)) LineImage[size_t(index)] = ltTopDown;
    return selectedAncestors;
  }
  if (!topLevel) {
    LineImage.back() = hasNext(Node) ? ltTopDownRight : ltTopRight;
    int index = levels - 2;
    // Stops short of the top level ancestor. Its entry exists only when the root level is shown
    // and is filled in below.
    for (PVirtualNode p = Node->Parent; p->Parent != FRoot && index >= 0; p = p->Parent, --index)
      LineImage[size_t(index)] = hasNext(p) ? ltTopDown : ltNone;
  }
  if (showRoot) {
    if (topLevel) {
      const bool first = !hasPrevious(Node), last = !hasNext(Node);
      // A lone top level node gets just the stub to the right, the last one a line from above, the
      // first one a line to below, and those between them both.
      LineImage[0] = first && last ? ltRight : last ? ltTopRight : first ? ltBottomRight : ltTopDownRight;
    } else {
      PVirtualNode top = Node;
      while (top->Parent != FRoot) top = top->Parent;
      // The line at the root level passes this row if the top level ancestor has a sibling further
      // down to reach.
      LineImage[0] = hasNext(top) ? ltTopDown : ltNone;
    }
  }
  return selectedAncestors;
}

namespace {

// One pixel wide or high: the line brush's 0 bits in the canvas font colour, its 1 bits in Back.
void FillWithLineBrush(TCanvas* Canvas, TColor Back, HBRUSH LineBrush, const TRect& R) {
  // The line colour travels in the canvas font, so PaintTreeLines must set the font colour before
  // it draws segments.
  Canvas->Brush()->SetColor(Back);
  HDC dc = Canvas->Handle();
  SetTextColor(dc, ColorToRGB(Canvas->Font()->Color()));
  SetBkColor(dc, ColorToRGB(Back));
  FillRect(dc, &R, LineBrush);
}

}  // namespace

void TBaseVirtualTree::DrawDottedHLine(const TVTPaintInfo& PaintInfo, int Left, int Right, int Top) {
  // Both ends are included and may come in either order, which right-to-left drawing relies on:
  // Left 20 and Right 10 fill the 11 pixels from 10 to 20.
  FillWithLineBrush(PaintInfo.TargetCanvas, Color(), FDottedBrush,
                    {std::min(Left, Right), Top, std::max(Left, Right) + 1, Top + 1});
}

void TBaseVirtualTree::DrawDottedVLine(const TVTPaintInfo& PaintInfo, int Top, int Bottom, int Left) {
  FillWithLineBrush(PaintInfo.TargetCanvas, Color(), FDottedBrush,
                    {Left, std::min(Top, Bottom), Left + 1, std::max(Top, Bottom) + 1});
}

void TBaseVirtualTree::DrawLineSegment(const TVTPaintInfo& PaintInfo, int X, bool Reverse, TVTLineType LineType,
                                       int VAlign, int Height, int Top) {
  const int indent = int(FIndent);
  // The far edge faces the node's content, the near edge faces away from it. With X 0 and an
  // indent of 20, mid is 10, far 20 and near 0; reversed, far is 0 and near 20.
  const int mid = X + indent / 2, far = Reverse ? X : X + indent, near = Reverse ? X + indent : X;
  const int v = Top + VAlign, bottom = Top + Height;
  // Per line type: the vertical part (none, top to bottom, middle to bottom, top to middle,
  // or at the near edge) and the horizontal part (none, middle to the far edge, or along the
  // bottom).
  enum Vertical { vNone, vFull, vLower, vUpper, vNear };
  enum Horizontal { hNone, hToFar, hBottom };
  // Indexed directly by the line type, so the entries must stay in the order of the TVTLineType
  // values, and a new type needs an entry here.
  static constexpr std::pair<Vertical, Horizontal> shapes[] = {
      {vNone, hNone},  {vLower, hToFar}, {vFull, hNone}, {vFull, hToFar},
      {vNone, hToFar}, {vUpper, hToFar}, {vNear, hNone}, {vNear, hBottom}};
  const auto [vertical, horizontal] = shapes[LineType];
  switch (vertical) {
    case vNone: break;
    case vFull: DrawDottedVLine(PaintInfo, Top, bottom, mid); break;
    case vLower: DrawDottedVLine(PaintInfo, v, bottom, mid); break;
    case vUpper: DrawDottedVLine(PaintInfo, Top, v, mid); break;
    case vNear: DrawDottedVLine(PaintInfo, Top, bottom, near); break;
  }
  if (horizontal == hToFar) DrawDottedHLine(PaintInfo, mid, far, v);
  else if (horizontal == hBottom) DrawDottedHLine(PaintInfo, X, X + indent, bottom);
}

void TBaseVirtualTree::PaintTreeLines(const TVTPaintInfo& PaintInfo, int VAlignment, int IndentSize,
                                      const std::vector<TVTLineType>& LineImage) {
  const int count = std::min(IndentSize, int(LineImage.size()));
  const bool reverse = PaintInfo.BiDi != bdLeftToRight;
  const int indent = int(FIndent);
  const int height = int(PaintInfo.Node->NodeHeight);
  const auto xOf = [&](int Level) {
    // Right-to-left levels count from the right edge. With the edge at 200 and an indent of 18,
    // level 0 starts at 182 and level 1 at 164.
    return reverse ? PaintInfo.CellRect.right - indent - Level * indent : PaintInfo.CellRect.left + Level * indent;
  };
  if (FLineMode == lmNormal) {
    PaintInfo.TargetCanvas->Font()->SetColor(FColors->TreeLineColor());
    for (int level = 0; level < count; ++level)
      DrawLineSegment(PaintInfo, xOf(level), reverse, LineImage[size_t(level)], VAlignment, height,
                      PaintInfo.CellRect.top);
    return;
  }
  // Outside the normal line mode the indent shows bands made of grid lines, so without grid lines
  // there is nothing to draw.
  if (!PaintInfo.Options.Contains(cpoGridLines) || count == 0) return;
  PVirtualNode node = PaintInfo.Node;
  // Below an open node its children continue the band, so its row gets left edges and no bottom
  // line.
  const bool openWithChildren = node->Flags.Contains(nfExpanded) && !node->Flags.Contains(nfChildrenAllHidden);
  TLineImage bands(LineImage.size(), ltNone);
  // Goes from the innermost level outwards, because a level without its own connector takes its
  // band from the next one, which must already be known.
  for (int level = count - 1; level >= 0; --level) {
    TVTLineType band = ltNone;
    if (openWithChildren) {
      band = ltLeft;
    } else {
      switch (LineImage[size_t(level)]) {
        case ltBottomRight:
        case ltTopDownRight:
        case ltRight:
        case ltTopRight: band = ltLeftBottom; break;
        case ltNone:
        case ltTopDown: {
          const bool inside = level + 1 < int(LineImage.size());
          const TVTLineType nextType = inside ? LineImage[size_t(level + 1)] : ltNone;
          const TVTLineType nextBand = inside ? bands[size_t(level + 1)] : ltNone;
          // The bottom line spreads outwards below a last child. {ltNone, ltTopRight} gives
          // ltLeftBottom at level 1, and level 0 copies it. In {ltTopDown, ltTopDownRight} a
          // sibling still follows, so level 0 gets a left edge alone.
          band = nextType == ltNone || nextType == ltTopRight ? nextBand : ltLeft;
          break;
        }
        case ltLeft:
        case ltLeftBottom: band = ltNone; break;
      }
    }
    bands[size_t(level)] = band;
  }
  PaintInfo.TargetCanvas->Font()->SetColor(FColors->GridLineColor());
  for (int level = 0; level < count; ++level)
    DrawLineSegment(PaintInfo, xOf(level), reverse, bands[size_t(level)], VAlignment, height - 1,
                    PaintInfo.CellRect.top);
}

// --- Buttons and the line brush ---

void TBaseVirtualTree::PrepareBitmaps(bool NeedButtons, bool NeedLines) {
  if (NeedButtons) {
    constexpr int size = 9;
    TColor fill = Magenta;
    if (FButtonFillMode == fmTreeColor) fill = Color();
    else if (FButtonFillMode == fmWindowColor) fill = clWindow;
    // Plus and minus; the hot ones look alike unless a theme supplies hot glyphs.
    for (int expanded = 0; expanded < 2; ++expanded) {
      TBitmap* button = FButtons[size_t(expanded)].get();
      // The shaded button comes complete from a resource; the other styles are drawn below.
      if (FButtonStyle == bsRectangle && FButtonFillMode == fmShaded) {
        button->LoadFromResourceName(HInstance, expanded ? "VT_XPBUTTONMINUS" : "VT_XPBUTTONPLUS");
      } else {
        button->SetPixelFormat(pf24bit);
        button->SetSize(size, size);
        TCanvas* canvas = button->Canvas();
        canvas->Brush()->SetColor(Magenta);
        // Pixels the shape does not cover stay magenta and so become transparent, such as the area
        // around a triangle.
        canvas->FillRect({0, 0, size, size});
        button->SetTransparentColor(Magenta);
        button->SetTransparent(true);
        if (FButtonStyle == bsTriangle) {
          canvas->Brush()->SetColor(clBlack);
          canvas->Pen()->SetColor(clBlack);
          // Expanded points down with its tip at (4, 6), collapsed points right with its tip at
          // (6, 4).
          const TPoint minus[] = {{0, 2}, {8, 2}, {4, 6}}, plus[] = {{2, 0}, {6, 4}, {2, 8}};
          canvas->Polygon(expanded ? std::span<const TPoint>(minus) : std::span<const TPoint>(plus));
        } else {
          canvas->Brush()->SetColor(fill);
          // A clear brush leaves the magenta background inside the frame, so the tree shows
          // through the button.
          if (FButtonFillMode == fmTransparent) canvas->Brush()->SetStyle(bsClear);
          canvas->Pen()->SetColor(FColors->TreeLineColor());
          canvas->Rectangle(0, 0, size, size);
          canvas->Pen()->SetColor(Font()->Color());
          canvas->MoveTo(2, size / 2);
          // LineTo leaves out its end point. With size 9 the line covers pixels 2 to 6, centred on
          // 4.
          canvas->LineTo(size - 2, size / 2);
          if (!expanded) {
            canvas->MoveTo(size / 2, 2);
            canvas->LineTo(size / 2, size - 2);
          }
        }
      }
      // Slots 0 and 1 hold plus and minus, 2 and 3 their hot versions. PaintNodeButton computes
      // the same index.
      FButtons[size_t(expanded + 2)]->Assign(button);
    }
  }
  if (NeedLines) {
    // The tree owns this brush, and a GDI object is not freed by overwriting its handle.
    if (FDottedBrush) DeleteObject(FDottedBrush);
    const void* bits = FLineStyle == lsSolid ? SolidPattern : DottedPattern;
    if (FLineStyle == lsCustomStyle) {
      // The dotted pattern is the default, so a handler that leaves the pointer alone gets dots. A
      // replacement must supply 16 bytes, as CreateBitmap reads each of the 8 monochrome rows as a
      // 16-bit word.
      void* custom = const_cast<uint16_t*>(DottedPattern);
      DoGetLineStyle(custom);
      bits = custom;
    }
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    FDottedBrush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
  }
}

void TBaseVirtualTree::PaintNodeButton(TCanvas* Canvas, PVirtualNode Node, TColumnIndex, const TRect& R, int ButtonX,
                                       int ButtonY, TBiDiMode BidiMode) {
  const bool hot = TreeOptionsObject()->PaintOptions().Contains(toHotTrack) && Node == FHotNode && FHotNodeButtonHit;
  TBitmap* bitmap = FButtons[size_t((Node->Flags.Contains(nfExpanded) ? 1 : 0) + (hot ? 2 : 0))].get();
  // Mirrored, the offset counts from the right edge to the button's right side: with the edge at
  // 100, ButtonX 4 and a width of 9, the button starts at 87.
  const int x = BidiMode != bdLeftToRight ? R.right - ButtonX - bitmap->Width() : R.left + ButtonX;
  Canvas->Draw(x, ButtonY + R.top, bitmap);
}

// --- Check images ---

int TBaseVirtualTree::GetCheckImage(PVirtualNode Node, TCheckType ImgCheckType, TCheckState ImgCheckState,
                                    bool ImgEnabled) {
  bool hot = false;
  // A node overrides the type, state and enabled arguments. They matter only for a call without a
  // node, which never gets a hot image.
  if (Node) {
    if (Node->CheckType == ctNone) return -1;
    // The image table has no rows for the tri-state type, so it shares those of the check box,
    // whose states cover it.
    ImgCheckType = Node->CheckType == ctTriStateCheckBox ? ctCheckBox : Node->CheckType;
    ImgCheckState = Node->CheckState;
    ImgEnabled = !Node->Flags.Contains(nfDisabled) && Enabled();
    hot = Node == FHotNode;
  }
  if (ImgCheckType < ctCheckBox) return -1;
  const auto& entry = CheckImageTable[ImgCheckType - ctCheckBox][ImgCheckState];
  // A disabled node takes the first column even under the mouse. An enabled check box in its first
  // state gives 9, or 10 when hot.
  return ImgEnabled ? entry[hot ? 2 : 1] : entry[0];
}

TCustomImageList* TBaseVirtualTree::GetCheckImageListFor(TCheckImageKind Kind) { return CheckImageListFor(Kind); }

void TBaseVirtualTree::PaintCheckImage(const TVTPaintInfo& PaintInfo) {
  const TVTImageInfo& slot = PaintInfo.ImageSlots[CheckImageSlot];
  if (!slot.ImageList) return;
  TColor blend = slot.ImageList->BlendColor();
  // Selected nodes blend with the selection colour, and popup mode counts as focused. A ghosted
  // image keeps the list's own blend colour.
  if (PaintInfo.Node->Flags.Contains(nfSelected) && !slot.Ghosted)
    blend = Focused() || TreeOptionsObject()->PaintOptions().Contains(toPopupMode)
                ? FColors->FocusedSelectionColor()
                : FColors->UnfocusedSelectionColor();
  slot.ImageList->Draw(PaintInfo.TargetCanvas, slot.Left, slot.Top, slot.Index, ILD_TRANSPARENT, true, blend);
}

// --- Node images ---

TCustomImageList* TBaseVirtualTree::DoGetImageIndex(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                                    bool& Ghosted, int& Index) {
  // The extended event replaces the plain one, which is then not called. A null list from either
  // path makes FillImageInfo fall back to its default list.
  if (OnGetImageIndexEx) {
    TCustomImageList* list = nullptr;
    OnGetImageIndexEx(this, Node, Kind, Column, Ghosted, Index, list);
    return list;
  }
  OnGetImageIndex(this, Node, Kind, Column, Ghosted, Index);
  return nullptr;
}

void TBaseVirtualTree::DoGetImageText(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                      std::u16string& ImageText) {
  OnGetImageText(this, Node, Kind, Column, ImageText);
}

void TBaseVirtualTree::DoGetLineStyle(void*& Bits) { OnGetLineStyle(this, Bits); }

bool TBaseVirtualTree::HasImage(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column) {
  // Starts at -1 so that an event that sets no index means no image. Asking runs the same
  // application handler as painting does.
  int index = -1;
  bool ghosted = false;
  DoGetImageIndex(Node, Kind, Column, ghosted, index);
  return index >= 0;
}

void TBaseVirtualTree::FillImageInfo(TVTPaintInfo& PaintInfo, TVTImageKind Kind, TCustomImageList* DefaultImages,
                                     int SlotIndex) {
  TVTImageInfo& slot = PaintInfo.ImageSlots[size_t(SlotIndex)];
  // Reset before the event, so a slot filled for an earlier cell cannot leak its image into this
  // one. The list may be set while the index is still -1.
  slot.Index = -1;
  slot.Ghosted = false;
  TCustomImageList* list = DoGetImageIndex(PaintInfo.Node, Kind, PaintInfo.Column, slot.Ghosted, slot.Index);
  slot.ImageList = list ? list : DefaultImages;
}

void TBaseVirtualTree::PaintImage(TVTPaintInfo& PaintInfo, int SlotIndex, bool DoOverlay) {
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  PVirtualNode node = PaintInfo.Node;
  // The mark counts only while a cut is pending; copied nodes carry it without looking faded.
  const bool cutMarked = node->Flags.Contains(nfCutCopyMarked) && FStates.Contains(tsCutPending);
  const bool showGhost = Focused() || paint.Contains(toGhostedIfUnfocused);
  TVTImageInfo& overlay = PaintInfo.ImageSlots[OverlayImageSlot];
  if (DoOverlay) FillImageInfo(PaintInfo, ikOverlay, FImages, OverlayImageSlot);
  else overlay.Index = -1;
  const TVTImageInfo& slot = PaintInfo.ImageSlots[size_t(SlotIndex)];
  if (!slot.ImageList) return;
  const bool enabled = !node->Flags.Contains(nfDisabled) && Enabled();
  const bool selected = node->Flags.Contains(nfSelected);
  const TColor blend = selected && !slot.Ghosted ? clDefault : Color();
  unsigned style = ILD_TRANSPARENT;
  // The image list style holds the overlay number, counted from 1, in four bits from bit 8 up.
  // Index 2 becomes 3 << 8, and index 14 is the highest that fits.
  if (overlay.Index >= 0 && overlay.Index <= 14) style |= unsigned(overlay.Index + 1) << 8;
  // A selected node's image is blended only where the image itself has to show the selection, so
  // not with full row selection or grid extensions. Ghosted and cut nodes are blended in either
  // case.
  if (showGhost && paint.Contains(toUseBlendedImages) &&
      (slot.Ghosted ||
       (selected && !options->SelectionOptions().Contains(toFullRowSelect) &&
        !options->MiscOptions().Contains(toGridExtensions)) ||
       cutMarked))
    style |= ILD_BLEND50;
  if (slot.ImageList->ImageType() == itMask) style |= ILD_MASK;
  slot.ImageList->Draw(PaintInfo.TargetCanvas, slot.Left, slot.Top, slot.Index, style, enabled, blend);
  // Indexes from 15 up do not fit the style bits, so they are drawn as a second image at the same
  // place.
  if (overlay.Index >= 15 && overlay.ImageList)
    overlay.ImageList->Draw(PaintInfo.TargetCanvas, slot.Left, slot.Top, overlay.Index, style, enabled, blend);
}

}  // namespace vt
