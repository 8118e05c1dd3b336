/*
 * Holds one column's settings and measures, and carries every change on to the collection, header
 * and tree. Setters compare, store and then notify, while SetMinWidth and SetMaxWidth end in
 * SetWidth, which applies the limits and reports the resize. The column does not work out its own
 * place: FPositionToIndex in the collection holds the display order, and RecomputeLefts derives
 * FPosition and FLeft from it. Owner, OwnerHeader and Tree give null for a column outside a
 * collection, so code that may run there tests them first.
 */
#include "tree/TreeColumn.h"

#include <algorithm>

#include "platform/gui/rtl/Format.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumns.h"

namespace vt {
using namespace gui;

TVirtualTreeColumn::TVirtualTreeColumn(TCollection* Collection) : TCollectionItem(Collection) {
  if (TVirtualTreeColumns* owner = Owner()) {
    // Written straight to the fields, so no limits apply and no resize is reported; the equal
    // FLastWidth leaves RevertToLastWidth nothing to undo.
    FWidth = FLastWidth = owner->DefaultColumnWidth();
    // Count already includes this column, so the third column gets position 2.
    FPosition = TColumnPosition(owner->Count() - 1);
    TakeParentBiDiMode();
    TakeParentColor();
  }
}

TVirtualTreeColumns* TVirtualTreeColumn::Owner() const {
  if (!Collection()) return nullptr;
  auto* owner = dynamic_cast<TVirtualTreeColumns*>(Collection());
  if (!owner) throw EInvalidCast("Invalid class typecast");
  return owner;
}

void TVirtualTreeColumn::SetIndex(int Value) {
  // The indexes follow first, so that the collection's update already lays out the new order.
  TVirtualTreeColumns* owner = Owner();
  const int from = Index();
  // Indexes are renamed only for a real move within the collection; any other value goes to the
  // base class with nothing renamed.
  if (owner && from >= 0 && from != Value && Value >= 0 && Value < owner->Count()) owner->MoveColumnIndex(from, Value);
  inherited::SetIndex(Value);
}

TVTHeader* TVirtualTreeColumn::OwnerHeader() const {
  TVirtualTreeColumns* owner = Owner();
  return owner ? owner->Header() : nullptr;
}

TBaseVirtualTree* TVirtualTreeColumn::Tree() const {
  TVTHeader* header = OwnerHeader();
  return header ? header->Treeview() : nullptr;
}

void TVirtualTreeColumn::ChangedAndRepaint() {
  Changed(false);
  if (TBaseVirtualTree* tree = Tree(); tree && tree->HandleAllocated()) tree->Invalidate();
}

// --- Setters ---

void TVirtualTreeColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  ChangedAndRepaint();
}

void TVirtualTreeColumn::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  // A direction set by hand cuts the link to the tree. With the flag still set, TakeParentBiDiMode
  // could overwrite the value and IsBiDiModeStored would keep it out of the stored form.
  FOptions.Exclude(coParentBidiMode);
  ChangedAndRepaint();
}

TAlignment TVirtualTreeColumn::CaptionAlignment() const {
  return FOptions.Contains(coUseCaptionAlignment) ? FCaptionAlignment : FAlignment;
}

void TVirtualTreeColumn::SetCaptionAlignment(TAlignment Value) {
  // An equal value counts as unchanged only with the option set; without it CaptionAlignment
  // answers FAlignment, so the option still has to be switched on.
  if (FOptions.Contains(coUseCaptionAlignment) && FCaptionAlignment == Value) return;
  FCaptionAlignment = Value;
  FOptions.Include(coUseCaptionAlignment);
  if (TVirtualTreeColumns* owner = Owner()) owner->RepaintColumn(ColumnIndex());
}

