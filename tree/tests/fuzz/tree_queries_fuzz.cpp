// libFuzzer target of the system tree-view queries a string tree answers (TVM_GETNEXTITEM,
// TVM_GETITEMRECT, TVM_GETITEMA): each step of the input names a query, a relation code or an
// item mask, an item handle (a node of the tree, a node freed a moment ago, a node of another
// tree, a pointer into bytes of the input, or any number) and a text buffer size. Handles
// that are not nodes of the tree must be refused without being read through, and the text
// must stay inside the buffer: the sanitizers watch both.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"

namespace {
using namespace gui;
using namespace vt;

display::HeadlessSession* Session = nullptr;

TVirtualStringTree* MakeTree(TForm* Form) {
  auto* tree = new TVirtualStringTree(Form);
  tree->SetParent(Form);
  tree->SetBounds(0, 0, 200, 100);
  tree->OnInitNode = [](TBaseVirtualTree* Sender, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates& States) {
    if (Sender->GetNodeLevel(Node) < 2 && Node->Index % 2 == 0) States.Include(ivsHasChildren);
  };
  tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 3; };
  tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
    Text = Node->Index % 3 == 0 ? u"" : Node->Index % 3 == 1 ? u"Node \u00e9\u4e2d" : u"A longer caption of a node";
  };
  tree->SetRootNodeCount(5);
  return tree;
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
  if (size < 2) return 0;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  TVirtualStringTree* tree = MakeTree(form.get());
  TVirtualStringTree* other = MakeTree(form.get());
  if (data[0] & 1) tree->FullExpand();
  Session->PumpUntilIdle();

  std::vector<PVirtualNode> nodes;
  for (PVirtualNode node = tree->GetFirstNode(); node; node = tree->GetNextNode(node)) nodes.push_back(node);
  // A node removed from the tree: its address must not be taken for a node any more.
  PVirtualNode freed = nodes.back();
  nodes.pop_back();
  tree->RemoveNode(freed);
  PVirtualNode foreign = other->GetFirstNode();
  const std::vector<uint8_t> bytes(data, data + size);  // the input's bytes, as a fake record

  for (size_t i = 1; i + 7 < size && i < 1 + 8 * 300; i += 8) {
    const uint8_t* step = data + i;
    PVirtualNode handle;
    switch (step[2] % 5) {
      case 0: handle = nodes[step[3] % nodes.size()]; break;
      case 1: handle = freed; break;
      case 2: handle = foreign; break;
      case 3: handle = reinterpret_cast<PVirtualNode>(const_cast<uint8_t*>(bytes.data() + step[3] % bytes.size())); break;
      default: {
        uint32_t value;
        std::memcpy(&value, step + 4, sizeof value);
        handle = reinterpret_cast<PVirtualNode>(uintptr_t(value));
        break;
      }
    }
    switch (step[0] % 3) {
      case 0:
        win::SendMessageW(tree->Handle(), win::TVM_GETNEXTITEM, step[1] % 13, reinterpret_cast<win::LPARAM>(handle));
        break;
      case 1: {
        win::RECT r{};
        std::memcpy(static_cast<void*>(&r), &handle, sizeof handle);
        win::SendMessageW(tree->Handle(), win::TVM_GETITEMRECT, step[1] & 1, reinterpret_cast<win::LPARAM>(&r));
        break;
      }
      default: {
        const int textSize = int8_t(step[7]);  // -128 .. 127; the buffer is exactly what it claims
        std::vector<char> text(size_t(textSize > 0 ? textSize : 1), '#');
        win::TVITEMA item{};
        item.mask = step[1];
        item.hItem = reinterpret_cast<win::HTREEITEM>(handle);
        item.pszText = textSize > 0 ? text.data() : (step[6] & 1 ? text.data() : nullptr);
        item.cchTextMax = textSize;
        win::SendMessageW(tree->Handle(), win::TVM_GETITEMA, 0, reinterpret_cast<win::LPARAM>(&item));
        break;
      }
    }
  }
  delete tree;
  delete other;
  return 0;
}
