#pragma once
// Status bars named in the manager's ThirdStatusBar list, painted from the skin through the
// native status-bar messages: the bar's section, every part framed with "STATUSPANELMASK"
// (or, without it, "DIVIDER" strips between the parts), and the part texts in the section's
// text colours, aligned as their tabs ask.
#include <string_view>

#include "platform/gui/graphics/Rect.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

class TacStatusBarWnd : public TacMainWnd {
public:
  TacStatusBarWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;
  // The bar into DC, the window's own DC for nullptr.
  void PaintToDC(win::HDC DC);
  void UpdateCache();
  void PaintParts();
  // Part Index (-1 in simple mode) in R of the cache.
  void PaintPart(int Index, const gui::TRect& R);

private:
  void PaintPartText(int Index, const gui::TRect& R);
};

}  // namespace skin
