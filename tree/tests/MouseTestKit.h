#pragma once
// What the mouse tests share: a string tree in a form, points found by hit testing (the
// button, check box or label of a node), input with modifier keys through the headless
// display, and a log of the events a click may fire.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/MenuComponents.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {

class TMouseTree : public TNodeTree {
  QUORVEX_CLASS(TMouseTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  using TBaseVirtualTree::DoStateChange;
  using TBaseVirtualTree::DrawSelectionRect;
  using TBaseVirtualTree::UpdateDrawSelectionRect;
};

// A popup menu that records where it was asked to show instead of running a menu loop.
class TRecordingMenu : public gui::TPopupMenu {
public:
  using gui::TPopupMenu::TPopupMenu;
  void Popup(int X, int Y) override { Shown.push_back({X, Y}); }
  std::vector<TPoint> Shown;
};

// Modifier keys held during a click.
enum TKeys : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

class MouseTest : public TreeTest {
protected:
  // Top-level nodes of 18 pixels; those whose index is in WithChildren have two children
  // each (collapsed). Changes, focus, expansion and check events go to the log.
  TMouseTree* MakeMouseTree(uint32_t Roots, std::initializer_list<uint32_t> WithChildren = {});
  // Every node a check box (initialised from now on).
  static void GiveCheckBoxes(TMouseTree* Tree);

  // The first client point in the node's row whose hit has Position; fails when none.
  TPoint PointOn(TMouseTree* Tree, PVirtualNode Node, TNodeHitPosition Position);
  // The middle of the node's text.
  TPoint LabelOf(TMouseTree* Tree, PVirtualNode Node);

  // Input at a client point. Clicks come after the double-click time, so that two tests'
  // clicks never pair up; DoubleClick sends two at once.
  void Click(gui::TControl* Control, TPoint P, unsigned Keys = kNone, int Button = 0);
  void DoubleClick(gui::TControl* Control, TPoint P, int Button = 0);
  void Press(gui::TControl* Control, TPoint P, unsigned Keys = kNone, int Button = 0);
  void MoveTo(gui::TControl* Control, TPoint P);
  void Release(gui::TControl* Control, TPoint P, int Button = 0);
  void HoldKeys(unsigned Keys, bool Down);

  // The selected nodes by path, in tree order.
  static std::vector<std::string> Selected(TBaseVirtualTree* Tree);
  std::vector<std::string>& Log() { return *FLog; }

private:
  std::shared_ptr<std::vector<std::string>> FLog = std::make_shared<std::vector<std::string>>();
};

}  // namespace vt::testing
