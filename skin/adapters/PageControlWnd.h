#pragma once
// Class-library page controls, painted as tab controls are, and their pages: every page
// window gets an adapter that paints it with the background its page control shows beneath
// it and passes its children's background questions on to the page control. Page adapters
// live in PageAdapterList until the adapter library shuts down.
#include <string_view>

#include "skin/adapters/TabControlWnd.h"

namespace skin {

class TacPageControlWnd : public TacTabControlWnd {
public:
  TacPageControlWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section,
                    bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;
  // Gives every direct child window that is not skinned yet (the arrows aside) a page adapter.
  void AttachPages();

protected:
  void Attach(bool Repaint) override;
};

class TacPageWnd : public TacMainWnd {
public:
  TacPageWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* Manager, std::string_view Section, bool Repaint);

  void SkinWndProc(gui::TMessage& Message) override;
  // The side of the tabs of the page's parent.
  TTabSide TabPosition() const;
  // The page's picture into DC: what the parent shows beneath it, or the parent's colour with
  // a 3-pixel strip of the parent's picture toward the tabs.
  void PaintPage(win::HDC DC);
};

}  // namespace skin
