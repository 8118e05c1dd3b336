// The content exports of a three-level outline, with and without columns: exact HTML, RTF,
// text, CSV and Unicode renderings, the export mode and events, escaping, and the clipboard
// blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/win/com/DataObject.h"
#include "platform/win/kernel/GlobalMemory.h"
#include "platform/win/user/Clipboard.h"
#include "tree/tests/TreeTestKit.h"
#include "tree/tests/VtProbeRunner.h"

namespace vt::testing {
namespace {

// Builds small trees from lists of rows and compares what their exporters return, mostly as whole
// strings, so that even a changed space shows. MakeOutline turns the rows into nodes, stores a row
// index in each node's data and answers text requests through that index. It also leaves the nodes
// in row order in FNodes, so a test can select, check or mark them before it exports. Tests then
// call the exporters directly, or take global memory blocks from the clipboard and OLE paths,
// which BlockBytes copies and frees. The Probe tests run a command-line program on a listing file
// and check its output, error text and exit status.
struct Row {
  int Level;
  std::u16string Name, Size;
};

// Root > Child > Leaf, then Second at the top again.
const std::vector<Row> Outline{{0, u"Root", u"1 KB"}, {1, u"Child", u"2 KB"}, {2, u"Leaf", u"3"}, {0, u"Second", u""}};

// A tree whose OLE rendering the tests may call.
class TRenderTree : public TTestTree {
  QUORVEX_CLASS(TRenderTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TTestTree::RenderOLEData;
};

// Holds the rows and nodes of the outline made last. A second MakeOutline call in the same test
// replaces both, so FNodes must not be used with an earlier tree.
class Export : public TreeTest {
protected:
  // The outline in a tree with fixed fonts and colour; with columns "Name" (the main column, a
  // colour of its own) and "Size" (right-aligned, the tree's colour), header shown.
  TRenderTree* MakeOutline(bool WithColumns, std::vector<Row> Rows = Outline) {
    FRows = std::move(Rows);
    TRenderTree* tree = MakeTree<TRenderTree>();
    // A tree that followed its parent's font would tie the expected font names and sizes to the
    // window around it.
    tree->SetParentFont(false);
    tree->Font()->SetName("Tahoma");
    // A height of -11 means 11 pixels, which at 96 dpi is 11 * 72 / 96 = 8.25 points. The expected
    // strings show it as "8pt" in HTML and, in half-points, as \fs16 in RTF.
    tree->Font()->SetHeight(-11);
    tree->Font()->SetColor(gui::TColor(0));
    tree->SetColor(gui::TColor(0x00FFFFFF));
    tree->Header()->Font()->SetName("Arial");
    tree->Header()->Font()->SetHeight(-11);
    tree->Header()->Font()->SetColor(gui::TColor(0));
    if (WithColumns) {
      TVirtualTreeColumn* name = tree->Header()->Columns()->AddColumn();
      name->SetText(u"Name");
      name->SetWidth(100);
      // TColor keeps red in its low byte, so 0x00336699 is red 99, green 66, blue 33 and appears
      // in the HTML as #996633.
      name->SetColor(gui::TColor(0x00336699));
      // The order of creation matters: this column gets index 1, the index for which OnGetText
      // answers with Size.
      TVirtualTreeColumn* size = tree->Header()->Columns()->AddColumn();
      size->SetText(u"Size");
      size->SetWidth(60);
      size->SetAlignment(gui::taRightJustify);
      tree->Header()->SetMainColumn(0);
      tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
    }
    // The size must be set before the first node is added, because the loop below writes a 32-bit
    // row index into each node's data.
    tree->SetNodeDataSize(int(sizeof(uint32_t)));
    // Each tree keeps its own rows: earlier trees of a test still paint.
    tree->OnGetText = [rows = FRows](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                                     std::u16string& Text) {
      // The node's data selects the row. Column 1 gives its Size, and any other index, including
      // the one passed when the tree has no columns, gives its Name.
      const Row& row = rows[*static_cast<uint32_t*>(Sender->GetNodeUserData(Node))];
      Text = Column == 1 ? row.Size : row.Name;
    };
    // parents[L] is the node under which a row of level L goes, and the null entry at the front
    // stands for the top of the tree.
    std::vector<PVirtualNode> parents{nullptr};
    FNodes.clear();
    for (size_t i = 0; i < FRows.size(); ++i) {
      // Cutting the list to Level + 1 entries leaves the right parent last. After Root, Child and
      // Leaf it holds null, Root, Child, Leaf; Second has level 0, so it shrinks to the null entry
      // and Second goes to the top. A row may be at most one level deeper than the row before it,
      // otherwise resize fills the gap with null and the row lands at the top.
      parents.resize(size_t(FRows[i].Level) + 1);
      PVirtualNode node = tree->AddChildNode(parents.back());
      *static_cast<uint32_t*>(tree->GetNodeUserData(node)) = uint32_t(i);
      parents.push_back(node);
      FNodes.push_back(node);
    }
    tree->FullExpand();
    session.PumpUntilIdle();
    return tree;
  }
  // Takes ownership of Block: the bytes are copied while it is locked, then it is unlocked and
  // freed, so the handle must not be used afterwards. The length comes from GlobalSize and not
  // from a terminator, so the copy includes trailing zero bytes and the callers can check them.
  static std::string BlockBytes(win::HGLOBAL Block) {
    const auto* bytes = static_cast<const char*>(win::GlobalLock(Block));
    std::string copy(bytes, win::GlobalSize(Block));
    win::GlobalUnlock(Block);
    win::GlobalFree(Block);
    return copy;
  }

