#pragma once
// What the change-list and refresh tests share: an explorer tree that keeps its own
// registration and refreshes (unlike the recording test tree) and tells which events it
// saw, change lists built from paths of the temporary tree and posted to the tree's window,
// and walks over the nodes by name.
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Messaging.h"
#include "shell/ChangeNotifier.h"
#include "shell/Namespace.h"
#include "shell/ShellChangeEvents.h"

namespace vet::testing {

class TRefreshTree : public TCustomVirtualExplorerTree {
  QUORVEX_CLASS(TRefreshTree, TCustomVirtualExplorerTree)

public:
  using TCustomVirtualExplorerTree::TCustomVirtualExplorerTree;
  // "kind" as the tree's events saw each one: "before:" from OnShellNotify, "after:" from
  // OnAfterShellNotify.
  std::vector<std::string> Seen;
  int InvalidRoots = 0;

  void DoShellNotify(shell::TVirtualShellEvent* Event) override {
    Seen.push_back("before:" + Name(Event));
    TCustomVirtualExplorerTree::DoShellNotify(Event);
  }
  void DoAfterShellNotify(shell::TVirtualShellEvent* Event) override {
    Seen.push_back("after:" + Name(Event));
    TCustomVirtualExplorerTree::DoAfterShellNotify(Event);
  }
  void DoInvalidRootNamespace() override {
    ++InvalidRoots;
    TCustomVirtualExplorerTree::DoInvalidRootNamespace();
  }
  static std::string Name(shell::TVirtualShellEvent* Event) {
    const std::u16string_view name = shell::ShellChangeKindNames[Event->Kind];
    return std::string(name.begin(), name.end());
  }
};

class RefreshTest : public ExplorerFoldersTest {
protected:
  RefreshTest() : lists(shell::TVirtualShellEventList::LiveCount()) {}
  ~RefreshTest() override {
    // The trees go first, unregistering; then the process-wide notifier a tree may have
    // started, whose window must go before the display does.
    DeleteTrees();
    try {
      shell::ReleaseGlobalChangeNotifier();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(shell::TVirtualShellEventList::LiveCount(), lists) << "every change list freed";
  }

  // A shown, active tree rooted at a folder of the temporary tree, the root's node open.
  template <class T = TRefreshTree>
  T* TreeAt(const std::string& Folder, std::function<void(std::type_identity_t<T>*)> Setup = nullptr) {
    auto* tree = new T(Form());
    tree->SetParent(Form());
    tree->SetBounds(10, 10, 300, 200);
    tree->HandleNeeded();
    if (Setup) Setup(tree);
    tree->SetRootFolderCustomPath(win::PosixPathToWide(Tree / Folder));
    tree->SetActive(true);
    session.PumpUntilIdle();
    return tree;
  }
  // The node at a path of names below the top node ("" is the top node); nil when missing.
  static vt::PVirtualNode At(TCustomVirtualExplorerTree* T, const std::string& Path) {
    vt::PVirtualNode node = T->GetFirstNode();
    for (size_t from = 0; node && from < Path.size();) {
      const size_t to = std::min(Path.find('/', from), Path.size());
      node = Child(T, node, Path.substr(from, to - from));
      from = to + 1;
    }
    return node;
  }
  // Expands each node on the way to Path (which must exist).
  static vt::PVirtualNode Open(TCustomVirtualExplorerTree* T, const std::string& Path) {
    vt::PVirtualNode node = T->GetFirstNode();
    for (size_t from = 0; from < Path.size();) {
      const size_t to = std::min(Path.find('/', from), Path.size());
      node = Child(T, node, Path.substr(from, to - from));
      EXPECT_NE(node, nullptr) << Path;
      if (!node) return nullptr;
      T->SetNodeExpanded(node, true);
      from = to + 1;
    }
    return node;
  }
  static std::vector<std::string> ChildrenAt(TCustomVirtualExplorerTree* T, const std::string& Path) {
    return Children(T, At(T, Path));
  }

  // Every node made below Node, one a line, indented by depth: its text, "+" for an expand
  // button, "open" when expanded. Read from the nodes as they are, listing nothing.
  static std::string Dump(TCustomVirtualExplorerTree* T, vt::PVirtualNode Node, const std::string& Indent = "") {
    std::string out;
    for (vt::PVirtualNode child = Node->FirstChild; child; child = child->NextSibling)
      out += Indent + win::Utf16ToUtf8(T->GetCellText(child, vt::NoColumn)) +
             (child->Flags.Contains(vt::nfHasChildren) ? "+" : "") + (T->GetNodeExpanded(child) ? " open" : "") +
             "\n" + Dump(T, child, Indent + "  ");
    return out;
  }

  // An event on paths of the temporary tree ("" for none).
  shell::TVirtualShellEvent* Event(shell::TShellChangeKind Kind, const std::string& First,
                                   const std::string& Second = "") {
    const auto pidl = [&](const std::string& Path) {
      return Path.empty() ? nullptr : shell::ParsePathToPIDL(win::PosixPathToWide(Tree / Path), nullptr, false);
    };
    shell::PItemIDList one = pidl(First), two = pidl(Second);
    auto* event = new shell::TVirtualShellEvent(Kind, one, two, 0, 0, false);
    for (shell::PItemIDList p : {one, two})
      if (p) shell::GlobalPIDLManager->FreePIDL(p);
    return event;
  }
  // A change list as the notifier hands it to Receivers trees: its own stamp, one reference
  // per receiver.
  shell::TVirtualShellEventList* List(const std::vector<shell::TVirtualShellEvent*>& Events, int Receivers = 1) {
    auto* list = new shell::TVirtualShellEventList;
    for (shell::TVirtualShellEvent* e : Events) list->Add(e);
    list->Stamp = ++stamps;
    list->RefCount = Receivers;
    return list;
  }
  static void PostList(TCustomVirtualExplorerTree* T, shell::TVirtualShellEventList* List) {
    ASSERT_TRUE(win::PostMessageA(T->Handle(), shell::WM_SHELLNOTIFY, reinterpret_cast<win::WPARAM>(List), 0));
  }
  // Posts a change list with the events to the tree's window and handles what follows.
  void Post(TCustomVirtualExplorerTree* T, const std::vector<shell::TVirtualShellEvent*>& Events) {
    PostList(T, List(Events));
    session.PumpUntilIdle();
  }

  int lists;
  int32_t stamps = 0;
};

}  // namespace vet::testing
