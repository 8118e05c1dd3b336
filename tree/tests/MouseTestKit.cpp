/*
 * Builds trees that log their events and turns places on their nodes into mouse input. PointOn and
 * LabelOf yield client points, which the input methods convert to screen points before handing
 * them to the session. A drag is put together from Press, MoveTo and Release, while Click and
 * DoubleClick do the whole gesture. Event handlers append to one log in the order they fire, so
 * entries from building the tree or from earlier input stay there until a test clears them.
 */
#include "tree/tests/MouseTestKit.h"

#include "platform/win/user/Input.h"

namespace vt::testing {
using namespace gui;

namespace {

std::string Name(PVirtualNode Node) { return Node ? PathOf(Node) : "nil"; }

}  // namespace

TMouseTree* MouseTest::MakeMouseTree(uint32_t Roots, std::initializer_list<uint32_t> WithChildren) {
  auto* tree = MakeTree<TMouseTree>();
  tree->SetBounds(10, 10, 300, 250);
  // The handler outlives the initializer list, whose elements end with the call, so it gets a copy
  // of its own.
  auto parents = std::make_shared<std::vector<uint32_t>>(WithChildren);
  tree->OnInitNode = [parents](TBaseVirtualTree* Tree, PVirtualNode Parent, PVirtualNode Node,
                               TVirtualNodeInitStates& States) {
    // The index alone would not do: the first child of node 0 also has index 0 and would be given
    // children in its turn.
    if ((!Parent || Parent == Tree->RootNode()) && std::ranges::count(*parents, Node->Index) > 0)
      States.Include(ivsHasChildren);
  };
  tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
  // Each handler holds its own share of the log, so an event fired late still has a list to write
  // to.
  tree->OnChange = [log = FLog](TBaseVirtualTree*, PVirtualNode Node) { log->push_back("change " + Name(Node)); };
  tree->OnFocusChanged = [log = FLog](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
    log->push_back("focus " + Name(Node) + " " + std::to_string(Column));
  };
  tree->OnExpanded = [log = FLog](TBaseVirtualTree*, PVirtualNode Node) { log->push_back("expanded " + Name(Node)); };
  tree->OnCollapsed = [log = FLog](TBaseVirtualTree*, PVirtualNode Node) { log->push_back("collapsed " + Name(Node)); };
  tree->OnChecking = [log = FLog](TBaseVirtualTree*, PVirtualNode Node, TCheckState& State, bool&) {
    log->push_back("checking " + Name(Node) + " " + std::to_string(int(State)));
  };
  tree->OnChecked = [log = FLog](TBaseVirtualTree*, PVirtualNode Node) { log->push_back("checked " + Name(Node)); };
  // Comes after the handlers, so that the new nodes are initialised through them.
  tree->SetRootNodeCount(Roots);
  session.PumpUntilIdle();
  return tree;
}

void MouseTest::GiveCheckBoxes(TMouseTree* Tree) {
  Tree->TreeOptions()->SetMiscOptions(Tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toCheckSupport});
  for (PVirtualNode node = Tree->GetFirstNode(); node; node = Tree->GetNextNode(node)) Tree->SetNodeCheckType(node, ctCheckBox);
}

TPoint MouseTest::PointOn(TMouseTree* Tree, PVirtualNode Node, TNodeHitPosition Position) {
  const TRect row = Tree->GetNodeDisplayRect(Node, NoColumn, false);
  const int y = (row.top + row.bottom) / 2;
  for (int x = 0; x < Tree->ClientWidth(); ++x) {
    TNodeHitInfo hit;
    Tree->GetHitTestInfoAt(x, y, true, hit);
    if (hit.HitNode == Node && hit.HitPositions.Contains(Position)) return {x, y};
  }
  // Marks the test as failed but does not stop it; the caller goes on with the left edge of the
  // row.
  ADD_FAILURE() << "no point with that hit position in row " << PathOf(Node);
  return {0, y};
}

TPoint MouseTest::LabelOf(TMouseTree* Tree, PVirtualNode Node) {
  const TRect text = Tree->GetNodeDisplayRect(Node, NoColumn, true);
  return {(text.left + text.right) / 2, (text.top + text.bottom) / 2};
}

void MouseTest::HoldKeys(unsigned Keys, bool Down) {
  // Keys is a set of bits: kShift | kCtrl is 3 and presses both.
  for (auto [key, vk] : {std::pair{kShift, win::VK_SHIFT}, {kCtrl, win::VK_CONTROL}, {kAlt, win::VK_MENU}}) {
    if (!(Keys & key)) continue;
    if (Down) session.KeyDown(vk);
    else session.KeyUp(vk);
  }
}

void MouseTest::Press(TControl* Control, TPoint P, unsigned Keys, int Button) {
  session.AdvanceTime(win::GetDoubleClickTime() + 1);
  HoldKeys(Keys, true);
  session.MoveMouse(ScreenPoint(Control, P.x, P.y));
  session.Press(Button);
  // The modifiers come up while the button is still down, so a later MoveTo or Release runs
  // without them unless the test holds them again.
  HoldKeys(Keys, false);
}

void MouseTest::MoveTo(TControl* Control, TPoint P) { session.MoveMouse(ScreenPoint(Control, P.x, P.y)); }

void MouseTest::Release(TControl* Control, TPoint P, int Button) {
  MoveTo(Control, P);
  session.Release(Button);
}

void MouseTest::Click(TControl* Control, TPoint P, unsigned Keys, int Button) {
  session.AdvanceTime(win::GetDoubleClickTime() + 1);
  HoldKeys(Keys, true);
  session.Click(ScreenPoint(Control, P.x, P.y), Button);
  HoldKeys(Keys, false);
}

void MouseTest::DoubleClick(TControl* Control, TPoint P, int Button) {
  session.AdvanceTime(win::GetDoubleClickTime() + 1);
  session.Click(ScreenPoint(Control, P.x, P.y), Button);
  // No time passes between the two clicks, which lets them pair up.
  session.Click(ScreenPoint(Control, P.x, P.y), Button);
}

std::vector<std::string> MouseTest::Selected(TBaseVirtualTree* Tree) {
  std::vector<std::string> paths;
  // Reads the flag of every node instead of the tree's own selection list, so the result does not
  // depend on that list.
  for (PVirtualNode node = Tree->GetFirstNode(); node; node = Tree->GetNextNode(node))
    if (node->Flags.Contains(nfSelected)) paths.push_back(PathOf(node));
  return paths;
}

}  // namespace vt::testing
