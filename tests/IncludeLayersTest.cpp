// The layers hold: every #include "..." of the tree is read and held to one table of
// allowed edges. A library includes its own files and the public headers of the layers
// below it: the files at their root and in the subfolders they name as public components.
// Test code (a tests folder, the benchmarks, this check) may also include its own library's
// internals, the test helpers of the layers below and the headless display; no library
// includes test code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/tests/BuildPaths.h"

namespace {

struct Layer {
  std::string_view Folder;                       // from the source root
  std::vector<std::string_view> Uses;            // the layers right below it
  std::vector<std::string_view> PublicFolders;   // subfolders other layers may include
  std::vector<std::string_view> TestUses = {};   // further layers its test code may use
};

// The layer picture. "Uses" names the layers right below; everything below those is allowed
// too. A library's other subfolders are its own.
const std::vector<Layer> Layers = {
    {"platform/win", {}, {"com", "gdi", "icons", "kernel", "registry", "shell", "user", "user/controls"}},
    {"platform/display", {"platform/win"}, {}},
    {"platform/gui", {"platform/win"}, {"rtl", "streams", "graphics", "controls", "forms"}, {"platform/display"}},
    {"imaging", {"platform/gui"}, {}, {"platform/display"}},
    {"graphics", {"platform/gui"}, {}, {"platform/display"}},
    {"tree", {"platform/gui"}, {}, {"platform/display"}},
    {"shell", {"platform/gui"}, {"drawing"}, {"platform/display"}},
    {"explorer", {"tree", "shell"}, {}, {"platform/display"}},
    {"listview", {"shell"}, {}, {"platform/display"}},
    // The engine's test skins are written with the imaging library's encoders.
    {"skin/engine", {"graphics"}, {"data", "paint", "menus", "animations", "messages"}, {"platform/display", "imaging"}},
    {"skin/adapters", {"skin/engine"}, {}, {"platform/display"}},
    {"skin/forms", {"skin/adapters"}, {}, {"platform/display"}},
    {"app", {"explorer", "listview", "imaging", "skin/forms", "platform/display"}, {}},
    // The example programs use each library as a program of its own would: public headers only.
    {"examples", {"explorer", "listview", "imaging", "skin/forms", "platform/display"}, {}},
    {"bench", {"app"}, {}},
    {"tests", {"app"}, {}},
};

const Layer* OwnerOf(std::string_view path) {
  const Layer* owner = nullptr;
  for (const Layer& layer : Layers)
    if (path.starts_with(layer.Folder) && path.size() > layer.Folder.size() && path[layer.Folder.size()] == '/' &&
        (!owner || layer.Folder.size() > owner->Folder.size()))
      owner = &layer;
  return owner;
}

bool IsTestCode(std::string_view path) {
  return path.starts_with("bench/") || path.starts_with("tests/") || path.find("/tests/") != std::string_view::npos;
}

// Whether "from" may include "to" through its own layer edges (and the test edges, for tests).
bool Reaches(const Layer& from, const Layer& to, bool test) {
  std::vector<const Layer*> todo{&from};
  std::set<const Layer*> seen;
  while (!todo.empty()) {
    const Layer* layer = todo.back();
    todo.pop_back();
    if (layer == &to) return true;
    if (!seen.insert(layer).second) continue;
    auto follow = [&](const std::vector<std::string_view>& names) {
      for (std::string_view name : names)
        for (const Layer& next : Layers)
          if (next.Folder == name) todo.push_back(&next);
    };
    follow(layer->Uses);
    if (test && layer == &from) follow(layer->TestUses);
  }
  return false;
}

// The rule an include breaks, or nothing when it keeps the layers.
std::optional<std::string> BrokenRule(std::string_view file, std::string_view included) {
  const Layer* from = OwnerOf(file);
  const Layer* to = OwnerOf(included);
  if (!from) return "the file lies in no layer of the table";
  if (!to) return "the included file lies in no layer of the table";
  const bool test = IsTestCode(file);
  if (!test && IsTestCode(included)) return "library code includes test code";
  if (from == to) return std::nullopt;
  if (!Reaches(*from, *to, test))
    return std::string(from->Folder) + " may not include " + std::string(to->Folder) + " (upward or sideways)";
  const std::string_view inside = included.substr(to->Folder.size() + 1);
  const size_t slash = inside.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view folder = inside.substr(0, slash);
  if (test && (folder == "tests" || folder.starts_with("tests/"))) return std::nullopt;
  if (std::ranges::find(to->PublicFolders, folder) != to->PublicFolders.end()) return std::nullopt;
  return std::string(to->Folder) + "/" + std::string(folder) + " is internal to " + std::string(to->Folder);
}

// The path of an #include "..." line; angle-bracket includes name no file of ours.
std::optional<std::string> QuotedInclude(std::string_view line) {
  auto skipBlanks = [&] { while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1); };
  skipBlanks();
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  skipBlanks();
  if (!line.starts_with("include")) return std::nullopt;
  line.remove_prefix(7);
  skipBlanks();
  if (!line.starts_with('"')) return std::nullopt;
  const size_t end = line.find('"', 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(1, end - 1));
}

