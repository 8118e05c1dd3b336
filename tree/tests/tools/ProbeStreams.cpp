/*
 * Turns node streams into printed listings and listings into node streams, each time through a
 * tree that lives for one command. For printing, a callback fills the tree while its events
 * collect captions in a map, and a walk then builds the lines. For saving, the listed nodes are
 * added, initialized and expanded before the tree is streamed. Results leave only after the tree
 * is gone, so a tree that raises produces no output.
 */
#include "tree/tests/tools/ProbeStreams.h"

#include <exception>
#include <iostream>
#include <map>
#include <memory>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"
#include "tree/tests/tools/ProbeCommands.h"
#include "tree/tests/tools/ProbeText.h"

namespace vt::probe {

namespace {

// A tree alone on a form of the headless display for the time of one command.
class TProbeTree {
public:
  // FSession is a member and so is already built here, before the form that needs the display.
  TProbeTree() {
    const gui::TModule modules[] = {gui::FormsModule, TreeControlModule};
    gui::InitializeModules(modules);
    FForm = new gui::TForm(nullptr);
    Tree = new TVirtualStringTree(FForm);
    Tree->SetParent(FForm);
  }
  ~TProbeTree() {
    // The form goes first, with the tree it owns; FSession follows after this body.
    FForm->BeforeDestruction();
    delete FForm;
  }

  TVirtualStringTree* Tree;

private:
  display::HeadlessSession FSession;
  gui::TForm* FForm;
};

}  // namespace

void AddListedNodes(TVirtualStringTree* Tree, const std::vector<TListedNode>& Nodes) {
  Tree->SetNodeDataSize(int(sizeof(uint32_t)));  // user data is 4-byte aligned
  Tree->OnGetText = [&Nodes](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex, TVSTTextType Type,
                             std::u16string& Text) {
    if (Type == ttNormal) Text = Nodes[*static_cast<uint32_t*>(Sender->GetNodeUserData(Node))].Caption;
  };
  // Entry L is the parent for a node of level L, with null standing for the root. For levels 0, 1,
  // 1 the third node cuts the list back to two entries, dropping the second node, and lands under
  // the first. A level may exceed the one before by at most one; a larger jump would pad with
  // nulls and add the node at the root.
  std::vector<PVirtualNode> parents{nullptr};
  for (size_t i = 0; i < Nodes.size(); ++i) {
    parents.resize(size_t(Nodes[i].Level) + 1);
    PVirtualNode node = Tree->AddChildNode(parents.back());
    *static_cast<uint32_t*>(Tree->GetNodeUserData(node)) = uint32_t(i);
    parents.push_back(node);
  }
}

int PrintFilledTree(const std::string& InputPath, const std::function<void(TVirtualStringTree*)>& Fill) {
  std::string listing;
  std::map<PVirtualNode, std::u16string> captions;  // outlives the tree, whose end frees nodes
  try {
    TProbeTree probe;
    TVirtualStringTree* tree = probe.Tree;
    tree->OnNewText = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, std::u16string Text) { captions[Node] = Text; };
    // Dropping freed nodes keeps a later node at the same address from inheriting an old caption.
    tree->OnFreeNode = [&](TBaseVirtualTree*, PVirtualNode Node) { captions.erase(Node); };
    Fill(tree);
    for (PVirtualNode node = tree->GetFirstNodeNoInit(false); node; node = tree->GetNextNodeNoInit(node)) {
      auto caption = captions.find(node);
      // A node for which OnNewText never fired is printed with the caption Node.
      listing += std::to_string(tree->GetNodeLevel(node)) + "\t" +
                 gui::GetEnumName(QuorvexTypeInfo(static_cast<TCheckState*>(nullptr)), node->CheckState) + "\t" +
                 std::to_string(node->ChildCount) + "\t" + EscapeText(caption == captions.end() ? u"Node" : caption->second) +
                 "\n";
    }
  } catch (const std::exception& e) {
    display::RefuseInput(InputPath, e.what());
  }
  std::cout << listing;
  return 0;
}

int LoadStream(const std::string& StreamPath) {
  // Read before PrintFilledTree is entered, so its handler does not wrap a refusal of the file.
  gui::TStringStream stream(ReadFileBytes(StreamPath));
  return PrintFilledTree(StreamPath, [&](TVirtualStringTree* Tree) { Tree->LoadFromStream(stream); });
}

int SaveStream(const std::vector<TListedNode>& Nodes, const std::string& ListingPath, const std::string& StreamPath) {
  gui::TStringStream stream;
  try {
    TProbeTree probe;
    TVirtualStringTree* tree = probe.Tree;
    AddListedNodes(tree, Nodes);
    for (PVirtualNode node = tree->GetFirstNodeNoInit(false); node; node = tree->GetNextNodeNoInit(node)) {
      // Initialization comes first, as it can still change the node, and the child count is tested
      // after it.
      tree->EnsureNodeInitialized(node);
      if (node->ChildCount > 0) tree->SetNodeExpanded(node, true);
    }
    tree->SaveToStream(stream);
  } catch (const std::exception& e) {
    display::RefuseInput(ListingPath, e.what());
  }
  // Reached only when the save raised nothing, so a refused listing leaves the stream file alone.
  WriteFileBytes(StreamPath, stream.DataString());
  return 0;
}

}  // namespace vt::probe
