#pragma once
// What the scrolling tests share: a string tree whose scrolling steps the tests may call, a
// form that hosts it with a number of rows (and children under each), columns of plain
// colours, and a recorder of OnScroll.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tree/tests/TreeTestKit.h"

namespace vt::testing {

class TScrollTree : public TTestTree {
  QUORVEX_CLASS(TScrollTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TBaseVirtualTree::AdjustPanningCursor;
  using TBaseVirtualTree::CanAutoScroll;
  using TBaseVirtualTree::DetermineScrollDirections;
  using TBaseVirtualTree::DoAutoScroll;
  using TBaseVirtualTree::DoSetOffsetXY;
  using TBaseVirtualTree::DoTimerScroll;
  using TBaseVirtualTree::StartWheelPanning;
  using TBaseVirtualTree::StopWheelPanning;
  void SetLastClickPos(TPoint P) { FLastClickPos = P; }
};

struct TColumnLayout {
  int Width;
  gui::TColor Color;
  bool Fixed;
};

class ScrollingTest : public TreeTest {
protected:
  // A tree of Roots top-level rows of 18 pixels, each with Children children (collapsed).
  TScrollTree* MakeScrollTree(uint32_t Roots, uint32_t Children = 0);
  // Columns of plain colours; the header shows.
  void AddColumns(TScrollTree* Tree, std::initializer_list<TColumnLayout> Columns);
  void Screenshot(gui::TWinControl* Control, const std::string& Name);

  // Each OnScroll's deltas (kept outside the fixture: the tree may outlive it).
  std::shared_ptr<std::vector<TPoint>> scrolls = std::make_shared<std::vector<TPoint>>();
};

}  // namespace vt::testing