  std::vector<Row> FRows;
  // Index i is the node made from FRows[i], so in the default outline FNodes[1] is Child and
  // FNodes[3] is Second.
  std::vector<PVirtualNode> FNodes;
};

const std::string StyleHead =
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><style type=\"text/css\">\r\n"
    ".default{font: 8pt \"Tahoma\";color:#000000;}\r\n"
    ".header{font: 8pt \"Arial\";color:#000000;}\r\n"
    ".noborder{border-style:none;padding-left:4px;padding-right:4px;}\r\n"
    ".normalborder {border-top:none; border-left:none; vertical-align:top;border-right:none;border-bottom:none;"
    "padding-left:4px;padding-right:4px;}</style>\r\n"
    "<table class=\"default\" bgcolor=#FFFFFF  border=\"1\" frame=box cellspacing=\"0\" cellpadding=4>\r\n";

// The deepest node has level 2, so the table is three cells wide. A row of level L gets L empty
// cells and a text cell spanning 3 - L: Root spans 3, Child has one empty cell and spans 2, and
// Leaf has two and needs no colspan.
TEST_F(Export, HtmlWithoutColumnsIndentsWithEmptyCellsAndSpansTheRest) {
  TTestTree* tree = MakeOutline(false);
  EXPECT_EQ(tree->ExportToHTML(tsrAll),
            StyleHead +
                " <tr class=\"default\">\r\n"
                " <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"3\">Root</td> </tr>\r\n"
                " <tr class=\"default\">\r\n"
                " <td height=\"18px\">&nbsp;</td> <td class=\"normalborder\"  height=\"18px\" align=left "
                "colspan=\"2\">Child</td> </tr>\r\n"
                " <tr class=\"default\">\r\n"
                " <td height=\"18px\">&nbsp;</td> <td>&nbsp;</td> <td class=\"normalborder\"  height=\"18px\" "
                "align=left>Leaf</td> </tr>\r\n"
                " <tr class=\"default\">\r\n"
                " <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"3\">Second</td> </tr>\r\n"
                "</table>");
}

TEST_F(Export, HtmlWithColumnsHasAHeaderRowAndColouredIndentation) {
  TTestTree* tree = MakeOutline(true);
  // The button face is a system colour that can differ between machines, so the expected header
  // colour is worked out at run time.
  const std::string face = WriteColorAsHex(gui::clBtnFace);
  // With columns, an indentation cell is 18 pixels wide and takes the main column's colour, so the
  // coloured area has no gap to the left of the text.
  const std::string indent = "<td class=\"noborder\" width=\"18\" height=\"18px\" bgcolor=#996633>&nbsp;</td>";
  // Builds the expected row for one node. The Size cell has no bgcolor because that column keeps
  // the tree's own colour. Span is empty for the deepest level, where the name fills a single
  // cell.
  const auto row = [](const std::string& Indent, const std::string& Span, const char* Name, const char* Size) {
    return " <tr class=\"default\">\r\n" + Indent + " <td class=\"normalborder\"  height=\"18px\" align=left" + Span +
           " bgcolor=#996633>" + Name + "</td> <td class=\"normalborder\"  height=\"18px\" align=right>" + Size +
           "</td> </tr>\r\n";
  };
  EXPECT_EQ(tree->ExportToHTML(tsrAll),
            StyleHead + "<tr class=\"header\" style=\"padding-left:4px;padding-right:4px;\">\r\n" +
                "<th height=\"17px\" align=left colspan=\"3\" bgcolor=" + face + " width=\"100px\">Name</th>" +
                "<th height=\"17px\" align=right bgcolor=" + face + " width=\"60px\">Size</th></tr>\r\n" +
                row("", " colspan=\"3\"", "Root", "1 KB") + row(indent, " colspan=\"2\"", "Child", "2 KB") +
                row(indent + indent, "", "Leaf", "3") + row("", " colspan=\"3\"", "Second", "") + "</table>");
}

// Texts, the caption and styles cannot break the markup.
TEST_F(Export, HtmlEscapesTextsCaptionAndStyles) {
  TTestTree* tree = MakeOutline(false, {{0, u"<b>&\"x\"", u""}});
  // Changing the font while painting makes it differ from the .default rule, which forces an
  // inline style onto the cell. That style sits inside a double-quoted attribute, so both the
  // quote in the font name and the quotes around the name have to become &quot;.
  tree->OnPaintText = [](TBaseVirtualTree*, gui::TCanvas* Canvas, PVirtualNode, TColumnIndex, TVSTTextType) {
    Canvas->Font()->SetName("A\"B");
    Canvas->Font()->SetStyle({gui::fsBold});
  };
  const std::string html = tree->ExportToHTML(tsrAll, u"Cap <\"&\">");
  EXPECT_NE(html.find("bgcolor=#FFFFFF caption=\"Cap &lt;&quot;&amp;&quot;&gt;\" border=\"1\""), std::string::npos)
      << html;
  EXPECT_NE(html.find(" <td class=\"normalborder\"  style=\"{font: bold 8pt &quot;A&quot;B&quot;;color:#000000;}\" "
                      "height=\"18px\" align=left>&lt;b&gt;&amp;&quot;x&quot;</td>"),
            std::string::npos)
      << html;
}

TEST_F(Export, RtfWithoutColumnsIsOneCellARow) {
  TTestTree* tree = MakeOutline(false);
  // RTF measures cell edges in twips, 1440 to the inch, so at 96 dpi a pixel is 15 twips and a
  // client width of 200 would give \cellx3000. The single cell runs across the whole client area.
  const std::string cellx = std::to_string(std::lround(tree->ClientWidth() * 1440.0 / 96));
  EXPECT_EQ(tree->ExportToRTF(tsrAll),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red0\\green0\\blue0;}"
            "\\uc1\\trowd\\trgaph70\\cellx" + cellx +
                "\\pard\\intbl\\f0\\cf1\\fs16 \\u82\\'3f\\u111\\'3f\\u111\\'3f\\u116\\'3f\\cell\\row"
                "\\pard\\intbl\\tab  \\u67\\'3f\\u104\\'3f\\u105\\'3f\\u108\\'3f\\u100\\'3f\\cell\\row"
                "\\pard\\intbl\\tab\\tab  \\u76\\'3f\\u101\\'3f\\u97\\'3f\\u102\\'3f\\cell\\row"
                "\\pard\\intbl \\u83\\'3f\\u101\\'3f\\u99\\'3f\\u111\\'3f\\u110\\'3f\\u100\\'3f\\cell\\row"
                "\\pard\\par}");
}

TEST_F(Export, RtfWithColumnsHasHeaderCellsAndSwitchesOnlyOnChange) {
  TTestTree* tree = MakeOutline(true, {{0, u"A", u"1"}, {1, u"B", u""}});
  // Painting Size in red makes the colour alternate between cells, which shows where the writer
  // emits a switch and where it leaves one out.
  tree->OnPaintText = [](TBaseVirtualTree*, gui::TCanvas* Canvas, PVirtualNode, TColumnIndex Column, TVSTTextType) {
    if (Column == 1) Canvas->Font()->SetColor(gui::clRed);
  };
  // The edges add up: 100 pixels give 1500 twips, and 60 more give 2400. Fonts are numbered by
  // first use, so the header's Arial is f0 and Tahoma f1. Colour numbers start at 1 because the
  // table opens with an empty entry. Row B goes back to \cf1 after the red cell in the row above,
  // while its empty Size cell writes no colour at all.
  EXPECT_EQ(tree->ExportToRTF(tsrAll),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 Arial;}{\\f1 Tahoma;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
            "\\uc1\\trowd\\trgaph70\\cellx1500\\cellx2400"
            "\\pard\\intbl\\f0\\cf1\\fs16 \\u78\\'3f\\u97\\'3f\\u109\\'3f\\u101\\'3f\\cell"
            "\\qr \\u83\\'3f\\u105\\'3f\\u122\\'3f\\u101\\'3f\\cell\\row"
            "\\pard\\intbl\\f1 \\u65\\'3f\\cell\\pard\\intbl\\qr\\cf2 \\u49\\'3f\\cell\\row"
            "\\pard\\intbl\\tab \\cf1 \\u66\\'3f\\cell\\pard\\intbl\\qr\\cell\\row"
            "\\pard\\par}");
}

TEST_F(Export, RtfWritesUnitsSignedAndLineBreaksAsParagraphs) {
  TTestTree* tree = MakeOutline(false, {{0, u"a\r\nb\U0001F600\u00E9", u""}});
  tree->OnPaintText = [](TBaseVirtualTree*, gui::TCanvas* Canvas, PVirtualNode, TColumnIndex, TVSTTextType) {
    // Braces and the backslash are RTF syntax, so a font name holding them must be escaped in the
    // font table or it would end its group early.
    Canvas->Font()->SetName("Odd{\\}Name");
    Canvas->Font()->SetStyle({gui::fsBold, gui::fsItalic, gui::fsUnderline});
  };
  const std::string rtf = tree->ExportToRTF(tsrAll);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0 Odd\\{\\\\\\}Name;}}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\pard\\intbl\\ul\\i\\b\\f0\\cf1\\fs16 \\u97\\'3f{\\par}\\u98\\'3f\\u-10179\\'3f\\u-8704\\'3f"
                     "\\u233\\'3f\\ul0\\i0\\b0\\cell"),
            std::string::npos)
      << rtf;
}

