// libFuzzer target of the tree's keyboard handling: the input picks the tree's options and
// then a stream of key messages (down, up or character; any key code; Shift, Ctrl and Alt
// held through the real key state) sent to a string tree with nested nodes, check boxes and
// columns on the headless display; the form refuses system commands, so no key opens a modal
// menu loop. Nothing may crash, hang or leave the bookkeeping wrong.
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "tree/StringTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeGlobals.h"

namespace {
using namespace gui;
using namespace vt;

display::HeadlessSession* Session = nullptr;

// Holds or lets go of the modifiers a step asks for.
void HoldModifiers(uint8_t Bits, uint8_t& Held) {
  const win::UINT keys[] = {win::VK_SHIFT, win::VK_CONTROL, win::VK_MENU};
  for (int i = 0; i < 3; ++i) {
    const bool want = Bits & (1 << i), have = Held & (1 << i);
    if (want && !have) Session->KeyDown(keys[i]);
    if (!want && have) Session->KeyUp(keys[i]);
  }
  Held = Bits & 7;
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
  if (size < 4) return 0;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  // Alt with Space or another key asks the form for its system menu (WM_SYSCOMMAND), whose
  // modal loop would wait for input that nothing here sends.
  form->WindowProc = TWndMethod([own = form->WindowProc](TMessage& Message) {
    if (Message.Msg != win::WM_SYSCOMMAND) own(Message);
  });
  auto* tree = new TVirtualStringTree(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(0, 0, 200, 100);
  TCustomStringTreeOptions* options = tree->TreeOptions();
  TVTSelectionOptions selection;
  for (int bit = 0; bit < 8; ++bit)
    if (data[0] & (1 << bit)) selection.Include(TVTSelectionOption(bit));
  options->SetSelectionOptions(selection);
  TVTMiscOptions misc = options->MiscOptions();
  if (data[1] & 1) misc.Include(toCheckSupport);
  if (data[1] & 2) misc.Include(toGridExtensions);
  options->SetMiscOptions(misc);
  tree->SetIncrementalSearch(TVTIncrementalSearch(data[2] % 4));
  tree->SetWantTabs(data[2] & 0x10);
  for (int i = 0; i < data[3] % 4; ++i) tree->Header()->Columns()->AddColumn()->SetWidth(50);
  tree->OnInitNode = [](TBaseVirtualTree* Sender, PVirtualNode Parent, PVirtualNode Node,
                        TVirtualNodeInitStates& States) {
    if (Sender->GetNodeLevel(Node) < 2 && Node->Index % 2 == 0) States.Include(ivsHasChildren);
    Node->CheckType = TCheckType(Node->Index % 5);
    (void)Parent;
  };
  tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 3; };
  tree->SetRootNodeCount(6);
  tree->SetFocus();
  Session->PumpUntilIdle();

  uint8_t held = 0;
  std::bitset<256> down;  // let go at the end, so no input leaves a key held for the next
  for (size_t i = 4; i + 2 < size && i < 4 + 3 * 200; i += 3) {
    HoldModifiers(data[i] >> 2, held);
    const win::UINT key = data[i + 1];
    switch (data[i] & 3) {
      case 0: Session->Key(key); break;
      case 1:
        Session->KeyDown(key);
        down.set(key);
        break;
      case 2:
        Session->KeyUp(key);
        down.reset(key);
        break;
      case 3:
        win::SendMessageW(tree->Handle(), win::WM_CHAR, data[i + 1] | (data[i + 2] << 8), 0);
        Session->PumpUntilIdle();
        break;
    }
  }
  HoldModifiers(0, held);
  for (win::UINT key = 0; key < 256; ++key)
    if (down.test(key)) Session->KeyUp(key);
  Session->AdvanceTime(5000);  // timers (search, edit) run out
  // The selection array and the nodes' flags must still agree.
  int selected = 0;
  for (PVirtualNode node = tree->GetFirstNodeNoInit(); node; node = tree->GetNextNodeNoInit(node))
    selected += node->Flags.Contains(nfSelected);
  if (selected != tree->SelectedCount()) std::abort();
  form->BeforeDestruction();
  return 0;
}
