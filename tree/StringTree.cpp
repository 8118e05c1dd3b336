/*
 * Gives each cell a text: fetches it through events, measures it, paints it and serves it to
 * hints, editing and search. GetCellText starts from the default text and lets OnGetText replace
 * it; DoPaintNode hands the result to PaintNormalText and adds static text through
 * PaintStaticText. DoGetNodeWidth keeps the main column's width in a slot inside the node record,
 * where zero means not measured. A new font, a new main column, InvalidateNode and ReinitNode
 * clear that slot. OnPaintText runs before measuring as well as before painting, so a font chosen
 * there counts in both.
 */
#include "tree/StringTree.h"

#include <algorithm>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/gui/streams/Filer.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "tree/TreeColumns.h"
#include "tree/TreeErrors.h"
#include "tree/core/TreeTextDrawing.h"
#include "tree/edit/StringEditLink.h"

namespace vt {
using namespace gui;
using namespace win;

TCustomVirtualStringTree::TCustomVirtualStringTree(TComponent* AOwner) : TBaseVirtualTree(AOwner) {
  // Reserves four bytes in every node record for the cached width; CachedTextWidth adds this
  // offset to the record's address.
  FInternalDataOffset = AllocateInternalDataArea(sizeof(uint32_t));
}

void TCustomVirtualStringTree::SetDefaultText(std::u16string_view Value) {
  if (FDefaultText == Value) return;
  FDefaultText = Value;
  if (!IsLoading()) Invalidate();
}

TCustomStringTreeOptions* TCustomVirtualStringTree::TreeOptions() const {
  // The base keeps the options under a more general type. The cast is checked, so an options
  // object of another class raises an exception instead of being misread.
  auto* options = dynamic_cast<TCustomStringTreeOptions*>(TreeOptionsObject());
  if (!options) throw EInvalidCast("Invalid class typecast");
  return options;
}

void TCustomVirtualStringTree::SetTreeOptions(const TCustomStringTreeOptions* Value) { TreeOptions()->Assign(Value); }

TStringTreeOptions* TVirtualStringTree::TreeOptions() const {
  auto* options = dynamic_cast<TStringTreeOptions*>(TreeOptionsObject());
  if (!options) throw EInvalidCast("Invalid class typecast");
  return options;
}

void TVirtualStringTree::SetTreeOptions(const TStringTreeOptions* Value) { TreeOptions()->Assign(Value); }

// The class named here has to agree with the cast in TreeOptions, as in the override for
// TVirtualStringTree below.
gui::TClass TCustomVirtualStringTree::GetOptionsClass() { return TCustomStringTreeOptions::StaticClass(); }

gui::TClass TVirtualStringTree::GetOptionsClass() { return TStringTreeOptions::StaticClass(); }

std::u16string TCustomVirtualStringTree::GetCellText(PVirtualNode Node, TColumnIndex Column) {
  TreeAssert(Node != nullptr, "Node must not be nil.");
  // The node is initialised before its text is asked for, so an OnGetText handler can rely on what
  // initialisation set up.
  if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
  // The default text is in place before the event runs, so a handler that leaves Text alone, or no
  // handler, yields the default.
  std::u16string text = FDefaultText;
  DoGetText(Node, Column, ttNormal, text);
  return text;
}

void TCustomVirtualStringTree::SetCellText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text) {
  // The tree stores no cell text itself: the new text goes to OnNewText, and the next GetCellText
  // asks for it again. InvalidateNode follows so that the cached width of the old text is dropped.
  DoNewText(Node, Column, Text);
  InvalidateNode(Node);
}

void TCustomVirtualStringTree::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The condition at the end keeps the text out of the stream while it is still "Node".
  Filer->DefineProperty("WideDefaultText", Bind(this, &TCustomVirtualStringTree::ReadWideDefaultText),
                        Bind(this, &TCustomVirtualStringTree::WriteWideDefaultText), FDefaultText != u"Node");
  // Older descriptions stored the string options beside the others; read, never written.
  Filer->DefineProperty("StringOptions", Bind(this, &TCustomVirtualStringTree::ReadOldStringOptions), nullptr, false);
}

void TCustomVirtualStringTree::ReadWideDefaultText(TReader* Reader) { SetDefaultText(Reader->ReadWideString()); }

void TCustomVirtualStringTree::WriteWideDefaultText(TWriter* Writer) { Writer->WriteWideString(FDefaultText); }

