// Drives a string tree from the outside on the headless display and reports what it shows;
// `vt_probe --help` says how.
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/tools/ProbeCommands.h"
#include "tree/tests/tools/ProbePaste.h"
#include "tree/tests/tools/ProbeStreams.h"
#include "tree/tests/tools/TreeListing.h"

namespace {

using namespace vt;

// Being listed here does not make a command run: RunCommand dispatches separately, three names
// through its own table and the other four by comparison. A new command needs an entry in both
// places.
constexpr display::ProbeCommand Commands[] = {
    {"shot", "TREE.txt OUT.png [--width W --height H]"},
    {"load", "STREAM"},
    {"save", "TREE.txt STREAM"},
    {"export", "text|csv|unicode|html|rtf TREE.txt"},
    {"header-save", "COLUMNS.txt STREAM"},
    {"header-load", "STREAM"},
    {"paste", "BLOCK"},
};
// The text repeats values held elsewhere, so they must change together: the default 200 x 100
// lives in ShotOptions and the range 1 to 4096 in ParseSize.
const display::ProbeTool Tool{
    "vt_probe", Commands,
    "TREE.txt: UTF-8, one node a line, its level the number of leading spaces divided by two, the\n"
    "rest its caption; the first node at level 0, none more than one level deeper than the one\n"
    "before; empty lines skipped, a CR before LF dropped. Files read are regular files of at most\n"
    "128 MiB.\n"
    "shot: a tree of W x H (default 200 x 100, each 1 to 4096) with default settings alone on a\n"
    "form, every node expanded, nothing selected or focused; OUT.png holds exactly the W x H pixels\n"
    "of its window, border included. Captions reach the tree only through OnGetText.\n"
    "load: STREAM, a node stream as save writes it, loaded into an empty tree (no multi-selection);\n"
    "then one line per node in tree order, walked without initialising: LEVEL TAB STATE TAB\n"
    "CHILDREN TAB CAPTION, with the check state's name, the child count and the stored caption\n"
    "(\"Node\" without one; backslash, tab, CR and LF as \\\\ \\t \\r \\n, lone surrogates as U+FFFD).\n"
    "save: the listing's nodes, all initialised, those with children expanded, no check types,\n"
    "written to STREAM with their captions and no user data.\n"
    "export: the listing's tree (400 x 300 with a window, default settings, the class library's\n"
    "default font, no columns, every node expanded) exported whole to stdout, exactly as returned:\n"
    "text with a tab, csv with the locale's list separator, unicode as UTF-16LE bytes with a tab\n"
    "(no byte-order mark), html without caption, or rtf.\n"
    "header-save: COLUMNS.txt holds one column a line, CAPTION TAB WIDTH (UTF-8, empty lines\n"
    "skipped); the columns go in order into a new tree's header, whose stream is written to STREAM.\n"
    "header-load: STREAM read into the header of a new 400 x 300 tree; the header printed as\n"
    "KEY TAB VALUE lines: its settings, its font, the fixed-area percentages, the default column\n"
    "width, then one column line per column.\n"
    "paste: BLOCK holds what a data object offers as \"Virtual Tree Data\" (a 32-bit length, then\n"
    "node records), dropped at the root of an empty tree as its last children; printed as by load.\n"};

// Bad usage, of Command when it is known.
[[noreturn]] void Fail(const std::string& Why, std::string_view Command = {}) {
  // std::exit does not unwind the stack, so no catch block in RunCommand sees this and main's
  // FinishOutput call is not reached.
  std::exit(display::ReportUsage(Tool, Why, Command));
}

// For a well-formed command line whose input or work failed, as against Fail, which reports wrong
// usage.
[[noreturn]] void Refused(const std::string& Message) { std::exit(display::ReportRefused(Tool.Name, Message)); }

struct ShotOptions {
  std::string listing, output;
  int width = 200, height = 100;
};

// Separates two kinds of bad value. Text that is not wholly a number, such as "12px", is a usage
// error through Fail, while a number outside the range, such as 5000, is refused as input.
int ParseSize(std::string_view Name, const char* Text) {
  char* end = nullptr;
  // strtol leaves errno alone on success, so an old ERANGE would otherwise make a good value look
  // out of range.
  errno = 0;
  const long value = std::strtol(Text, &end, 10);
  // An empty argument needs its own test, because strtol then stops at the terminator just as it
  // does after a complete number.
  if (!*Text || *end) Fail(std::string(Name) + " takes a number from 1 to 4096", "shot");
  if (errno == ERANGE || value < 1 || value > 4096)
    display::RefuseInput(std::string(Name) + " " + Text, "not a number from 1 to 4096");
  return int(value);
}

// Starts at argv[2], after the command name. Options and paths may be mixed in any order, and a
// repeated option keeps its last value.
ShotOptions ParseShot(int argc, char** argv) {
  ShotOptions o;
  std::vector<std::string_view> positional;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--width" || arg == "--height") {
      // Checked before ++i takes the next argument as the value, whatever it looks like: "--width
      // --height" hands "--height" to ParseSize, which rejects it.
      if (i + 1 >= argc) Fail(std::string(arg) + " needs a value", "shot");
      (arg == "--width" ? o.width : o.height) = ParseSize(arg, argv[++i]);
    } else if (arg.starts_with("--")) {
      Fail("unknown option " + std::string(arg), "shot");
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) Fail("shot takes TREE.txt and OUT.png", "shot");
  o.listing = positional[0];
  o.output = positional[1];
  return o;
}

