// The pieces the exports share: text sources, UTF-8, HTML colours, styles and escaping.
#include <algorithm>
#include <cstdio>

#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/BaseVirtualTree.h"
#include "tree/core/TreeTextDrawing.h"
#include "tree/export/Export.h"
#include "tree/export/ExportWriter.h"

namespace vt {
using namespace gui;

// Walks the nodes of a chosen source and supplies the colour, style and text conversions the
// exports write with. First starts a walk and Next takes the caller's last node to find the
// following one; both switch on the same FKind, so a walk stays within one set, and a null node
// ends it. MaxLevel makes such a walk ahead of the output to find the deepest level, while
// NodeWanted and NodeWritten stand before and after each node's output.
PVirtualNode TTextSource::First() const {
  switch (FKind) {
    case tsrInitialized: return FTree->GetFirstInitializedNode();
    case tsrSelected: return FTree->GetFirstSelectedNode();
    case tsrCutCopyMarked: return FTree->GetFirstCutCopyNode();
    case tsrVisible: return FTree->GetFirstVisibleNode(nullptr, true);
    case tsrAll: break;
  }
  return FTree->GetFirstNode(false);
}

PVirtualNode TTextSource::Next(PVirtualNode Node) const {
  switch (FKind) {
    case tsrInitialized: return FTree->GetNextInitializedNode(Node);
    case tsrSelected: return FTree->GetNextSelectedNode(Node);
    case tsrCutCopyMarked: return FTree->GetNextCutCopyNode(Node);
    case tsrVisible: return FTree->GetNextVisibleNode(Node, true);
    case tsrAll: break;
  }
  return FTree->GetNextNode(Node);
}

// A surrogate pair becomes one code point, and a surrogate without its partner is dropped, so no
// encoded half reaches the output: the units 0041 D800 0042 give "AB".
std::string UTF16ToUTF8(std::u16string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char16_t unit = Text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
        AppendUtf8(out, ConvertSurrogate(unit, Text[i + 1]));
        // The low half was used up with the high one; without this step the loop would visit it
        // again.
        ++i;
      }
    } else if (unit < 0xDC00 || unit > 0xDFFF) {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// A COLORREF keeps red in its lowest byte, so the bytes are written from the low end up:
// 0x00FF8000 becomes "#0080FF". The buffer holds exactly the hash, six digits and the terminating
// zero.
std::string WriteColorAsHex(TColor Color) {
  const win::COLORREF rgb = ColorToRGB(Color);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(rgb & 0xFF), unsigned(rgb >> 8 & 0xFF),
                unsigned(rgb >> 16 & 0xFF));
  return text;
}

// With a name the result is a class rule for a style sheet, with an empty name a style attribute
// that starts with a space. The attribute form is escaped because the quotes around the font name
// would otherwise end the attribute early. A negative size switches to the font's height in px.
std::string WriteStyle(std::string_view Name, const TFont* Font) {
  std::string style = "{font:";
  if (Font->Style().Contains(fsUnderline)) style += " underline";
  if (Font->Style().Contains(fsItalic)) style += " italic";
  if (Font->Style().Contains(fsBold)) style += " bold";
  const int size = Font->Size();
  style += " " + std::to_string(size < 0 ? Font->Height() : size) + (size < 0 ? "px" : "pt") + " \"" + Font->Name() +
           "\";";
  style += "color:" + WriteColorAsHex(Font->Color()) + ";}";
  if (Name.empty()) return " style=\"" + EscapeHtml(style) + "\"";
  return "." + std::string(Name) + style;
}

// Each input character is looked at once, so the ampersand of an entity just written is not
// escaped again. The bytes of multi-byte UTF-8 characters match none of the four cases and pass
// unchanged.
std::string EscapeHtml(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  return out;
}

namespace exporting {

std::vector<TVirtualTreeColumn*> ExportColumns(TCustomVirtualStringTree* Tree) {
  return Tree->Header()->Columns()->VisibleColumnsArray();
}

// OnBeforeNodeExport is not asked here, so a node the application later turns down still counts
// towards the level. A source without nodes gives 0.
int MaxLevel(TCustomVirtualStringTree* Tree, const TTextSource& Nodes, bool ExportableOnly) {
  int level = 0;
  for (PVirtualNode node = Nodes.First(); node; node = Nodes.Next(node))
    if (!ExportableOnly || Tree->IsNodeExportable(node)) level = std::max(level, int(Tree->GetNodeLevel(node)));
  return level;
}

// The export mode is tested first, so the handler is not called for nodes that the mode already
// excludes.
bool NodeWanted(TCustomVirtualStringTree* Tree, TVTExportType Type, PVirtualNode Node) {
  return Tree->IsNodeExportable(Node) && (!Tree->OnBeforeNodeExport || Tree->OnBeforeNodeExport(Tree, Type, Node));
}

void NodeWritten(TCustomVirtualStringTree* Tree, TVTExportType Type, PVirtualNode Node) {
  if (Tree->OnAfterNodeExport) Tree->OnAfterNodeExport(Tree, Type, Node);
}

}  // namespace exporting
}  // namespace vt