// The legacy names ("so...") stand for today's options of the same name ("to..."); today's
// names are taken as they are and any other name is passed over, so the rest of the form loads.
void TCustomVirtualStringTree::ReadOldStringOptions(TReader* Reader) {
  // A value that is not a set is skipped whole, which leaves the reader at the next property.
  if (Reader->NextValue() != vaSet) return Reader->SkipValue();
  TVTStringOptions options;
  // Takes the set's type marker; the option names follow one by one, and an empty name closes the
  // set.
  Reader->ReadValue();
  for (std::string name = Reader->ReadStr(); !name.empty(); name = Reader->ReadStr()) {
    if (GetEnumValue(TypeInfo<TOldVTStringOption>(), name) >= 0) name = "to" + name.substr(2);
    const int option = GetEnumValue(TypeInfo<TVTStringOption>(), name);
    if (option >= 0) options.Include(TVTStringOption(option));
  }
  // The set is replaced as a whole, so an option the stream does not name ends up off.
  TreeOptions()->SetStringOptions(options);
}

// --- The string tree's own operations ---

int TCustomVirtualStringTree::ComputeTextWidth(TCanvas* Canvas, PVirtualNode Node, const std::u16string& Text,
                                               TColumnIndex Column) {
  // The width includes the margin on both sides. With a text margin of 4, an empty text is 8 wide
  // and a text measuring 50 gives 58.
  int width = 2 * TextMargin();
  if (Text.empty()) return width;
  // The tree's font is put back first, so that a change made for an earlier cell does not leak
  // into this one. DoPaintText may then alter it, which is why it has to run before the measuring.
  Canvas->Font()->Assign(Font());
  DoPaintText(Node, Canvas, Column, ttNormal);
  return width + DoMeasureTextWidth(Canvas, Node, Column, Text);
}

void TCustomVirtualStringTree::DoGetText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, std::u16string& Text) {
  OnGetText(this, Node, Column, TextType, Text);
}

void TCustomVirtualStringTree::DoNewText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text) {
  OnNewText(this, Node, Column, Text);
  // While updates are being counted the scroll bar is left alone, so a batch of text changes does
  // not recompute it each time.
  if (UpdateCount() == 0) RefreshHorizontalScrollBar(false);
}

void TCustomVirtualStringTree::DoPaintText(PVirtualNode Node, TCanvas* Canvas, TColumnIndex Column, TVSTTextType TextType) {
  OnPaintText(this, Canvas, Node, Column, TextType);
}

std::u16string TCustomVirtualStringTree::DoShortenString(TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column,
                                                         const std::u16string& S, int Width, int EllipsisWidth) {
  // The handler's result counts when it sets done, even if that result is empty; otherwise the
  // built-in shortening runs.
  std::u16string result;
  bool done = false;
  OnShortenString(this, Canvas, Node, Column, S, Width, result, done);
  return done ? result : ShortenString(Canvas->Handle(), S, Width, EllipsisWidth);
}

void TCustomVirtualStringTree::DoDrawTextEvent(const TVTPaintInfo& PaintInfo, const std::u16string& Text, TRect CellRect,
                                               win::UINT DrawFormat) {
  // A handler that clears defaultDraw has drawn the text itself, and DrawTextW is skipped.
  bool defaultDraw = true;
  OnDrawText(this, PaintInfo.TargetCanvas, PaintInfo.Node, PaintInfo.Column, Text, CellRect, defaultDraw);
  if (defaultDraw) DrawTextW(PaintInfo.TargetCanvas->Handle(), Text.data(), int(Text.size()), &CellRect, DrawFormat);
}

int TCustomVirtualStringTree::DoMeasureTextWidth(TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column,
                                                 const std::u16string& Text) {
  HDC dc = Canvas->Handle();
  // DoPaintNode paints this same part of the text, so width and painting agree. OnMeasureTextWidth
  // below still gets the full text.
  const std::u16string_view shown = ShownPart(Text);
  SIZE size{};
  GetTextExtentPoint32W(dc, shown.data(), int(shown.size()), &size);
  int width = size.cx;
  if (Node && Node->Flags.Contains(nfMultiline)) {
    // The single-run width is the limit for wrapping and the bottom is practically unbounded.
    // DT_CALCRECT makes DrawTextW shrink the rectangle to the text instead of drawing. Two lines
    // of 60 and 40 measure about 100 in one run, and the result here is 60.
    TRect r{0, 0, width, 0x3FFFFFFF};
    UINT format = AlignmentFlag(Alignment()) | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS;
    if (BiDiMode() != bdLeftToRight) format |= DT_RTLREADING;
    DrawTextW(dc, shown.data(), int(shown.size()), &r, format);
    width = RectWidth(r);
  }
  // The event runs last and may replace the measured width, so the value it leaves is the one
  // returned.
  OnMeasureTextWidth(this, Canvas, Node, Column, Text, width);
  return width;
}

