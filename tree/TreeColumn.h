#pragma once
// TVirtualTreeColumn: one column of a tree's header. Its caption, hint, width and width limits,
// display position, alignments, colour, header glyph or check box, and the per-column options.
// A column lives in the header's column collection (TreeColumns.h), which keeps the display
// order apart from the collection index and computes every column's left edge; every setter
// reports to the collection, and width changes end in the tree's DoColumnResize.
#include <string>

#include "platform/gui/rtl/Collection.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Published.h"
#include "tree/TreeEvents.h"
#include "tree/TreeTypes.h"

namespace gui {
class TFiler;
class TReader;
class TStream;
class TWriter;
}  // namespace gui

namespace vt {

class TBaseVirtualTree;
class TVTHeader;
class TVirtualTreeColumns;

QUORVEX_ENUM(TVTColumnOption, coAllowClick, coDraggable, coEnabled, coParentBidiMode, coParentColor, coResizable,
             coShowDropMark, coVisible, coAutoSpring, coFixed, coSmartResize, coAllowFocus, coDisableAnimatedResize,
             coWrapCaption, coUseCaptionAlignment)
using TVTColumnOptions = gui::TSet<TVTColumnOption, 16>;
inline constexpr TVTColumnOptions DefaultColumnOptions{coAllowClick,   coDraggable,    coEnabled,
                                                       coParentBidiMode, coParentColor, coResizable,
                                                       coShowDropMark, coVisible,      coAllowFocus};
QUORVEX_ENUM(TVirtualTreeColumnStyle, vsText, vsOwnerDraw)

class TVirtualTreeColumn : public gui::TCollectionItem {
  QUORVEX_CLASS(TVirtualTreeColumn, gui::TCollectionItem)

public:
  // Joins Collection as its last column, DefaultColumnWidth wide, with the tree's reading
  // direction and colour.
  explicit TVirtualTreeColumn(gui::TCollection* Collection);

  // The owning collection; nil for a column outside any, EInvalidCast inside another kind.
  TVirtualTreeColumns* Owner() const;
  TColumnIndex ColumnIndex() const { return TColumnIndex(Index()); }
  // Moves the column in the collection's order; what names columns by index follows it.
  void SetIndex(int Value) override;

