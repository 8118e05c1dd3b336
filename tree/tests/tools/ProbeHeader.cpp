// header-save and header-load: the header stream of a tree's header, written from a list of
// columns and read into a new tree.
#include <charconv>
#include <iostream>
#include <stdexcept>

#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/gui/streams/Streams.h"
#include "tree/StringTree.h"
#include "tree/tests/tools/HeaderListing.h"
#include "tree/tests/tools/ProbeCommands.h"

namespace vt::probe {

namespace {

struct TListedColumn {
  std::u16string Caption;
  int Width;
};

// NextUtf8 moves the position past what it decoded, so the loop needs no step of its own. Empty
// text passes, which allows an empty caption.
bool IsUtf8(std::string_view Text) {
  for (size_t at = 0; at < Text.size();)
    if (gui::NextUtf8(Text, at) == gui::InvalidCodePoint) return false;
  return true;
}

// One column a line, CAPTION TAB WIDTH; a CR before LF is dropped and empty lines are skipped.
std::vector<TListedColumn> ParseColumns(std::string_view Text) {
  std::vector<TListedColumn> columns;
  int number = 0;
  for (size_t start = 0; start < Text.size();) {
    size_t end = Text.find('\n', start);
    // A last line without LF runs to the end of the text; start then lands one past the size and
    // ends the loop.
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(start, end - start);
    start = end + 1;
    // Counted before empty lines are skipped, so an error names the line as an editor numbers it.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const auto fail = [number](const char* Why) {
      return std::runtime_error("line " + std::to_string(number) + ": " + Why);
    };
    // Exactly one tab is accepted: a missing first or a present second one is refused.
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos)
      throw fail("expected CAPTION, a tab and WIDTH");
    const std::string_view caption = line.substr(0, tab), width = line.substr(tab + 1);
    if (!IsUtf8(caption)) throw fail("not UTF-8");
    int value = 0;
    // The whole field must be consumed: 80 gives 80, 80px stops at p and is refused, and a number
    // too large for int sets error. A leading minus is accepted, a plus or a space is not.
    const auto [rest, error] = std::from_chars(width.data(), width.data() + width.size(), value);
    if (width.empty() || error != std::errc() || rest != width.data() + width.size()) throw fail("WIDTH is not a number");
    columns.push_back({gui::Utf8ToWide(caption), value});
  }
  return columns;
}

}  // namespace

// The output file is written last, so a refused column list leaves STREAM untouched.
int HeaderSave(const TArguments& Arguments) {
  if (Arguments.size() != 2) throw EProbeUsage("header-save takes COLUMNS.txt and STREAM");
  std::vector<TListedColumn> listed;
  try {
    listed = ParseColumns(ReadFileBytes(Arguments[0]));
  } catch (const std::runtime_error& e) {
    // A refusal from ReadFileBytes already names the file and passes on unchanged; only the
    // parser's errors still need the path added.
    if (dynamic_cast<const display::EInputRefused*>(&e)) throw;
    display::RefuseInput(Arguments[0], e.what());
  }
  TProbeHost host;
  TVirtualStringTree* tree = host.MakeTree(400, 300, false);
  // One layout of the columns at the end, not one after each.
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  columns->BeginUpdate();
  for (const TListedColumn& c : listed) {
    TVirtualTreeColumn* column = columns->AddColumn();
    column->SetText(c.Caption);
    column->SetWidth(c.Width);
  }
  columns->EndUpdate();
  gui::TStringStream stream;
  tree->Header()->SaveHeaderToStream(stream);
  WriteFileBytes(Arguments[1], stream.DataString());
  return 0;
}

// The file is read before the host is built, and the listing is printed only once the whole stream
// has loaded. Whatever the reader raises becomes a refusal that names the file.
int HeaderLoad(const TArguments& Arguments) {
  if (Arguments.size() != 1) throw EProbeUsage("header-load takes STREAM");
  const std::string bytes = ReadFileBytes(Arguments[0]);
  TProbeHost host;
  TVirtualStringTree* tree = host.MakeTree(400, 300, true);
  gui::TStringStream stream(bytes);
  try {
    tree->Header()->LoadHeaderFromStream(stream);
  } catch (const std::exception& e) {
    display::RefuseInput(Arguments[0], e.what());
  }
  std::cout << ListHeader(tree->Header());
  return 0;
}

}  // namespace vt::probe
