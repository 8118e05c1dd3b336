#pragma once
// TVirtualTreeHintWindow: the window a tree shows its hints and tooltips in. It paints a
// cell's text in the cell's font exactly over the cell (or a plain hint in the screen's hint
// font), and fades or slides in through the tree's animation loop. TVTHintData is what the
// tree decided to show; the window keeps a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "tree/TreeEvents.h"
#include "tree/TreeTypes.h"

namespace vt {

class TBaseVirtualTree;

struct TVTHintData {
  TBaseVirtualTree* OwnerTree = nullptr;
  PVirtualNode CellNode = nullptr;  // under the mouse, or none
  TColumnIndex CellColumn = NoColumn;
  TRect CellBounds{};  // the owner-drawn tree's hint size
  std::u16string PresetHint;  // fixed in advance: a header column's hint or the control's short hint
  std::u16string ShownText;
  gui::TBiDiMode TextBiDi = gui::bdLeftToRight;
  gui::TAlignment TextAlign = gui::taLeftJustify;
  TVTTooltipLineBreakStyle BreakStyle = hlbDefault;
};

class TVirtualTreeHintWindow : public gui::THintWindow {
  QUORVEX_CLASS(TVirtualTreeHintWindow, gui::THintWindow)

public:
  explicit TVirtualTreeHintWindow(gui::TComponent* AOwner = nullptr);
  ~TVirtualTreeHintWindow() override;

  // Shows the window at Rect (screen) over what lies there, animated as the tree says.
  void ActivateHint(TRect Rect, std::string_view AHint) override;
  // AData: the tree's TVTHintData. Empty when there is nothing to show.
  TRect CalcHintRect(int MaxWidth, std::string_view AHint, void* AData) override;
  // Keys and moves over frames never end the hint.
  bool IsHintMsg(const win::MSG& Msg) override;
  const TVTHintData& HintData() const { return FHintData; }
  // The node went: the cell it showed is no one's any more.
  void ForgetNode(PVirtualNode Node) {
    if (FHintData.CellNode == Node) FHintData.CellNode = nullptr;
  }
  // The cell's column has another index now; NoColumn: it went, and the cell with it.
  void FollowColumn(TColumnIndex Column) {
    if (Column == NoColumn) FHintData.CellNode = nullptr;
    FHintData.CellColumn = Column;
  }
  void Dispatch(gui::TMessage& Message) override;

protected:
  void CreateParams(gui::TCreateParams& Params) override;
  void Paint() override;
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;

private:
  // One animation step; false ends the animation (window hidden or gone, animation cancelled).
  bool HintAnimationStep(int Step, int StepSize);
  // Step 0 renders the hint into the draw buffer; StepSize < 1 shows it as it is, larger
  // steps show it partly faded or slid in over the saved background.
  void RenderHintFrame(int Step, int StepSize);
  void RenderDrawBuffer();
  void SetHintData(const TVTHintData& Data);
  // Node tooltips paint in the cell's font over the cell; everything else is a plain hint.
  bool IsNodeTooltip() const;
  THintAnimationType Animation() const;

  TVTHintData FHintData;
  int FTextHeight = 0;
  uint64_t FActivation = 0;  // counts ActivateHint calls: a newer hint ends an older animation
  int FFramesShown = 0;
  std::unique_ptr<gui::TBitmap> FDrawBuffer;  // the finished hint
  std::unique_ptr<gui::TBitmap> FBackground;  // the screen under the window
  std::unique_ptr<gui::TBitmap> FTarget;      // where a fading frame is composed
  // Dies with the window; an animation step that handled messages checks it before going on.
  std::shared_ptr<int> FLifeToken = std::make_shared<int>();
};

}  // namespace vt