// Adds the file's path to the parser's message, which knows only the line number. Only
// ETreeListingError is translated here; other exceptions pass on to the caller.
std::vector<probe::TListedNode> ReadListing(const std::string& Path) {
  try {
    return probe::ParseTreeListing(probe::ReadFileBytes(Path));
  } catch (const probe::ETreeListingError& e) {
    display::RefuseInput(Path, e.what());
  }
}

// The tree alone on a form, its nodes from the listing.
int Shot(const ShotOptions& Options, const std::vector<probe::TListedNode>& Nodes) {
  // Declared before everything else so that it outlives the form, which is deleted before the
  // function returns.
  display::HeadlessSession session;
  const gui::TModule modules[] = {gui::FormsModule, TreeControlModule};
  gui::InitializeModules(modules);
  auto* form = new gui::TForm(nullptr);
  // The form is larger than the tree placed at 10, 10 inside it: the default 200 x 100 tree gets a
  // 240 x 160 form.
  form->SetBounds(0, 0, Options.width + 40, Options.height + 60);
  auto* tree = new TVirtualStringTree(form);
  tree->SetParent(form);
  tree->SetBounds(10, 10, Options.width, Options.height);
  probe::AddListedNodes(tree, Nodes);
  // Has to follow AddListedNodes, since it expands the nodes already in the tree.
  tree->FullExpand();
  form->Show();
  session.PumpUntilIdle();
  // Nothing focused: the form keeps the focus itself.
  win::SetFocus(form->Handle());
  session.PumpUntilIdle();
  // Captures the tree's own window, taken after the second pump so that the effects of the focus
  // change are already drawn.
  win::Surface shot = session.Capture(tree->Handle(), false);
  // Sets the top byte of every pixel to 0xFF and leaves the lower 24 bits as captured.
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
  if (!display::SavePng(shot, Options.output)) display::RefuseInput(Options.output, "cannot write");
  // Called explicitly while the form is still whole, before delete starts running destructors. The
  // tree was constructed with the form as its owner and is not deleted separately.
  form->BeforeDestruction();
  delete form;
  return 0;
}

// Tries the table of commands first, then the names compared one by one. The commands differ in
// error handling: those in the table have any std::exception reported through Refused, while the
// later block catches only EInputRefused.
int RunCommand(int argc, char** argv) {
  if (argc < 2) return display::ReportBadCommand(Tool, argc, argv);
  const std::string_view command = argv[1];
  const struct {
    std::string_view Name;
    int (*Run)(const probe::TArguments&);
  } commands[] = {{"export", probe::Export}, {"header-save", probe::HeaderSave}, {"header-load", probe::HeaderLoad}};
  for (const auto& c : commands) {
    if (c.Name != command) continue;
    try {
      // argc is at least 2 here, so the range is valid, and it is empty when nothing follows the
      // command name.
      return c.Run(probe::TArguments(argv + 2, argv + argc));
    } catch (const probe::EProbeUsage& e) {
      Fail(e.what(), c.Name);
    } catch (const std::exception& e) {
      Refused(e.what());
    }
  }
  try {
    if (command == "load") {
      if (argc != 3) Fail("load takes STREAM", command);
      return probe::LoadStream(argv[2]);
    }
    if (command == "save") {
      if (argc != 4) Fail("save takes TREE.txt and STREAM", command);
      return probe::SaveStream(ReadListing(argv[2]), argv[2], argv[3]);
    }
    if (command == "paste") {
      if (argc != 3) Fail("paste takes BLOCK", command);
      return probe::PasteBlock(argv[2]);
    }
    // The commands handled above have returned by now, so any name but shot is unknown.
    if (command != "shot") return display::ReportBadCommand(Tool, argc, argv);
    const ShotOptions options = ParseShot(argc, argv);
    const auto nodes = ReadListing(options.listing);
    try {
      // Only the drawing is inside the inner try. An EInputRefused, such as one naming the output
      // file, is rethrown unchanged; the handler after it would otherwise blame the listing's path
      // for it.
      return Shot(options, nodes);
    } catch (const display::EInputRefused&) {
      throw;
    } catch (const std::exception& e) {
      display::RefuseInput(options.listing, e.what());
    }
  } catch (const display::EInputRefused& e) {
    Refused(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Help is answered before any command is looked at. Otherwise RunCommand finishes first, and its
  // result is then passed through FinishOutput to become the exit status.
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  return display::FinishOutput(Tool.Name, RunCommand(argc, argv));
}
