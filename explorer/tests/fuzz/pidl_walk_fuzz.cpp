// libFuzzer target of the explorer tree's searches and browsing by PIDL: the input is a list
// of items (each cb, type, flags and payload as the shell lays them out; a cb that does not
// fit ends the list there), walked, searched for and browsed to in a shown tree rooted at a
// small fixture folder with a file, a name with a space and a link to its own folder. A list
// that leads nowhere must answer nil or False; nothing may crash, hang or write the list.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "explorer/ExplorerTree.h"
#include "explorer/tests/tools/ExplorerUnits.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/PathText.h"

namespace {

// The seeds under explorer/tests/data name folders below this one.
constexpr const char* FixtureRoot = "/tmp/quorvex-fuzz-walk";

vet::TCustomVirtualExplorerTree* Start() {
  namespace fs = std::filesystem;
  for (const char* folder : {"a/b/c", "a/with space", "d"}) fs::create_directories(fs::path(FixtureRoot) / folder);
  std::ofstream(fs::path(FixtureRoot) / "a/file.txt") << "x";
  std::error_code ignored;
  fs::create_directory_symlink(".", fs::path(FixtureRoot) / "a/loop", ignored);
  // Kept to the end: its destructor would pump messages after the queues went at exit.
  new display::HeadlessSession;
  vet::tools::StartExplorerUnits();
  auto* form = new gui::TForm(nullptr);
  auto* tree = new vet::TCustomVirtualExplorerTree(form);
  tree->SetParent(form);
  tree->SetBounds(0, 0, 300, 200);
  tree->SetFileObjects({shell::foFolders, shell::foNonFolders});
  tree->SetRootFolderCustomPath(win::PosixPathToWide(FixtureRoot));
  tree->SetActive(true);
  form->Show();
  return tree;
}

// The input's items with a terminator; an item whose cb is below 2 or runs past the input
// ends the list where it starts.
std::vector<uint8_t> ItemList(const uint8_t* Data, size_t Size) {
  std::vector<uint8_t> list(Data, Data + Size);
  size_t at = 0;
  while (at + 2 <= list.size()) {
    const size_t cb = list[at] | size_t(list[at + 1]) << 8;
    if (cb < 2 || cb > list.size() - at) break;
    at += cb;
  }
  list.resize(at);
  list.insert(list.end(), {0, 0});
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vet::TCustomVirtualExplorerTree* tree = Start();
  std::vector<uint8_t> list = ItemList(data, size);
  const std::vector<uint8_t> before = list;
  auto* pidl = reinterpret_cast<shell::PItemIDList>(list.data());
  const uint8_t mode = size > 0 ? data[0] : 0;
  try {
    tree->FindLoadedNodeByPIDL(pidl);
    tree->FindNodeByPIDL(pidl);
    tree->WalkToPIDL(pidl, mode & 1, true, mode & 2, true);
    tree->BrowseToPath(pidl, mode & 4, true, false, mode & 8, true);
  } catch (const gui::Exception&) {
  }
  if (list != before) __builtin_trap();
  // Later inputs start from a tree with only its top node open.
  tree->FullCollapse(nullptr);
  tree->SetNodeExpanded(tree->GetFirstNode(), true);
  return 0;
}