  gui::TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(gui::TAlignment Value);
  gui::TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(gui::TBiDiMode Value);
  // The caption's alignment: CaptionAlignment with coUseCaptionAlignment, else Alignment.
  gui::TAlignment CaptionAlignment() const;
  void SetCaptionAlignment(gui::TAlignment Value);
  // The caption as last laid out for painting.
  const std::u16string& CaptionText() const { return FCaptionText; }
  void SetCaptionText(std::u16string Value) { FCaptionText = std::move(Value); }
  TCheckType CheckType() const { return FCheckType; }
  void SetCheckType(TCheckType Value);
  TCheckState CheckState() const { return FCheckState; }
  void SetCheckState(TCheckState Value);
  bool CheckBox() const { return FCheckBox; }
  void SetCheckBox(bool Value);
  gui::TColor Color() const { return FColor; }
  void SetColor(gui::TColor Value);
  const std::u16string& Hint() const { return FHint; }
  void SetHint(std::u16string_view Value) { FHint = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TVTHeaderColumnLayout Layout() const { return FLayout; }
  void SetLayout(TVTHeaderColumnLayout Value);
  int Left() const { return FLeft; }
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  TVTColumnOptions Options() const { return FOptions; }
  void SetOptions(TVTColumnOptions Value);
  TColumnPosition Position() const { return FPosition; }
  void SetPosition(TColumnPosition Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TVirtualTreeColumnStyle Style() const { return FStyle; }
  void SetStyle(TVirtualTreeColumnStyle Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  const std::u16string& Text() const { return FText; }
  void SetText(std::u16string_view Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int LastWidth() const { return FLastWidth; }

  // Where the glyph or check box was painted last, in header-bitmap coordinates; the painter
  // records it, header clicks test it.
  const TRect& ImageRect() const { return FImageRect; }
  bool HasImage() const { return FHasImage; }
  void SetPaintedImage(bool HasImage, const TRect& R) {
    FHasImage = HasImage;
    FImageRect = R;
  }

  // The places of glyph (or check box), sort glyph and caption inside the header cell Client,
  // for painting with DC's font; positions and bounds come back in Client's coordinates. The
  // caption to paint is left in CaptionText (broken into lines with coWrapCaption).
  void LayoutHeaderCell(win::HDC DC, const TRect& Client, bool UseHeaderGlyph, bool UseSortGlyph, TPoint& HeaderGlyphPos,
                        TPoint& SortGlyphPos, TRect& TextBounds, win::UINT DrawFormat);

  // Left and Left + Width, unscrolled.
  void AbsoluteBounds(int& ALeft, int& ARight) const;
  // The header cell in window coordinates, unscrolled.
  TRect HeaderCellRect() const;
  // Left in client coordinates: scrolled, except for a visible fixed column.
  int ScrolledLeft() const;
  bool RightToLeftCaption() const { return FBiDiMode != gui::bdLeftToRight; }
  // Follow the tree's reading direction / colour while coParentBidiMode / coParentColor is set.
  void TakeParentBiDiMode();
  void TakeParentColor();
  // Back to the width before the last change, animated.
  void RevertToLastWidth();
  // Equal in every stored setting.
  bool SameAs(const gui::TObject* Other) const;
  void Assign(const gui::TPersistent* Source) override;

  // --- Streams (HeaderStream.cpp) ---
  // The column's record of the header stream, in the current layout.
  void SaveColumnToStream(gui::TStream& Stream) const;
  // A record of the given layout version (-1: a stream without version); the column is set only
  // from a whole, valid record (EReadError otherwise).
  void LoadColumnFromStream(gui::TStream& Stream, int Version);
  // Form descriptions keep the caption and hint as "WideText" and "WideHint".
  void DefineProperties(gui::TFiler* Filer) override;

  QUORVEX_PUBLISHED_DECL

protected:
  std::string GetDisplayName() const override;

private:
  friend class TVirtualTreeColumns;
  friend class TVTHeader;

  void ReadWideText(gui::TReader* Reader);
  void ReadWideHint(gui::TReader* Reader);
  void WriteWideText(gui::TWriter* Writer);
  void WriteWideHint(gui::TWriter* Writer);
  bool IsBiDiModeStored() const { return !FOptions.Contains(coParentBidiMode); }
  bool IsCaptionAlignmentStored() const { return FOptions.Contains(coUseCaptionAlignment); }
  bool IsColorStored() const { return !FOptions.Contains(coParentColor); }
  TVTHeader* OwnerHeader() const;
  TBaseVirtualTree* Tree() const;
  // Notify the collection, and repaint the tree when it has a window.
  void ChangedAndRepaint();
  // The width limit of the fixed area, when this column is part of it.
  int ClampFixedWidth(int Value) const;

  std::u16string FText, FHint;
  int FLeft = 0;
  int FWidth = 0;
  TColumnPosition FPosition = 0;
  int FMinWidth = 10, FMaxWidth = 10000;
  TVirtualTreeColumnStyle FStyle = vsText;
  int FImageIndex = -1;
  gui::TBiDiMode FBiDiMode = gui::bdLeftToRight;
  TVTHeaderColumnLayout FLayout = blGlyphLeft;
  int FMargin = 4, FSpacing = 4;
  TVTColumnOptions FOptions = DefaultColumnOptions;
  int FTag = 0;
  gui::TAlignment FAlignment = gui::taLeftJustify, FCaptionAlignment = gui::taLeftJustify;
  int FLastWidth = 0;
  gui::TColor FColor = gui::clWindow;
  bool FBonusPixel = false;  // the width distribution already gave this column its odd pixel
  float FSpringRest = 0;     // spring width not yet handed out
  std::u16string FCaptionText;
  bool FCheckBox = false;
  TCheckType FCheckType = ctCheckBox;
  TCheckState FCheckState = csUncheckedNormal;
  TRect FImageRect{};
  bool FHasImage = false;
};

using TVirtualTreeColumnClass = gui::TClass;

}  // namespace vt
