// libFuzzer target of the node stream reader: the input's first byte picks the tree's
// options and how much its user chunk handler reads, the rest is loaded into a string tree
// that holds two nodes. A refused stream must raise a tree or stream error and leave the two
// nodes alone; a loaded one must have consistent counts, and saving it must give a stream
// that loads again into the same bytes. The sanitizers watch every read.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "tree/StringTree.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"

namespace {
using namespace gui;
using namespace vt;

display::HeadlessSession* Session = nullptr;

struct TFuzzTree {
  explicit TFuzzTree(TForm* Form, uint8_t Config) : Tree(new TVirtualStringTree(Form)) {
    Tree->SetParent(Form);
    if (Config & 1) Tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    if (Config & 2) Tree->TreeOptions()->SetPaintOptions(Tree->TreeOptions()->PaintOptions() + TVTPaintOptions{toShowHiddenNodes});
    const int64_t reads = Config >> 4;
    Tree->OnLoadNode = [reads](TBaseVirtualTree*, PVirtualNode, TStream& Stream) {
      uint8_t buffer[16];
      Stream.Read(buffer, reads);
    };
    Tree->OnSaveNode = [](TBaseVirtualTree*, PVirtualNode, TStream& Stream) { Stream.WriteBuffer("u", 1); };
    Tree->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, std::u16string Text) { Captions[Node] = Text; };
    Tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      auto found = Captions.find(Node);
      if (found != Captions.end()) Text = found->second;
    };
    Tree->OnFreeNode = [this](TBaseVirtualTree*, PVirtualNode Node) { Captions.erase(Node); };
  }
  ~TFuzzTree() { delete Tree; }

  std::string Saved() {
    TStringStream stream;
    Tree->SaveToStream(stream);
    return stream.DataString();
  }
  // Counts, links and totals as the walk finds them.
  void Check() {
    uint32_t nodes = 0;
    for (PVirtualNode node = Tree->GetFirstNodeNoInit(false); node; node = Tree->GetNextNodeNoInit(node)) {
      ++nodes;
      uint32_t children = 0;
      for (PVirtualNode child = node->FirstChild; child; child = child->NextSibling) {
        if (child->Parent != node || child->Index != children) std::abort();
        ++children;
      }
      if (children != node->ChildCount) std::abort();
    }
    if (Tree->RootNode()->TotalCount != nodes + 1) std::abort();
  }

  TVirtualStringTree* Tree;
  std::map<PVirtualNode, std::u16string> Captions;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const TModule modules[] = {FormsModule, TreeControlModule};
  InitializeModules(modules);
  Session = new display::HeadlessSession();
  delete Application;
  Application = new TApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto form = std::make_unique<TForm>(nullptr);
  TFuzzTree fuzz(form.get(), data[0]);
  fuzz.Tree->SetNodeExpanded(fuzz.Tree->AddChildNode(fuzz.Tree->AddChildNode(nullptr)), false);
  const std::string before = fuzz.Saved();
  TCustomMemoryStream stream(data + 1, int64_t(size - 1));
  try {
    fuzz.Tree->LoadFromStream(stream);
  } catch (const EVirtualTreeError&) {
    if (fuzz.Saved() != before) std::abort();
    fuzz.Check();
    return 0;
  } catch (const EReadError&) {
    if (fuzz.Saved() != before) std::abort();
    return 0;
  }
  fuzz.Check();
  // What loaded saves into a stream that loads again to the same bytes.
  const std::string saved = fuzz.Saved();
  TFuzzTree again(form.get(), data[0] & 0x0F);
  TStringStream copy(saved);
  again.Tree->LoadFromStream(copy);
  again.Check();
  if (again.Saved() != saved) std::abort();
  return 0;
}
