/*
 * Holds the paint settings of items, groups and columns, and passes their changes on to the
 * control as a repaint or a group rebuild. A footer margin keeps its caption and image indexes
 * itself but reads and writes its other caption settings through FooterPaintInfo, which may
 * resolve to an object shared with other footers. The group paint info owns the four margins, and
 * its footer margin is where that shared object lives. Copying with Assign is silent, so the
 * caller has to refresh the control.
 */
#include "listview/PaintInfo.h"

#include "listview/Header.h"
#include "shell/drawing/ControlQueries.h"

namespace lv {

void TBriskPaintInfoBasic::Assign(const gui::TPersistent* Source) {
  const auto* source = dynamic_cast<const TBriskPaintInfoBasic*>(Source);
  if (!source) return;
  Alignment = source->Alignment;
  FrameWidth = source->FrameWidth;
  FrameColor = source->FrameColor;
  CaptionIndent = source->CaptionIndent;
  CaptionLines = source->CaptionLines;
  FlatCheck = source->FlatCheck;
  CheckSpacing = source->CheckSpacing;
  CheckExtent = source->CheckExtent;
  CheckKind = source->CheckKind;
  ImageIndent = source->ImageIndent;
  VAlignment = source->VAlignment;
  HideCaption = source->HideCaption;
}

void TBriskPaintInfoBasic::Invalidate(bool Update) {
  if (OwnerListview()) shell::InvalidateControlRect(OwnerListview(), nullptr, Update);
}

TCustomBriskFooterMargin::~TCustomBriskFooterMargin() = default;

// Looks first at this margin's own paint info, then at that of the footer margin in the control's
// group paint info. Without an owner or a group paint info, shared stays this, so the margin makes
// and keeps its own. The returned pointer remains owned by whichever margin holds it, and
// SetOwnPaintInfo on that margin ends its life.
TBriskPaintInfoBasic* TCustomBriskFooterMargin::FooterPaintInfo() {
  if (FOwnPaintInfo) return FOwnPaintInfo.get();
  TCustomBriskFooterMargin* shared = this;
  if (OwnerListview() && OwnerListview()->PaintInfoGroup()) shared = OwnerListview()->PaintInfoGroup()->FooterMargin();
  if (!shared->FOwnPaintInfo) shared->FOwnPaintInfo = std::make_unique<TBriskPaintInfoBasic>(OwnerListview());
  return shared->FOwnPaintInfo.get();
}

void TCustomBriskFooterMargin::InvalidateOwner() {
  if (OwnerListview()) shell::InvalidateControlRect(OwnerListview(), nullptr, false);
}

// Field is a member pointer, so one body serves settings of different types. When the info is the
// shared one, the new value also applies to the other footers that resolve to it.
template <class T>
void TCustomBriskFooterMargin::ChangeShown(T TBriskPaintInfoBasic::*Field, T Value) {
  TBriskPaintInfoBasic* info = FooterPaintInfo();
  if (info->*Field == Value) return;
  info->*Field = Value;
  info->Invalidate(false);
  InvalidateOwner();
}

void TCustomBriskFooterMargin::SetAlignment(gui::TAlignment Value) {
  if (Value == Alignment()) return;
  FooterPaintInfo()->SetAlignment(Value);
  // The paint info's setter has only asked for a repaint; the rebuild is needed because alignment
  // affects the layout.
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

void TCustomBriskFooterMargin::SetCaption(const std::u16string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  if (OwnerListview()) OwnerListview()->RebuildGroups(false);
}

void TCustomBriskFooterMargin::SetCaptionIndent(int Value) { ChangeShown(&TBriskPaintInfoBasic::CaptionIndent, Value); }
void TCustomBriskFooterMargin::SetCaptionLines(int Value) { ChangeShown(&TBriskPaintInfoBasic::CaptionLines, Value); }
void TCustomBriskFooterMargin::SetImageIndent(int Value) { ChangeShown(&TBriskPaintInfoBasic::ImageIndent, Value); }
void TCustomBriskFooterMargin::SetVAlignment(TCommonVAlignment Value) {
  ChangeShown(&TBriskPaintInfoBasic::VAlignment, Value);
}

void TCustomBriskFooterMargin::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  InvalidateOwner();
}

void TCustomBriskFooterMargin::SetImageOverlayIndex(int Value) {
  if (Value == FImageOverlayIndex) return;
  FImageOverlayIndex = Value;
  InvalidateOwner();
}

// Paint info is not copied: the target goes on resolving its caption settings as before.
void TCustomBriskFooterMargin::Assign(const gui::TPersistent* Source) {
  TBriskMargin::Assign(Source);
  if (const auto* footer = dynamic_cast<const TCustomBriskFooterMargin*>(Source)) FCaption = footer->FCaption;
}

// Each margin gets the same owner, so its setters can reach the control. Only the header margin
// starts visible.
TBriskPaintInfoBaseGroup::TBriskPaintInfoBaseGroup(TCustomBriskListview* AOwner)
    : TBriskPaintInfoBasic(AOwner),
      FFooterMargin(std::make_unique<TBriskFooterMargin>(AOwner)),
      FLeftMargin(std::make_unique<TBriskMargin>(AOwner)),
      FRightMargin(std::make_unique<TBriskMargin>(AOwner)),
      FHeaderMargin(std::make_unique<TBriskHeaderMargin>(AOwner)) {}

TBriskPaintInfoBaseGroup::~TBriskPaintInfoBaseGroup() = default;

void TBriskPaintInfoBaseGroup::Assign(const gui::TPersistent* Source) {
  TBriskPaintInfoBasic::Assign(Source);
  const auto* source = dynamic_cast<const TBriskPaintInfoBaseGroup*>(Source);
  // A source that is a plain TBriskPaintInfoBasic stops here, with the basic settings already
  // copied.
  if (!source) return;
  BarBlended = source->BarBlended;
  BarColor = source->BarColor;
  BarFadeColor = source->BarFadeColor;
  BarEnabled = source->BarEnabled;
  BarFullWidth = source->BarFullWidth;
  BarIndent = source->BarIndent;
  BarLength = source->BarLength;
  BarMargin = source->BarMargin;
  BarRadius = source->BarRadius;
  BarThickness = source->BarThickness;
  CanExpand = source->CanExpand;
  ExpandGlyphIndent = source->ExpandGlyphIndent;
  // The margins are copied into the existing objects, so pointers handed out by FooterMargin and
  // the others stay valid.
  FFooterMargin->Assign(source->FFooterMargin.get());
  FLeftMargin->Assign(source->FLeftMargin.get());
  FRightMargin->Assign(source->FRightMargin.get());
  FHeaderMargin->Assign(source->FHeaderMargin.get());
}

void TBriskPaintInfoColumn::SetColor(gui::TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || !owner->WindowHandle()) return;
  // Only the header strip is invalidated: a client width of 400 and a header height of 24 give 0,0
  // to 400,24.
  const gui::TRect strip{0, 0, owner->ClientWidth(), owner->Header()->RuntimeHeight()};
  shell::InvalidateControlRect(owner, &strip, false);
}

}  // namespace lv
