#include "tree/StringTree.h"

#include "platform/gui/Filer.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

TCustomVirtualStringTree::TCustomVirtualStringTree(TComponent* AOwner) : TBaseVirtualTree(AOwner) {
  FInternalDataOffset = AllocateInternalDataArea(sizeof(uint32_t));
}

void TCustomVirtualStringTree::SetDefaultText(std::u16string_view Value) {
  if (FDefaultText == Value) return;
  FDefaultText = Value;
  if (!IsLoading()) Invalidate();
}

TCustomStringTreeOptions* TCustomVirtualStringTree::TreeOptions() const {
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

gui::TClass TCustomVirtualStringTree::GetOptionsClass() { return TCustomStringTreeOptions::StaticClass(); }

gui::TClass TVirtualStringTree::GetOptionsClass() { return TStringTreeOptions::StaticClass(); }

std::u16string TCustomVirtualStringTree::GetCellText(PVirtualNode Node, TColumnIndex Column) {
  TreeAssert(Node != nullptr, "Node must not be nil.");
  if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
  std::u16string text = FDefaultText;
  DoGetText(Node, Column, ttNormal, text);
  return text;
}

void TCustomVirtualStringTree::SetCellText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text) {
  DoNewText(Node, Column, Text);
  InvalidateNode(Node);
}

void TCustomVirtualStringTree::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty("WideDefaultText", Bind(this, &TCustomVirtualStringTree::ReadWideDefaultText),
                        Bind(this, &TCustomVirtualStringTree::WriteWideDefaultText), false);
  // Older descriptions stored the string options beside the others; read, never written.
  Filer->DefineProperty("StringOptions", Bind(this, &TCustomVirtualStringTree::ReadOldStringOptions), nullptr, false);
}

void TCustomVirtualStringTree::ReadWideDefaultText(TReader* Reader) { SetDefaultText(Reader->ReadWideString()); }

void TCustomVirtualStringTree::WriteWideDefaultText(TWriter* Writer) { Writer->WriteWideString(FDefaultText); }

void TCustomVirtualStringTree::ReadOldStringOptions(TReader* Reader) {
  if (Reader->NextValue() != vaSet) return Reader->SkipValue();
  const int64_t bits = Reader->ReadSet(TypeInfo<TVTStringOptions>());
  TVTStringOptions options;
  for (auto option : {toSaveCaptions, toShowStaticText, toAutoAcceptEditChange})
    if ((bits >> option) & 1) options.Include(option);
  TreeOptions()->SetStringOptions(options);
}

// --- The string tree's own operations ---

int TCustomVirtualStringTree::ComputeTextWidth(TCanvas*, PVirtualNode, const std::u16string&, TColumnIndex) { return 0; }

void TCustomVirtualStringTree::DoGetText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, std::u16string& Text) {
  OnGetText(this, Node, Column, TextType, Text);
}

void TCustomVirtualStringTree::DoNewText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text) {
  OnNewText(this, Node, Column, Text);
}

void TCustomVirtualStringTree::DoPaintText(PVirtualNode Node, TCanvas* Canvas, TColumnIndex Column, TVSTTextType TextType) {
  OnPaintText(this, Canvas, Node, Column, TextType);
}

std::u16string TCustomVirtualStringTree::DoShortenString(TCanvas*, PVirtualNode, TColumnIndex, const std::u16string& S, int, int) {
  return S;
}

void TCustomVirtualStringTree::DoDrawTextEvent(const TVTPaintInfo&, const std::u16string&, TRect, win::UINT) {}

int TCustomVirtualStringTree::DoMeasureTextWidth(TCanvas*, PVirtualNode, TColumnIndex, const std::u16string&) { return 0; }

int TCustomVirtualStringTree::ComputeMultiLineHeight(TCanvas*, PVirtualNode, const std::u16string&, TColumnIndex) { return 0; }

// --- Overrides of the base tree's operations ---

void TCustomVirtualStringTree::AdjustPaintCellRect(TVTPaintInfo& PaintInfo, TColumnIndex& NextNonEmpty) {
  inherited::AdjustPaintCellRect(PaintInfo, NextNonEmpty);
}

bool TCustomVirtualStringTree::ColumnIsEmpty(PVirtualNode Node, TColumnIndex Column) {
  return inherited::ColumnIsEmpty(Node, Column);
}

IVTEditLink* TCustomVirtualStringTree::DoCreateEditor(PVirtualNode Node, TColumnIndex Column) {
  return inherited::DoCreateEditor(Node, Column);
}

std::u16string TCustomVirtualStringTree::DoGetNodeHint(PVirtualNode Node, TColumnIndex Column,
                                                       TVTTooltipLineBreakStyle& LineBreakStyle) {
  std::u16string hint;
  OnGetHint(this, Node, Column, LineBreakStyle, hint);
  return hint;
}

std::u16string TCustomVirtualStringTree::DoGetNodeTooltip(PVirtualNode Node, TColumnIndex Column,
                                                          TVTTooltipLineBreakStyle& LineBreakStyle) {
  return DoGetNodeHint(Node, Column, LineBreakStyle);
}

int TCustomVirtualStringTree::DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, TCanvas* Canvas) {
  return inherited::DoGetNodeWidth(Node, Column, Canvas);
}

int TCustomVirtualStringTree::DoIncrementalSearch(PVirtualNode Node, const std::u16string& Text) {
  return inherited::DoIncrementalSearch(Node, Text);
}

void TCustomVirtualStringTree::DoPaintNode(TVTPaintInfo& PaintInfo) { inherited::DoPaintNode(PaintInfo); }

void TCustomVirtualStringTree::MainColumnChanged() { inherited::MainColumnChanged(); }

bool TCustomVirtualStringTree::ReadChunk(TStream& Stream, int Version, PVirtualNode Node, int ChunkType, int ChunkSize) {
  return inherited::ReadChunk(Stream, Version, Node, ChunkType, ChunkSize);
}

win::HRESULT TCustomVirtualStringTree::RenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium,
                                                     bool ForClipboard) {
  return inherited::RenderOLEData(FormatEtcIn, Medium, ForClipboard);
}

void TCustomVirtualStringTree::WriteChunks(TStream& Stream, PVirtualNode Node) { inherited::WriteChunks(Stream, Node); }

void TCustomVirtualStringTree::QueryTextInfo(PVirtualNode Node, TColumnIndex Column, const TFont* DefaultFont, TRect& R,
                                             std::u16string& Text) {
  inherited::QueryTextInfo(Node, Column, DefaultFont, R, Text);
  if (Node) Text = GetCellText(Node, Column);
}

TRect TCustomVirtualStringTree::InvalidateNode(PVirtualNode Node) { return inherited::InvalidateNode(Node); }

void TCustomVirtualStringTree::ReinitNode(PVirtualNode Node, bool Recursive) { inherited::ReinitNode(Node, Recursive); }

}  // namespace vt
