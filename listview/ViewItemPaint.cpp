// The item painter's painting: the sequence of one cell and each of its steps.
#include <algorithm>
#include <cmath>
#include <memory>

#include "listview/AlphaBlender.h"
#include "listview/BitmapBlend.h"
#include "listview/CheckGlyph.h"
#include "listview/Column.h"
#include "listview/ControlObjects.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/Startup.h"
#include "listview/TextFlags.h"
#include "listview/ViewItem.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/controls/ImageList.h"
#include "shell/drawing/AlphaBlending.h"
#include "shell/drawing/Gradient.h"
#include "shell/drawing/TextDrawing.h"

namespace lv {

namespace {

bool ReportView(TCustomBriskListview* Owner) {
  return Owner->View() == elsReport || Owner->View() == elsReportThumb;
}

// The process's blender, or one of our own before the list view's start-up made it.
TBriskAlphaBlender* SharedBlender() {
  // Built once, on the first call, and used only while the global pointer is null; the pointer is
  // read again each time, so the shared blender takes over as soon as it exists.
  static TBriskAlphaBlender fallback;
  return AlphaBlender ? AlphaBlender : &fallback;
}

// R in the device coordinates of Canvas (whose window origin may be moved).
gui::TRect ToDevice(gui::TCanvas* Canvas, const gui::TRect& R) {
  win::POINT corners[2] = {{R.left, R.top}, {R.right, R.bottom}};
  // Converts both corners in place. With the window origin at 0, 100 and no scaling, a top of 120
  // becomes 20.
  win::LPtoDP(Canvas->Handle(), corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

std::unique_ptr<gui::TBitmap> Bitmap32(int Width, int Height) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(gui::pf32bit);
  bitmap->SetSize(Width, Height);
  return bitmap;
}

// Mixes a vertical gradient 80:20 over the 32-bit Background, smoothed first when asked.
void MixGradient(gui::TBitmap* Background, gui::TColor Top, gui::TColor Bottom, bool Smooth) {
  const int width = Background->Width(), height = Background->Height();
  auto gradient = Bitmap32(width, height);
  shell::DrawVerticalGradient(0, 0, width, height - 1, Top, Bottom, 0, height, gradient->Canvas());
  // The result ends up in Background, which callers then copy back. A channel of 200 in the
  // gradient over 100 in the background comes to about 180.
  BlendBitmaps(gradient.get(), Background, 80, 20, Smooth);
}

}  // namespace

// Paints from back to front: frame, selection background, image, caption, focus rectangle, check
// box. Every step reads the one record that Layout fills, so they agree on positions. The
// selection background can blend with the pixels already on the canvas, so it has to come before
// the image and the caption.
void TBriskViewItem::Paint(TBriskItem* Item, TBriskColumn* Column, bool Force, const gui::TRect& Rect,
                           gui::TCanvas* Canvas) {
  TCustomBriskListview* owner = OwnerListview();
  if (!Item->Visible() || !owner || !Canvas) return;
  TBriskCanvasStore* store = CanvasStore();
  // The steps below change font, brush and pen freely. Both the normal exit and the catch block
  // restore the canvas, so a throwing step can't leave its settings to the next cell.
  store->SaveCanvas(Canvas);
  try {
    const std::u16string caption = Column ? Item->GetCaptions(Column->Index()) : Item->Caption();
    TBriskRectArrayObject rects;
    Layout(Item, Column, rects, caption, Canvas);
    bool handled = false;
    PaintBefore(Item, Column, handled, rects, Canvas, caption);
    if (!handled) {
      TBriskEditManager* edit = owner->EditManager();
      const bool editing = owner->EditActive() && edit->Item == Item;
      if (!editing) PaintItemBackground(Item, Column, Force, Rect, Canvas, rects, caption);
      PaintImage(Item, Column, Canvas, 0, rects, caption);
      // While an item is edited its background is left out and its caption is withheld where the
      // editor sits. In the report views only the edited column loses its caption: with column 0
      // in edit, column 1 still shows its text. In other views the item's caption is withheld
      // altogether. Image and check box are painted either way.
      if (!editing || (ReportView(owner) && Column != edit->Column)) {
        PaintCaptionText(Item, Column, CaptionLineLimit(Item, Column), Canvas, rects, caption);
        if (owner->Selection()->ShowFocusRect) PaintFocusRect(Item, Column, Canvas, rects, caption);
      }
      PaintCheckBox(Item, Column, Canvas, rects);
      PaintAfter(Item, Column, rects, Canvas, caption);
    }
  } catch (...) {
    store->RestoreCanvas(Canvas);
    throw;
  }
  store->RestoreCanvas(Canvas);
}

void TBriskViewItem::PaintBefore(TBriskItem* Item, TBriskColumn*, bool& Handled, const TBriskRectArrayObject& Rects,
                                 gui::TCanvas* Canvas, const std::u16string&) {
  Handled = false;
  if (Item->FrameWidth() <= 0) return;
  // FrameRect draws with the brush, not the pen, so the frame colour goes there.
  Canvas->Brush()->SetColor(Item->FrameColor());
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->FrameRect(Rects.CellBounds);
}

// Replaces only the left and right edges. A row of 0, 40, 500, 60 with a first column at 0 that is
// 120 wide becomes 0, 40, 120, 60. The owning control must exist.
gui::TRect TBriskViewItem::FirstColumnSpan(gui::TRect R) const {
  TCustomBriskListview* owner = OwnerListview();
  TBriskColumn* first = owner->Header()->FirstColumn();
  if (!ReportView(owner) || !first) return R;
  R.left = first->DisplayRect().left;
  R.right = R.left + first->Width();
  return R;
}

// Picks the rectangle by the first case that applies: merged selection in a report view, whole-row
// selection, the focused item while the focus shows, then any other item. An empty result tells
// PaintItemBackground to paint nothing.
gui::TRect TBriskViewItem::SelectionRect(TBriskItem* Item, const TBriskRectArrayObject& Rects) {
  TCustomBriskListview* owner = OwnerListview();
  TBriskSelectionManager* selection = owner->Selection();
  const bool selected = Item->Selected() || Item->Highlighted();
  // The whole row, starting at the selection's left unless the cell or the image belongs to it.
  const auto row = [&](gui::TRect R, int Left) {
    // Moves only the left edge; top, right and bottom stay those of the row or the run.
    if (!selection->WholeCellSelection && !selection->SelectionIncludesImage) R.left = Left;
    return R;
  };
  const auto withImage = [&](const gui::TRect& R) {
    return selection->SelectionIncludesImage ? win::RectUnion(R, Rects.ImageArea) : R;
  };
  if (selection->MergeSelections && ReportView(owner) && selected) {
    TBriskSelectionGroup* run = Item->SelectionGroup();
    // A selected or highlighted item outside any run paints its own row.
    if (!run) return row(Item->DisplayRect(), Rects.SelectionArea.left);
    if (Item->Highlighted()) return row(Item->DisplayRect(), Rects.CaptionArea.left);
    // The anchor fills the rectangle of the whole run and the other members return empty. If each
    // member filled it, a blended background would be mixed once per row and grow denser.
    return run->Anchor == Item ? row(run->DisplayRect, Rects.SelectionArea.left) : gui::TRect{};
  }
  if (RowSelect() && selected)
    return row(Item->DisplayRect(), Rects.SelectionArea.left);
  // The focused item uses the full selection area, the same base PaintFocusRect uses, so
  // background and focus rectangle match.
  if (Item->Focused() && (owner->Focused() || selection->ShowWhenUnfocused)) {
    if (selection->WholeCellSelection) return FirstColumnSpan(win::RectUnion(Item->DisplayRect(), Rects.FullSelectionArea));
    return withImage(Rects.FullSelectionArea);
  }
  if (selection->WholeCellSelection) return FirstColumnSpan(Item->DisplayRect());
  return withImage(Rects.SelectionArea);
}

// Chooses colours by focus state, asks SelectionRect for the area, lets AdjustSelectionRect alter
// it, then fills it in one of several styles. The colours are put on the canvas first because the
// styles below draw with its current pen and brush.
void TBriskViewItem::PaintItemBackground(TBriskItem* Item, TBriskColumn* Column, bool Force, const gui::TRect&,
                                         gui::TCanvas* Canvas, const TBriskRectArrayObject& Rects,
                                         const std::u16string&) {
  TCustomBriskListview* owner = OwnerListview();
  TBriskSelectionManager* selection = owner->Selection();
  const bool selected = Item->Selected() || Item->Highlighted();
  // Without Force only column 0 of a selected or highlighted item gets a background, and none at
  // all where rows select as a whole. A null column counts as column 0.
  if (!Force && !(selected && ColumnIndex(Column) < 1 && !RowSelect())) return;

  // A highlighted item takes the focused look even when the control lacks the focus, unless the
  // control paints as disabled.
  const bool focusLook = owner->Focused() || (Item->Highlighted() && !owner->PaintAsDisabled()) ||
                         selection->ShowWhenUnfocused;
  gui::TColor text, pen, fill, top, bottom;
  if (focusLook) {
    text = selection->FocusedTextColor;
    pen = selection->FocusedItem() == Item && selection->ShowFocusRect ? gui::TColor(0xC0C0C0)
                                                                       : selection->FocusedFrameColor;
    fill = selection->FocusedFillColor;
    top = selection->GradientTopColor;
    bottom = selection->GradientBottomColor;
  } else {
    text = selection->UnfocusedTextColor;
    pen = selection->UnfocusedFrameColor;
    fill = selection->UnfocusedFillColor;
    // There are no separate gradient colours for the unfocused look, so it runs from the control's
    // own colour to the unfocused fill.
    top = owner->Color();
    bottom = selection->UnfocusedFillColor;
  }
  Canvas->Font()->SetColor(text);
  Canvas->Pen()->SetColor(pen);
  Canvas->Brush()->SetColor(fill);
  Canvas->Brush()->SetStyle(gui::bsSolid);

  gui::TRect r = SelectionRect(Item, Rects);
  AdjustSelectionRect(Item, Column, r, Force);
  // Ends the work for members of a merged run other than its anchor.
  if (win::IsRectEmpty(&r)) return;
  const gui::TRect viewport = owner->ViewportRect();
  gui::TRect v;
  win::IntersectRect(&v, &r, &viewport);
  // Limits the gradient and blend work to what shows, since a merged run can be far taller than
  // the view. The right edge then moves out by the corner radius, but never past the selection, so
  // a rounded corner isn't drawn at the view's edge. With r ending at 1000, a viewport at 400 and
  // a radius of 8, v ends at 408; with r ending at 400 it stays at 400.
  if (!win::IsRectEmpty(&v)) v.right = std::min(v.right + selection->CornerRadius, r.right);

  const int radius = selection->CornerRadius;
  // A gradient alone is drawn opaque. Blending needs MMX; without it even a selection set to blend
  // with a gradient falls through to the solid rounded or plain rectangle at the end.
  if (selection->GradientSelection && !selection->BlendSelection) {
    if (!win::IsRectEmpty(&v))
      shell::DrawVerticalGradient(v.left, v.top, v.right, v.bottom - 1, top, bottom, v.top, v.bottom, Canvas);
    // Frames all of r, not just the visible part, and in the fill colour, because FrameRect uses
    // the brush.
    Canvas->FrameRect(r);
  } else if (selection->BlendSelection && shell::CpuHasMMX()) {
    if (win::IsRectEmpty(&v)) return;
    if (selection->RoundedSelection) {
      PaintBlendedRounded(Canvas, r, v, fill, top, bottom);
    } else if (selection->GradientSelection) {
      PaintGradientMix(Canvas, v, top, bottom);
    } else {
      // The blender is given device coordinates, hence the conversion; the Rectangle call after it
      // takes r in the canvas's own coordinates.
      SharedBlender()->BlendColorRect(owner, Canvas, ToDevice(Canvas, v), fill, selection->BlendLevel, false);
      // With a clear brush Rectangle draws only its outline; a solid one would cover the blend
      // just made.
      Canvas->Brush()->SetStyle(gui::bsClear);
      Canvas->Rectangle(r);
    }
  } else if (selection->RoundedSelection) {
    Canvas->RoundRect(r.left, r.top, r.right, r.bottom, radius, radius);
  } else {
    Canvas->Rectangle(r);
  }
}

// Copies the pixels under V, mixes the gradient into the copy and puts it back. V must not be
// empty, which the caller checks, and whatever should show through must already be on the canvas.
void TBriskViewItem::PaintGradientMix(gui::TCanvas* Canvas, const gui::TRect& V, gui::TColor Top,
                                      gui::TColor Bottom) {
  const int width = gui::RectWidth(V), height = gui::RectHeight(V);
  auto background = Bitmap32(width, height);
  background->Canvas()->CopyRect({0, 0, width, height}, Canvas, V);
  MixGradient(background.get(), Top, Bottom, OwnerListview()->Selection()->SmoothGradient);
  Canvas->CopyRect(V, background->Canvas(), {0, 0, width, height});
}

// Works on a copy of the visible part: the rounded outline is drawn first, then the gradient or
// colour wash goes over the outline and background together, so the frame line is tinted as well.
// The copy returns through a rounded clip region, which leaves the pixels outside the corners as
// they were.
void TBriskViewItem::PaintBlendedRounded(gui::TCanvas* Canvas, const gui::TRect& R, const gui::TRect& V,
                                         gui::TColor Wash, gui::TColor Top, gui::TColor Bottom) {
  TCustomBriskListview* owner = OwnerListview();
  TBriskSelectionManager* selection = owner->Selection();
  const int width = gui::RectWidth(V), height = gui::RectHeight(V), radius = selection->CornerRadius;
  auto copy = Bitmap32(width, height);
  gui::TCanvas* copyCanvas = copy->Canvas();
  copyCanvas->CopyRect({0, 0, width, height}, Canvas, V);
  copyCanvas->SetPen(Canvas->Pen());
  copyCanvas->Brush()->SetStyle(gui::bsClear);
  // Shifts the outline into the copy's coordinates. For R of 10, 20, 210, 60 and V of 10, 30, 210,
  // 60 it becomes 0, -10, 200, 30, so the top edge falls outside the copy and isn't drawn in the
  // middle of a partly scrolled selection.
  const gui::TRect outline = win::RectOffset(R, -V.left, -V.top);
  copyCanvas->RoundRect(outline.left, outline.top, outline.right, outline.bottom, radius, radius);
  if (selection->GradientSelection) {
    MixGradient(copy.get(), Top, Bottom, selection->SmoothGradient);
  } else {
    const win::HDC dc = copyCanvas->Handle();
    // Source and target are the same bitmap, so the wash is blended in place. ColorToRGB first
    // resolves a system colour to its real value.
    shell::AlphaBlendDC(dc, dc, {0, 0, width, height}, {0, 0}, shell::cbmConstantAlphaAndColor, selection->BlendLevel,
                        int(gui::ColorToRGB(Wash)));
  }
  // The copy goes back inside the rounded outline only, corners and far edges included.
  const gui::TRect device = ToDevice(Canvas, V);
  // Clip regions are measured in device units, so the region is built from the converted rectangle
  // and not from V.
  win::HRGN region = win::CreateRoundRectRgn(device.left, device.top, device.right + 1, device.bottom + 1, radius, radius);
  const win::HDC dc = Canvas->Handle();
  win::SelectClipRgn(dc, region);
  // SelectClipRgn replaces the whole clip instead of narrowing it, so the header clip has to be
  // applied again here and once more after the region is dropped.
  owner->ClipHeader(Canvas, false);
  Canvas->CopyRect(V, copyCanvas, {0, 0, width, height});
  win::SelectClipRgn(dc, nullptr);
  owner->ClipHeader(Canvas, false);
  // SelectClipRgn works with a copy of the region, so this function still owns the handle and must
  // delete it.
  win::DeleteObject(region);
}

void TBriskViewItem::DrawImage(gui::TCanvas* Canvas, gui::TCustomImageList* List, int Index, unsigned Style,
                               gui::TColor BlendColor, const gui::TRect& Area) {
  const int width = List->Width(), height = List->Height();
  const int areaWidth = gui::RectWidth(Area), areaHeight = gui::RectHeight(Area);
  // An image that fits is centred unscaled: 32 by 32 in an area 100 by 40 starts 34 from the left
  // and 4 from the top.
  if (areaWidth >= width && areaHeight >= height) {
    List->Draw(Canvas, Area.left + (areaWidth - width) / 2, Area.top + (areaHeight - height) / 2, Index, Style, true,
               BlendColor);
    return;
  }
  // Guards the divisions below; a list without a size draws nothing.
  if (width <= 0 || height <= 0) return;
  // Larger than the area: drawn at its size first (over the control's background, which
  // its transparent parts show), then scaled down proportionally and centred.
  auto image = Bitmap32(width, height);
  image->Canvas()->Brush()->SetColor(OwnerListview()->Color());
  image->Canvas()->FillRect({0, 0, width, height});
  List->Draw(image->Canvas(), 0, 0, Index, Style, true, BlendColor);
  // The smaller ratio keeps the proportions and fits both ways. An image of 96 by 48 in an area of
  // 48 by 48 gives 0.5 and 1, so it is drawn 48 by 24, starting 12 below the top.
  const double scale = std::min(double(areaWidth) / width, double(areaHeight) / height);
  const int scaledWidth = int(std::lround(width * scale)), scaledHeight = int(std::lround(height * scale));
  const int x = Area.left + (areaWidth - scaledWidth) / 2, y = Area.top + (areaHeight - scaledHeight) / 2;
  Canvas->StretchDraw({x, y, x + scaledWidth, y + scaledHeight}, image.get());
}

// Narrows the clip to the image areas, draws the thumbnail or the state image and item image, and
// puts the clip back. The clip must be undone on every way out, or the caption painted next would
// be cut to the image area.
void TBriskViewItem::PaintImage(TBriskItem* Item, TBriskColumn* Column, gui::TCanvas* Canvas, int,
                                const TBriskRectArrayObject& Rects, const std::u16string&) {
  TCustomBriskListview* owner = OwnerListview();
  // A thumbnail view goes on even with images turned off, since its thumbnails don't come from the
  // image lists.
  if (!owner->ShowImages() && !owner->ThumbnailView()) return;
  const win::HDC dc = Canvas->Handle();
  const gui::TRect images = win::RectUnion(Rects.ImageArea, Rects.StateImageArea);
  const bool clip = images != Rects.CellBounds;
  win::HRGN saved = nullptr;
  if (clip) {
    // GetClipRgn needs an existing region to copy into, so an empty one is made first.
    saved = win::CreateRectRgn(0, 0, 0, 0);
    // Only a result of 1 means a clip was set. Otherwise the region is deleted, and the null
    // handle tells unclip that there is nothing to put back.
    if (win::GetClipRgn(dc, saved) != 1) {
      win::DeleteObject(saved);
      saved = nullptr;
    }
    gui::TRect area;
    // Image areas may reach beyond the cell; the intersection keeps the drawing off neighbouring
    // cells.
    win::IntersectRect(&area, &images, &Rects.CellBounds);
    win::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    owner->ClipHeader(Canvas, false);
  }
  const auto unclip = [&] {
    if (!clip) return;
    if (saved) {
      win::SelectClipRgn(dc, saved);
      win::DeleteObject(saved);
    } else {
      // With no earlier clip to return to, all clipping is removed and the header clip is set
      // again.
      win::SelectClipRgn(dc, nullptr);
      owner->ClipHeader(Canvas, false);
    }
  };
  try {
    const int column = ColumnIndex(Column);
    bool drawDefault = true;
    if (owner->ThumbnailView()) {
      const int frame = Item->FrameWidth();
      const gui::TRect& a = Rects.ImageArea;
      Item->ThumbnailDraw(Canvas, {a.left + frame, a.top + frame, a.right - frame, a.bottom - frame}, SharedBlender(),
                          drawDefault);
    }
    // drawDefault stays true outside thumbnail views; in one, the thumbnail drawing may clear it
    // to suppress the list images.
    if (drawDefault && owner->ShowImages()) {
      bool custom = false;
      Item->ImageDrawIsCustom(column, custom);
      // Custom drawing replaces the state image, the item image and the overlay together, and it
      // is asked before any image index is looked up.
      if (custom) {
        Item->ImageDraw(column, Canvas, Rects, SharedBlender());
      } else {
        // Drawn before the item's image, which therefore ends up on top where the two areas
        // overlap.
        if (ShowsStateImage()) {
          const int state = Item->GetStateImageIndexes(column);
          gui::TCustomImageList* states = ImageListFor(Column, Item, 2);
          if (state >= 0 && states) DrawImage(Canvas, states, state, win::ILD_TRANSPARENT, gui::clNone, Rects.StateImageArea);
        }
        const int index = Item->GetImageIndexes(column);
        gui::TCustomImageList* list = ImageListFor(Column, Item, 0);
        if (index >= 0 && list) {
          TBriskSelectionManager* selection = owner->Selection();
          const auto& positions = owner->Header()->Positions();
          // Goes by display order, not column index: once columns are rearranged, the column shown
          // first counts.
          const bool firstPosition = !Column || (!positions.empty() && positions.front() == Column);
          unsigned style = win::ILD_TRANSPARENT;
          gui::TColor blend = gui::clNone;
          // A selected item needs the focused look to be tinted, in whichever column; a
          // highlighted one needs no focus but is tinted in the first displayed column only.
          if (selection->BlendImages && (((owner->Focused() || selection->ShowWhenUnfocused) && Item->Selected()) ||
                                         (Item->Highlighted() && firstPosition))) {
            style |= win::ILD_BLEND50;
            blend = selection->ImageBlendDefault ? gui::clHighlight : selection->FocusedFillColor;
          }
          // Comes after the selection test on purpose, so the ghost colour wins for an item that
          // is both selected and cut, ghosted or disabled.
          if (!Item->Enabled() || Item->Cut() || Item->Ghosted() || owner->PaintAsDisabled()) {
            style |= win::ILD_BLEND50;
            blend = owner->GhostColor();
          }
          // Overlays are numbered from 1 in the list, from 0 by the items.
          const int overlay = Item->GetImageOverlayIndexes(column);
          // The overlay field in the style has four bits, so 15 is the highest number it holds.
          // Item overlay 0 becomes 1 and 14 becomes 15; higher ones are left out, as they would
          // spill into other style bits.
          if (overlay >= 0 && overlay < 15) style |= win::INDEXTOOVERLAYMASK(unsigned(overlay + 1));
          DrawImage(Canvas, list, index, style, blend, Rects.ImageArea);
        }
      }
    }
  } catch (...) {
    unclip();
    throw;
  }
  unclip();
}

void TBriskViewItem::PaintCheckBox(TBriskItem* Item, TBriskColumn* Column, gui::TCanvas* Canvas,
                                   const TBriskRectArrayObject& Rects) {
  const int kind = Item->CheckKind();
  // The box belongs to column 0, or to a call without a column; other check kinds draw nothing.
  if ((kind != ectCheckBox && kind != ectRadioButton) || ColumnIndex(Column) > 0) return;
  const bool hotCheck = OwnerListview()->HotTrack()->HotItem() == Item;
  PaintCheckGlyph(kind, Canvas, Rects.CheckArea, Item->Enabled(), Item->Checked(), hotCheck, Item->FlatCheck(),
                  Item->CheckExtent());
}

void TBriskViewItem::PaintFocusRect(TBriskItem* Item, TBriskColumn* Column, gui::TCanvas* Canvas,
                                    const TBriskRectArrayObject& Rects, const std::u16string&) {
  TCustomBriskListview* owner = OwnerListview();
  // Asks for the real input focus: ShowWhenUnfocused keeps the selection colours but not this
  // rectangle. Where rows select as a whole nothing is drawn here.
  if (RowSelect() || !Item->Focused() || !owner->Focused() || ColumnIndex(Column) > 0) return;
  TBriskSelectionManager* selection = owner->Selection();
  gui::TRect r;
  if (selection->WholeCellSelection)
    r = FirstColumnSpan(win::RectUnion(Item->DisplayRect(), Rects.FullSelectionArea));
  else
    r = selection->SelectionIncludesImage ? win::RectUnion(Rects.FullSelectionArea, Rects.ImageArea)
                                          : Rects.FullSelectionArea;
  AdjustFocusRect(Item, Column, r, false);
  // The look of a focus rectangle depends on the canvas colours, and the caption step has just
  // left its own font colour behind, so both are set to known values. Drawing the same rectangle
  // twice would erase it, so it must be painted once per pass.
  Canvas->Brush()->SetColor(owner->Color());
  Canvas->Brush()->SetStyle(gui::bsSolid);
  Canvas->Font()->SetColor(gui::clBlack);
  Canvas->DrawFocusRect(r);
}

void TBriskViewItem::PaintCaptionText(TBriskItem* Item, TBriskColumn* Column, int LineLimit, gui::TCanvas* Canvas,
                                      const TBriskRectArrayObject& Rects, const std::u16string& Caption) {
  if (win::IsRectEmpty(&Rects.CaptionArea)) return;
  TBriskSelectionManager* selection = OwnerListview()->Selection();
  // Selection text colours are used only where a selection background can lie behind the text: in
  // column 0, or in every column when rows select as a whole or selections merge.
  const bool selected = (Item->Selected() || Item->Highlighted()) &&
                        (ColumnIndex(Column) == 0 || RowSelect() || selection->MergeSelections);
  PrepareFont(Item, ColumnIndex(Column), Canvas, selected);
  // Text that doesn't fit ends in an ellipsis; both alignments come from virtual methods, so a
  // derived painter changes them without replacing this one.
  unsigned flags = shell::TextEndEllipsis | AlignmentFlags(CaptionAlignment(Item, Column)) |
                   VAlignmentFlags(CaptionVAlignment(Item, Column));
  if (LineLimit == 1) flags |= shell::TextSingleLine;
  OwnerListview()->ClipHeader(Canvas, false);
  win::RECT r = Rects.CaptionArea;
  shell::DrawTextWide(Canvas->Handle(), Caption, r, flags, LineLimit);
}

}  // namespace lv
