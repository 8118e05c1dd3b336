#pragma once
// TCustomVirtualStringTree: a text per node and column, asked for through OnGetText, with a
// default text; TVirtualStringTree publishes the tree's properties and events.
#include <string>

#include "platform/win/kernel/GlobalMemory.h"
#include "tree/BaseVirtualTree.h"
#include "tree/Export.h"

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

#define VT_P QUORVEX_PROPERTY
#define VT_E QUORVEX_EVENT
  QUORVEX_PUBLISHED(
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
#undef VT_P
#undef VT_E

protected:
  gui::TClass GetOptionsClass() override;
};

}  // namespace vt