void TVirtualTreeColumn::SetCheckType(TCheckType Value) {
  if (FCheckType == Value) return;
  FCheckType = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetCheckState(TCheckState Value) {
  if (FCheckState == Value) return;
  FCheckState = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetCheckBox(bool Value) {
  if (FCheckBox == Value) return;
  FCheckBox = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FOptions.Exclude(coParentColor);
  ChangedAndRepaint();
}

void TVirtualTreeColumn::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetLayout(TVTHeaderColumnLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetMargin(int Value) {
  // Negative margins fall back to the field's default of 4; zero is a valid margin.
  if (Value < 0) Value = 4;
  if (FMargin == Value) return;
  FMargin = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetStyle(TVirtualTreeColumnStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetText(std::u16string_view Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TVirtualTreeColumn::SetMaxWidth(int Value) {
  // The maximum cannot drop below the minimum: with FMinWidth 10, a Value of 5 gives 10. Passing
  // the current width through SetWidth then pulls it inside the new limits.
  FMaxWidth = std::max(Value, FMinWidth);
  SetWidth(FWidth);
}

void TVirtualTreeColumn::SetMinWidth(int Value) {
  // The result stays within 0 and FMaxWidth, so -5 becomes 0.
  FMinWidth = std::min(std::max(Value, 0), FMaxWidth);
  SetWidth(FWidth);
}

// The visible fixed columns together stay within their own limits and the header's width
// percentages of the client width; the percentages win over the columns' limits.
int TVirtualTreeColumn::ClampFixedWidth(int Value) const {
  // Needs a collection and a header, and this column must be visible and fixed; SetWidth checks
  // all of this before calling.
  TVirtualTreeColumns* owner = Owner();
  TVTHeader* header = owner->Header();
  int sumMin = 0, sumMax = 0;
  for (int i = 0; i < owner->Count(); ++i) {
    const TVirtualTreeColumn* column = owner->ItemAt(i);
    if (column->FOptions.Contains(coVisible) && column->FOptions.Contains(coFixed)) {
      sumMin += column->FMinWidth;
      sumMax += column->FMaxWidth;
    }
  }
  const int clientWidth = header->Treeview()->ClientWidth();
  const int maxPct = header->FixedAreaConstraints()->MaxWidthPercent();
  const int minPct = header->FixedAreaConstraints()->MinWidthPercent();
  // Minus the widths of the other fixed columns, which turns a limit for the whole area into one
  // for this column. With fixed columns of 100 (this one) and 200 it is 100 - 300 = -200.
  const int others = FWidth - owner->FixedColumnsWidth();
  int lower = sumMin, upper = sumMax;
  // The percentages first loosen the summed limits, so that the columns' minimums do not exceed
  // the largest area allowed, nor their maximums fall short of the smallest.
  if (maxPct > 0) lower = std::min(lower, clientWidth * maxPct / 100);
  if (minPct > 0) upper = std::max(upper, clientWidth * minPct / 100);
  Value = std::min(std::max(Value, std::max(lower + others, FMinWidth)), std::min(upper + others, FMaxWidth));
  if (minPct > 0) Value = std::max(clientWidth * minPct / 100 + others, Value);
  // Comes after the minimum and so wins when the two clash. With a client width of 1000, 50
  // percent and others at -200, a Value of 400 is cut to 500 - 200 = 300, and the area fills
  // exactly 500.
  if (maxPct > 0) Value = std::min(clientWidth * maxPct / 100 + others, Value);
  return Value;
}

void TVirtualTreeColumn::SetWidth(int Value) {
  TVirtualTreeColumns* owner = Owner();
  TVTHeader* header = owner ? owner->Header() : nullptr;
  // During hstScaling the width is taken as given, without any limits.
  if (!header || !header->States().Contains(hstScaling)) {
    if (header && FOptions.Contains(coVisible) && FOptions.Contains(coFixed))
      Value = ClampFixedWidth(Value);
    else
      Value = std::min(std::max(Value, FMinWidth), FMaxWidth);
  }
  if (Value == FWidth) return;
  FLastWidth = FWidth;
  // The odd-pixel mark lasts only through one header resize; a width change outside it starts
  // afresh.
  if (!header || !header->States().Contains(hstResizing)) FBonusPixel = false;
  // The auto-size column does not take Value: FitAutoSizeColumn gives it whatever the other
  // visible columns leave.
  const bool autoSized = header && header->Options().Contains(hoAutoResize) && ColumnIndex() == header->AutoSizeIndex();
  if (!autoSized) {
    FWidth = Value;
    if (owner) owner->RecomputeLefts(false);
  }
  TBaseVirtualTree* tree = header ? header->Treeview() : nullptr;
  // Inside an update batch nothing is fitted or reported here; the collection's Update does the
  // fitting later. A non-null tree implies a non-null owner.
  if (tree && !tree->ComponentState().Contains(csLoading) && owner->UpdateCount() == 0) {
    if (header->Options().Contains(hoAutoResize)) owner->FitAutoSizeColumn(false);
    tree->DoColumnResize(ColumnIndex());
  }
}

void TVirtualTreeColumn::SetOptions(TVTColumnOptions Value) {
  if (FOptions == Value) return;
  const TVTColumnOptions old = FOptions;
  // Must come before the TakeParent calls, which do nothing unless their flag is already in
  // FOptions.
  FOptions = Value;
  const auto switchedOn = [&](TVTColumnOption o) { return Value.Contains(o) && !old.Contains(o); };
  if (switchedOn(coParentBidiMode)) TakeParentBiDiMode();
  if (switchedOn(coParentColor)) TakeParentColor();
  if (switchedOn(coAutoSpring)) FSpringRest = 0;
  TVTHeader* header = OwnerHeader();
  // A hidden column does not count towards the fixed area, so its coFixed flag can change without
  // applying the constraints again.
  if (header && old.Contains(coFixed) != Value.Contains(coFixed) && Value.Contains(coVisible))
    header->ApplyFixedAreaConstraints();
  Changed(false);
  TBaseVirtualTree* tree = Tree();
  if (!tree || tree->ComponentState().Contains(csLoading)) return;
  const bool visibleChanged = old.Contains(coVisible) != Value.Contains(coVisible);
  if ((visibleChanged || switchedOn(coParentColor)) && tree->UpdateCount() == 0 && tree->HandleAllocated()) {
    tree->Invalidate();
    if (visibleChanged) tree->RefreshHorizontalScrollBar(false);
  }
}

void TVirtualTreeColumn::SetPosition(TColumnPosition Value) {
  TVirtualTreeColumns* owner = Owner();
  TBaseVirtualTree* tree = Tree();
  if (!owner || !tree || tree->ComponentState().Contains(csLoading)) {
    // Loaded positions wait for FixPositions.
    FPosition = Value;
    return;
  }
  Value = std::min(Value, TColumnPosition(owner->Count() - 1));
  if (Value == FPosition) return;
  // The move needs an array that names every column once, so it is brought up to date first.
  owner->SyncPositionArray();
  tree->DoCancelEdit();
  // Only the array changes here; FPosition follows when Changed leads to the collection's Update
  // and RecomputeLefts.
  owner->MoveInPositionArray(this, Value);
  Changed(false);
  if (owner->UpdateCount() == 0 && tree->HandleAllocated()) {
    owner->RepaintColumn(ColumnIndex());
    tree->Invalidate();
  }
  // The fixed area stays contiguous: a column moved into it becomes fixed, one moved out of it
  // stops being fixed.
  const bool fixed = FOptions.Contains(coFixed);
  // A fixed column looks at its left neighbour, any other at its right one, and takes over that
  // one's coFixed. With positions 0 and 1 fixed, a free column moved from 4 to 1 finds a fixed
  // column at 2 and becomes fixed; moved to 2, it finds a free one at 3 and stays free. Without a
  // neighbour the options stay.
  const TColumnPosition neighbourPosition = fixed && Value > 0 ? Value - 1 : Value + 1;
  const TColumnIndex neighbour = owner->ColumnAtPosition(neighbourPosition);
  if (neighbour >= 0) {
    TVTColumnOptions options = FOptions;
    if (owner->ItemAt(neighbour)->FOptions.Contains(coFixed))
      options.Include(coFixed);
    else
      options.Exclude(coFixed);
    SetOptions(options);
  }
}

// --- Queries and small operations ---

void TVirtualTreeColumn::AbsoluteBounds(int& ALeft, int& ARight) const {
  ALeft = FLeft;
  ARight = FLeft + FWidth;
}

TRect TVirtualTreeColumn::HeaderCellRect() const {
  TBaseVirtualTree* tree = Tree();
  TRect r = tree ? tree->HeaderRect() : TRect{};
  r.left += FLeft;
  r.right = r.left + FWidth;
  return r;
}

int TVirtualTreeColumn::ScrolledLeft() const {
  TBaseVirtualTree* tree = Tree();
  if (!tree || (FOptions.Contains(coVisible) && FOptions.Contains(coFixed))) return FLeft;
  return FLeft - tree->EffectiveOffsetX();
}

void TVirtualTreeColumn::TakeParentBiDiMode() {
  TBaseVirtualTree* tree = Tree();
  if (!tree || !FOptions.Contains(coParentBidiMode) || tree->BiDiMode() == FBiDiMode) return;
  // Assigned directly, because SetBiDiMode would clear the very flag that ties the column to the
  // tree. TakeParentColor does the same for the colour.
  FBiDiMode = tree->BiDiMode();
  Changed(false);
}

void TVirtualTreeColumn::TakeParentColor() {
  TBaseVirtualTree* tree = Tree();
  if (!tree || !FOptions.Contains(coParentColor) || tree->Color() == FColor) return;
  FColor = tree->Color();
  Changed(false);
}

void TVirtualTreeColumn::RevertToLastWidth() {
  // The SetWidth that ends the animation records the width being left, so a second call swaps
  // back: from 80 with a last width of 120, the calls give 120 and then 80.
  if (TVirtualTreeColumns* owner = Owner()) owner->ResizeAnimated(ColumnIndex(), FLastWidth);
}

bool TVirtualTreeColumn::SameAs(const TObject* Other) const {
  const auto* o = dynamic_cast<const TVirtualTreeColumn*>(Other);
  return o && FBiDiMode == o->FBiDiMode && FImageIndex == o->FImageIndex && FLayout == o->FLayout &&
         FMargin == o->FMargin && FMaxWidth == o->FMaxWidth && FMinWidth == o->FMinWidth &&
         FPosition == o->FPosition && FSpacing == o->FSpacing && FStyle == o->FStyle && FText == o->FText &&
         FHint == o->FHint && FWidth == o->FWidth && FAlignment == o->FAlignment &&
         CaptionAlignment() == o->CaptionAlignment() && FColor == o->FColor && FTag == o->FTag &&
         FOptions == o->FOptions;
}

void TVirtualTreeColumn::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TVirtualTreeColumn*>(Source);
  if (!source) return inherited::Assign(Source);
  // Without options the BiDiMode and Color setters have no parent flag to take away.
  const TVTColumnOptions kept = FOptions;
  FOptions = {};
  SetBiDiMode(source->FBiDiMode);
  SetImageIndex(source->FImageIndex);
  SetLayout(source->FLayout);
  SetMargin(source->FMargin);
  SetMaxWidth(source->FMaxWidth);
  SetMinWidth(source->FMinWidth);
  SetPosition(source->FPosition);
  SetSpacing(source->FSpacing);
  SetStyle(source->FStyle);
  SetText(source->FText);
  FHint = source->FHint;
  // With FOptions empty the column does not count as visible and fixed, so just its own limits
  // apply here; SetOptions brings in the fixed area afterwards.
  SetWidth(source->FWidth);
  SetAlignment(source->FAlignment);
  SetCaptionAlignment(source->CaptionAlignment());
  SetColor(source->FColor);
  FTag = source->FTag;
  // Drops the coUseCaptionAlignment that SetCaptionAlignment has just added, and lets SetOptions
  // compare with the real old options, so that only flags that differ take effect.
  FOptions = kept;
  SetOptions(source->FOptions);
  // SetOptions returns early on equal options, and FHint and FTag are written without notice, so
  // the collection is told once more.
  Changed(false);
}

std::string TVirtualTreeColumn::GetDisplayName() const {
  // One character above 0xFF is enough to replace the caption by the index, such as "Column 2"; an
  // empty caption passes the test and gives an empty name.
  if (std::all_of(FText.begin(), FText.end(), [](char16_t c) { return c <= 0xFF; })) return WideToUtf8(FText);
  return Format("Column %d", {Index()});
}

// The defaults repeat the class's field initialisers, such as Margin 4 and MaxWidth 10000, so both
// must change together. BiDiMode, CaptionAlignment and Color are stored only when the options mark
// them as the column's own.
QUORVEX_PUBLISHED_DEF(TVirtualTreeColumn,
    QUORVEX_PROPERTY(Alignment).Default(gui::taLeftJustify),
    QUORVEX_PROPERTY(BiDiMode).Stored(QUORVEX_STORED(IsBiDiModeStored)),
    QUORVEX_PROPERTY(CaptionAlignment).Stored(QUORVEX_STORED(IsCaptionAlignmentStored)),
    QUORVEX_PROPERTY(CheckType).Default(ctCheckBox), QUORVEX_PROPERTY(CheckState).Default(csUncheckedNormal),
    QUORVEX_PROPERTY(CheckBox).Default(false),
    QUORVEX_PROPERTY(Color).Type(gui::ColorTypeInfo()).Stored(QUORVEX_STORED(IsColorStored)),
    QUORVEX_PROPERTY(ImageIndex).Default(-1), QUORVEX_PROPERTY(Layout).Default(blGlyphLeft),
    QUORVEX_PROPERTY(Margin).Default(4), QUORVEX_PROPERTY(MaxWidth).Default(10000),
    QUORVEX_PROPERTY(MinWidth).Default(10), QUORVEX_PROPERTY(Options).Default(DefaultColumnOptions),
    QUORVEX_PROPERTY(Position), QUORVEX_PROPERTY(Spacing).Default(4),
    QUORVEX_PROPERTY(Style).Default(vsText), QUORVEX_PROPERTY(Tag).Default(0),
    // Text and Hint are stored as "WideText" and "WideHint" by the column stream.
    QUORVEX_PROPERTY(Text).Stored(false), QUORVEX_PROPERTY(Hint).Stored(false),
    QUORVEX_PROPERTY(Width).Default(50))

}  // namespace vt
