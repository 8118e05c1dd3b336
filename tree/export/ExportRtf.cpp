// The RTF export: a table row per node, texts as \u units in the cell's font, with the font
// and colour tables gathered while the body is written.
#include <algorithm>
#include <cmath>

#include "platform/gui/forms/Forms.h"
#include "tree/export/ExportWriter.h"
#include "tree/export/TextBuffers.h"

namespace vt {
using namespace gui;

namespace {

// The body with its font and colour tables; switches are written only where the font changes.
class TRtfWriter {
public:
  void Add(std::string_view Text) { FBody.AppendText(Text); }
  // The text in Font: styles on, font, colour and size as they change, the units, styles off.
  void AddText(std::u16string_view Text, const TFont* Font);
  std::string Document() const;

private:
  // The value's index in the list, added at its end when it is new.
  static int IndexIn(std::vector<std::string>& List, const std::string& Value);

  TBufferedAnsiString FBody;
  std::vector<std::string> FFonts, FColors;
  int FFont = -1, FColor = -1, FSize = -1;
};

int TRtfWriter::IndexIn(std::vector<std::string>& List, const std::string& Value) {
  const auto found = std::find(List.begin(), List.end(), Value);
  if (found != List.end()) return int(found - List.begin());
  List.push_back(Value);
  return int(List.size()) - 1;
}

void TRtfWriter::AddText(std::u16string_view Text, const TFont* Font) {
  if (Text.empty()) return;
  const TFontStyles style = Font->Style();
  if (style.Contains(fsUnderline)) Add("\\ul");
  if (style.Contains(fsItalic)) Add("\\i");
  if (style.Contains(fsBold)) Add("\\b");
  const int font = IndexIn(FFonts, Font->Name());
  if (font != FFont) Add("\\f" + std::to_string(font));
  FFont = font;
  const win::COLORREF rgb = ColorToRGB(Font->Color());
  const int color = IndexIn(FColors,
                            "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string(rgb >> 8 & 0xFF) +
                                "\\blue" + std::to_string(rgb >> 16 & 0xFF) + ";");
  if (color != FColor) Add("\\cf" + std::to_string(color + 1));
  FColor = color;
  if (Font->Size() != FSize) {
    FSize = Font->Size();
    Add("\\fs" + std::to_string(2 * FSize));
  }
  Add(" ");
  for (char16_t unit : Text) {
    if (unit == u'\n')
      Add("{\\par}");
    else if (unit != u'\r')
      Add("\\u" + std::to_string(int16_t(unit)) + "\\'3f");
  }
  if (style.Contains(fsUnderline)) Add("\\ul0");
  if (style.Contains(fsItalic)) Add("\\i0");
  if (style.Contains(fsBold)) Add("\\b0");
}

// A font name cannot close its group or start a control word.
std::string EscapeRtfName(std::string_view Name) {
  std::string out;
  for (char c : Name) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

std::string TRtfWriter::Document() const {
  std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl";
  for (size_t i = 0; i < FFonts.size(); ++i) head += "{\\f" + std::to_string(i) + " " + EscapeRtfName(FFonts[i]) + ";}";
  head += "}{\\colortbl;";
  for (const std::string& color : FColors) head += color;
  return head + "}" + FBody.GetText() + "}";
}

// The paragraph alignment; the caption of a right-to-left column is flipped.
std::string AlignmentWord(TAlignment Alignment, bool Flip) {
  if (Flip && Alignment != taCenter) Alignment = Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  return Alignment == taRightJustify ? "\\qr" : Alignment == taCenter ? "\\qc" : "";
}

std::string Twips(int Pixels) {
  return std::to_string(std::lround(double(Pixels) * 1440.0 / double(Screen->PixelsPerInch())));
}

}  // namespace

std::string TCustomVirtualStringTree::ExportToRTF(TVTTextSourceKind Source) {
  const TTextSource nodes(this, Source);
  OnBeforeTreeExport(this, etRTF);
  const std::vector<TVirtualTreeColumn*> columns = exporting::ExportColumns(this);
  const TColumnIndex mainColumn = Header()->GetMainColumn();
  TRtfWriter rtf;
  rtf.Add("\\uc1\\trowd\\trgaph70");
  if (columns.empty()) {
    rtf.Add("\\cellx" + Twips(ClientWidth()));
  } else {
    int right = 0;
    for (TVirtualTreeColumn* column : columns) rtf.Add("\\cellx" + Twips(right += column->Width()));
    OnBeforeHeaderExport(this, etRTF);
    rtf.Add("\\pard\\intbl");
    for (TVirtualTreeColumn* column : columns) {
      OnBeforeColumnExport(this, etRTF, column);
      rtf.Add(AlignmentWord(column->CaptionAlignment(), column->BiDiMode() != bdLeftToRight));
      rtf.AddText(column->Text(), Header()->Font());
      rtf.Add("\\cell");
      OnAfterColumnExport(this, etRTF, column);
    }
    rtf.Add("\\row");
    OnAfterHeaderExport(this, etRTF);
  }
  const size_t cellCount = std::max<size_t>(columns.size(), 1);
  for (PVirtualNode node = nodes.First(); node; node = nodes.Next(node)) {
    if (!exporting::NodeWanted(this, etRTF, node)) continue;
    const int level = int(GetNodeLevel(node));
    for (size_t i = 0; i < cellCount; ++i) {
      TVirtualTreeColumn* column = columns.empty() ? nullptr : columns[i];
      const TColumnIndex index = column ? column->ColumnIndex() : NoColumn;
      const std::u16string text = GetCellText(node, index);
      rtf.Add("\\pard\\intbl" + AlignmentWord(column ? column->Alignment() : Alignment(), false));
      if (index == mainColumn && level >= 1) {
        for (int l = 0; l < level; ++l) rtf.Add("\\tab");
        rtf.Add(" ");
      }
      ApplyPaintTextFont(node, index);
      rtf.AddText(text, Canvas()->Font());
      rtf.Add("\\cell");
    }
    rtf.Add("\\row");
    exporting::NodeWritten(this, etRTF, node);
  }
  rtf.Add("\\pard\\par");
  OnAfterTreeExport(this, etRTF);
  return rtf.Document();
}

}  // namespace vt
