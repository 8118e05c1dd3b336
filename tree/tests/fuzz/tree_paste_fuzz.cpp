// libFuzzer target of dropped and pasted node data: the input is the global block a data
// object of no tree here offers as "Virtual Tree Data" (a 32-bit length, then node records),
// inserted into a string tree that holds one node. Refused data must raise a tree or stream
// error and leave the node alone; inserted data must leave consistent counts and links.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/tests/ComTestSupport.h"
#include "tree/StringTree.h"
#include "tree/TreeErrors.h"
#include "tree/TreeGlobals.h"

namespace {
using namespace gui;
using namespace vt;

display::HeadlessSession* Session = nullptr;

// Every node's children are linked back to it in order and counted right.
void CheckLinks(TVirtualStringTree* Tree) {
  for (PVirtualNode node = Tree->GetFirstNodeNoInit(false); node; node = Tree->GetNextNodeNoInit(node)) {
    uint32_t children = 0;
    for (PVirtualNode child = node->FirstChild; child; child = child->NextSibling) {
      if (child->Parent != node || child->Index != children) std::abort();
      ++children;
    }
    if (children != node->ChildCount) std::abort();
  }
}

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
  auto form = std::make_unique<TForm>(nullptr);
  auto* tree = new TVirtualStringTree(form.get());
  tree->SetParent(form.get());
  std::map<PVirtualNode, std::u16string> captions;
  tree->OnNewText = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, std::u16string Text) { captions[Node] = Text; };
  tree->OnFreeNode = [&](TBaseVirtualTree*, PVirtualNode Node) { captions.erase(Node); };
  tree->AddChildNode(nullptr);

  win::test::BytesDataObject::Counts counts;
  {
    win::ComPtr<win::IDataObject> dropped = win::Make<win::test::BytesDataObject>(
        std::map<win::UINT, std::string>{{TreeGlobals().CF_VIRTUALTREE, std::string(reinterpret_cast<const char*>(data), size)}},
        &counts);
    try {
      if (!tree->ProcessDroppedData(nullptr, dropped.Get(), false, amAddChildLast, nullptr)) std::abort();
    } catch (const EVirtualTreeError&) {
      if (tree->RootNode()->ChildCount != 1 || tree->RootNode()->TotalCount != 2) std::abort();
    } catch (const EStreamError&) {
      if (tree->RootNode()->ChildCount != 1 || tree->RootNode()->TotalCount != 2) std::abort();
    }
  }
  CheckLinks(tree);
  delete tree;
  if (!captions.empty()) std::abort();  // every node read was freed with its tree
  return 0;
}