int TCustomVirtualStringTree::ComputeMultiLineHeight(TCanvas* Canvas, PVirtualNode Node, const std::u16string& Text,
                                                     TColumnIndex Column) {
  // An empty Text asks for the cell's own text, so a caller need not fetch it first.
  const std::u16string text = Text.empty() ? GetCellText(Node, Column) : Text;
  UINT format = DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX;
  TVirtualTreeColumns* columns = Header()->Columns();
  // Without a valid column the text wraps at the client width. The bottom starts at 0 because
  // DT_CALCRECT extends it to the height needed.
  TRect r{0, 0, ClientWidth(), 0};
  if (Column >= 0 && columns->ColumnIndexValid(Column)) {
    TVirtualTreeColumn* column = columns->ItemAt(Column);
    // In a column 100 wide with both margins at 4, the text runs from 8 to 96 and so wraps at 88.
    r = {TextMargin() + Margin(), 0, column->Width() - TextMargin(), 0};
    if (Column == Header()->GetMainColumn()) {
      const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
      // A node at level 2 under a shown root counts as 3 levels, 54 pixels at an indent of 18.
      // With a fixed indent it is 1 level, 18 pixels, whatever the depth.
      const int levels = paint.Contains(toFixedIndent) ? 1 : int(GetNodeLevel(Node)) + (paint.Contains(toShowRoot) ? 1 : 0);
      r = RectOffset(r, levels * int(Indent()), 0);
    }
    // Empty neighbours join the cell as they do when painting.
    TVTPaintInfo info;
    info.Node = Node;
    info.Column = Column;
    info.BiDi = column->BiDiMode();
    info.CellRect = r;
    // AdjustPaintCellRect needs somewhere to put the next column; here just the widened rectangle
    // is used.
    TColumnIndex next = InvalidColumn;
    AdjustPaintCellRect(info, next);
    r = info.CellRect;
    if (column->BiDiMode() != bdLeftToRight) format |= DT_RTLREADING | DT_RIGHT;
  }
  HDC dc = Canvas->Handle();
  DrawTextW(dc, text.data(), int(text.size()), &r, format);
  return RectHeight(r);
}

// --- Text painting ---

int TCustomVirtualStringTree::AlignmentFlag(TAlignment Alignment) const {
  return Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
}

// Sets the font up from the tree's settings before OnPaintText gets its turn. It starts from the
// tree's font each time, because the canvas is shared between cells and may still carry the last
// cell's style.
void TCustomVirtualStringTree::InitializeTextProperties(const TVTPaintInfo& PaintInfo) {
  TCanvas* canvas = PaintInfo.TargetCanvas;
  PVirtualNode node = PaintInfo.Node;
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const TVTPaintOptions paint = options->PaintOptions();
  const bool explorer = ExplorerThemeActive();
  canvas->Font()->Assign(Font());
  if (paint.Contains(toHotTrack) && node == FHotNode) {
    // With the Explorer theme active a hot node gets the hot colour but no underline.
    if (!explorer) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsUnderline});
    canvas->Font()->SetColor(Colors()->HotColor());
  }
  // The highlight colour is meant for text on the selection's background, so the selection must be
  // part of this paint and the cell must lie in the focused column, or the whole row be selected.
  const bool drawnSelected = PaintInfo.Options.Contains(cpoSelection) &&
                             (PaintInfo.Column == FocusedColumn() ||
                              options->SelectionOptions().Contains(toFullRowSelect));
  if (drawnSelected && !explorer) {
    const bool selected = node->Flags.Contains(nfSelected);
    // A drop target is highlighted when the drop goes onto the node itself, even if it is not
    // selected. A selected node needs the focus or toPopupMode, so in an unfocused tree it keeps
    // its normal colour.
    if ((node == FDropTargetNode && (FLastDropMode == dmOnNode || selected)) ||
        (selected && (Focused() || paint.Contains(toPopupMode))))
      canvas->Font()->SetColor(clHighlightText);
  }
}

