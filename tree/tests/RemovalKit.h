#pragma once
// Handlers that remove nodes from inside the tree's events: one set on any event, given the
// event's node (nil for events that name none), removing that node, its parent or all nodes.
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"
#include "tree/tests/MouseTestKit.h"

namespace vt::testing {

enum class TVictim { Node, Parent, All };

namespace removal_detail {
inline void Collect(std::vector<PVirtualNode>& Nodes, PVirtualNode Node) { Nodes.push_back(Node); }
template <class T>
void Collect(std::vector<PVirtualNode>&, const T&) {}
}  // namespace removal_detail

// Sets Event to a handler that runs the one set before (if any), then passes the Index-th
// node among its arguments (nil if it has none) to Act; a result the event expects is the
// earlier handler's, or the default.
template <size_t Index = 0, class R, class S, class... A>
void Answer(TTreeEvent<R(S, A...)>& Event, std::function<void(PVirtualNode)> Act) {
  Event = [Act, before = Event](S s, A... args) -> R {
    std::vector<PVirtualNode> nodes;
    (removal_detail::Collect(nodes, args), ...);
    if constexpr (std::is_void_v<R>) {
      if (before) before(s, args...);
      Act(Index < nodes.size() ? nodes[Index] : nullptr);
    } else {
      R result = before ? before(s, args...) : R{};
      Act(Index < nodes.size() ? nodes[Index] : nullptr);
      return result;
    }
  };
}

// The class library's events of the control name no node: the handler is given nil.
template <size_t Index = 0, class R, class... A>
void Answer(gui::TEvent<R(A...)>& Event, std::function<void(PVirtualNode)> Act) {
  Event = [Act, before = Event](A... args) -> R {
    if constexpr (std::is_void_v<R>) {
      if (before) before(args...);
      Act(nullptr);
    } else {
      R result = before ? before(args...) : R{};
      Act(nullptr);
      return result;
    }
  };
}

// Two columns of Width under a visible header; the tree is editable and measures its rows.
inline void GiveEditableColumns(TMouseTree* Tree, int Width) {
  TVTHeader* header = Tree->Header();
  for (int i = 0; i < 2; ++i) header->Columns()->AddColumn()->SetWidth(Width);
  header->SetMainColumn(0);
  header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
  TCustomVirtualTreeOptions* options = Tree->TreeOptions();
  options->SetMiscOptions(options->MiscOptions() + TVTMiscOptions{toEditable, toVariableNodeHeight});
}

// How a handler is set on an event of a tree.
using THook = std::function<void(TMouseTree*, std::function<void(PVirtualNode)>)>;

template <auto Member, size_t Index = 0>
THook HookOf() {
  return [](TMouseTree* Tree, std::function<void(PVirtualNode)> Act) { Answer<Index>(Tree->*Member, std::move(Act)); };
}

// Removes Node (the first node when it is nil, the root, removed already or another tree's,
// as a move to another tree reports), its parent or every node.
inline void RemoveVictim(TBaseVirtualTree* Tree, PVirtualNode Node, TVictim Victim) {
  if (!Node || Node == Tree->RootNode() || TBaseVirtualTree::IsRemoved(Node) ||
      TBaseVirtualTree::OwnerTreeOfNode(Node) != Tree)
    Node = Tree->GetFirstNodeNoInit();
  // Clearing an empty tree would still repaint it, and paint events would ask again.
  if (!Node) return;
  if (Victim == TVictim::All) return Tree->RemoveAllNodes();
  if (Victim == TVictim::Parent && Node->Parent != Tree->RootNode()) Node = Node->Parent;
  Tree->RemoveNode(Node);
}

}  // namespace vt::testing
