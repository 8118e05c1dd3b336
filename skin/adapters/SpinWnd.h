#pragma once
// Up-down controls: two skinned buttons with the skin's arrow images, each with its own hot
// and pressed state, following the mouse. A skin without the spin's section paints it as
// buttons; one without that either leaves the control its own look.
#include <string>
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

class TacSpinWnd : public TacMainWnd {
public:
  TacSpinWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;
  // Up and down buttons, unless the control has UDS_HORZ (left and right).
  virtual bool IsVertical() const;
  // The first (upper or left) button gets the odd middle row or column; the second the rest.
  gui::TRect FirstButtonRect() const;
  gui::TRect SecondButtonRect() const;

  // Columns the dialog factory leaves unpainted at the left edge.
  int LeftOffset = 0;
  bool SpinPressed = false;
  // 0 normal, 1 hot, 2 pressed.
  int FirstButtonState = 0;
  int SecondButtonState = 0;

private:
  // The section the spin was made with when the loaded skin has it, else "BUTTON".
  void ChooseSection();
  void Paint(gui::TMessage& Message);
  void PrepareCache();
  void PaintButton(const gui::TRect& R, int State, int ArrowMask);

  std::string FOwnSection;
};

}  // namespace skin