// Text colour is settled in three steps, each overriding the one before: the tree's settings, the
// OnPaintText handler and, for a disabled node or tree, the disabled colour.
void TCustomVirtualStringTree::PaintNormalText(TVTPaintInfo& PaintInfo, std::u16string Text) {
  TCanvas* canvas = PaintInfo.TargetCanvas;
  PVirtualNode node = PaintInfo.Node;
  InitializeTextProperties(PaintInfo);
  TRect r = PaintInfo.ContentRect;
  r.left += TextMargin();
  r.right -= TextMargin();
  const bool rightToLeft = PaintInfo.BiDi != bdLeftToRight;
  const bool disabled = node->Flags.Contains(nfDisabled) || !Enabled();
  UINT format;
  // A multiline node wraps inside the rectangle and leaves the ellipsis to DrawTextW, so it needs
  // neither the measured width nor DoShortenString.
  if (node->Flags.Contains(nfMultiline)) {
    DoPaintText(node, canvas, PaintInfo.Column, ttNormal);
    if (disabled) canvas->Font()->SetColor(Colors()->DisabledColor());
    format = AlignmentFlag(PaintInfo.TextAlignment) | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS;
  } else {
    // Cleared after InitializeTextProperties has made its own font changes, so that the flag then
    // reports just what the OnPaintText handler does. The hook set in DoPaintNode is what raises
    // it.
    SetFontChangedFlag(false);
    int ellipsis = FEllipsisWidth, nodeWidth = PaintInfo.ContentWidth;
    DoPaintText(node, canvas, PaintInfo.Column, ttNormal);
    if (FontChangedFlag()) {
      // The stored ellipsis width and the content width were taken before this font change. The
      // ellipsis width is passed as 0 and the text is measured again with the handler's font,
      // margins included as in ContentWidth.
      ellipsis = 0;
      nodeWidth = 2 * TextMargin() + canvas->TextWidth(WideToUtf8(Text));
    }
    if (disabled) canvas->Font()->SetColor(Colors()->DisabledColor());
    format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // Without a column the text is not shortened, however narrow the rectangle is.
    if (PaintInfo.Column < 0) {
      format |= AlignmentFlag(PaintInfo.TextAlignment);
    } else if (RectWidth(r) < nodeWidth - 2 * TextMargin()) {
      // The rectangle has already lost both margins, so the content width must lose them too. A
      // content width of 108 with margins of 4 is 100 of text; a rectangle 82 wide inside them is
      // too narrow, and the text is shortened to 82.
      Text = DoShortenString(canvas, node, PaintInfo.Column, Text, RectWidth(r), ellipsis);
      // Shortened text about fills its cell, so centring is dropped and it is drawn from the left;
      // right alignment is kept.
      if (PaintInfo.TextAlignment == taRightJustify) format |= DT_RIGHT;
    } else {
      format |= AlignmentFlag(PaintInfo.TextAlignment);
    }
  }
  if (rightToLeft) format |= DT_RTLREADING;
  HDC dc = canvas->Handle();
  // With a solid brush the letters bring their own background; otherwise what was painted beneath
  // shows through between them.
  SetBkMode(dc, canvas->Brush()->Style() == bsSolid ? OPAQUE : TRANSPARENT);
  DoDrawTextEvent(PaintInfo, Text, r, format);
}

void TCustomVirtualStringTree::PaintStaticText(const TVTPaintInfo& PaintInfo, const std::u16string& Text) {
  TCanvas* canvas = PaintInfo.TargetCanvas;
  PVirtualNode node = PaintInfo.Node;
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  canvas->Font()->Assign(Font());
  // Static text takes the highlight colour under full-row selection alone; a focused column, which
  // is enough for normal text, does not count here.
  if (options->SelectionOptions().Contains(toFullRowSelect)) {
    const bool selected = node->Flags.Contains(nfSelected);
    if ((node == FDropTargetNode && (FLastDropMode == dmOnNode || selected)) ||
        (selected && (Focused() || options->PaintOptions().Contains(toPopupMode))))
      canvas->Font()->SetColor(clHighlightText);
  }
  // The handler is told ttStatic, so it can style this text apart from the normal one. The
  // disabled colour again comes afterwards and wins.
  DoPaintText(node, canvas, PaintInfo.Column, ttStatic);
  if (node->Flags.Contains(nfDisabled) || !Enabled()) canvas->Font()->SetColor(Colors()->DisabledColor());
  TRect r = PaintInfo.ContentRect;
  // Static text goes beside the normal text. In a rectangle from 0 to 200 with a content width of
  // 80 and a margin of 4 it starts at 84; with right alignment its space ends at 116 instead.
  if (PaintInfo.TextAlignment == taRightJustify) r.right -= PaintInfo.ContentWidth + TextMargin();
  else r.left += PaintInfo.ContentWidth + TextMargin();
  HDC dc = canvas->Handle();
  SetBkMode(dc, canvas->Brush()->Style() == bsSolid ? OPAQUE : TRANSPARENT);
  // Drawn directly, so OnDrawText is not raised for static text.
  DrawTextW(dc, Text.data(), int(Text.size()), &r, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TCustomVirtualStringTree::DoPaintNode(TVTPaintInfo& PaintInfo) {
  TCanvas* canvas = PaintInfo.TargetCanvas;
  // The hook lets PaintNormalText notice a font change made by the handler. It has to come off on
  // both ways out, since event handlers run inside the block and may throw.
  HookCanvasFontChange(canvas);
  try {
    const std::u16string text = GetCellText(PaintInfo.Node, PaintInfo.Column);
    if (!text.empty()) PaintNormalText(PaintInfo, std::u16string(ShownPart(text)));
    // Static text is placed by the width of a single line at one side of the cell, so centred
    // trees and multiline nodes do not get it.
    if (Alignment() != taCenter && !PaintInfo.Node->Flags.Contains(nfMultiline) &&
        TreeOptions()->StringOptions().Contains(toShowStaticText)) {
      std::u16string staticText;
      // The text starts empty rather than with the default text, so without a handler's answer no
      // static text is painted.
      DoGetText(PaintInfo.Node, PaintInfo.Column, ttStatic, staticText);
      if (!staticText.empty()) PaintStaticText(PaintInfo, staticText);
    }
  } catch (...) {
    UnhookCanvasFontChange(canvas);
    throw;
  }
  UnhookCanvasFontChange(canvas);
}

// --- The width cache and the font ---

uint32_t& TCustomVirtualStringTree::CachedTextWidth(PVirtualNode Node) const {
  // The slot lies inside the node's own record, so it lives and dies with the node and needs no
  // freeing. Records start zero-filled, which makes a new node count as not measured. The callers
  // here leave out a null node and the hidden root.
  return *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(Node) + FInternalDataOffset);
}

void TCustomVirtualStringTree::ResetCachedWidths() {
  for (PVirtualNode node = GetFirstNodeNoInit(false); node; node = GetNextNodeNoInit(node)) CachedTextWidth(node) = 0;
}

void TCustomVirtualStringTree::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_SETFONT) return inherited::Dispatch(Message);
  // The base handles the message first, so that Font() and the window agree on the new font before
  // anything is measured.
  inherited::Dispatch(Message);
  const MemoryDc dc(nullptr);
  // A message without a font handle falls back to the tree's own font.
  const SelectedObject font(dc, Message.WParam ? reinterpret_cast<HFONT>(Message.WParam) : Font()->Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  FTextHeight = metrics.tmHeight;
  SIZE ellipsis{};
  GetTextExtentPoint32W(dc, u"...", 3, &ellipsis);
  FEllipsisWidth = ellipsis.cx;
  // The cached widths were measured with the old font. The text height and ellipsis width above
  // are likewise kept until the next WM_SETFONT.
  ResetCachedWidths();
}