// With columns, the name takes as many fields as the tree has levels, here three, so Size stays in
// the fourth field whatever the depth. A row of level L has L separators before its name and 3 - L
// after it: Child gives ";Child;;2 KB" and Leaf ";;Leaf;3". Without columns there is nothing to
// line up, so the separators after the name are left out.
TEST_F(Export, TextPadsTheMainColumnAndIndentsWithSeparators) {
  EXPECT_EQ(MakeOutline(false)->ExportToText(tsrAll, "\t"), "Root\r\n\tChild\r\n\t\tLeaf\r\nSecond\r\n");
  EXPECT_EQ(MakeOutline(true)->ExportToText(tsrAll, ";"),
            "Name;;;Size\r\nRoot;;;1 KB\r\n;Child;;2 KB\r\n;;Leaf;3\r\nSecond;;;\r\n");
  EXPECT_EQ(MakeOutline(true)->ExportToUnicode(tsrAll, u"\t"),
            u"Name\t\t\tSize\r\nRoot\t\t\t1 KB\r\n\tChild\t\t2 KB\r\n\t\tLeaf\t3\r\nSecond\t\t\t\r\n");
  EXPECT_EQ(MakeOutline(false)->ExportToUnicode(tsrAll, u"\u00A7"), u"Root\r\n\u00A7Child\r\n\u00A7\u00A7Leaf\r\nSecond\r\n");
}

