#pragma once
// TCustomVirtualStringTree: a text per node and column, asked for through OnGetText, with a
// default text; TVirtualStringTree publishes the tree's properties and events.
#include <string>

#include "platform/win/kernel/GlobalMemory.h"
#include "tree/BaseVirtualTree.h"
#include "tree/export/Export.h"

namespace vt {

class TCustomVirtualStringTree : public TBaseVirtualTree {
  QUORVEX_CLASS(TCustomVirtualStringTree, TBaseVirtualTree)
  friend class TVirtualTreeHintWindow;  // paints tooltips in the cell's font

public:
  explicit TCustomVirtualStringTree(gui::TComponent* AOwner = nullptr);

  const std::u16string& DefaultText() const { return FDefaultText; }
  void SetDefaultText(std::u16string_view Value);
  // The options object as the string tree's class; EInvalidCast when it is another.
  TCustomStringTreeOptions* TreeOptions() const;
  void SetTreeOptions(const TCustomStringTreeOptions* Value);
  // Offset of the string tree's 4-byte node area (the cached main-column text width).
  uint32_t InternalDataOffset() const { return FInternalDataOffset; }
  // The text of a cell: the default text unless DoGetText supplies another.
  std::u16string GetCellText(PVirtualNode Node, TColumnIndex Column);
  void SetCellText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text);

  // --- Content exports (Export*.cpp): the source's nodes with the visible columns in display
  // order, or the one pseudo column without columns ---
  // An HTML table, UTF-8; texts and the caption escaped.
  std::string ExportToHTML(TVTTextSourceKind Source, std::u16string_view Caption = {});
  // An RTF table.
  std::string ExportToRTF(TVTTextSourceKind Source);
  // Delimited text, UTF-8, a node a line, indented by separators; a field that holds the
  // separator, a quote or a line break is quoted.
  std::string ExportToText(TVTTextSourceKind Source, std::string_view Separator);
  // The same in UTF-16, every node of the source, without events.
  std::u16string ExportToUnicode(TVTTextSourceKind Source, std::u16string_view Separator);
  // A global block with the rendering for a clipboard format (text, Unicode text, "CSV",
  // "Rich Text Format", "Rich Text Format Without Objects", "HTML Format"); nullptr for an
  // empty rendering or another format.
  win::HGLOBAL ExportToClipboardFormat(win::UINT Format, TVTTextSourceKind Source);
  // Whether the node passes the export mode.
  bool IsNodeExportable(PVirtualNode Node) const;

  TVSTGetTextEvent OnGetText;
  TVTPaintText OnPaintText;
  TVSTGetHintEvent OnGetHint;
  TVSTNewTextEvent OnNewText;
  TVSTShortenStringEvent OnShortenString;
  TVTMeasureTextEvent OnMeasureTextWidth;
  TVTDrawTextEvent OnDrawText;
  TVTTreeExportEvent OnBeforeTreeExport, OnAfterTreeExport;
  TVTTreeExportEvent OnBeforeHeaderExport, OnAfterHeaderExport;
  TVTColumnExportEvent OnBeforeColumnExport, OnColumnExport, OnAfterColumnExport;
  TVTNodeExportEvent OnBeforeNodeExport, OnNodeExport, OnAfterNodeExport;

protected:
  void DefineProperties(gui::TFiler* Filer) override;
  gui::TClass GetOptionsClass() override;
  void AdjustPaintCellRect(TVTPaintInfo& PaintInfo, TColumnIndex& NextNonEmpty) override;
  bool ColumnIsEmpty(PVirtualNode Node, TColumnIndex Column) override;
  // Without an OnCreateEditor handler, the default link: a TStringEditLink.
  win::ComPtr<IVTEditLink> DoCreateEditor(PVirtualNode Node, TColumnIndex Column) override;
  std::u16string DoGetNodeHint(PVirtualNode Node, TColumnIndex Column, TVTTooltipLineBreakStyle& LineBreakStyle) override;
  std::u16string DoGetNodeTooltip(PVirtualNode Node, TColumnIndex Column, TVTTooltipLineBreakStyle& LineBreakStyle) override;
  int DoGetNodeWidth(PVirtualNode Node, TColumnIndex Column, gui::TCanvas* Canvas = nullptr) override;
  int DoIncrementalSearch(PVirtualNode Node, const std::u16string& Text) override;
  void DoPaintNode(TVTPaintInfo& PaintInfo) override;
  void MainColumnChanged() override;
  bool ReadChunk(gui::TStream& Stream, int Version, PVirtualNode Node, int ChunkType, int ChunkSize) override;
  win::HRESULT RenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium, bool ForClipboard) override;
  void WriteChunks(gui::TStream& Stream, PVirtualNode Node) override;