// --- Overrides of the base tree's operations ---

void TCustomVirtualStringTree::AdjustPaintCellRect(TVTPaintInfo& PaintInfo, TColumnIndex& NextNonEmpty) {
  TVirtualTreeColumns* columns = Header()->Columns();
  // Spanning needs a visible header with columns, the option, a real column and left-to-right
  // text; in any other case the base decides.
  if (!TreeOptionsObject()->AutoOptions().Contains(toAutoSpanColumns) || columns->Count() == 0 ||
      !Header()->Options().Contains(hoVisible) || PaintInfo.BiDi != bdLeftToRight || PaintInfo.Column < 0)
    return inherited::AdjustPaintCellRect(PaintInfo, NextNonEmpty);
  NextNonEmpty = columns->NextVisibleColumn(PaintInfo.Column);
  // Empty neighbours to the right lend their width until one has content or runs right to left.
  // With widths 100, 50 and 70 and just the second cell empty, the cell grows to 150 and
  // NextNonEmpty is the third column. It ends negative when no visible column is left.
  while (NextNonEmpty >= 0 && columns->ItemAt(NextNonEmpty)->BiDiMode() == bdLeftToRight &&
         ColumnIsEmpty(PaintInfo.Node, NextNonEmpty)) {
    PaintInfo.CellRect.right += columns->ItemAt(NextNonEmpty)->Width();
    NextNonEmpty = columns->NextVisibleColumn(NextNonEmpty);
  }
}

bool TCustomVirtualStringTree::ColumnIsEmpty(PVirtualNode Node, TColumnIndex Column) {
  // A cell with text is never empty, and the base is then not asked. For a cell without text the
  // base still has a say and can declare it not empty.
  return (!Node || GetCellText(Node, Column).empty()) && inherited::ColumnIsEmpty(Node, Column);
}

win::ComPtr<IVTEditLink> TCustomVirtualStringTree::DoCreateEditor(PVirtualNode Node, TColumnIndex Column) {
  win::ComPtr<IVTEditLink> link = inherited::DoCreateEditor(Node, Column);
  // An editor supplied by the base call takes precedence; the plain string editor is the fallback.
  if (!link) link = new TStringEditLink;
  return link;
}

std::u16string TCustomVirtualStringTree::DoGetNodeHint(PVirtualNode Node, TColumnIndex Column,
                                                       TVTTooltipLineBreakStyle& LineBreakStyle) {
  std::u16string hint = inherited::DoGetNodeHint(Node, Column, LineBreakStyle);
  // The handler receives the base's hint and may change it or leave it as it is.
  OnGetHint(this, Node, Column, LineBreakStyle, hint);
  return hint;
}

std::u16string TCustomVirtualStringTree::DoGetNodeTooltip(PVirtualNode Node, TColumnIndex Column,
                                                          TVTTooltipLineBreakStyle& LineBreakStyle) {
  std::u16string tip = inherited::DoGetNodeTooltip(Node, Column, LineBreakStyle);
  // Without a handler the tooltip is the cell's text, which replaces what the base returned. With
  // one, the handler starts from the base's tip and the cell text is not filled in for it.
  if (OnGetHint) OnGetHint(this, Node, Column, LineBreakStyle, tip);
  else tip = GetCellText(Node, Column);
  return tip;
}

