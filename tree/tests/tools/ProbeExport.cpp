// export FORMAT TREE.txt: the listed tree, every node expanded, exported as it stands.
#include <iostream>

#include "platform/win/kernel/Locale.h"
#include "tree/StringTree.h"
#include "tree/tests/tools/ProbeCommands.h"
#include "tree/tests/tools/ProbeStreams.h"
#include "tree/tests/tools/TreeListing.h"

namespace vt::probe {

// Arguments and listing are checked before the display host exists. The nodes are declared ahead
// of the host and so outlive its tree, whose OnGetText reads captions from them.
int Export(const TArguments& Arguments) {
  if (Arguments.size() != 2) throw EProbeUsage("export takes FORMAT and TREE.txt");
  const std::string& format = Arguments[0];
  if (format != "text" && format != "csv" && format != "unicode" && format != "html" && format != "rtf")
    throw EProbeUsage("FORMAT is one of text, csv, unicode, html, rtf");
  std::vector<TListedNode> nodes;
  try {
    nodes = ParseTreeListing(ReadFileBytes(Arguments[1]));
  } catch (const ETreeListingError& e) {
    display::RefuseInput(Arguments[1], e.what());
  }
  TProbeHost host;
  TVirtualStringTree* tree = host.MakeTree(400, 300, true);
  tree->SetParentFont(false);
  AddListedNodes(tree, nodes);
  tree->FullExpand();
  std::string out;
  if (format == "text") out = tree->ExportToText(tsrAll, "\t");
  if (format == "csv") {
    // The csv separator is the user locale's list separator, often a semicolon where the comma
    // marks decimals. The zeroed buffer reads as an empty string if the call fails.
    char separator[8] = {};
    win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SLIST, separator, sizeof separator);
    out = tree->ExportToText(tsrAll, separator);
  }
  if (format == "html") out = tree->ExportToHTML(tsrAll);
  if (format == "rtf") out = tree->ExportToRTF(tsrAll);
  // Each UTF-16 unit goes out low byte first: u'A', 0x0041, becomes the bytes 41 00.
  if (format == "unicode")
    for (char16_t unit : tree->ExportToUnicode(tsrAll, u"\t")) out += {char(unit & 0xFF), char(unit >> 8)};
  std::cout << out;
  return 0;
}

}  // namespace vt::probe
