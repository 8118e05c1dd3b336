// The HTML export: a table with a style sheet for the tree's and the header's fonts, the
// levels shown by indentation cells, texts UTF-8 and escaped.
#include "tree/export/ExportWriter.h"
#include "tree/export/TextBuffers.h"

namespace vt {
using namespace gui;

namespace {

// Builds the whole HTML export as text in one buffer: the style sheet, the opening table tag, a
// header row when there are visible columns, then a row for each wanted node. The deepest level is
// found first, because the main column is laid out as maxLevel + 1 table columns that hold both
// the indentation cells and the text cell. Header and node rows must add up to the same number of
// table columns, which the colspan values ensure. Texts go through Html, so they are converted to
// UTF-8 before escaping, and the tree, header, column and node events fire as their parts are
// written.
std::string Quoted(std::string_view Name, const std::string& Value) {
  return " " + std::string(Name) + "=\"" + Value + "\"";
}

// The alignment attribute; a right-to-left column flips it and says so.
std::string AlignmentAttributes(TAlignment Alignment, TBiDiMode BiDi) {
  std::string out;
  if (BiDi != bdLeftToRight) {
    // Centred text reads the same in both directions and keeps its value. A right-aligned column
    // that is not left-to-right gives dir="rtl" with align=left.
    if (Alignment != taCenter) Alignment = Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    out = " dir=\"rtl\"";
  }
  switch (Alignment) {
    case taRightJustify: return out + " align=right";
    case taCenter: return out + " align=center";
    case taLeftJustify: break;
  }
  return out + " align=left";
}

std::string Html(std::u16string_view Text) { return EscapeHtml(UTF16ToUTF8(Text)); }

}  // namespace

std::string TCustomVirtualStringTree::ExportToHTML(TVTTextSourceKind Source, std::u16string_view Caption) {
  const TTextSource nodes(this, Source);
  OnBeforeTreeExport(this, etHTML);
  // Passing true applies the same export mode test as NodeWanted, so no written node lies deeper
  // than this value while the handlers leave the tree's structure and check states alone. The
  // colspan arithmetic below depends on that.
  const int maxLevel = exporting::MaxLevel(this, nodes, true);
  const std::vector<TVirtualTreeColumn*> columns = exporting::ExportColumns(this);
  const TColumnIndex mainColumn = Header()->GetMainColumn();
  const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
  TBufferedAnsiString buffer;
  const auto add = [&buffer](std::string_view Text) { buffer.AppendText(Text); };

  const std::string padding =
      "padding-left:" + std::to_string(Margin()) + "px;padding-right:" + std::to_string(Margin()) + "px;";
  std::string tableAttributes = " ";
  if (!Caption.empty()) tableAttributes += "caption=\"" + Html(Caption) + "\"";
  // Adding one keeps the attribute above zero for a border width of 0.
  if (BorderStyle() != bsNone) tableAttributes += " border=\"" + std::to_string(BorderWidth() + 1) + "\" frame=box";

  add("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><style type=\"text/css\">");
  buffer.AppendLineBreak();
  // The class names written here are the ones the table and row tags refer to below, so they must
  // change together.
  add(WriteStyle("default", Font()));
  buffer.AppendLineBreak();
  add(WriteStyle("header", Header()->Font()));
  buffer.AppendLineBreak();
  const std::string lineStyle = LineStyle() == lsSolid ? "solid;" : "dotted;";
  if (paint.Contains(toShowHorzGridLines))
    add(".noborder{border-style:" + lineStyle + " border-bottom:1;border-left:0;border-right:0; border-top:0;");
  else
    add(".noborder{border-style:none;");
  add(padding + "}");
  buffer.AppendLineBreak();
  add(".normalborder {border-top:none; border-left:none; vertical-align:top;");
  add(paint.Contains(toShowVertGridLines) ? "border-right:1 " + lineStyle : "border-right:none;");
  add(paint.Contains(toShowHorzGridLines) ? "border-bottom:1 " + lineStyle : "border-bottom:none;");
  add(padding + "}</style>");
  buffer.AppendLineBreak();
  add("<table class=\"default\" bgcolor=" + WriteColorAsHex(Color()) + tableAttributes +
      " cellspacing=\"0\" cellpadding=" + std::to_string(Margin()) + ">");
  buffer.AppendLineBreak();

  if (!columns.empty()) {
    OnBeforeHeaderExport(this, etHTML);
    add("<tr class=\"header\" style=\"" + padding + "\">");
    buffer.AppendLineBreak();
    for (TVirtualTreeColumn* column : columns) {
      OnBeforeColumnExport(this, etHTML, column);
      add("<th height=\"" + std::to_string(Header()->Height()) + "px\"" +
          AlignmentAttributes(column->CaptionAlignment(), column->BiDiMode()));
      // The main column's caption spans the indentation cells and the text cell beneath it: with a
      // deepest level of 2 it covers 3 table columns. For a flat list one cell is enough and the
      // attribute is left out.
      if (maxLevel > 0 && column->ColumnIndex() == mainColumn) add(Quoted("colspan", std::to_string(maxLevel + 1)));
      add(" bgcolor=" + WriteColorAsHex(clBtnFace) + " width=\"" + std::to_string(column->Width()) + "px\">");
      add(Html(column->Text()) + "</th>");
      OnAfterColumnExport(this, etHTML, column);
    }
    add("</tr>");
    buffer.AppendLineBreak();
    OnAfterHeaderExport(this, etHTML);
  }

  // Without columns each node still gets one cell, for the pseudo column NoColumn with a null
  // column pointer. The code in the loop must therefore test column before using it.
  const size_t cellCount = std::max<size_t>(columns.size(), 1);
  for (PVirtualNode node = nodes.First(); node; node = nodes.Next(node)) {
    if (!exporting::NodeWanted(this, etHTML, node)) continue;
    const int level = int(GetNodeLevel(node));
    const std::string height = std::to_string(GetNodeHeight(node));
    add(" <tr class=\"default\">");
    buffer.AppendLineBreak();
    for (size_t i = 0; i < cellCount; ++i) {
      TVirtualTreeColumn* column = columns.empty() ? nullptr : columns[i];
      const TColumnIndex index = column ? column->ColumnIndex() : NoColumn;
      // When the column has its own colour, the indentation cells and the text cell carry it
      // explicitly; otherwise the table's background shows through.
      const bool ownColor = column && !column->Options().Contains(coParentColor);
      if (index == mainColumn) {
        // One empty cell per level stands before the text; a top node gets none.
        for (int l = 0; l < level; ++l) {
          if (!ownColor)
            add(l == 0 ? " <td height=\"" + height + "px\">&nbsp;</td>" : std::string(" <td>&nbsp;</td>"));
          else
            add("<td class=\"noborder\" width=\"" + std::to_string(Indent()) + "\" height=\"" + height +
                "px\" bgcolor=" + WriteColorAsHex(column->Color()) + ">&nbsp;</td>");
        }
      }
      const std::u16string text = GetCellText(node, index);
      // This call must come before the canvas font is read, since the style is written from that
      // font. When it returns false, the cell gets no style of its own and takes its font from the
      // row's class.
      if (ApplyPaintTextFont(node, index))
        add(" <td class=\"normalborder\" " + WriteStyle("", Canvas()->Font()) + " height=\"" + height);
      else
        add(" <td class=\"normalborder\"  height=\"" + height);
      // Closes the height attribute whose value was left open just above. Without a column the
      // tree's own alignment and direction apply.
      add("px\"" + (column ? AlignmentAttributes(column->Alignment(), column->BiDiMode())
                           : AlignmentAttributes(Alignment(), BiDiMode())));
      // The text cell takes the table columns that the indentation left free. For level 1 and a
      // deepest level of 3 there is one indentation cell and a span of 3, together the 4 columns
      // of the header cell.
      if (index == mainColumn && level < maxLevel) add(Quoted("colspan", std::to_string(maxLevel - level + 1)));
      if (ownColor) add(" bgcolor=" + WriteColorAsHex(column->Color()));
      add(">" + Html(text) + "</td>");
    }
    // The after-export event fires once the node's cells are in the buffer, but before its row is
    // closed.
    exporting::NodeWritten(this, etHTML, node);
    add(" </tr>");
    buffer.AppendLineBreak();
  }
  add("</table>");
  OnAfterTreeExport(this, etHTML);
  return buffer.GetText();
}

}  // namespace vt
