#pragma once
// TacEditWnd: the adapter of edits, memos and list boxes, and the base of the combo-box,
// list-view, grid and tree adapters. The control keeps painting its client area, in the
// skin's colours that the adapter writes into it; the adapter paints the frame from the
// strips of its cached skin image and the skinned scroll bars, and refreshes the bars
// whenever the content or the scroll position may have moved.
#include "skin/adapters/ScrollWnd.h"

namespace skin {

class TacEditWnd : public TacBaseWnd {
public:
  TacEditWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);
  ~TacEditWnd() override;

  void SaveOwnParams() override;
  void RestoreOwnParams() override;
  void ApplySkinParams() override;
  void SkinWndProc(gui::TMessage& Message) override;

  // Colour and frame colour of a raw window (no owner control), for the drop-down list.
  gui::TColor PlainColor = gui::clWindow;
  gui::TColor PlainFrameColor = 0;
  // The control's published "FocusColor" before skinning, when it has one.
  gui::TColor SavedFocusColor = 0;

protected:
  // A DC that is not the print DC and has nothing to draw into.
  bool EmptyDC(win::HDC DC) const;
  // The state the cache shows: 1 while focused or hovered when the look has states.
  int CacheState() const;
  // The four frame strips of the cache, all as thick as the left edge, into the DC at (0, 0).
  void CopyFrame(win::HDC DC);
  // Moves the DC's origin past the frame and clips it to the client area left of and above
  // visible bars; the caller saved the DC's state.
  void EnterClientArea(win::HDC DC);

private:
  void HandleSkinned(gui::TMessage& Message);
  void WMPaint(gui::TMessage& Message);
  void WMEraseBkgnd(gui::TMessage& Message);
  void WMNCPaint(gui::TMessage& Message);
  void WMPrint(gui::TMessage& Message);
  // What follows the inherited handling of a message.
  void AfterInherited(const gui::TMessage& Message);
  void Inherited(gui::TMessage& Message);
};

}  // namespace skin
