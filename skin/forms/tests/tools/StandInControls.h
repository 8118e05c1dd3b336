#pragma once
// Controls of other vendors' kinds that the demo form names in the skin manager's class lists:
// no such library is part of the system, so each class here publishes the few properties the
// adapter of its kind looks up by name and paints itself plainly from them.
//   TDemoGrid, TDemoGridEh   a grid: a fixed top row in FixedColor, cells in Color divided by
//                            lines in GridLineColor, with a client edge
//   TDemoDropEdit            an edit with a drop-down list, text in Color, with a client edge
//   TDemoVirtualTree         a tree: a header strip in its Header's Color, nodes in Color
//   TDemoToolBar             a native tool bar ("ToolbarWindow32") with text buttons
//   TDemoStatusBar           a native status bar ("msctls_statusbar32") with text parts, kept
//                            where and as large as it is placed
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace skin::probe {

class TDemoGrid : public gui::TCustomControl {
  QUORVEX_CLASS(TDemoGrid, gui::TCustomControl)

public:
  explicit TDemoGrid(gui::TComponent* AOwner);

  gui::TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(gui::TColor Value);
  gui::TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(gui::TColor Value);

  static constexpr int RowHeight = 20, ColWidth = 64;

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(FixedColor),
                    QUORVEX_PROPERTY(GridLineColor))

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void Paint() override;

private:
  gui::TColor FFixedColor = gui::clBtnFace, FGridLineColor = gui::clBtnShadow;
};

class TDemoGridEh : public TDemoGrid {
  QUORVEX_CLASS(TDemoGridEh, TDemoGrid)

public:
  using TDemoGrid::TDemoGrid;
};

class TDemoDropEdit : public gui::TCustomControl {
  QUORVEX_CLASS(TDemoDropEdit, gui::TCustomControl)

public:
  explicit TDemoDropEdit(gui::TComponent* AOwner);

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font))

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void Paint() override;
};

// The header object of the tree, reached by the tree adapter by name.
class TDemoTreeHeader : public gui::TPersistent {
  QUORVEX_CLASS(TDemoTreeHeader, gui::TPersistent)

public:
  TDemoTreeHeader();
  gui::TColor Color() const { return FColor; }
  void SetColor(gui::TColor Value) { FColor = Value; }
  gui::TFont* Font() const { return FFont.get(); }
  void SetFont(gui::TFont* Value) { FFont->Assign(Value); }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font))

private:
  gui::TColor FColor = gui::clBtnFace;
  std::unique_ptr<gui::TFont> FFont;
};

class TDemoVirtualTree : public gui::TCustomControl {
  QUORVEX_CLASS(TDemoVirtualTree, gui::TCustomControl)

public:
  explicit TDemoVirtualTree(gui::TComponent* AOwner);

  TDemoTreeHeader* Header() const { return FHeader.get(); }
  void SetHeader(TDemoTreeHeader*) {}

  static constexpr int HeaderHeight = 18, NodeHeight = 18;

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(Header))

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void Paint() override;

private:
  std::unique_ptr<TDemoTreeHeader> FHeader = std::make_unique<TDemoTreeHeader>();
};

class TDemoToolBar : public gui::TWinControl {
  QUORVEX_CLASS(TDemoToolBar, gui::TWinControl)

public:
  explicit TDemoToolBar(gui::TComponent* AOwner);
  // Text buttons, added to the window when it is made.
  std::vector<std::string> Buttons;

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void CreateWnd() override;
};

class TDemoStatusBar : public gui::TWinControl {
  QUORVEX_CLASS(TDemoStatusBar, gui::TWinControl)

public:
  explicit TDemoStatusBar(gui::TComponent* AOwner);
  // The parts' texts and right edges, set in the window when it is made.
  std::vector<std::string> Texts;
  std::vector<int> Edges;

  static constexpr int BarHeight = 22;

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void CreateWnd() override;
};

}  // namespace skin::probe