struct RuleCase {
  std::string_view File;
  std::string_view Included;
  bool Allowed;
};

TEST(IncludeLayers, TheRulesTellDownwardFromUpwardAndPublicFromInternal) {
  const RuleCase cases[] = {
      {"tree/core/TreePaint.cpp", "tree/header/HeaderPaint.h", true},         // own internals
      {"tree/BaseVirtualTree.h", "platform/gui/controls/Controls.h", true},   // a public component below
      {"explorer/ExplorerTree.h", "tree/BaseVirtualTree.h", true},
      {"explorer/ExplorerTree.cpp", "platform/win/user/Window.h", true},       // two layers down
      {"listview/Group.cpp", "shell/drawing/TextDrawing.h", true},
      {"platform/gui/rtl/Object.h", "tree/TreeTypes.h", false},               // upward
      {"tree/BaseVirtualTree.cpp", "shell/Namespace.h", false},               // sideways
      {"skin/engine/SkinManager.cpp", "skin/forms/SkinProvider.h", false},    // upward, slots instead
      {"explorer/ExplorerTree.cpp", "tree/core/KeyHandling.h", false},        // another library's internals
      {"explorer/tests/ExplorerTreeTest.cpp", "tree/core/KeyHandling.h", false},
      {"app/Unit1.cpp", "platform/display/x11/Backend.h", false},
      {"tree/TreeHeader.cpp", "tree/tests/VtProbeRunner.h", false},          // library code reaching tests
      {"tree/tests/HeaderTest.cpp", "tree/header/HeaderPaint.h", true},       // tests see their library
      {"tree/tests/HeaderTest.cpp", "platform/win/tests/TempDir.h", true},    // helpers of lower tests
      {"tree/tests/HeaderTest.cpp", "platform/display/Display.h", true},      // the headless display
      {"tree/BaseVirtualTree.cpp", "platform/display/Display.h", false},
      {"platform/win/tests/FindFileTest.cpp", "platform/gui/tests/BuildPaths.h", false},
      {"bench/tree_paint.cpp", "skin/engine/tests/kit/Kit.h", true},
      {"resources/Unit1.h", "tree/TreeTypes.h", false},                       // no layer
      {"examples/tree/TreeExample.cpp", "tree/StringTree.h", true},           // examples: public headers
      {"examples/skin/SkinExample.cpp", "skin/engine/data/SkinTexts.h", true},
      {"examples/shell/ShellExample.cpp", "platform/win/kernel/PathText.h", true},
      {"examples/tree/TreeExample.cpp", "tree/core/KeyHandling.h", false},    // internals stay hidden
      {"examples/tree/TreeExample.cpp", "tree/tests/tools/ProbeCommands.h", false},
      {"examples/tree/TreeExample.cpp", "platform/display/x11/Backend.h", false},
      {"examples/tree/TreeExample.cpp", "app/Unit1.h", false},                // nor the finder
  };
  for (const RuleCase& c : cases) {
    const auto broken = BrokenRule(c.File, c.Included);
    EXPECT_EQ(!broken, c.Allowed) << c.File << " -> " << c.Included << ": " << broken.value_or("allowed");
  }
}

TEST(IncludeLayers, EveryIncludeOfTheTreeKeepsTheLayers) {
  namespace fs = std::filesystem;
  const fs::path root = gui::testing::paths::SourceRoot;
  std::string failures;
  size_t includes = 0;
  for (const Layer& layer : Layers) {
    for (const auto& entry : fs::recursive_directory_iterator(root / layer.Folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = entry.path().lexically_relative(root).generic_string();
      if (OwnerOf(file) != &layer) continue;  // a layer nested in this folder reads its own
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const auto included = QuotedInclude(line);
        if (!included) continue;
        ++includes;
        if (const auto broken = BrokenRule(file, *included))
          failures += file + ":" + std::to_string(number) + ": #include \"" + *included + "\": " + *broken + "\n";
      }
    }
  }
  EXPECT_GT(includes, 1000u) << "the source tree was not found at " << root;
  EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