// One quoting rule for every delimited export, with or without columns.
TEST_F(Export, DelimitedFieldsAreQuotedWhenTheyHoldASeparatorQuoteOrLineBreak) {
  // Field is the expected form of Text after quoting. The rule depends on the separator in use:
  // "a;b" is quoted for ";" but not for ",", and "::" counts as one separator of two characters.
  // Quotes inside the text are doubled, and line breaks are kept as they are between the quotes.
  const struct {
    std::u16string Text;
    const char* Separator;
    std::string Field;
  } cases[] = {
      {u"plain", ",", "plain"},
      {u"a;b", ";", "\"a;b\""},
      {u"a;b", ",", "a;b"},
      {u"say \"hi\"", ",", "\"say \"\"hi\"\"\""},
      {u"two\r\nlines", "\t", "\"two\r\nlines\""},
      {u"lf\nonly", "\t", "\"lf\nonly\""},
      {u"a::b", "::", "\"a::b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    for (bool columns : {false, true}) {
      TTestTree* tree = MakeOutline(columns, {{0, c.Text, c.Text}});
      const std::string sep = c.Separator;
      // A single row at level 0 makes the name one field wide, so exactly one separator stands
      // between the two cells.
      const std::string line = columns ? c.Field + sep + c.Field : c.Field;
      const std::string header = columns ? "Name" + sep + "Size\r\n" : "";
      EXPECT_EQ(tree->ExportToText(tsrAll, sep), header + line + "\r\n");
      EXPECT_EQ(tree->ExportToUnicode(tsrAll, gui::Utf8ToWide(sep)), gui::Utf8ToWide(header + line + "\r\n"));
    }
  }
}

