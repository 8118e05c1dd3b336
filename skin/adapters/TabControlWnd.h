#pragma once
// Tab controls ("SysTabControl32" and class-library tab controls): the page area painted
// with a PAGECONTROL section chosen by the side of the tabs, each tab with the tab section of
// that side (or a button section for button styles), rows from the first upward and the
// selected tab last, over the page and its neighbours. The arrows a single row shows when it
// does not fit get a spin adapter of their own.
#include <memory>
#include <string>
#include <string_view>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/gdi/GdiTypes.h"
#include "skin/adapters/MainWnd.h"

namespace gui {
class TBitmap;
class TFont;
}  // namespace gui

namespace skin {

class TacSpinWnd;

// Sides of the tabs.
enum TTabSide { tsTop = 0, tsBottom = 1, tsLeft = 2, tsRight = 3 };
// The side from a tab control's window style.
TTabSide TabSideOfStyle(win::DWORD Style);
// The font a side tab's text is written in: turned by the escapement (tenths of a degree),
// normal weight, "MS Sans Serif" (a bitmap font that does not turn) replaced by "Arial".
win::LOGFONTA RotatedTabFont(const gui::TFont& Font, int Escapement);

class TacTabControlWnd : public TacMainWnd {
public:
  TacTabControlWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);
  ~TacTabControlWnd() override;

  void SkinWndProc(gui::TMessage& Message) override;
  // The page area of the window rectangle, as the control reports it, 2 pixels lower.
  virtual gui::TRect DisplayRect();
  // Where the page section is painted: the window, less the strip of tabs.
  virtual gui::TRect PageRect();
  gui::TRect TabsRect();
  // The rectangle a tab is painted in; empty for an index out of range.
  gui::TRect SkinTabRect(int Index, bool Active);
  // 1-based row of a tab, counted from the page outward.
  int TabRow(int Index);

  TTabSide TabPosition() const;
  // 0 tabs, 1 buttons, 2 flat buttons.
  int TabStyle() const;
  int TabCount() const;
  int ActiveTab() const;
  gui::TRect GetTabRect(int Index) const;

  void Paint(gui::TMessage& Message);
  // Remakes (or drops) the spin adapter of the "msctls_updown32" child.
  void UpdateUpDownAdapter();

  TAdapterPtr<TacSpinWnd> UpDownAdapter;

protected:
  // The section painted over PageRect, by the side of the tabs.
  std::string PageSectionName();

private:
  void PaintInactiveTabs(const graphics::TCacheInfo& Background);
  void PaintActiveTab(int Index, int State, win::HDC DC);
  void PaintTab(int Index, int State, gui::TPoint Offset, gui::TBitmap* Target);
  void PaintTabContent(int Index, int State, int TabSection, gui::TRect T, gui::TBitmap* Target);
};

}  // namespace skin
