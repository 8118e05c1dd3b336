#pragma once
// Explorer trees over a user of their own: $HOME, the desktop and documents folders lie in a
// temporary tree and the shell library's special folders are made over them (and remade
// afterwards). Helpers read a node's children as the user sees them.
#include <filesystem>
#include <string>
#include <vector>

#include "explorer/tests/ExplorerTestKit.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace vet::testing {

class ExplorerFoldersTest : public ExplorerTest {
protected:
  ExplorerFoldersTest() {
    for (const char* folder : {"home/Desktop", "docs"}) std::filesystem::create_directories(Tree / folder);
    env.Set("HOME", Tree / "home");
    env.Set("XDG_DESKTOP_DIR", std::nullopt);
    env.Set("XDG_DOCUMENTS_DIR", Tree / "docs");
    env.Set("XDG_CONFIG_HOME", Tree / "home/.config");
    shell::testing::RestartShellUtilities();
  }
  ~ExplorerFoldersTest() override {
    env.Restore();
    shell::testing::RestartShellUtilities();
  }

  // Folders (a trailing "/") and files below the temporary tree.
  void Make(std::initializer_list<std::string> Paths) {
    for (const std::string& path : Paths)
      if (path.back() == '/') {
        std::filesystem::create_directories(Tree / path);
      } else {
        std::filesystem::create_directories(std::filesystem::path(Tree / path).parent_path());
        Tree.Write(path, "");
      }
  }
  // Count folders "m0", "m1"... in Folder, each holding a link to every other one ("to1" in
  // "m0" leads to "m1"): a mesh of links in which every path of folders is a new one.
  void MakeLinkMesh(const std::string& Folder, int Count) {
    for (int i = 0; i < Count; ++i) std::filesystem::create_directories(Tree / (Folder + "/m" + std::to_string(i)));
    for (int i = 0; i < Count; ++i)
      for (int j = 0; j < Count; ++j)
        if (i != j)
          std::filesystem::create_directory_symlink(
              Tree / (Folder + "/m" + std::to_string(j)),
              Tree / (Folder + "/m" + std::to_string(i) + "/to" + std::to_string(j)));
  }
  // A shown, active tree rooted at a folder of the temporary tree.
  TTestExplorerTree* TreeAt(const std::string& Folder, std::function<void(TTestExplorerTree*)> Setup = nullptr) {
    TTestExplorerTree* tree = MakeTree(true);
    if (Setup) Setup(tree);
    tree->SetRootFolderCustomPath(win::PosixPathToWide(Tree / Folder));
    tree->SetActive(true);
    return tree;
  }
  // The children's texts, "+" marking an expand button.
  static std::vector<std::string> Children(TCustomVirtualExplorerTree* Tree, vt::PVirtualNode Node) {
    std::vector<std::string> out;
    for (vt::PVirtualNode child = Tree->GetFirstChildNode(Node); child; child = Tree->GetNextSiblingNode(child))
      out.push_back(win::Utf16ToUtf8(Tree->GetCellText(child, vt::NoColumn)) +
                    (child->Flags.Contains(vt::nfHasChildren) ? "+" : ""));
    return out;
  }
  static vt::PVirtualNode Child(TCustomVirtualExplorerTree* Tree, vt::PVirtualNode Node, const std::string& Text) {
    for (vt::PVirtualNode child = Tree->GetFirstChildNode(Node); child; child = Tree->GetNextSiblingNode(child))
      if (win::Utf16ToUtf8(Tree->GetCellText(child, vt::NoColumn)) == Text) return child;
    return nullptr;
  }

  gui::testing::TempDir Tree;
  shell::testing::ScopedEnvironment env;
};

}  // namespace vet::testing