int TCustomVirtualStringTree::DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, TCanvas* Canvas) {
  if (!Node || Node == RootNode()) return 0;
  TVirtualTreeColumns* columns = Header()->Columns();
  // Multiline text wraps to its column, so the column's width stands for the node's and nothing is
  // measured.
  if (Node->Flags.Contains(nfMultiline) && columns->ColumnIndexValid(Column)) return columns->ItemAt(Column)->Width();
  if (!Canvas) Canvas = this->Canvas();
  // Each node has one slot and it belongs to the main column; other columns are measured on every
  // call.
  if (Column != Header()->GetMainColumn()) return ComputeTextWidth(Canvas, Node, GetCellText(Node, Column), Column);
  uint32_t& cached = CachedTextWidth(Node);
  // The max keeps a negative width from OnMeasureTextWidth out of the cache. A result of 0 is the
  // same as the not-measured mark, so such a node is measured again next time.
  if (cached == 0) cached = uint32_t(std::max(0, ComputeTextWidth(Canvas, Node, GetCellText(Node, Column), Column)));
  return int(cached);
}

int TCustomVirtualStringTree::DoIncrementalSearch(PVirtualNode Node, const std::u16string& Text) {
  if (OnIncrementalSearch) return inherited::DoIncrementalSearch(Node, Text);
  // Returns 0 for a match and 1 otherwise, in the manner of a comparison. The focused column's
  // text must begin with exactly the typed characters, case included; an empty search text matches
  // every node.
  return GetCellText(Node, FocusedColumn()).starts_with(Text) ? 0 : 1;
}

void TCustomVirtualStringTree::MainColumnChanged() {
  // The slots hold widths of the old main column. They are cleared before the base runs, so that a
  // width it asks for is measured in the new column.
  ResetCachedWidths();
  inherited::MainColumnChanged();
}

// Leaves the canvas with the font this cell is painted in, for the caller to measure with or copy,
// and returns whether the OnPaintText handler changed it.
bool TCustomVirtualStringTree::ApplyPaintTextFont(PVirtualNode Node, TColumnIndex Column) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  // Both the flag and the hook are set after the Assign above, which would otherwise count as a
  // change by the handler.
  SetFontChangedFlag(false);
  HookCanvasFontChange(canvas);
  try {
    DoPaintText(Node, canvas, Column, ttNormal);
  } catch (...) {
    UnhookCanvasFontChange(canvas);
    throw;
  }
  UnhookCanvasFontChange(canvas);
  return FontChangedFlag();
}

void TCustomVirtualStringTree::QueryTextInfo(PVirtualNode Node, TColumnIndex Column, TFont* CellFont, TRect& R,
                                             std::u16string& Text) {
  inherited::QueryTextInfo(Node, Column, CellFont, R, Text);
  if (!Node) return;
  TCanvas* canvas = Canvas();
  const bool fontChanged = ApplyPaintTextFont(Node, Column);
  int textHeight = FTextHeight;
  if (fontChanged && CellFont) CellFont->Assign(canvas->Font());
  // FTextHeight belongs to the tree's font, so a changed font is measured on the canvas, as is any
  // font while no WM_SETFONT has set the height yet. "Wg" covers a tall letter and a descender.
  if (fontChanged || textHeight == 0) textHeight = canvas->TextHeight("Wg");
  Text = GetCellText(Node, Column);
  R = GetNodeDisplayRect(Node, Column, true, !Node->Flags.Contains(nfMultiline));
  // The grid line takes the bottom pixel row, which is not part of the text's space.
  if (TreeOptionsObject()->PaintOptions().Contains(toShowHorzGridLines)) --R.bottom;
  // Centres the text height on the cell. From 10 to 28 with a text height of 30, grow is 6 and the
  // result runs from 4 to 34; with a height of 14 it is -2 and the rectangle shrinks to 12 to 26.
  const int grow = (R.top + textHeight - R.bottom) / 2;
  R.top -= grow;
  R.bottom += grow;
}

TRect TCustomVirtualStringTree::InvalidateNode(PVirtualNode Node) {
  // Whatever made the node invalid may have changed its text or font, so the width is measured
  // anew on the next request.
  if (Node && Node != RootNode()) CachedTextWidth(Node) = 0;
  return inherited::InvalidateNode(Node);
}

void TCustomVirtualStringTree::ReinitNode(PVirtualNode Node, bool Recursive) {
  // Initialising again can change what OnGetText answers, so the old width goes first.
  if (Node && Node != RootNode()) CachedTextWidth(Node) = 0;
  inherited::ReinitNode(Node, Recursive);
}

