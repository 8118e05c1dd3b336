// The delimited exports: 8-bit (UTF-8) text and UTF-16 text, a node a line, the levels shown
// by leading separators and the main column padded so that the columns after it line up.
#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/export/ExportWriter.h"
#include "tree/export/TextBuffers.h"

namespace vt {
using namespace gui;

namespace {

template <class Char>
inline constexpr Char QuoteTriggers[] = {Char('"'), Char('\r'), Char('\n'), Char(0)};

// A field that holds the separator, a double quote, CR or LF is enclosed in double quotes with
// its quotes doubled, so that no text can break the line or the fields apart.
template <class Char>
std::basic_string<Char> Field(std::basic_string_view<Char> Text, std::basic_string_view<Char> Separator) {
  const bool quote = (!Separator.empty() && Text.find(Separator) != Text.npos) ||
                     Text.find_first_of(QuoteTriggers<Char>) != Text.npos;
  if (!quote) return std::basic_string<Char>(Text);
  std::basic_string<Char> out(1, Char('"'));
  for (Char c : Text) {
    if (c == Char('"')) out.push_back(c);
    out.push_back(c);
  }
  out.push_back(Char('"'));
  return out;
}

std::string Narrow(std::u16string_view Text, char) { return WideToUtf8(Text); }
std::u16string Narrow(std::u16string_view Text, char16_t) { return std::u16string(Text); }

template <class Char>
std::basic_string<Char> Repeat(std::basic_string_view<Char> Text, int Times) {
  std::basic_string<Char> out;
  for (int i = 0; i < Times; ++i) out.append(Text);
  return out;
}

// The 8-bit export tests the export mode and fires the events; the wide one takes every node
// of the source and fires none.
template <class Char>
std::basic_string<Char> ExportDelimited(TCustomVirtualStringTree* Tree, TVTTextSourceKind Source,
                                        std::basic_string_view<Char> Separator, bool WithEvents) {
  constexpr Char Kind{};
  const TTextSource nodes(Tree, Source);
  if (WithEvents) Tree->OnBeforeTreeExport(Tree, etText);
  const int maxLevel = exporting::MaxLevel(Tree, nodes, false);
  const std::basic_string<Char> padding = Repeat(Separator, maxLevel);
  const std::vector<TVirtualTreeColumn*> visible = exporting::ExportColumns(Tree);
  const bool hasColumns = !visible.empty();
  const TColumnIndex mainColumn = Tree->Header()->GetMainColumn();
  TTextBuffer<Char> buffer;
  if (hasColumns) {
    for (size_t i = 0; i < visible.size(); ++i) {
      buffer.AppendText(Field<Char>(Narrow(visible[i]->Text(), Kind), Separator));
      if (i + 1 == visible.size()) break;
      if (visible[i]->ColumnIndex() == mainColumn) buffer.AppendText(padding);
      buffer.AppendText(Separator);
    }
    buffer.AppendLineBreak();
  }
  for (PVirtualNode node = nodes.First(); node; node = nodes.Next(node)) {
    if (WithEvents && !exporting::NodeWanted(Tree, etText, node)) continue;
    const int level = int(Tree->GetNodeLevel(node));
    if (!hasColumns) {
      buffer.AppendText(Repeat(Separator, level));
      buffer.AppendText(Field<Char>(Narrow(Tree->GetCellText(node, NoColumn), Kind), Separator));
    } else {
      for (size_t i = 0; i < visible.size(); ++i) {
        const TColumnIndex column = visible[i]->ColumnIndex();
        const bool main = column == mainColumn;
        if (main) buffer.AppendText(Repeat(Separator, level));
        buffer.AppendText(Field<Char>(Narrow(Tree->GetCellText(node, column), Kind), Separator));
        if (main) buffer.AppendText(Repeat(Separator, maxLevel - level));
        if (i + 1 < visible.size()) buffer.AppendText(Separator);
      }
    }
    if (WithEvents) exporting::NodeWritten(Tree, etText, node);
    buffer.AppendLineBreak();
  }
  if (WithEvents) Tree->OnAfterTreeExport(Tree, etText);
  return buffer.GetText();
}

}  // namespace

std::string TCustomVirtualStringTree::ExportToText(TVTTextSourceKind Source, std::string_view Separator) {
  return ExportDelimited<char>(this, Source, Separator, true);
}

std::u16string TCustomVirtualStringTree::ExportToUnicode(TVTTextSourceKind Source, std::u16string_view Separator) {
  return ExportDelimited<char16_t>(this, Source, Separator, false);
}

bool TCustomVirtualStringTree::IsNodeExportable(PVirtualNode Node) const {
  switch (TreeOptionsObject()->ExportMode()) {
    case emChecked: return Node->CheckState == csCheckedNormal;
    case emUnchecked: return Node->CheckState == csUncheckedNormal;
    case emAll: break;
  }
  return true;
}

}  // namespace vt
