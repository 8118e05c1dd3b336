// Drives a string tree from the outside on the headless display and reports what it shows.
//
//   vt_probe shot TREE.txt OUT.png [--width W --height H]
//   vt_probe load STREAM
//   vt_probe save TREE.txt STREAM
//   vt_probe export FORMAT TREE.txt
//   vt_probe header-save COLUMNS.txt STREAM
//   vt_probe header-load STREAM
//   vt_probe paste BLOCK
//
// shot: a TVirtualStringTree of W x H (default 200 x 100) with default settings alone on a
// form, every node expanded, nothing selected or focused; OUT.png holds exactly the W x H
// pixels of the tree window, border included. Captions reach the tree only through OnGetText.
// load and save: node streams (ProbeStreams.h); paste: dropped node data (ProbePaste.h).
//
// export: a TVirtualStringTree of 400 x 300 with a window, default settings and the class
// library's default font (ParentFont off), no columns, every node expanded; stdout gets, for
// FORMAT text, csv, unicode, html or rtf, ExportToText of all nodes with a tab,
// ExportToText with the locale's list separator, ExportToUnicode with a tab as UTF-16LE bytes
// (no byte-order mark), ExportToHTML without caption, or ExportToRTF, exactly as returned.
//
// header-save: COLUMNS.txt holds one column a line, CAPTION TAB WIDTH (UTF-8, empty lines
// skipped); the columns go in order into a new tree's header, whose header stream is written to
// STREAM. header-load: STREAM is read into the header of a new 400 x 300 tree with a window, and
// the header is printed as `key TAB value` lines (HeaderListing.h).
//
// Exit status: 0 success; 1 bad arguments (the reason and the usage on stderr); 2 input refused:
// a file that is not a regular file, larger than 128 MiB, cannot be read or parsed, or that
// the control refused (one line on stderr, "vt_probe: FILE: why", nothing on stdout).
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

constexpr const char* UsageText =
    "usage: vt_probe shot TREE.txt OUT.png [--width W --height H]\n"
    "       vt_probe load STREAM\n"
    "       vt_probe save TREE.txt STREAM\n"
    "       vt_probe export text|csv|unicode|html|rtf TREE.txt\n"
    "       vt_probe header-save COLUMNS.txt STREAM\n"
    "       vt_probe header-load STREAM\n"
    "       vt_probe paste BLOCK";

[[noreturn]] void Fail(const std::string& Why) {
  std::cerr << "vt_probe: " << Why << "\n" << UsageText << "\n";
  std::exit(1);
}

struct ShotOptions {
  std::string listing, output;
  int width = 200, height = 100;
};

int ParseSize(std::string_view Name, const char* Text) {
  char* end = nullptr;
  const long value = std::strtol(Text, &end, 10);
  if (!*Text || *end || value < 1 || value > 4096) Fail(std::string(Name) + " takes a number from 1 to 4096");
  return int(value);
}

ShotOptions ParseShot(int argc, char** argv) {
  ShotOptions o;
  std::vector<std::string_view> positional;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--width" || arg == "--height") {
      if (i + 1 >= argc) Fail(std::string(arg) + " needs a value");
      (arg == "--width" ? o.width : o.height) = ParseSize(arg, argv[++i]);
    } else if (arg.starts_with("--")) {
      Fail("unknown option " + std::string(arg));
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) Fail("shot takes TREE.txt and OUT.png");
  o.listing = positional[0];
  o.output = positional[1];
  return o;
}

std::vector<probe::TListedNode> ReadListing(const std::string& Path) {
  try {
    return probe::ParseTreeListing(probe::ReadFileBytes(Path));
  } catch (const probe::ETreeListingError& e) {
    probe::Refuse(Path, e.what());
  }
}

[[noreturn]] void Refused(const display::EInputRefused& E) {
  std::cerr << "vt_probe: " << E.what() << "\n";
  std::exit(display::ProbeRefused);
}

// The tree alone on a form, its nodes from the listing.
int Shot(const ShotOptions& Options, const std::vector<probe::TListedNode>& Nodes) {
  display::HeadlessSession session;
  const gui::TModule modules[] = {gui::FormsModule, TreeControlModule};
  gui::InitializeModules(modules);
  auto* form = new gui::TForm(nullptr);
  form->SetBounds(0, 0, Options.width + 40, Options.height + 60);
  auto* tree = new TVirtualStringTree(form);
  tree->SetParent(form);
  tree->SetBounds(10, 10, Options.width, Options.height);
  probe::AddListedNodes(tree, Nodes);
  tree->FullExpand();
  form->Show();
  session.PumpUntilIdle();
  // Nothing focused: the form keeps the focus itself.
  win::SetFocus(form->Handle());
  session.PumpUntilIdle();
  win::Surface shot = session.Capture(tree->Handle(), false);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
  if (!display::SavePng(shot, Options.output)) probe::Refuse(Options.output, "cannot write");
  form->BeforeDestruction();
  delete form;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("no command");
  const std::string_view command = argv[1];
  const struct {
    std::string_view Name;
    int (*Run)(const probe::TArguments&);
  } commands[] = {{"export", probe::Export}, {"header-save", probe::HeaderSave}, {"header-load", probe::HeaderLoad}};
  for (const auto& c : commands) {
    if (c.Name != command) continue;
    try {
      return c.Run(probe::TArguments(argv + 2, argv + argc));
    } catch (const probe::EProbeUsage& e) {
      Fail(e.what());
    } catch (const display::EInputRefused& e) {
      Refused(e);
    } catch (const std::exception& e) {
      Refused(display::EInputRefused(display::OneLine(e.what())));
    }
  }
  try {
    if (command == "load") {
      if (argc != 3) Fail("load takes STREAM");
      return probe::LoadStream(argv[2]);
    }
    if (command == "save") {
      if (argc != 4) Fail("save takes TREE.txt and STREAM");
      return probe::SaveStream(ReadListing(argv[2]), argv[2], argv[3]);
    }
    if (command == "paste") {
      if (argc != 3) Fail("paste takes BLOCK");
      return probe::PasteBlock(argv[2]);
    }
    if (command != "shot") Fail("unknown command " + std::string(command));
    const ShotOptions options = ParseShot(argc, argv);
    const auto nodes = ReadListing(options.listing);
    try {
      return Shot(options, nodes);
    } catch (const display::EInputRefused&) {
      throw;
    } catch (const std::exception& e) {
      probe::Refuse(options.listing, e.what());
    }
  } catch (const display::EInputRefused& e) {
    Refused(e);
  }
}
