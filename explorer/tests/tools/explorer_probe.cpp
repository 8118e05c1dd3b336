// Drives an explorer tree from the outside on the headless display: a tree set up as the
// finder's folder tree (425 x 230, rooted at the desktop) browses to a path the way a linked
// control makes it browse (expand and select the target, collapse first, no focus).
//   explorer_probe browse PATH        prints every visible node in tree order, two spaces
//                                     of indent per level, then "selected:" and, when the
//                                     selection has one, a space and its file-system path
//   explorer_probe shot PATH OUT.png  the same browse; the tree's window saved as PNG
// Texts print as UTF-8 with a backslash doubled and characters below U+0020 and U+007F as
// \xHH. Exit 0; 1 when PATH does not parse or cannot be reached (the tree is printed as the
// walk left it); 2 for bad usage.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "explorer/ExplorerTree.h"
#include "explorer/tests/tools/ExplorerUnits.h"
#include "platform/display/Headless.h"
#include "platform/gui/Forms.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "shell/StandardFolders.h"

namespace {

using vet::TCustomVirtualExplorerTree;

[[noreturn]] void Usage(const std::string& Why) {
  std::cerr << "explorer_probe: " << Why << "\n"
            << "usage: explorer_probe browse PATH | explorer_probe shot PATH OUT.png\n";
  std::exit(2);
}

std::string Escaped(const std::u16string& Text) {
  std::string out;
  for (char c : win::Utf16ToUtf8(Text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// The settings the finder's form stores for its folder tree.
void ApplyFinderSettings(TCustomVirtualExplorerTree& Tree) {
  Tree.SetColumnDetails(vet::cdUser);
  Tree.SetColumnMenuItemCount(8);
  Tree.SetDefaultNodeHeight(17);
  Tree.SetDragHeight(250);
  Tree.SetDragWidth(150);
  Tree.SetFileSizeFormat(vet::fsfExplorer);
  Tree.SetFileSort(vet::fsFileType);
  Tree.Header()->SetAutoSizeIndex(0);
  Tree.Header()->SetDefaultHeight(17);
  Tree.Header()->SetMainColumn(-1);
  Tree.Header()->Font()->SetName("MS Sans Serif");
  Tree.Header()->Font()->SetHeight(-11);
  Tree.SetHintMode(vt::hmHint);
  Tree.SetRootFolder(vet::rfDesktop);
  Tree.SetTabStop(true);
  vet::TVirtualExplorerTreeOptions* options = Tree.TreeOptions();
  options->SetPaintOptions(vet::InitialPaintOptions);
  options->SetVETShellOptions({vet::toRightAlignSizeColumn});
  options->SetVETSyncOptions(vet::InitialVETSyncOptions);
  options->SetVETMiscOptions(vet::InitialVETMiscOptions);
  options->SetVETImageOptions(vet::InitialVETImageOptions);
  Tree.SetActive(true);
}

void PrintTree(TCustomVirtualExplorerTree& Tree) {
  for (vt::PVirtualNode node = Tree.GetFirstVisibleNode(); node; node = Tree.GetNextVisibleNode(node))
    std::cout << std::string(2 * Tree.GetNodeLevel(node), ' ') << Escaped(Tree.GetCellText(node, vt::NoColumn))
              << "\n";
  const std::u16string path = Tree.SelectedParsingPath();
  std::cout << "selected:" << (path.empty() ? "" : " " + Escaped(path)) << "\n";
}

int Run(display::HeadlessSession& Session, const std::string& Path, const std::string& Shot) {
  auto* form = new gui::TForm(nullptr);
  form->SetBounds(0, 0, 460, 280);
  auto* tree = new TCustomVirtualExplorerTree(form);
  tree->SetParent(form);
  tree->SetBounds(8, 8, 425, 230);
  ApplyFinderSettings(*tree);
  form->Show();
  Session.PumpUntilIdle();
  bool reached = false;
  if (shell::PItemIDList pidl = shell::ParsePathToPIDL(win::PosixPathToWide(Path), nullptr, false)) {
    const vet::TVETSyncOptions sync = tree->TreeOptions()->VETSyncOptions();
    reached = tree->BrowseToPath(pidl, sync.Contains(vet::toExpandTarget), sync.Contains(vet::toSelectTarget), false,
                                 sync.Contains(vet::toCollapseTargetFirst), true);
    shell::GlobalPIDLManager->FreePIDL(pidl);
  }
  Session.PumpUntilIdle();
  if (Shot.empty()) {
    PrintTree(*tree);
  } else {
    win::Surface shot = Session.Capture(tree->Handle(), false);
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) shot.Row(y)[x] |= 0xFF000000u;
    if (!display::SavePng(shot, Shot)) {
      std::cerr << "explorer_probe: cannot write " << Shot << "\n";
      reached = false;
    }
  }
  delete form;
  return reached ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (!((command == "browse" && argc == 3) || (command == "shot" && argc == 4)))
    Usage(argc > 1 ? "bad arguments for " + std::string(command) : "no command");
  display::HeadlessSession session;
  vet::tools::StartExplorerUnits();
  int status = 1;
  try {
    status = Run(session, argv[2], command == "shot" ? argv[3] : "");
  } catch (const std::exception& e) {
    std::cerr << "explorer_probe: " << e.what() << "\n";
  }
  gui::FinalizeModules();
  return status;
}
