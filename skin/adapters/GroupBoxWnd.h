#pragma once
// Group boxes painted from the skin: the section's frame starts at the middle of the caption,
// and the caption sits on the parent's background.
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

struct TacBgInfo;

class TacGroupBoxWnd : public TacMainWnd {
public:
  // Without a section name the skin data gets "GROUPBOX".
  TacGroupBoxWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section,
                 bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;
  // The caption's rectangle: 6 pixels from the left, or 14 from the right in a right-to-left
  // window, cut at the window's last column.
  gui::TRect CaptionRect();

private:
  void PrepareCache();
  void DrawCaption(const gui::TRect& R, const TacBgInfo& Background);
  void Paint(gui::TMessage& Message);
  // Redraws the whole window with its frame once the background changed.
  void Changed();
};

}  // namespace skin
