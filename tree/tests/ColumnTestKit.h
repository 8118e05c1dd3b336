#pragma once
// What the column and header tests share: a tree that lets them reach the header operations
// of the tree and hook its end of loading, and a fixture that makes such trees with columns.
#include <functional>
#include <initializer_list>
#include <vector>

#include "tree/tests/TreeTestKit.h"

namespace vt::testing {

class THeaderTestTree : public TTestTree {
  QUORVEX_CLASS(THeaderTestTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TBaseVirtualTree::ColumnIsEmpty;
  using TBaseVirtualTree::DoColumnResize;
  using TBaseVirtualTree::UpdateHeaderRect;

  // Runs while the tree is still loading, just before its end-of-loading work.
  std::function<void()> BeforeLoaded;

protected:
  void Loaded() override {
    if (BeforeLoaded) BeforeLoaded();
    inherited::Loaded();
  }
};

class ColumnTest : public TreeTest {
protected:
  ColumnTest() { gui::RegisterClass(THeaderTestTree::StaticClass()); }
  ~ColumnTest() override { gui::UnRegisterClass(THeaderTestTree::StaticClass()); }

  // A tree (its window made) with one column of each width, in index order.
  THeaderTestTree* MakeTreeWithColumns(std::initializer_list<int> Widths) {
    auto* tree = MakeTree<THeaderTestTree>();
    for (int width : Widths) tree->Header()->Columns()->AddColumn()->SetWidth(width);
    return tree;
  }
  // Resizes the tree so that its client area is Width x Height.
  void SetClientSize(gui::TControl* Control, int Width, int Height) {
    Control->SetBounds(Control->Left(), Control->Top(), Width + Control->Width() - Control->ClientWidth(),
                       Height + Control->Height() - Control->ClientHeight());
    session.PumpUntilIdle();
  }
  static std::vector<int> Widths(TVirtualTreeColumns* Columns) {
    std::vector<int> widths;
    for (int i = 0; i < Columns->Count(); ++i) widths.push_back(Columns->ItemAt(i)->Width());
    return widths;
  }
  static std::vector<int> Lefts(TVirtualTreeColumns* Columns) {
    std::vector<int> lefts;
    for (int i = 0; i < Columns->Count(); ++i) lefts.push_back(Columns->ItemAt(i)->Left());
    return lefts;
  }
  static std::vector<int> Positions(TVirtualTreeColumns* Columns) {
    std::vector<int> positions;
    for (int i = 0; i < Columns->Count(); ++i) positions.push_back(int(Columns->ItemAt(i)->Position()));
    return positions;
  }
};

}  // namespace vt::testing
