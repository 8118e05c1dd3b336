#pragma once
// Panels: class-library panels (and panels of other libraries in the manager's panel list)
// painted with the section their bevels ask for, the caption centred inside the bevels and
// the graphic children painted into the same picture; and the raw panel windows of skinned
// standard dialogs, given a skinned frame 6 pixels wider than their border while they paint
// their own content inside it.
#include <string_view>

#include "skin/adapters/MainWnd.h"

namespace gui {
class TWinControl;
}

namespace skin {

// The section of a panel from its bevels and border style: "GROUPBOX", "PANEL_LOW", "PANEL"
// or "CHECKBOX". Values are those of TBevelCut (bvNone, bvLowered, bvRaised, bvSpace) and of
// the border style (bsNone 0, else bordered).
std::string_view PanelSectionFor(int BevelOuter, int BevelInner, int BorderStyle);

class TacPanelWnd : public TacMainWnd {
public:
  TacPanelWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;
  virtual void PrepareCache();
  // Paints the panel and its graphic children into DC, the window's own DC for nullptr.
  virtual void PaintToDC(win::HDC DC);
  // The frame strips of the cache, as thick as the non-client border.
  void PaintBorder(win::HDC DC);

private:
  void DrawCaption(gui::TWinControl* Control, const gui::TRect& R);
};

class TacDlgPanelWnd : public TacMainWnd {
public:
  TacDlgPanelWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  void ApplySkinParams() override;
  void SkinWndProc(gui::TMessage& Message) override;
  void PrepareCache();
  void PaintBorder(win::HDC DC);
  void PaintClient(win::HDC DC);

  // The application's control whose window is adapted; nil for a raw dialog panel.
  gui::TWinControl* PanelControl = nullptr;

private:
  // The control's colour follows the skin's global colour; nothing for a raw panel.
  void FollowSkinColor();
};

}  // namespace skin