TEST_F(Export, ExportModeTakesOnlyNormalCheckStates) {
  // The rows are named after the states they receive below, in the same order as the states array.
  TTestTree* tree = MakeOutline(false, {{0, u"on", u""}, {0, u"pressed", u""}, {0, u"off", u""}, {0, u"mixed", u""}});
  const TCheckState states[] = {csCheckedNormal, csCheckedPressed, csUncheckedNormal, csMixedNormal};
  for (size_t i = 0; i < FNodes.size(); ++i) {
    FNodes[i]->CheckType = ctCheckBox;
    FNodes[i]->CheckState = states[i];
  }
  const struct {
    TVTExportMode Mode;
    const char* Text;
  } cases[] = {{emAll, "on\r\npressed\r\noff\r\nmixed\r\n"}, {emChecked, "on\r\n"}, {emUnchecked, "off\r\n"}};
  // emAll has to be tried here too, to show that the pressed and mixed nodes can be exported at
  // all. The loop ends with emUnchecked still set, so the Unicode export after it runs under a
  // filter and still returns all four rows.
  for (const auto& c : cases) {
    tree->TreeOptions()->SetExportMode(c.Mode);
    EXPECT_EQ(tree->ExportToText(tsrAll, "\t"), c.Text);
    if (c.Mode != emAll) {
      EXPECT_EQ(tree->ExportToHTML(tsrAll).find("pressed"), std::string::npos);
    }
  }
  // The Unicode export takes every node of its source.
  EXPECT_EQ(tree->ExportToUnicode(tsrAll, u"\t"), u"on\r\npressed\r\noff\r\nmixed\r\n");
}

// A false result from OnBeforeNodeExport drops that node's row and its OnAfterNodeExport event,
// but the walk still goes down to the children.
TEST_F(Export, SkippingAParentKeepsItsChildrenAndEventsComeInOrder) {
  TTestTree* tree = MakeOutline(true, {{0, u"P", u""}, {1, u"C", u""}});
  TEventRecorder events;
  tree->OnBeforeTreeExport = events.Hook<void, TBaseVirtualTree*, TVTExportType>("BeforeTree");
  tree->OnAfterTreeExport = events.Hook<void, TBaseVirtualTree*, TVTExportType>("AfterTree");
  tree->OnBeforeHeaderExport = events.Hook<void, TBaseVirtualTree*, TVTExportType>("BeforeHeader");
  tree->OnAfterHeaderExport = events.Hook<void, TBaseVirtualTree*, TVTExportType>("AfterHeader");
  tree->OnBeforeColumnExport =
      events.Hook<void, TBaseVirtualTree*, TVTExportType, TVirtualTreeColumn*>("BeforeColumn");
  tree->OnAfterColumnExport = events.Hook<void, TBaseVirtualTree*, TVTExportType, TVirtualTreeColumn*>("AfterColumn");
  tree->OnAfterNodeExport = events.Hook<bool, TBaseVirtualTree*, TVTExportType, PVirtualNode>("AfterNode");
  PVirtualNode parent = FNodes[0];
  // This handler is written by hand because it has to refuse one particular node, while the hooks
  // above just record. It logs the export type as a number, 2 for text and 1 for HTML.
  tree->OnBeforeNodeExport = [&](TBaseVirtualTree*, TVTExportType Type, PVirtualNode Node) {
    events.Add("BeforeNode(" + std::to_string(int(Type)) + ")");
    return Node != parent;
  };
  // C keeps its indentation although P is missing, so the line is ",C,": one separator for its
  // level, one to fill the two-level name and then an empty Size. The text export writes a header
  // line but raises no header or column events, unlike the HTML export below.
  EXPECT_EQ(tree->ExportToText(tsrAll, ","), "Name,,Size\r\n,C,\r\n");
  EXPECT_EQ(events.Lines(), (std::vector<std::string>{"BeforeTree(tree, 2)", "BeforeNode(2)", "BeforeNode(2)",
                                                      "AfterNode(tree, 2, node)", "AfterTree(tree, 2)"}));
  // The log has to be emptied, as the next comparison covers the complete list of events.
  events.Clear();
  const std::string html = tree->ExportToHTML(tsrAll);
  EXPECT_EQ(html.find(">P</td>"), std::string::npos);
  EXPECT_NE(html.find(">C</td>"), std::string::npos);
  EXPECT_EQ(events.Lines(),
            (std::vector<std::string>{"BeforeTree(tree, 1)", "BeforeHeader(tree, 1)", "BeforeColumn(tree, 1, object)",
                                      "AfterColumn(tree, 1, object)", "BeforeColumn(tree, 1, object)",
                                      "AfterColumn(tree, 1, object)", "AfterHeader(tree, 1)", "BeforeNode(1)",
                                      "BeforeNode(1)", "AfterNode(tree, 1, node)", "AfterTree(tree, 1)"}));
}