public:
  void QueryTextInfo(PVirtualNode Node, TColumnIndex Column, gui::TFont* CellFont, TRect& R, std::u16string& Text) override;
  TRect InvalidateNode(PVirtualNode Node) override;
  void ReinitNode(PVirtualNode Node, bool Recursive) override;

protected:
  // --- Operations introduced by TCustomVirtualStringTree, in slot order ---
  virtual int ComputeTextWidth(gui::TCanvas* Canvas, PVirtualNode Node, const std::u16string& Text, TColumnIndex Column);
  virtual void DoGetText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, std::u16string& Text);
  virtual void DoNewText(PVirtualNode Node, TColumnIndex Column, const std::u16string& Text);
  virtual void DoPaintText(PVirtualNode Node, gui::TCanvas* Canvas, TColumnIndex Column, TVSTTextType TextType);
  virtual std::u16string DoShortenString(gui::TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& S, int Width, int EllipsisWidth = 0);
  virtual void DoDrawTextEvent(const TVTPaintInfo& PaintInfo, const std::u16string& Text, TRect CellRect, win::UINT DrawFormat);
  virtual int DoMeasureTextWidth(gui::TCanvas* Canvas, PVirtualNode Node, TColumnIndex Column, const std::u16string& Text);
  virtual int ComputeMultiLineHeight(gui::TCanvas* Canvas, PVirtualNode Node, const std::u16string& Text, TColumnIndex Column);

  // WM_SETFONT: the text height and ellipsis width of the new font, every width measured anew.
  void Dispatch(gui::TMessage& Message) override;
  // The cached text width of a node's main-column cell (0: not measured yet).
  uint32_t& CachedTextWidth(PVirtualNode Node) const;
  void ResetCachedWidths();
  void PaintNormalText(TVTPaintInfo& PaintInfo, std::u16string Text);
  void PaintStaticText(const TVTPaintInfo& PaintInfo, const std::u16string& Text);
  // The font, hot and selection colours of a cell's text.
  void InitializeTextProperties(const TVTPaintInfo& PaintInfo);
  int AlignmentFlag(gui::TAlignment Alignment) const;
  // The canvas font set to Font, then OnPaintText run for the cell with the font-change hook
  // installed; true when the handler changed the canvas font.
  bool ApplyPaintTextFont(PVirtualNode Node, TColumnIndex Column);

  void ReadWideDefaultText(gui::TReader* Reader);
  void WriteWideDefaultText(gui::TWriter* Writer);
  void ReadOldStringOptions(gui::TReader* Reader);

private:
  std::u16string FDefaultText = u"Node";
  uint32_t FInternalDataOffset = 0;
  int FTextHeight = 0, FEllipsisWidth = 0;  // of the font the window has
};

class TVirtualStringTree : public TCustomVirtualStringTree {
  QUORVEX_CLASS(TVirtualStringTree, TCustomVirtualStringTree)

public:
  using TCustomVirtualStringTree::TCustomVirtualStringTree;

  TStringTreeOptions* TreeOptions() const;
  void SetTreeOptions(const TStringTreeOptions* Value);

  bool IsDefaultTextStored() const { return DefaultText() != u"Node"; }
  bool IsHeaderStored() const { return true; }

  QUORVEX_PUBLISHED_DECL

protected:
  gui::TClass GetOptionsClass() override;
};

}  // namespace vt