// Short names for the table below, undefined again right after it.
#define VT_E QUORVEX_EVENT
#define VT_P QUORVEX_PROPERTY

QUORVEX_PUBLISHED_DEF(TVirtualStringTree,
    VT_P(AccessibleName), VT_P(Align).Default(gui::alNone), VT_P(Alignment).Default(gui::taLeftJustify),
    VT_P(Anchors).Default(gui::TAnchors{gui::akLeft, gui::akTop}), VT_P(AnimationDuration).Default(200),
    VT_P(AutoExpandDelay).Default(1000), VT_P(AutoScrollDelay).Default(1000), VT_P(AutoScrollInterval).Default(1),
    VT_P(AutoSize).Default(false), VT_P(Background), VT_P(BackgroundOffsetX).Default(0),
    VT_P(BackgroundOffsetY).Default(0), VT_P(BevelEdges).Default(gui::TBevelEdges{gui::beLeft, gui::beTop, gui::beRight, gui::beBottom}),
    VT_P(BevelInner).Default(gui::bvRaised), VT_P(BevelKind).Default(gui::bkNone),
    VT_P(BevelOuter).Default(gui::bvLowered), VT_P(BevelWidth).Default(1),
    VT_P(BiDiMode).Default(gui::bdLeftToRight).Stored(QUORVEX_STORED(IsBiDiModeStored)),
    VT_P(BorderStyle).Default(gui::bsSingle), VT_P(BorderWidth).Default(0), VT_P(BottomSpace).Default(0),
    VT_P(ButtonFillMode).Default(fmTreeColor), VT_P(ButtonStyle).Default(bsRectangle), VT_P(ChangeDelay).Default(0),
    VT_P(CheckImageKind).Default(ckSystemDefault), VT_P(ClipboardFormats),
    VT_P(Color).Type(gui::ColorTypeInfo()).Default(gui::clWindow).Stored(QUORVEX_STORED(IsColorStored)),
    VT_P(Colors), VT_P(Constraints), VT_P(Ctl3D).Default(true).Stored(QUORVEX_STORED(IsCtl3DStored)),
    VT_P(CustomCheckImages), VT_P(DefaultNodeHeight).Default(18), VT_P(DefaultPasteMode).Default(amAddChildLast),
    VT_P(DefaultText).Stored(QUORVEX_STORED(IsDefaultTextStored)),
    VT_P(DragCursor).Type(gui::CursorTypeInfo()).Default(gui::crDrag), VT_P(DragHeight).Default(350),
    VT_P(DragImageKind).Default(diComplete), VT_P(DragKind).Default(gui::dkDrag),
    VT_P(DragMode).Default(gui::dmManual), VT_P(DragOperations).Default(TDragOperations{doCopy, doMove}),
    VT_P(DragType).Default(dtOLE), VT_P(DragWidth).Default(200),
    VT_P(DrawSelectionMode).Default(smDottedRectangle), VT_P(EditDelay).Default(1000),
    VT_P(Enabled).Default(true), VT_P(Font).Stored(QUORVEX_STORED(IsFontStored)), VT_P(Header),
    VT_P(HelpContext).Default(0), VT_P(HintAnimation).Default(hatSystemDefault), VT_P(HintMode).Default(hmDefault),
    VT_P(HotCursor).Type(gui::CursorTypeInfo()).Default(gui::crDefault), VT_P(Images), VT_P(ImeMode).Default(gui::imDontCare),
    VT_P(ImeName), VT_P(IncrementalSearch).Default(isNone),
    VT_P(IncrementalSearchDirection).Default(sdForward), VT_P(IncrementalSearchStart).Default(ssFocusedNode),
    VT_P(IncrementalSearchTimeout).Default(1000), VT_P(Indent).Default(18), VT_P(LineMode).Default(lmNormal),
    VT_P(LineStyle).Default(lsDotted), VT_P(Margin).Default(4), VT_P(NodeAlignment).Default(naProportional),
    VT_P(NodeDataSize).Default(-1), VT_P(ParentBiDiMode).Default(true), VT_P(ParentColor).Default(false),
    VT_P(ParentCtl3D).Default(true), VT_P(ParentFont).Default(true), VT_P(ParentShowHint).Default(true),
    VT_P(PopupMenu), VT_P(RootNodeCount).Default(0), VT_P(ScrollBarOptions),
    VT_P(SelectionBlendFactor).Default(128), VT_P(SelectionCurveRadius).Default(0), VT_P(ShowHint).Default(false),
    VT_P(StateImages), VT_P(TabOrder), VT_P(TabStop).Default(true), VT_P(TextMargin).Default(4),
    VT_P(TreeOptions), VT_P(Visible).Default(true), VT_P(WantTabs).Default(false),
    VT_E(OnAdvancedHeaderDraw), VT_E(OnAfterAutoFitColumn), VT_E(OnAfterAutoFitColumns), VT_E(OnAfterCellPaint),
    VT_E(OnAfterColumnExport), VT_E(OnAfterColumnWidthTracking), VT_E(OnAfterGetMaxColumnWidth),
    VT_E(OnAfterHeaderExport), VT_E(OnAfterHeaderHeightTracking), VT_E(OnAfterItemErase),
    VT_E(OnAfterItemPaint), VT_E(OnAfterNodeExport), VT_E(OnAfterPaint), VT_E(OnAfterTreeExport),
    VT_E(OnBeforeAutoFitColumn), VT_E(OnBeforeAutoFitColumns), VT_E(OnBeforeCellPaint),
    VT_E(OnBeforeColumnExport), VT_E(OnBeforeColumnWidthTracking), VT_E(OnBeforeGetMaxColumnWidth),
    VT_E(OnBeforeHeaderExport), VT_E(OnBeforeHeaderHeightTracking), VT_E(OnBeforeItemErase),
    VT_E(OnBeforeItemPaint), VT_E(OnBeforeNodeExport), VT_E(OnBeforePaint), VT_E(OnBeforeTreeExport),
    VT_E(OnCanSplitterResizeColumn), VT_E(OnChange), VT_E(OnChecked), VT_E(OnChecking), VT_E(OnClick),
    VT_E(OnCollapsed), VT_E(OnCollapsing), VT_E(OnColumnClick), VT_E(OnColumnDblClick), VT_E(OnColumnExport),
    VT_E(OnColumnResize), VT_E(OnColumnWidthDblClickResize), VT_E(OnColumnWidthTracking),
    VT_E(OnCompareNodes), VT_E(OnContextPopup), VT_E(OnCreateDataObject), VT_E(OnCreateDragManager),
    VT_E(OnCreateEditor), VT_E(OnDblClick), VT_E(OnDragAllowed), VT_E(OnDragOver), VT_E(OnDragDrop),
    VT_E(OnDrawText), VT_E(OnEditCancelled), VT_E(OnEdited), VT_E(OnEditing), VT_E(OnEndDock),
    VT_E(OnEndDrag), VT_E(OnEnter), VT_E(OnExit), VT_E(OnExpanded), VT_E(OnExpanding), VT_E(OnFocusChanged),
    VT_E(OnFocusChanging), VT_E(OnFreeNode), VT_E(OnGetCellIsEmpty), VT_E(OnGetCursor),
    VT_E(OnGetHeaderCursor), VT_E(OnGetText), VT_E(OnPaintText), VT_E(OnGetHelpContext),
    VT_E(OnGetImageIndex), VT_E(OnGetImageIndexEx), VT_E(OnGetImageText), VT_E(OnGetHint),
    VT_E(OnGetLineStyle), VT_E(OnGetNodeDataSize), VT_E(OnGetPopupMenu), VT_E(OnGetUserClipboardFormats),
    VT_E(OnHeaderClick), VT_E(OnHeaderDblClick), VT_E(OnHeaderDragged), VT_E(OnHeaderDraggedOut),
    VT_E(OnHeaderDragging), VT_E(OnHeaderDraw), VT_E(OnHeaderDrawQueryElements),
    VT_E(OnHeaderHeightDblClickResize), VT_E(OnHeaderHeightTracking), VT_E(OnHeaderMouseDown),
    VT_E(OnHeaderMouseMove), VT_E(OnHeaderMouseUp), VT_E(OnHotChange), VT_E(OnIncrementalSearch),
    VT_E(OnInitChildren), VT_E(OnInitNode), VT_E(OnKeyAction), VT_E(OnKeyDown), VT_E(OnKeyPress),
    VT_E(OnKeyUp), VT_E(OnLoadNode), VT_E(OnMeasureItem), VT_E(OnMeasureTextWidth), VT_E(OnMouseDown),
    VT_E(OnMouseMove), VT_E(OnMouseUp), VT_E(OnMouseWheel), VT_E(OnNewText), VT_E(OnNodeCopied),
    VT_E(OnNodeCopying), VT_E(OnNodeExport), VT_E(OnNodeHeightDblClickResize), VT_E(OnNodeHeightTracking),
    VT_E(OnNodeMoved), VT_E(OnNodeMoving), VT_E(OnPaintBackground), VT_E(OnRenderOLEData), VT_E(OnResetNode),
    VT_E(OnResize), VT_E(OnSaveNode), VT_E(OnScroll), VT_E(OnShortenString), VT_E(OnShowScrollbar),
    VT_E(OnStartDock), VT_E(OnStartDrag), VT_E(OnStateChange), VT_E(OnStructureChange), VT_E(OnUpdating))
#undef VT_E
#undef VT_P

}  // namespace vt