TEST_F(Export, SourcesPickTheirNodes) {
  TTestTree* tree = MakeOutline(false);
  // Without multi-selection, the second SetNodeSelected could not add to the first, and the export
  // of two selected nodes would not be tested.
  tree->TreeOptions()->SetSelectionOptions(tree->TreeOptions()->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
  tree->SetNodeSelected(FNodes[1], true);
  tree->SetNodeSelected(FNodes[3], true);
  // Child keeps its leading tab although its parent Root is not selected and gets no line.
  EXPECT_EQ(tree->ExportToText(tsrSelected, "\t"), "\tChild\r\nSecond\r\n");
  // Collapsing Root hides Child and Leaf, which leaves the two top nodes for tsrVisible.
  tree->SetNodeExpanded(FNodes[0], false);
  EXPECT_EQ(tree->ExportToText(tsrVisible, "\t"), "Root\r\nSecond\r\n");
}

TEST(ExportPieces, ColoursUtf8AndEscapes) {
  EXPECT_EQ(WriteColorAsHex(gui::clRed), "#FF0000");
  EXPECT_EQ(WriteColorAsHex(gui::TColor(0x00336699)), "#996633");
  const win::COLORREF face = gui::ColorToRGB(gui::clBtnFace);
  char hex[8];
  // The low byte of a COLORREF is red, so the bytes are printed from low to high. Seven characters
  // and the terminator fill the buffer of 8 exactly.
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", face & 0xFF, face >> 8 & 0xFF, face >> 16 & 0xFF);
  EXPECT_EQ(WriteColorAsHex(gui::clBtnFace), hex);

  const struct {
    std::u16string Text;
    std::string Utf8;
  } cases[] = {
      {u"", ""},
      {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(u"a\xD83D" u"b"), "ab"},  // a high surrogate without its low one
      {std::u16string(u"\xDE00" u"c"), "c"},     // a low surrogate alone
      {std::u16string(u"x\xD83D"), "x"},         // a high surrogate at the end
  };
  for (const auto& c : cases) EXPECT_EQ(UTF16ToUTF8(c.Text), c.Utf8);
  // An ampersand is escaped even where it already begins an entity, so "&amp;" becomes "&amp;amp;"
  // and a browser shows the original characters.
  EXPECT_EQ(EscapeHtml("<a href=\"x\">&amp;</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;");
}

// --- Clipboard blocks ---

TEST_F(Export, ClipboardBlocksHoldEachTextFormatWithItsTerminator) {
  TTestTree* tree = MakeOutline(false, {{0, u"a,b", u""}, {1, u"\u00E9", u""}});
  // The plain text block is separated by tabs and encoded in UTF-8. The comma in "a,b" therefore
  // needs no quotes here, but it does in the CSV block below, where it is the separator.
  const std::string text = "a,b\r\n\t\xC3\xA9\r\n";
  EXPECT_EQ(BlockBytes(tree->ExportToClipboardFormat(win::CF_TEXT, tsrAll)), text + '\0');
  const std::string csv = "\"a,b\"\r\n,\xC3\xA9\r\n";
  EXPECT_EQ(BlockBytes(tree->ExportToClipboardFormat(win::RegisterClipboardFormatA("CSV"), tsrAll)), csv + '\0');
  const std::u16string unicode = u"a,b\r\n\t\u00E9\r\n";
  std::string wide;
  // The Unicode block is little-endian: low byte first, then the high byte. Its terminator is a
  // whole unit, hence two zero bytes.
  for (char16_t c : unicode) wide += {char(c & 0xFF), char(c >> 8)};
  EXPECT_EQ(BlockBytes(tree->ExportToClipboardFormat(win::CF_UNICODETEXT, tsrAll)), wide + std::string(2, '\0'));
  for (const char* name : {"Rich Text Format", "Rich Text Format Without Objects"})
    EXPECT_EQ(BlockBytes(tree->ExportToClipboardFormat(win::RegisterClipboardFormatA(name), tsrAll)),
              tree->ExportToRTF(tsrAll) + '\0');
  // An unsupported format gives a null handle, so there is nothing to pass to BlockBytes or to
  // free.
  EXPECT_EQ(tree->ExportToClipboardFormat(win::RegisterClipboardFormatA("Some Other Format"), tsrAll), nullptr);
}

TEST_F(Export, HtmlOnTheClipboardIsWrappedInItsEnvelope) {
  TTestTree* tree = MakeOutline(true);
  const std::string fragment = tree->ExportToHTML(tsrAll);
  const std::string block = BlockBytes(tree->ExportToClipboardFormat(win::RegisterClipboardFormatA("HTML Format"), tsrAll));
  const size_t n = fragment.size();
  // The offsets are padded to eight digits, so the header keeps its length of 97 bytes however
  // long the fragment is. Otherwise writing an offset could shift the positions it describes.
  const auto digits = [](size_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08zu", v);
    return std::string(text);
  };
  // Offsets count bytes from the start of the block. The header takes 97 and the opening markup
  // 172, so the fragment starts at 269 and ends at 269 + n. The closing markup adds 32, which puts
  // the end of the HTML at 301 + n. The terminating zero is not counted in EndHTML, but it is part
  // of the block.
  const std::string head = "Version:1.0\r\nStartHTML:00000097\r\nEndHTML:" + digits(301 + n) +
                           "\r\nStartFragment:00000269\r\nEndFragment:" + digits(269 + n) + "\r\n";
  ASSERT_EQ(block.size(), 301 + n + 1);
  EXPECT_EQ(block.substr(0, 97), head);
  EXPECT_EQ(block.substr(97, 172),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><html><head><META http-equiv=Content-Type "
            "content=\"text/html; charset=utf-8\"></head><body><!--StartFragment-->");
  EXPECT_EQ(block.substr(269, n), fragment);
  EXPECT_EQ(block.substr(269 + n), std::string("<!--EndFragment--></body></html>") + '\0');
}

TEST_F(Export, AnEmptyRenderingGivesNoBlock) {
  // With neither nodes nor columns there is no row and no header line, so these formats have no
  // text to put in a block.
  TTestTree* tree = MakeOutline(false, {});
  EXPECT_EQ(tree->ExportToClipboardFormat(win::CF_TEXT, tsrAll), nullptr);
  EXPECT_EQ(tree->ExportToClipboardFormat(win::CF_UNICODETEXT, tsrAll), nullptr);
  EXPECT_EQ(tree->ExportToClipboardFormat(win::RegisterClipboardFormatA("CSV"), tsrAll), nullptr);
}

// Data objects ask the string tree for text formats: the selected nodes, or for the clipboard the
// ones marked for cut or copy.
TEST_F(Export, OleRenderingServesTheTextFormats) {
  TRenderTree* tree = MakeOutline(false);
  tree->SetNodeSelected(FNodes[1], true);
  win::FORMATETC request;
  request.cfFormat = win::CLIPFORMAT(win::CF_TEXT);
  request.tymed = win::TYMED_HGLOBAL;
  win::STGMEDIUM medium;
  ASSERT_EQ(tree->RenderOLEData(request, medium, false), win::S_OK);
  EXPECT_EQ(medium.tymed, win::TYMED_HGLOBAL);
  // With no release object set, freeing the memory falls to the receiver, and BlockBytes does that
  // on the next line.
  EXPECT_EQ(medium.pUnkForRelease, nullptr);
  EXPECT_EQ(BlockBytes(medium.hGlobal), std::string("\tChild\r\n") + '\0');

  // Nothing is marked for the clipboard: no block, and the base's failure stands.
  win::STGMEDIUM none;
  EXPECT_NE(tree->RenderOLEData(request, none, true), win::S_OK);
  EXPECT_EQ(none.tymed, win::TYMED_NULL);
  FNodes[3]->Flags.Include(nfCutCopyMarked);
  // The mark on the node and the pending copy state of the tree are both set before the request
  // with true is repeated. They are taken back afterwards, so the failure case below does not run
  // with a copy pending.
  tree->DoStateChange({tsCopyPending});
  win::STGMEDIUM marked;
  request.cfFormat = win::CLIPFORMAT(win::RegisterClipboardFormatA("HTML Format"));
  ASSERT_EQ(tree->RenderOLEData(request, marked, true), win::S_OK);
  const std::string html = BlockBytes(marked.hGlobal);
  EXPECT_NE(html.find(">Second</td>"), std::string::npos);
  EXPECT_EQ(html.find(">Child</td>"), std::string::npos);
  FNodes[3]->Flags.Exclude(nfCutCopyMarked);
  tree->DoStateChange({}, {tsCopyPending});

  // A failure while rendering answers E_FAIL.
  request.cfFormat = win::CLIPFORMAT(win::CF_TEXT);
  // Child is still selected, so rendering has to ask for its text and runs into the exception. The
  // caller must get a result code and an untouched medium, since a C++ exception must not cross a
  // COM interface.
  tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, std::u16string&) {
    throw gui::EInvalidOperation("no text");
  };
  win::STGMEDIUM failed;
  EXPECT_EQ(tree->RenderOLEData(request, failed, false), win::E_FAIL);
  EXPECT_EQ(failed.tymed, win::TYMED_NULL);
}

// --- The probe ---

TEST_F(Probe, ExportPrintsEachFormatOfAListedTree) {
  // Two spaces make one level in a listing. The first line ends in CR LF and the others in LF, yet
  // the expected output below uses CR LF throughout.
  const std::string listing = Write("tree.txt", "Top\r\n  Mid, \"q\"\n    Low <&>\n  \xC3\xA9t\xC3\xA9\nNext\n");
  const struct {
    const char* Format;
    std::string Out;
  } cases[] = {
      {"text", "Top\r\n\t\"Mid, \"\"q\"\"\"\r\n\t\tLow <&>\r\n\t\xC3\xA9t\xC3\xA9\r\nNext\r\n"},
      {"csv", "Top\r\n,\"Mid, \"\"q\"\"\"\r\n,,Low <&>\r\n,\xC3\xA9t\xC3\xA9\r\nNext\r\n"},
  };
  for (const auto& c : cases) {
    ProbeRun run = Run(std::string("export ") + c.Format + " " + listing);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, c.Out) << c.Format;
  }
  ProbeRun unicode = Run("export unicode " + listing);
  std::string expected;
  // The expected bytes are the text case converted to little-endian UTF-16. An exact match means
  // the program writes neither a byte order mark nor a terminator.
  for (char16_t unit : gui::Utf8ToWide(cases[0].Out)) expected += {char(unit & 0xFF), char(unit >> 8)};
  EXPECT_EQ(unicode.Out, expected);
  ProbeRun html = Run("export html " + listing);
  // The program prints the bare table markup, beginning with the META tag, and not the clipboard
  // envelope with its offsets.
  EXPECT_TRUE(html.Out.starts_with("<META http-equiv")) << html.Out;
  EXPECT_TRUE(html.Out.ends_with("</table>")) << html.Out;
  EXPECT_NE(html.Out.find(">Mid, &quot;q&quot;</td>"), std::string::npos) << html.Out;
  EXPECT_NE(html.Out.find(">Low &lt;&amp;&gt;</td>"), std::string::npos) << html.Out;
  EXPECT_NE(html.Out.find(".default{font: 8pt \"MS Sans Serif\";"), std::string::npos) << html.Out;
  ProbeRun rtf = Run("export rtf " + listing);
  EXPECT_TRUE(rtf.Out.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 MS Sans Serif;}}"))
      << rtf.Out;
  EXPECT_NE(rtf.Out.find("\\pard\\intbl\\tab  \\u233\\'3f\\u116\\'3f\\u233\\'3f\\cell\\row"), std::string::npos)
      << rtf.Out;
}

TEST_F(Probe, ExportRefusesBadArguments) {
  const std::string listing = Write("ok.txt", "A\n");
  const std::string bad = Write("bad.txt", "A\n   B\n"), missing = (dir / "missing.txt").string();
  const struct {
    std::string Arguments;
    std::string Err;
    int Status;  // 1 bad usage, 2 input refused
  } cases[] = {
      {"export pdf " + listing, "FORMAT is one of", 1},
      {"export text", "export takes FORMAT and TREE.txt", 1},
      {"export text " + bad, "vt_probe: " + bad + ": line 2: odd indentation\n", 2},
      {"export html " + missing, "vt_probe: " + missing + ": cannot open", 2},
      {"export html /dev/urandom", "vt_probe: /dev/urandom: not a regular file\n", 2},
  };
  // Output must stay empty on failure, so a script cannot mistake a partial export for a result.
  // Err is searched for as a part of the message, which lets some cases give just its beginning.
  // The device file is a path that opens but never ends, so it has to be refused by its kind and
  // not read.
  for (const auto& c : cases) {
    ProbeRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments;
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
  }
}

}  // namespace
}  // namespace vt::testing
