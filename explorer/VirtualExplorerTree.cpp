#include "explorer/VirtualExplorerTree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>

#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Windows.h"

namespace vet {
using namespace gui;

namespace {

// "$HOME/Pictures" and "Pictures" as user-dirs.dirs writes them.
std::string ExpandHome(std::string value, const std::string& home) {
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  else if (!value.empty() && value[0] != '/') value = home + "/" + value;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  return value;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? real.get() : "";
}

// Sub-folders of a folder (links to folders included, dot-folders not), sorted with case
// ignored; with `firstOnly` it stops at the first one found.
std::vector<std::string> SubFolders(const std::string& path, bool firstOnly) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!IsFolder(Join(path, name))) continue;
    names.push_back(name);
    if (firstOnly) break;
  }
  ::closedir(dir);
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return fold(x) < fold(y); });
  });
  return names;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OnRoute(const std::string& folder, const std::string& target) {
  if (folder.empty()) return false;
  if (folder == "/") return !target.empty() && target[0] == '/';
  return target == folder || (target.size() > folder.size() && target.compare(0, folder.size(), folder) == 0 &&
                              target[folder.size()] == '/');
}

}  // namespace

std::string DesktopDirectory() {
  const std::string home = Env("HOME");
  if (const std::string direct = Env("XDG_DESKTOP_DIR"); !direct.empty()) return ExpandHome(direct, home);
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    const std::string key = "XDG_DESKTOP_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty()) return ExpandHome(value, home);
  }
  return home + "/Desktop";
}

// What a node stands for: a folder path ("" for none) and whether its children are listed.
struct TVirtualExplorerTree::Folder {
  std::string path;
  bool listed = false;
};

// ---- settings -------------------------------------------------------------------------

TVTHeader::TVTHeader() : FFont(std::make_unique<TFont>()) {}

void TVirtualTreeOptions::SetPaintOptions(vt::TVTPaintOptions Value) {
  FPaintOptions = Value;
  FOwner->SetShowButtons(Value.Contains(vt::toShowButtons));
  FOwner->SetShowLines(Value.Contains(vt::toShowTreeLines));
}

// ---- the tree -------------------------------------------------------------------------

TVirtualExplorerTree::TVirtualExplorerTree(TComponent* AOwner)
    : TCustomTreeView(AOwner),
      FHeader(std::make_unique<TVTHeader>()),
      FTreeOptions(std::make_unique<TVirtualTreeOptions>(this)) {
  SetHideSelection(false);
}

TVirtualExplorerTree::~TVirtualExplorerTree() {
  Destroying();
  Items()->Clear();
}

void TVirtualExplorerTree::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (ComponentState().Contains(csLoading)) return;
  if (FActive) Fill();
  else {
    Items()->Clear();
    FFolders.clear();
  }
}

void TVirtualExplorerTree::Loaded() {
  inherited::Loaded();
  if (FActive) Fill();
}

TVirtualExplorerTree::Folder* TVirtualExplorerTree::FolderOf(const TTreeNode* Node) const {
  return Node ? static_cast<Folder*>(Node->Data()) : nullptr;
}

TTreeNode* TVirtualExplorerTree::AddFolder(TTreeNode* Parent, std::string Name, std::string Path) {
  auto folder = std::make_unique<Folder>();
  folder->path = std::move(Path);
  TTreeNode* node = Items()->AddChild(Parent, Name);
  node->SetData(folder.get());
  FFolders.push_back(std::move(folder));
  return node;
}

void TVirtualExplorerTree::Fill() {
  Items()->Clear();
  FFolders.clear();
  const std::string desktop = DesktopDirectory();
  TTreeNode* top = AddFolder(nullptr, "Desktop", IsFolder(desktop) ? desktop : "");
  top->SetHasChildren(true);
  top->Expand(false);
}

// The desktop lists the home folder, "/" and its own folders; a folder lists its sub-folders.
// A link that leads back to one of the folders above it is shown but not opened.
void TVirtualExplorerTree::ListChildren(TTreeNode* Node) {
  Folder* folder = FolderOf(Node);
  if (!folder || folder->listed) return;
  folder->listed = true;
  std::vector<std::pair<std::string, std::string>> entries;  // name, path
  if (!Node->Parent()) {
    if (const std::string home = Env("HOME"); IsFolder(home)) entries.emplace_back(BaseName(home), home);
    entries.emplace_back("/", "/");
  }
  if (!folder->path.empty())
    for (const std::string& name : SubFolders(folder->path, false)) entries.emplace_back(name, Join(folder->path, name));

  std::vector<std::string> above;
  for (const TTreeNode* n = Node; n; n = n->Parent())
    if (const Folder* f = FolderOf(n); f && !f->path.empty()) above.push_back(RealPath(f->path));
  Items()->BeginUpdate();
  for (auto& [name, path] : entries) {
    const std::string real = RealPath(path);
    const bool cycle = std::find(above.begin(), above.end(), real) != above.end();
    TTreeNode* child = AddFolder(Node, name, path);
    child->SetHasChildren(!cycle && !SubFolders(path, true).empty());
    if (cycle) FolderOf(child)->listed = true;
  }
  Items()->EndUpdate();
  if (Node->Count() == 0) Node->SetHasChildren(false);
}

bool TVirtualExplorerTree::CanExpand(TTreeNode* Node) {
  ListChildren(Node);
  return inherited::CanExpand(Node);
}

void TVirtualExplorerTree::Change(TTreeNode* Node) {
  inherited::Change(Node);
  OnChange(this, reinterpret_cast<PVirtualNode>(Node));
}

std::u16string TVirtualExplorerTree::SelectedParsingPath() const {
  const Folder* folder = FolderOf(Selected());
  return folder ? win::Utf8ToUtf16(folder->path) : std::u16string();
}

PVirtualNode TVirtualExplorerTree::FindNearest(std::u16string_view Path) const {
  const std::string target = win::Utf16ToUtf8(Path);
  TTreeNode* node = Items()->GetFirstNode();
  if (!node) return nullptr;
  while (FolderOf(node)->path != target) {
    TTreeNode* best = nullptr;
    for (TTreeNode* c = node->getFirstChild(); c; c = c->getNextSibling())
      if (OnRoute(FolderOf(c)->path, target) && (!best || FolderOf(c)->path.size() > FolderOf(best)->path.size()))
        best = c;
    if (!best) break;
    node = best;
  }
  return reinterpret_cast<PVirtualNode>(node);
}

PVirtualNode TVirtualExplorerTree::FindNode(std::u16string_view Path) const {
  PVirtualNode node = FindNearest(Path);
  const Folder* folder = FolderOf(reinterpret_cast<TTreeNode*>(node));
  return folder && folder->path == win::Utf16ToUtf8(Path) ? node : nullptr;
}

bool TVirtualExplorerTree::GetNodeRect(PVirtualNode Node, win::RECT& Rect) const {
  const auto* node = reinterpret_cast<TTreeNode*>(Node);
  if (!node || !node->ItemId() || !HandleAllocated()) return false;
  win::RECT r{};
  const win::HTREEITEM id = node->ItemId();
  std::memcpy(static_cast<void*>(&r), &id, sizeof id);
  if (!win::SendMessageW(WindowHandle(), win::TVM_GETITEMRECT, win::TRUE, reinterpret_cast<win::LPARAM>(&r)))
    return false;
  Rect = r;
  return true;
}

}  // namespace vet
